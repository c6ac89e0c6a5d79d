#pragma once
// The offer shown when a coin purchase falls short: watch a rewarded video for the item's
// price in coins, then the purchase is tried again through the stored callback. Its texts
// give the amounts: the price against the balance, and the coins the video brings.
#include <cstdint>

#include "platform/runtime/runtime.h"
#include "platform/ui/ui_text.h"

class Not_Enough_Coins_Popup final : public bl::component {
public:
    // Authored; either may be left out.
    bl::ui_text* Amounts_Text = nullptr;
    bl::ui_text* Reward_Text = nullptr;

    void Show_Offer(std::int32_t amount, bl::callback callback);
    void Show_Offer(std::int32_t amount);
    void Hide_Offer() { object().set_active(false); }
    void Watch_Ad_Clicked();
    void Give_Coins();

    std::int32_t Get_Offer_Amount() const { return Offer_Amount; }

private:
    void Open();

    std::int32_t Offer_Amount = 500;
    bl::callback Ad_Watch_Callback;
};
