#pragma once
// A one-line message that fades in, holds and fades out by itself ("NOT ENOUGH COINS!").
// The fade runs on the group's own opacity from wherever it stands, so a new message during
// a fade-out turns it around without a jump.
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_text.h"

class Message_Popup final : public bl::component {
public:
    bl::ui_group* Canvas_Group = nullptr;
    bl::ui_text* Message_Text = nullptr;

    void Show_Mesage(const std::string& msg);
    void Hide_Message() { State = -1; }

protected:
    void update() override;

private:
    void Enable_Popup() { object().set_active(true); }
    void Disable_Popup() { object().set_active(false); }

    int State = 0; // 1 fading in, 0 holding, -1 fading out
    float Fade_Time = 0.15f;
    float Enabled_Time = 0.75f;
    float Enabled_Countdown = 0;
};
