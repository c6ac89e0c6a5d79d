#pragma once
// Onboarding: what a new player is told, once. At the first level the "swipe to steer" hint
// of Tutorial_Elements shows from the level's start until her first drag. The first time a
// door, a radar and a police zone come up ahead of her, a one-line hint says what it does;
// each hint is shown once for good (remembered in the store) and stays for Hint_Seconds or
// until the level ends.
//
//   { "type": "Tutorial_Control", "Hint": "/Canvas/Tutorial/Course_Hint",
//     "Hint_Text": "/Canvas/Tutorial/Course_Hint/Text",
//     "Door_Hint": "...", "Radar_Hint": "...", "Police_Hint": "..." }
#include <array>
#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"
#include "platform/ui/ui_text.h"

class Tutorial_Control final : public bl::component {
public:
    // Authored: the object shown while a hint is up, and the text that says it.
    bl::game_object* Hint = nullptr;
    bl::ui_text* Hint_Text = nullptr;
    std::string Door_Hint, Radar_Hint, Police_Hint;
    float Hint_Distance = 18; // how far ahead of her a thing counts as come up, in world units
    float Hint_Seconds = 3;

    void Level_Started();
    void Level_Stopped();
    void Dragged(bl::vec2 delta);
    // The slow tick: shows the hint of the first new thing ahead, ends one whose time is up.
    void Look_Ahead();

    // The store keys that remember a hint was shown.
    static constexpr std::array<std::string_view, 3> Shown_Keys = {"Tutorial_Door_Shown", "Tutorial_Radar_Shown",
                                                                   "Tutorial_Police_Shown"};

protected:
    void on_enable() override;

private:
    void Read_Shown();
    bool Comes_Up(std::string_view tag) const;
    void Show_Hint(const std::string& line);
    void Hide_Hint();

    std::array<bool, 3> Shown{}; // per key of Shown_Keys: the store's word, kept between reads
    bool Swiped = false;         // she has dragged since the game started
    double Hint_Until = -1;      // game time at which the hint up now goes; -1: none is up
};
