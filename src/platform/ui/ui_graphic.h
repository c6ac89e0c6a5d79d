#pragma once
// What images and texts share: a colour, a hit-test flag and a drawn opacity that can be
// cross-faded.
//
// The opacity the renderer uses is effective_alpha(): the colour's alpha times the drawn
// alpha times the alpha of every enclosing fading group. cross_fade_alpha animates only the
// drawn alpha, from wherever it is now, on game time (it follows the time scale). The
// ui_system advances fades in the frame's late step, for graphics active under a canvas;
// a graphic hands it its fade when the fade starts.
#include "platform/runtime/component.h"
#include "platform/ui/color.h"
#include "platform/ui/pixel_rect.h"

namespace bl {

class ui_system;

class ui_graphic : public component {
public:
    ~ui_graphic() override;

    bl::color color;
    // Whether the pointer can hit this element. Off, touches pass through it.
    bool raycast_target = true;

    // Animates the drawn alpha from its current value to `target` over `duration` seconds of
    // game time. A duration of 0 (or less) applies the target at once. A new fade replaces
    // a running one.
    void cross_fade_alpha(float target, float duration);
    float drawn_alpha() const { return drawn_alpha_; }
    bool fading() const { return fading_; }
    // Moves a running fade on by `delta` seconds of game time.
    void advance_fade(float delta);

    // For the renderer.
    float effective_alpha() const;
    pixel_rect screen_rect() const;
    // The part of the screen the element may draw in (scroll lists clip their content).
    pixel_rect clip_rect() const;

    // True when the pointer at `pos` hits this element: it is enabled and a raycast target,
    // no enclosing group lets raycasts through, and `pos` is inside its rectangle and clip.
    bool hit_by(vec2 pos) const;

private:
    float drawn_alpha_ = 1;
    float fade_from_ = 1;
    float fade_to_ = 1;
    float fade_elapsed_ = 0;
    float fade_duration_ = 0;
    bool fading_ = false;
    ui_system* fades_in_ = nullptr; // the system that advances the running fade
};

} // namespace bl
