/*
 * Builds one string for the current level and hands it, with the kind of event, to whichever
 * clients exist. The public Send methods are thin: they choose constants or a prefix and pass them
 * to a few private senders, which check for the client. Progression and publisher reports read the
 * level through GDG::Game_Control without checking it, so it must be set before a level starts or
 * ends. Design and ad events do not need it.
 */
#include "services/Analytics_Control.h"

#include "frame/GDG.h"
#include "level/Game_Control.h"

namespace {
constexpr std::string_view Ad_Network = "AdMob";
// Ad events carry this placement whatever spot asked for the ad.
constexpr std::string_view Ad_Placement = "General";
} // namespace

void Analytics_Control::awake() {
    if (auto* client = Analytics()) client->initialise();
}

std::int32_t Analytics_Control::Level_Index() const { return GDG::Game_Control->Current_Level_Index; }

std::string Analytics_Control::Level_Name() const {
    // "D3": the magnitude padded to three digits, a minus sign before it (-5 gives -005).
    const std::int32_t index = Level_Index();
    // Widened to 64 bits before the sign is turned, because the magnitude of -2147483648 does not
    // fit in 32 bits.
    std::string digits = std::to_string(index < 0 ? -static_cast<std::int64_t>(index) : index);
    // 7 gets two zeros and becomes 007; 1234 must skip the insert, since 3 - 4 would wrap to a
    // huge unsigned count.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return std::string("Level") + (index < 0 ? "-" : "") + digits;
}

std::string Analytics_Control::Level_Scene_Name() const { return GDG::Game_Control->Current_Scene_Name; }

std::string Analytics_Control::Level_Str() const { return Level_Name() + "_" + Level_Scene_Name(); }

void Analytics_Control::Send_Level_Start() {
    Send_Progression(bl::progression_status::start);
    if (auto* client = Publisher()) client->game_started(Level_Str());
}

void Analytics_Control::Send_Level_Complete() { Send_Level_End(bl::progression_status::complete, true); }

void Analytics_Control::Send_Level_Fail() { Send_Level_End(bl::progression_status::fail, false); }

void Analytics_Control::Send_Progression(bl::progression_status status) {
    if (auto* client = Analytics()) client->progression_event(status, Level_Str());
}

void Analytics_Control::Send_Level_End(bl::progression_status status, bool completed) {
    Send_Progression(status);
    // Winning and losing differ here only in the flag; the 0.0f and the empty last argument are
    // the same for both.
    if (auto* client = Publisher()) client->game_finished(completed, 0.0f, Level_Str(), {});
}

void Analytics_Control::Send_Watch_Ad_Clicked_On_Unlock_Screen(std::string_view item_name) {
    Send_Design_Event("Watch_Ad_On_Unlock:", item_name);
}

void Analytics_Control::Send_Skip_Clicked_On_Unlock_Screen(std::string_view item_name) {
    Send_Design_Event("Skip_On_Unlock:", item_name);
}

void Analytics_Control::Send_Buy_Now_Clicked_On_Unlock_Screen(std::string_view item_name) {
    Send_Design_Event("Buy_Now_On_Unlock:", item_name);
}

void Analytics_Control::Send_Watch_Ad_Clicked_On_Shop(std::string_view item_name) {
    Send_Design_Event("Watch_Ad_On_Shop:", item_name);
}

void Analytics_Control::Send_Buy_Now_Clicked_On_Shop(std::string_view item_name) {
    Send_Design_Event("Buy_Now_On_Shop:", item_name);
}

void Analytics_Control::Send_Design_Event(std::string_view prefix, std::string_view item_name) {
    // Each prefix brings its own colon, so an item named Hat skipped on the unlock screen gives
    // Skip_On_Unlock:Hat. Both parts become strings first because two string_views cannot be
    // joined with +.
    if (auto* client = Analytics()) client->design_event(std::string(prefix) + std::string(item_name));
}

void Analytics_Control::Send_Interstitial_Ad_Show() {
    Send_Ad_Event(bl::ad_action::show, bl::ad_type::interstitial);
}

void Analytics_Control::Send_Rewarded_Ad_Show() { Send_Ad_Event(bl::ad_action::show, bl::ad_type::rewarded_video); }

void Analytics_Control::Send_Rewarded_Ad_Watched() {
    Send_Ad_Event(bl::ad_action::reward_received, bl::ad_type::rewarded_video);
}

void Analytics_Control::Send_Ad_Event(bl::ad_action action, bl::ad_type type) {
    if (auto* client = Analytics()) client->ad_event(action, type, Ad_Network, Ad_Placement);
}
