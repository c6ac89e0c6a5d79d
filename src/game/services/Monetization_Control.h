#pragma once
// The one entry point through which the game asks for ads. No ad service is attached: an
// interstitial request only applies the minimum interval and is reported, and a rewarded
// video pays out at once, inside the request. Every ad event is reported to analytics.
//
// An ad service would fit where the reports are made: interstitial display in
// Show_Interstitial, rewarded display in Show_Rewarded_Video, with Interstitial_Action and
// Rewarded_Action("success") as the completion reports it sends back.
#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"

class IAP_Control;

class Monetization_Control final : public bl::component {
public:
    // Minimum real time, in seconds, between two interstitials.
    float Ad_Watch_Interval = 30;
    // Store product identifiers of the remove-ads purchase and the subscription.
    std::string Remove_Ads_Product = "com.tollmarsh.brightlane.removeads";
    std::string Subscription_Product = "com.tollmarsh.brightlane.subscription";

    bool Show_Ads() const { return false; }
    bool Subscription() const { return false; }
    const std::string& Remove_Ads_Product_ID() const { return Remove_Ads_Product; }
    const std::string& Subscription_Product_ID() const { return Subscription_Product; }
    // The purchase hub on this control's own object, looked up on first use.
    ::IAP_Control* IAP_Control();

    // Shows an interstitial unless one was shown less than Ad_Watch_Interval seconds of
    // real time ago (or since start). `placement` names the spot that asks.
    void Show_Interstitial(std::string_view placement);
    // Stores the success callback and calls it before returning: the reward is granted inside
    // the request. Rewarded videos do not restart the interstitial interval.
    void Show_Rewarded_Video(bl::callback success_callback, std::string_view placement);
    // An ad service's completion report of an interstitial: restarts the interval.
    void Interstitial_Action(std::string_view status, std::string_view argString, int argInt);
    // An ad service's completion report of a rewarded video: only "success" (exactly) restarts
    // the interval, pays the latest success callback again and reports the reward.
    void Rewarded_Action(std::string_view status, std::string_view strArgs, int earned);
    void Set_Interstitial_Interval(float interval) { Ad_Watch_Interval = interval; }

    // Without an ad service or a store, banners, the ads state and purchase updates change nothing.
    void Show_Banner() {}
    void Hide_Banner() {}
    // Extension point: the purchase hub's listener from creation on, where a store's purchase
    // updates would land; no effect in this game.
    void On_IAP_Updated() {}
    void Update_Ads_State() {}

protected:
    void awake() override;

private:
    float Now() const { return static_cast<float>(time().real_time); }

    // Seconds on the real-time clock when the last interstitial was shown or an ad service
    // last reported the end of an ad; 0 at start, so the first interval runs from start.
    float Last_Ad_Watch_Time = 0;
    // The success callback of the latest rewarded-video request, kept after use.
    bl::callback RV_Success_Callback;
    ::IAP_Control* _IAP_Control = nullptr;
};
