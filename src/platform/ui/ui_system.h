#pragma once
// Pointer routing and the per-frame upkeep of the UI trees of a world.
//
// The host queues pointer reports in reference pixels (press, move, release); the world's
// input step delivers them, in order, as the contract in ui_pointer_handler.h describes.
// Every move while held is a drag of the movement since the previous report (a move to the
// same place is not a movement and is dropped), so steering follows the finger from its
// first pixel. A press whose pointer went farther than tap_slop from where it went down is
// a drag, not a tap: its release clicks nothing, for every button and list alike. One
// pointer is tracked; a press while one is held first releases the held one where it last
// was.
//
// The late step advances cross-fades and lays out scroll lists before the frame is drawn.
//
// The system knows the UI's own objects: the enabled canvases and scroll lists tell it when
// they come and go, and a graphic when it starts a fade. Pointer routing and drawing walk
// the trees under the canvases only; the steps lay out the scroll lists only when objects
// changed their active state since the last layout, and advance only the running fades, so
// a frame where nothing changed costs next to nothing however big the level is.
//
//   auto& ui = world.add_system<bl::ui_system>(world);
//   ui.press({540, 960}); ui.move({560, 960}); ui.release({560, 960});
#include <cstdint>
#include <vector>

#include "platform/runtime/world.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_graphic.h"

namespace bl {

class ui_canvas;
class ui_scroll_list;

// Sees each pointer report as the input step delivers it and says where to deliver it: an
// input recorder writes the report down and keeps the position to what its script replays
// exactly.
class pointer_report_observer {
public:
    enum class kind { press, move, release };
    virtual vec2 on_report(kind what, vec2 pos) = 0;

protected:
    ~pointer_report_observer() = default;
};

class ui_system : public world_system {
public:
    // How far, in reference pixels, a press may wander and still be a tap: about two
    // millimetres on a phone, more than a finger trembles and less than a scroll.
    static constexpr float tap_slop = 30;

    explicit ui_system(world& w) : world_(w) {}

    // Pointer reports from the host, delivered at the next input step.
    void press(vec2 pos) { queue_.push_back({report::kind::press, pos}); }
    void move(vec2 pos) { queue_.push_back({report::kind::move, pos}); }
    void release(vec2 pos) { queue_.push_back({report::kind::release, pos}); }
    bool pointer_held() const { return held_; }
    // One observer of the delivered reports, or none.
    void observe_reports(pointer_report_observer* observer) { observer_ = observer; }

    // The window's size, in any unit (only its shape counts), as the host last set it; the
    // reference screen's until then.
    void set_window_size(vec2 size);
    // The whole window in reference pixels: the reference screen and the bars around it.
    pixel_rect window_rect() const { return window_rect_; }

    // The topmost element the pointer at `pos` would hit now; nullptr over nothing.
    game_object* element_at(vec2 pos) const;
    // Every active graphic under a canvas, in draw order (later on top).
    void draw_list(std::vector<const ui_graphic*>& out) const;

    void input_step() override;
    void late_step(float delta) override;

    // The UI's own objects, as they come and go.
    static ui_system* of(const world& w) { return w.find_system<ui_system>(); }
    void add_canvas(ui_canvas& c);
    void remove_canvas(ui_canvas& c);
    void add_scroll_list(ui_scroll_list& l);
    void remove_scroll_list(ui_scroll_list& l);
    void add_fade(ui_graphic& g);
    void remove_fade(ui_graphic& g);

private:
    struct report {
        using kind = pointer_report_observer::kind;
        kind what;
        vec2 pos;
    };

    template <class F> void for_each_ui_object(F f) const;
    void deliver_press(vec2 pos);
    void deliver_move(vec2 pos);
    void deliver_release(vec2 pos, bool may_click);
    void forget_lost_targets();
    void advance_fades(float delta);
    void layout_scroll_lists();

    world& world_;
    pixel_rect window_rect_ = ui_canvas::reference_rect();
    // Enabled canvases with no canvas above them and enabled scroll lists, each in hierarchy
    // order; graphics with a fade running.
    std::vector<ui_canvas*> canvases_;
    std::vector<ui_scroll_list*> scroll_lists_;
    std::vector<ui_graphic*> fading_;
    bool laid_out_ = false;
    std::uint64_t laid_out_at_ = 0;  // the world's activation_changes() at the last layout
    std::uint64_t checked_at_ = 0;   // the world's removals() when the targets were last looked up
    std::vector<report> queue_;
    pointer_report_observer* observer_ = nullptr;
    bool held_ = false;
    vec2 last_pos_;
    vec2 press_pos_;
    bool dragged_away_ = false; // the held pointer went farther than tap_slop
    // The object whose handlers took the press, and the one drags go to (the same, or an
    // ancestor when the first leaves drags alone); null when nothing takes them.
    game_object* pressed_ = nullptr;
    game_object* dragged_ = nullptr;
};

} // namespace bl
