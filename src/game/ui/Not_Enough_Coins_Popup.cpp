/*
 * Trades a rewarded video for coins. Both Show_Offer forms set the amount and open the popup;
 * Watch_Ad_Clicked then passes Give_Coins to the video service as its callback, and Give_Coins
 * pays the amount and closes the offer.
 */
#include "ui/Not_Enough_Coins_Popup.h"

#include <string>

#include "audio/Audio_Control.h"
#include "level/Game_Control.h"
#include "services/Monetization_Control.h"

void Not_Enough_Coins_Popup::Show_Offer(std::int32_t amount, bl::callback callback) {
    Offer_Amount = amount;
    Ad_Watch_Callback = callback;
    Open();
}

// Keeps the callback stored by the last two-argument call.
void Not_Enough_Coins_Popup::Show_Offer(std::int32_t amount) {
    Offer_Amount = amount;
    Open();
}

void Not_Enough_Coins_Popup::Open() {
    const std::int32_t balance = GDG::Game_Control ? GDG::Game_Control->Coins : 0;
    if (Amounts_Text) Amounts_Text->text = "PRICE " + std::to_string(Offer_Amount) + " - YOU HAVE " + std::to_string(balance);
    if (Reward_Text) Reward_Text->text = "WATCH AD FOR " + std::to_string(Offer_Amount) + " COINS";
    object().set_active(true);
}

void Not_Enough_Coins_Popup::Watch_Ad_Clicked() {
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Menu_Click();
    if (GDG::Monetization_Control)
        GDG::Monetization_Control->Show_Rewarded_Video(bl::callback::bind<&Not_Enough_Coins_Popup::Give_Coins>(this),
                                                       "Give_Coins");
}

void Not_Enough_Coins_Popup::Give_Coins() {
    // The coins are added before the callback runs, because the purchase it tries again needs the
    // new balance.
    if (GDG::Game_Control) GDG::Game_Control->Earn_Coins(Offer_Amount);
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Menu_Click();
    Ad_Watch_Callback.invoke_if_set();
    Hide_Offer();
}
