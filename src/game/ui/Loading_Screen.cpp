#include "ui/Loading_Screen.h"

void Loading_Screen::awake() {
    // The image is enabled with this object; only its opacity and hit-test flag change.
    Fade(Start_Black ? 1.0f : 0.0f, 0);
    Set_Prevent_Touch(Start_Black);
}

void Loading_Screen::Show() { Show(Fade_Duration); }

void Loading_Screen::Show(float fade_duration) {
    Fade(1, fade_duration);
    Set_Prevent_Touch(true);
}

void Loading_Screen::Hide() { Hide(Fade_Duration); }

void Loading_Screen::Hide(float fade_duration) {
    Fade(0, fade_duration);
    Set_Prevent_Touch(false);
}

bl::ui_image* Loading_Screen::Get_Fade_Image() {
    if (!Fade_Image) Fade_Image = object().get_component<bl::ui_image>();
    return Fade_Image;
}

// From the opacity drawn now, so a fade that turns around midway does not jump.
void Loading_Screen::Fade(float target_alpha, float duration) {
    if (bl::ui_image* image = Get_Fade_Image()) image->cross_fade_alpha(target_alpha, duration);
}

// A cover that is not meant to block touches never starts blocking them, but switching
// the blocking off always goes through.
void Loading_Screen::Set_Prevent_Touch(bool prevent) {
    if (prevent && !Prevent_Touch) return;
    if (bl::ui_image* image = Get_Fade_Image()) image->raycast_target = prevent;
}
