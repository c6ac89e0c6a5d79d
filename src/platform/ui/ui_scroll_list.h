#pragma once
// A horizontally scrolling list. The list's own rectangle is the viewport; the active
// children of `content` that have a ui_rect are laid out left to right in child order,
// each keeping its own width, `spacing` pixels apart, starting at the content's left edge
// shifted by the scroll offset. Their vertical placement is left as authored.
//
// Dragging anywhere on the list (its buttons included) scrolls it with the finger; the
// offset stays between the start (0) and the point where the last item reaches the
// viewport's right edge. Elements of the list are drawn and hit only inside the viewport.
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/ui/pixel_rect.h"
#include "platform/ui/ui_pointer_handler.h"

namespace bl {

class ui_scroll_list final : public component, public ui_pointer_handler {
public:
    game_object* content = nullptr;
    float spacing = 0;

    // Pixels the content is shifted by: 0 at the start, negative once scrolled to the right.
    float content_offset() const { return offset_; }
    void set_content_offset(float offset);
    void scroll_to_start() { set_content_offset(0); }
    // Places the content's children for the current offset (the ui_system calls it in each
    // frame where objects changed their active state, so items added or removed meanwhile
    // find their place).
    void layout();

    void on_pointer_drag(vec2 delta) override { set_content_offset(offset_ + delta.x); }

    // The screen area elements of `o` may be drawn and hit in: the reference screen cut to
    // the viewport of every scroll list on `o` and its ancestors.
    static pixel_rect clip_at(const game_object& o);

protected:
    void on_enable() override;
    void on_disable() override;

private:
    float offset_ = 0;
};

} // namespace bl
