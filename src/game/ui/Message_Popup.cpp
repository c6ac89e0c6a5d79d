/*
 * Steps a message's opacity through fade-in, hold and fade-out, State being the direction of the
 * fade.
 */
#include "ui/Message_Popup.h"

void Message_Popup::Show_Mesage(const std::string& msg) {
    if (Message_Text) Message_Text->text = msg;
    Enable_Popup();
    State = 1;
}

void Message_Popup::update() {
    if (State == 0) {
        Enabled_Countdown -= owner_world().time().delta;
        if (Enabled_Countdown <= 0) State = -1;
        return;
    }
    if (!Canvas_Group) return;
    // A whole fade takes Fade_Time: at 0.15 s, a frame of 0.03 s moves alpha by 0.2.
    Canvas_Group->alpha += static_cast<float>(State) * owner_world().time().delta / Fade_Time;
    if (Canvas_Group->alpha >= 1) {
        State = 0;
        Enabled_Countdown = Enabled_Time;
    } else if (Canvas_Group->alpha <= 0) {
        Disable_Popup();
    }
}
