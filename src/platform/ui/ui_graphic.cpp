#include "platform/ui/ui_graphic.h"

#include "platform/runtime/object.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scroll_list.h"
#include "platform/ui/ui_system.h"

namespace bl {

namespace {
// Frame steps summed in single precision fall a hair short of the duration they add up to
// (15 steps of 1/60 s give 0.2499999 s); this slack lets such a fade end on its last frame.
constexpr float fade_slack = 1e-5f;
} // namespace

void ui_graphic::cross_fade_alpha(float target, float duration) {
    if (!(duration > 0)) {
        drawn_alpha_ = target;
        fading_ = false;
        return;
    }
    fade_from_ = drawn_alpha_;
    fade_to_ = target;
    fade_elapsed_ = 0;
    fade_duration_ = duration;
    fading_ = true;
    if (!fades_in_ && object().owner_world()) fades_in_ = ui_system::of(*object().owner_world());
    if (fades_in_) fades_in_->add_fade(*this);
}

ui_graphic::~ui_graphic() {
    if (fades_in_) fades_in_->remove_fade(*this);
}

void ui_graphic::advance_fade(float delta) {
    if (!fading_) return;
    fade_elapsed_ += delta;
    if (fade_elapsed_ + fade_slack >= fade_duration_) {
        drawn_alpha_ = fade_to_;
        fading_ = false;
        return;
    }
    drawn_alpha_ = fade_from_ + (fade_to_ - fade_from_) * (fade_elapsed_ / fade_duration_);
}

float ui_graphic::effective_alpha() const { return color.a * drawn_alpha_ * ui_group::alpha_at(object()); }

pixel_rect ui_graphic::screen_rect() const { return ui_rect::rect_of(object()); }

pixel_rect ui_graphic::clip_rect() const { return ui_scroll_list::clip_at(object()); }

bool ui_graphic::hit_by(vec2 pos) const {
    return is_enabled() && raycast_target && ui_group::raycasts_reach(object()) && screen_rect().contains(pos) &&
           clip_rect().contains(pos);
}

} // namespace bl
