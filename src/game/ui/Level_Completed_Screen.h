#pragma once
// The screen of a won level; its next button runs the callback it was shown with. It shows
// the level's results: the dollars picked up, counted up from 0, and the coins they paid.
#include <cstdint>

#include "platform/runtime/runtime.h"
#include "platform/ui/ui_text.h"

class Level_Completed_Screen final : public bl::component {
public:
    // Authored; either may be left out.
    bl::ui_text* Dollars_Text = nullptr; // the dollar count, counting up
    bl::ui_text* Reward_Text = nullptr;  // "+30 COINS", empty when the level paid none

    // Seconds the count takes from 0 to the level's dollars.
    static constexpr float Count_Up_Duration = 1.0f;

    void Show(bl::callback next_callback);
    void Hide();
    void Next_Clicked();

    void Show_Results(std::int32_t dollars, std::int32_t coins);
    // The dollar count the screen shows now.
    std::int32_t Shown_Dollars() const;

protected:
    void update() override;

private:
    void Write_Dollars();

    bl::callback Next_Callback;
    std::int32_t Dollars = 0;
    float Count_Time = 0;
};
