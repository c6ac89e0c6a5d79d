#include "shop/Achievement_Control.h"

#include "frame/GDG.h"
#include "level/Game_Control.h"
#include "shop/Achievement_Show_Screen.h"
#include "shop/Shop_Item.h"
#include "ui/UI_Control.h"

namespace {

Achievement_Show_Screen* Screen() { return GDG::UI_Control ? GDG::UI_Control->Achievement_Show_Screen : nullptr; }

} // namespace

void Achievement_Control::awake() {
    for (const Unlock_Info& entry : Achievements)
        if (entry.Shop_Item) entry.Shop_Item->Unlock_Level = entry.Unlock_Level;
}

void Achievement_Control::Unlock_Achievements(bl::callback show_complete_callback) {
    Show_Complete_Callback = show_complete_callback;
    Unlock_New_Achievements();
    Achievement_Show_Screen* screen = Screen();
    if (Current_Unlocked_Items.empty() || !screen) {
        Show_Complete_Callback.invoke_if_set();
        return;
    }
    // Later entries of the same check are unlocked all the same, but only the first is shown.
    screen->Show_Screen(Current_Unlocked_Items.front(), bl::callback::bind<&Achievement_Control::Show_Complete>(this));
}

void Achievement_Control::Unlock_New_Achievements() {
    // The index of the level just won: the counter has not advanced yet.
    const std::int32_t level_index = GDG::Game_Control ? GDG::Game_Control->Current_Level_Index : 0;
    Current_Unlocked_Items.clear();
    for (const Unlock_Info& entry : Achievements) {
        // "At least", so an entry whose level was passed while its item waited still unlocks.
        if (!entry.Shop_Item || level_index < entry.Unlock_Level ||
            entry.Shop_Item->State != Shop_Item::e_Item_State::Level_Locked)
            continue;
        entry.Shop_Item->Unlock_Item();
        Current_Unlocked_Items.push_back(entry);
    }
}

void Achievement_Control::Show_Complete() {
    if (Achievement_Show_Screen* screen = Screen()) screen->Hide_Screen();
    Show_Complete_Callback.invoke_if_set();
}
