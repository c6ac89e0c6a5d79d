/*
 * Runs the won level's screen. Show_Results restarts the count from 0, and update advances it
 * frame by frame, rewriting the text until Count_Up_Duration is reached.
 */
#include "ui/Level_Completed_Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

void Level_Completed_Screen::Show(bl::callback next_callback) {
    Next_Callback = next_callback;
    object().set_active(true);
}

void Level_Completed_Screen::Hide() { object().set_active(false); }

void Level_Completed_Screen::Next_Clicked() { Next_Callback.invoke_if_set(); }

void Level_Completed_Screen::Show_Results(std::int32_t dollars, std::int32_t coins) {
    Dollars = dollars;
    Count_Time = 0;
    Write_Dollars();
    if (Reward_Text) Reward_Text->text = coins > 0 ? "+" + std::to_string(coins) + " COINS" : "";
}

std::int32_t Level_Completed_Screen::Shown_Dollars() const {
    // The share is capped at 1, so a long last frame cannot overshoot. With 45 dollars, 0.5 s
    // gives 22.5, which lround takes to 23.
    const float share = std::min(Count_Time / Count_Up_Duration, 1.0f);
    return static_cast<std::int32_t>(std::lround(share * static_cast<float>(Dollars)));
}

void Level_Completed_Screen::update() {
    if (Count_Time >= Count_Up_Duration) return;
    Count_Time += time().delta;
    Write_Dollars();
}

void Level_Completed_Screen::Write_Dollars() {
    if (Dollars_Text) Dollars_Text->text = std::to_string(Shown_Dollars());
}
