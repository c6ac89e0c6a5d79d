#pragma once
// The loading cover: a full-screen image that fades the whole view to opaque and back.
// While it is shown it catches every touch before the elements under it (Screen_Touch
// included); the hit-test flag changes when a fade starts, so touches are blocked from the
// first frame of a fade-in and pass again from the first frame of a fade-out.
#include "platform/runtime/runtime.h"
#include "platform/ui/ui_image.h"

class Loading_Screen final : public bl::component {
public:
    // The cover is opaque from the first frame.
    bool Start_Black = false;
    // Seconds of game time the default fades take.
    float Fade_Duration = 0.25f;
    // The cover catches touches while it is shown.
    bool Prevent_Touch = true;

    // Fades in over Fade_Duration, or over `fade_duration` (0 covers the view at once).
    void Show();
    void Show(float fade_duration);
    // Fades out over Fade_Duration, or over `fade_duration`.
    void Hide();
    void Hide(float fade_duration);

    // The full-screen image on this screen's own object; nullptr when it has none.
    bl::ui_image* Get_Fade_Image();

protected:
    void awake() override;

private:
    void Fade(float target_alpha, float duration);
    void Set_Prevent_Touch(bool prevent);

    bl::ui_image* Fade_Image = nullptr;
};
