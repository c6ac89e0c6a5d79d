/*
 * Answers ad requests without displaying anything: interstitials are held back by a real-time
 * clock, and rewarded videos call their success callback immediately. The time of the last ad and
 * the latest callback outlive the request, so the completion reports work on the same state.
 * Purchase updates come from the hub on the same object, which awake joins.
 */
#include "services/Monetization_Control.h"

#include "frame/GDG.h"
#include "platform/services/debug_log.h"
#include "services/Analytics_Control.h"
#include "services/IAP_Control.h"

void Monetization_Control::awake() {
    // The leading :: is needed because plain IAP_Control names the method inside this class.
    if (::IAP_Control* hub = IAP_Control())
        hub->Add_IAP_Listener(bl::callback::bind<&Monetization_Control::On_IAP_Updated>(this));
    else
        bl::debug_log(object().path() + ": Monetization_Control has no IAP_Control on its object");
}

::IAP_Control* Monetization_Control::IAP_Control() {
    if (!_IAP_Control) _IAP_Control = object().get_component<::IAP_Control>();
    return _IAP_Control;
}

// The reports below go to analytics when the main scene has it; ads work without it.

void Monetization_Control::Show_Interstitial([[maybe_unused]] std::string_view placement) {
    const float now = Now();
    // With the interval at 30, a request 29 seconds after the last ad is dropped unreported; one
    // at 30 passes.
    if (now - Last_Ad_Watch_Time < Ad_Watch_Interval) return;
    Last_Ad_Watch_Time = now;
    if (GDG::Analytics_Control) GDG::Analytics_Control->Send_Interstitial_Ad_Show();
}

void Monetization_Control::Show_Rewarded_Video(bl::callback success_callback,
                                               [[maybe_unused]] std::string_view placement) {
    RV_Success_Callback = success_callback;
    // Runs before the show report, so whatever the callback reports reaches analytics first.
    RV_Success_Callback.invoke_if_set();
    if (GDG::Analytics_Control) GDG::Analytics_Control->Send_Rewarded_Ad_Show();
}

void Monetization_Control::Interstitial_Action([[maybe_unused]] std::string_view status,
                                               [[maybe_unused]] std::string_view argString,
                                               [[maybe_unused]] int argInt) {
    Last_Ad_Watch_Time = Now();
}

void Monetization_Control::Rewarded_Action(std::string_view status, [[maybe_unused]] std::string_view strArgs,
                                           [[maybe_unused]] int earned) {
    if (status != "success") return;
    Last_Ad_Watch_Time = Now();
    RV_Success_Callback.invoke_if_set();
    if (GDG::Analytics_Control) GDG::Analytics_Control->Send_Rewarded_Ad_Watched();
}
