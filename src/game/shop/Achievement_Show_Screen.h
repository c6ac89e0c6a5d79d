#pragma once
// The unlock screen: presents an item just unlocked by level, with the button set for how it
// can now be had: watch a rewarded video (with a skip button that appears after a second),
// claim it for free, or buy it with coins. The four buttons are bound in the scene data.
// Every way out (ad reward, skip, claim, completed purchase) calls the completion callback,
// at most once per presentation.
#include "platform/anim/animator.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "shop/Unlock_Info.h"

class Delay_Show_Element;
class Shop_Item;

class Achievement_Show_Screen final : public bl::component {
public:
    // Plays "Item_Animation" at each presentation.
    bl::animator* Item_View = nullptr;
    bl::ui_image* Item_Image = nullptr;
    bl::game_object* RV_Claim_Buttons = nullptr;
    // The skip button of the video set, shown one second after the screen.
    Delay_Show_Element* RV_Skip_Button = nullptr;
    bl::game_object* Free_Claim_Buttons = nullptr;
    bl::game_object* Buy_Now_Buttons = nullptr;
    // "Free", or "$" and the price.
    bl::ui_text* Info_Text = nullptr;

    // Shared by every instance.
    static inline float Click_Interval = 5;
    // Time left before the watch-ad button accepts another press.
    float Click_Countdown = 0;
    bl::callback Show_Complete_Callback;

    void Show_Screen(const Unlock_Info& unlocked_item, bl::callback show_complete_callback);
    void Hide_Screen();

    // The buttons.
    void Watch_Ad_Clicked();
    void Skip_Clicked();
    void Claim_Clicked();
    void Buy_Now_Clicked();

    ::Shop_Item* Get_Unlocked_Item() const { return Unlocked_Item; }

protected:
    void update() override;

private:
    // Click-update callbacks given to the item.
    void Ad_Watched_For_Item_On_Level_Unlock();
    void Buy_Complete();

    void Show_RV_Claim_Buttons();
    void Show_Regular_Claim_Buttons();
    void Show_Buy_Now_Buttons();
    // Shows one button set and hides the other two.
    void Show_Button_Set(bl::game_object* shown);
    // Calls the completion callback, once: a purchase completed later through the coin offer
    // after the player left by another button must not finish the step a second time.
    void Complete();

    ::Shop_Item* Unlocked_Item = nullptr;
};
