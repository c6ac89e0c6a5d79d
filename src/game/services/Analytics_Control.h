#pragma once
// Turns game events into reports for the two outside clients the host lends the world: the
// analytics service (progression, design and ad events) and the publisher's client (game
// started and finished). A client the host did not provide is skipped.
//
// It keeps nothing: each report reads the level from Game_Control at the moment it is made,
// so every report of one level, revives included, carries the same level string.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"
#include "platform/services/analytics_clients.h"

class Analytics_Control final : public bl::component {
public:
    // The current level's index, counting from 0 (the levels won so far).
    std::int32_t Level_Index() const;
    // "Level" and the index with at least three digits: Level000, Level012, Level1234.
    std::string Level_Name() const;
    // The level scene now loaded.
    std::string Level_Scene_Name() const;
    // Level_Name, "_", Level_Scene_Name: the level's one identifier in every report.
    std::string Level_Str() const;

    // A progression event, then the publisher's report, each with Level_Str.
    void Send_Level_Start();
    void Send_Level_Complete();
    void Send_Level_Fail();

    // Design events: a fixed prefix, then the shop item's object name unchanged.
    void Send_Watch_Ad_Clicked_On_Unlock_Screen(std::string_view item_name);
    void Send_Skip_Clicked_On_Unlock_Screen(std::string_view item_name);
    void Send_Buy_Now_Clicked_On_Unlock_Screen(std::string_view item_name);
    void Send_Watch_Ad_Clicked_On_Shop(std::string_view item_name);
    void Send_Buy_Now_Clicked_On_Shop(std::string_view item_name);

    // Ad events, always with network "AdMob" and placement "General".
    void Send_Interstitial_Ad_Show();
    void Send_Rewarded_Ad_Show();
    void Send_Rewarded_Ad_Watched();

protected:
    // Initialises the analytics client.
    void awake() override;

private:
    bl::analytics_client* Analytics() const { return owner_world().services.analytics; }
    bl::publisher_client* Publisher() const { return owner_world().services.publisher; }
    void Send_Progression(bl::progression_status status);
    void Send_Level_End(bl::progression_status status, bool completed);
    void Send_Design_Event(std::string_view prefix, std::string_view item_name);
    void Send_Ad_Event(bl::ad_action action, bl::ad_type type);
};
