#pragma once
// Level-based unlocks. After every won level the unlock step checks the table: each entry
// whose level the level counter has reached, and whose item still waits for its level, is
// unlocked; the first of them is presented on the unlock screen, and the caller's callback
// runs once the player is done with it (at once when nothing unlocked).
#include <vector>

#include "platform/runtime/runtime.h"
#include "shop/Unlock_Info.h"

class Achievement_Control final : public bl::component {
public:
    // The unlock table, in scene-data order.
    std::vector<Unlock_Info> Achievements;
    // The entries unlocked by the latest check.
    std::vector<Unlock_Info> Current_Unlocked_Items;
    bl::callback Show_Complete_Callback;

    // Runs the check; presents the first unlocked entry, or calls the callback at once.
    void Unlock_Achievements(bl::callback show_complete_callback);

protected:
    // Copies each entry's level into its item, so that the shop shows the table's level.
    void awake() override;

private:
    void Unlock_New_Achievements();
    // The unlock screen is done: hide it, then call the caller's callback.
    void Show_Complete();
};
