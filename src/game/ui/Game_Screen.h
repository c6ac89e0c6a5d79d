#pragma once
// The in-level screen: the level's number, the coin count, the course progress bar (filled
// as she walks from the level's start to its finish) and three optional buttons (rotate,
// next, tap to start). A button runs the callback it was last shown with, then hides itself.
#include <cstdint>

#include "platform/runtime/runtime.h"
#include "platform/ui/ui_text.h"

class Level_Control;
class Progress_Bar;

class Game_Screen final : public bl::component {
public:
    bl::ui_text* Coins_Indicator = nullptr;
    bl::ui_text* Level_Text = nullptr; // optional: "LEVEL 3"
    ::Progress_Bar* Progress_Bar = nullptr;
    bl::game_object* Rotate_Button = nullptr;
    bl::game_object* Next_Button = nullptr;
    bl::game_object* Tap_To_Start_Button = nullptr;

    void Show();
    void Hide();
    // Writes Game_Control's coin count as plain decimal digits.
    void Update_Screen();

    void Show_Rotate_Button(bl::callback rotate_clicked);
    void Hide_Rotate_Button();
    void Rotate_Button_Clicked();

    void Show_Next_Button(bl::callback next_clicked);
    void Hide_Next_Button();
    void Next_Button_Clicked();

    void Show_Start_Button(bl::callback tap_to_start_clicked);
    void Hide_Start_Button();
    void Start_Button_Clicked();

protected:
    void update() override;

private:
    void Track_Progress();
    const bl::game_object* Finish_Line(const ::Level_Control* level);
    // The finish found for this level while the scenes' objects stayed as they were.
    const ::Level_Control* _finishOf = nullptr;
    const bl::game_object* _finish = nullptr;
    std::uint64_t _finishFoundAt = 0;
    bl::callback Rotate_Clicked_Callback;
    bl::callback Next_Clicked_Callback;
    bl::callback Tap_To_Start_Clicked_Callback;
};
