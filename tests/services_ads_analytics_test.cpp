// Ads, purchases and analytics: the interstitial interval on the real-time clock, rewarded
// videos paying out inside the request, the purchase hub's listener list, the level string
// and the reports, and the JSON-lines event log the hosts write them to.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/GDG.h"
#include "frame/Main_Game_Control.h"
#include "level/Game_Control.h"
#include "platform/services/analytics_clients.h"
#include "platform/services/debug_log.h"
#include "platform/services/key_value_store.h"
#include "services/Analytics_Control.h"
#include "services/IAP_Control.h"
#include "services/Monetization_Control.h"
#include "registry_reset.h"

namespace bl {
// Readable failures for the recorded reports.
void PrintTo(const analytics_report& r, std::ostream* os) {
    *os << "{kind " << static_cast<int>(r.what) << ", " << to_string(r.status) << ", \"" << r.text << "\", "
        << to_string(r.action) << ", " << to_string(r.type) << ", " << r.network << ", " << r.placement << "}";
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in namespace bl beside the
// type it prints. Of `extra` it prints the size alone, so two reports that differ just in the
// contents of `extra` look the same in a failure message.
void PrintTo(const publisher_report& r, std::ostream* os) {
    *os << "{kind " << static_cast<int>(r.what) << ", \"" << r.level << "\", completed " << r.completed << ", score "
        << r.score << ", " << r.extra.size() << " extra}";
}
} // namespace bl

namespace {

using bl::ad_action;
using bl::ad_type;
using bl::analytics_report;
using bl::progression_status;
using bl::publisher_report;

// Builds an expected report. The fields not named here, status and text, keep their default
// values, so a comparison also demands that the control under test left them at those defaults.
// The designated initialisers have to follow the order in which the struct declares its members.
analytics_report ad(ad_action action, ad_type type) {
    return {.what = analytics_report::kind::ad, .action = action, .type = type, .network = "AdMob", .placement = "General"};
}
// Network, placement, action and type stay at their defaults, so a progression report that carried
// ad fields would not compare equal.
analytics_report progression(progression_status status, std::string text) {
    return {.what = analytics_report::kind::progression, .status = status, .text = std::move(text)};
}
analytics_report design(std::string name) { return {.what = analytics_report::kind::design, .text = std::move(name)}; }
// The score and the extra properties stay at their defaults here, and `completed` as well.
publisher_report started(std::string level) {
    return {.what = publisher_report::kind::game_started, .level = std::move(level)};
}
// No score is set, so the reports of a finished game compare equal just when the control sends the
// default score and no extra properties.
publisher_report finished(bool completed, std::string level) {
    return {.what = publisher_report::kind::game_finished, .level = std::move(level), .completed = completed};
}

// The three ad reports the tests compare with. The network and placement are the same in each,
// because the services send fixed values whatever screen asked for the ad.
const analytics_report interstitial_shown = ad(ad_action::show, ad_type::interstitial);
const analytics_report rewarded_shown = ad(ad_action::show, ad_type::rewarded_video);
const analytics_report reward_received = ad(ad_action::reward_received, ad_type::rewarded_video);

// A success callback or a purchase listener: counts its calls and notes how many analytics
// reports had been made when it ran.
class probe : public bl::component {
public:
    // Has to be set before Paid can run, since Paid reads through it; the game fixture does so
    // before it loads the scene.
    const bl::recording_analytics* analytics = nullptr;
    // One entry per call of Paid. The size tells how often it was called and the values tell when:
    // {0, 1} means one call before the first report and a second after one report was made.
    std::vector<size_t> reports_seen;
    std::vector<char> order;
    void Paid() { reports_seen.push_back(analytics->reports.size()); }
    void A() { order.push_back('A'); }
    void B() { order.push_back('B'); }
    // Binds the method to this object. A callback made later from the same method and object
    // compares equal to an earlier one, which the removal tests of the purchase hub rely on.
    bl::callback paid() { return bl::callback::bind<&probe::Paid>(this); }
    bl::callback a() { return bl::callback::bind<&probe::A>(this); }
    bl::callback b() { return bl::callback::bind<&probe::B>(this); }
};

// The main scene's controls these services meet: the bootstrap, Game_Control for the level
// string, analytics, and the ad control with its purchase hub on one object.
struct game {
    // The order of these members matters. They are destroyed in reverse, so the world goes before
    // the store and the two recorders whose addresses its services hold, and the registry reset is
    // built first and goes last.
    registry_reset reset;
    bl::memory_store store;
    bl::recording_analytics analytics;
    bl::recording_publisher publisher;
    bl::world w;
    Game_Control* gc = nullptr;
    Analytics_Control* ac = nullptr;
    Monetization_Control* mc = nullptr;
    IAP_Control* iap = nullptr;
    probe* p = nullptr;

    // Builds the scene by hand. The services are set before the load because Analytics_Control
    // reports its initialisation while the scene is created, and the raw pointers kept here stay
    // good because moving the scene's unique_ptr does not move its objects.
    game() {
        w.services.store = &store;
        w.services.analytics = &analytics;
        w.services.publisher = &publisher;
        auto s = std::make_unique<bl::scene>("main");
        auto* root = s->add_root(std::make_unique<bl::game_object>("Main_Game_Control"));
        auto* mgc = root->add_component<Main_Game_Control>();
        gc = root->add_component<Game_Control>();
        ac = root->add_component<Analytics_Control>();
        // The ad control looks for its purchase hub on its own object, so both components go on
        // this child and not on the root.
        auto* ads = root->add_child(std::make_unique<bl::game_object>("Monetization"));
        mc = ads->add_component<Monetization_Control>();
        iap = ads->add_component<IAP_Control>();
        p = s->add_root(std::make_unique<bl::game_object>("Probe"))->add_component<probe>();
        p->analytics = &analytics;
        // The links are in place before the scene is loaded, so the bootstrap has them when its
        // components are created.
        mgc->Game_Control = gc;
        mgc->Analytics_Control = ac;
        mgc->Monetization_Control = mc;
        w.load_main_scene(std::move(s));
        analytics.reports.clear(); // the initialisation at creation
    }

    // Runs one frame that brings the real-time clock to `t` seconds; game time stands still.
    void at_real_time(double t) { w.frame(0, static_cast<float>(t - w.time().real_time)); }
};

// ---- Monetization_Control

TEST(Ads, InterstitialWaitsAFullIntervalFromStartThenFromTheLastShow) {
    // The interval is 30 s and a wait of exactly 30 s is enough. The show at 30 restarts it, so
    // 59.9 is refused with 29.9 s elapsed and 60 passes; 75 is then only 15 s after the last show.
    game g;
    struct step {
        double at;
        size_t reports_after;
    };
    const step steps[] = {
        {0, 0},    {29.9, 0}, // nothing counts as shown during the first interval
        {30, 1},              // reported, and the interval restarts here
        {30, 1},   {45, 1},   {59.9, 1},
        {60, 2},   {75, 2},
    };
    // One game runs through all steps in order, because each result depends on when the last
    // interstitial was shown.
    for (const step& s : steps) {
        SCOPED_TRACE(s.at);
        g.at_real_time(s.at);
        g.mc->Show_Interstitial("Level_Complete");
        // The list holds `reports_after` copies of the same report, so this checks the count and
        // the content in one comparison.
        EXPECT_EQ(g.analytics.reports, std::vector<analytics_report>(s.reports_after, interstitial_shown));
    }
}

// A rule that counted game time would see 40 s here, past the interval of 30 s, and would report a
// show. By real time just 10 s have gone, so the list must stay empty.
TEST(Ads, InterstitialIntervalFollowsRealTimeNotGameTime) {
    game g;
    g.w.set_time_scale(4);
    g.w.frame(10, 10); // 40 s of game time, 10 s of real time
    g.mc->Show_Interstitial("Level_Fail");
    EXPECT_TRUE(g.analytics.reports.empty());
}

// The new interval applies to the wait already running since the start: at 5 s the old rule of 30
// s would still refuse, the new one lets the ad through.
TEST(Ads, SetInterstitialIntervalChangesTheRule) {
    game g;
    g.mc->Set_Interstitial_Interval(5);
    g.at_real_time(5);
    g.mc->Show_Interstitial("Level_Complete");
    EXPECT_EQ(g.analytics.reports, std::vector<analytics_report>{interstitial_shown});
}

// The reward runs synchronously, before Show_Rewarded_Video returns. Callers therefore have to be
// ready for their callback to change state while they are still inside the request.
TEST(Ads, RewardedVideoPaysOnceInsideTheRequestThenReportsTheShow) {
    game g;
    g.mc->Show_Rewarded_Video(g.p->paid(), "Revive");
    // One call, made before the show was reported.
    EXPECT_EQ(g.p->reports_seen, std::vector<size_t>{0});
    EXPECT_EQ(g.analytics.reports, std::vector<analytics_report>{rewarded_shown});
}

// An empty callback is a valid argument: there is nothing to pay, yet the show is reported like
// any other.
TEST(Ads, RewardedVideoWithoutCallbackOnlyReportsTheShow) {
    game g;
    g.mc->Show_Rewarded_Video({}, "Give_Coins");
    EXPECT_EQ(g.analytics.reports, std::vector<analytics_report>{rewarded_shown});
}

// Both requests fall on the same moment, 30 s. If showing a rewarded video restarted the interval,
// the interstitial behind it would be refused and the second report would be absent.
TEST(Ads, RewardedVideoDoesNotRestartTheInterstitialInterval) {
    game g;
    g.at_real_time(30);
    g.mc->Show_Rewarded_Video(g.p->paid(), "Shop_Item");
    g.mc->Show_Interstitial("Level_Complete");
    EXPECT_EQ(g.analytics.reports, (std::vector<analytics_report>{rewarded_shown, interstitial_shown}));
}

// At 40 s a first interstitial would pass the rule; an ad completion just before restarts
// the interval, so it is refused.
bool interstitial_refused_right_after(game& g) {
    // The control has no query for the rule, so the helper asks for an ad and looks whether a
    // report was added. An accepted request is a real show: it adds a report and restarts the
    // interval, so callers check their own report lists with that in mind.
    const size_t before = g.analytics.reports.size();
    g.mc->Show_Interstitial("Level_Complete");
    return g.analytics.reports.size() == before;
}

// The status is compared exactly, with its case and any trailing space. Only the row "success"
// pays, reports the reward and restarts the interval; the other rows leave the state as if no
// message had come.
TEST(Ads, RewardedActionOnlyOnExactSuccess) {
    struct row {
        const char* status;
        bool paid;
    };
    const row rows[] = {{"success", true}, {"Success", false}, {"SUCCESS", false},
                        {"success ", false}, {"failed", false}, {"", false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.status);
        // A fresh game for each row, since the stored callback, the report list and the interval
        // would otherwise carry over from the row before.
        game g;
        // This pays once by itself, with no reports made yet, so the 0 at the front of
        // `reports_seen` belongs to the request and not to the status message tested below.
        g.mc->Show_Rewarded_Video(g.p->paid(), "Revive");
        g.at_real_time(40);
        g.mc->Rewarded_Action(r.status, "", 1);
        if (r.paid) {
            // The stored callback is kept after use and paid again, before the reward report.
            EXPECT_EQ(g.p->reports_seen, (std::vector<size_t>{0, 1}));
            EXPECT_EQ(g.analytics.reports, (std::vector<analytics_report>{rewarded_shown, reward_received}));
        } else {
            EXPECT_EQ(g.p->reports_seen.size(), 1u);
            EXPECT_EQ(g.analytics.reports, std::vector<analytics_report>{rewarded_shown});
        }
        // Comes last because an accepted interstitial adds a report of its own. In the unpaid rows
        // 40 s have passed since the start, more than the 30 s interval, so the ad is shown; the
        // paid row restarted the interval at 40 s, so it is refused.
        EXPECT_EQ(interstitial_refused_right_after(g), r.paid);
    }
}

// Each request pays its own callback at once, which gives A and B. The later success message finds
// one stored callback, that of the second request, so B is paid again and A is not.
TEST(Ads, RewardedActionPaysTheLatestCallback) {
    game g;
    g.mc->Show_Rewarded_Video(g.p->a(), "Give_Coins");
    g.mc->Show_Rewarded_Video(g.p->b(), "Shop_Item");
    g.mc->Rewarded_Action("success", "", 1);
    EXPECT_EQ(g.p->order, (std::vector<char>{'A', 'B', 'B'}));
}

// Any status counts as a completed ad. After the message at 40 s a request is refused, and at 70
// s, a full 30 s later, it is accepted; the one report in the list comes from that second request.
TEST(Ads, InterstitialActionRestartsTheIntervalWhateverTheStatus) {
    for (const char* status : {"closed", "failed", "", "success"}) {
        SCOPED_TRACE(status);
        game g;
        g.at_real_time(40);
        g.mc->Interstitial_Action(status, "", 0);
        EXPECT_TRUE(interstitial_refused_right_after(g));
        g.at_real_time(70);
        EXPECT_FALSE(interstitial_refused_right_after(g));
        EXPECT_EQ(g.analytics.reports, std::vector<analytics_report>{interstitial_shown});
    }
}

TEST(Ads, PropertiesAndAuthoredProducts) {
    game g;
    EXPECT_FALSE(g.mc->Show_Ads());
    EXPECT_FALSE(g.mc->Subscription());
    EXPECT_EQ(g.mc->IAP_Control(), g.iap);
    EXPECT_EQ(g.mc->Remove_Ads_Product_ID(), "com.tollmarsh.brightlane.removeads");
    EXPECT_EQ(g.mc->Subscription_Product_ID(), "com.tollmarsh.brightlane.subscription");
    // The product ID is read from the field at each call, so a changed value shows at once.
    g.mc->Remove_Ads_Product = "com.example.noads";
    EXPECT_EQ(g.mc->Remove_Ads_Product_ID(), "com.example.noads");
}

// A scene without a hub still starts. The sink is installed before the load because the line is
// written during creation, and the accessor then gives null, which callers have to expect.
TEST(Ads, MissingPurchaseHubIsOneLogLine) {
    registry_reset reset;
    bl::capture_log_sink log;
    bl::scoped_log_sink scoped(log);
    bl::world w;
    auto s = std::make_unique<bl::scene>("main");
    auto* mc = s->add_root(std::make_unique<bl::game_object>("Ads"))->add_component<Monetization_Control>();
    w.load_main_scene(std::move(s));
    EXPECT_EQ(log.lines, std::vector<std::string>{"/Ads: Monetization_Control has no IAP_Control on its object"});
    EXPECT_EQ(mc->IAP_Control(), nullptr);
}

// ---- IAP_Control

TEST(Iap, ListenersRunInOrderAddedAndDuplicatesRunTwice) {
    // The hub keeps duplicates: a callback added twice is called twice, each time at its own place
    // in the order.
    game g;
    g.iap->Add_IAP_Listener(g.p->a());
    g.iap->Add_IAP_Listener(g.p->b());
    g.iap->Add_IAP_Listener(g.p->a());
    g.iap->Call_IAP_Listeners(); // the ad control's own listener is first and does nothing
    EXPECT_EQ(g.p->order, (std::vector<char>{'A', 'B', 'A'}));
}

// The list is A, B, A before the removal. Taking out the last A leaves A, B; taking out the first
// would leave B, A, which the order check tells apart.
TEST(Iap, RemoveTakesOutTheMostRecentOccurrence) {
    game g;
    g.iap->Add_IAP_Listener(g.p->a());
    g.iap->Add_IAP_Listener(g.p->b());
    g.iap->Add_IAP_Listener(g.p->a());
    g.iap->Remove_IAP_Listener(g.p->a()); // a freshly made callback equal to the one added
    g.iap->Call_IAP_Listeners();
    EXPECT_EQ(g.p->order, (std::vector<char>{'A', 'B'}));

    g.p->order.clear();
    // The second of these calls finds no A any more. Removing a listener that is not listed must
    // leave the others in place, so B still runs.
    g.iap->Remove_IAP_Listener(g.p->a());
    g.iap->Remove_IAP_Listener(g.p->a()); // absent: nothing
    g.iap->Call_IAP_Listeners();
    EXPECT_EQ(g.p->order, std::vector<char>{'B'});
}

// Restoring with no purchases behind it has to be harmless: the last product ID stays empty.
TEST(Iap, NothingPurchased) {
    game g;
    g.iap->Restore_Purchases();
    EXPECT_EQ(g.iap->Get_Last_Purchased_Product_ID(), "");
}

// ---- Analytics_Control

TEST(Analytics, InitialisesTheClientAtCreation) {
    // Builds a scene of its own, because the game fixture clears the initialisation report.
    // Analytics_Control stands alone here, so the test also shows that its creation needs none of
    // the other controls.
    registry_reset reset;
    bl::recording_analytics analytics;
    bl::world w;
    w.services.analytics = &analytics;
    auto s = std::make_unique<bl::scene>("main");
    s->add_root(std::make_unique<bl::game_object>("Analytics"))->add_component<Analytics_Control>();
    w.load_main_scene(std::move(s));
    EXPECT_EQ(analytics.reports, std::vector<analytics_report>{{.what = analytics_report::kind::initialise}});
}

// The index is padded with zeros to at least three digits, and the sign is not counted: 7 gives
// 007, -5 gives -005, and 1234 keeps its four digits. INT32_MIN is among the rows because its
// magnitude, 2147483648, does not fit a 32-bit signed integer.
TEST(Analytics, LevelStringPadsTheIndexToThreeDigitsAndNeverTruncates) {
    struct row {
        std::int32_t index;
        const char* scene;
        const char* level_str;
    };
    const row rows[] = {{0, "Level_A", "Level000_Level_A"}, {7, "Level_01", "Level007_Level_01"},
                        {12, "x", "Level012_x"},          {999, "x", "Level999_x"},
                        {1000, "x", "Level1000_x"},       {1234, "x", "Level1234_x"},
                        // A counter that wrapped below zero: the sign comes before the padding.
                        {-5, "x", "Level-005_x"},         {-1234, "x", "Level-1234_x"},
                        {INT32_MIN, "x", "Level-2147483648_x"}, {INT32_MAX, "x", "Level2147483647_x"}};
    // One game serves all rows: the string is built from the two Game_Control fields at each call,
    // so nothing of an earlier row remains.
    game g;
    for (const row& r : rows) {
        SCOPED_TRACE(r.level_str);
        g.gc->Current_Level_Index = r.index;
        g.gc->Current_Scene_Name = r.scene;
        EXPECT_EQ(g.ac->Level_Index(), r.index);
        EXPECT_EQ(g.ac->Level_Str(), r.level_str);
    }
}

// Each client records a list of its own. Fail and Complete both reach the publisher as a finished
// game and differ there in the `completed` flag, while the progression reports carry a status for
// each.
TEST(Analytics, LevelReportsSendProgressionThenPublisher) {
    game g;
    g.gc->Current_Level_Index = 3;
    g.gc->Current_Scene_Name = "Level_02";
    // A revive continues the same level: Start, Fail, then Complete under one level string.
    g.ac->Send_Level_Start();
    g.ac->Send_Level_Fail();
    g.ac->Send_Level_Complete();
    EXPECT_EQ(g.analytics.reports, (std::vector<analytics_report>{progression(progression_status::start, "Level003_Level_02"),
                                                                  progression(progression_status::fail, "Level003_Level_02"),
                                                                  progression(progression_status::complete, "Level003_Level_02")}));
    EXPECT_EQ(g.publisher.reports, (std::vector<publisher_report>{started("Level003_Level_02"),
                                                                  finished(false, "Level003_Level_02"),
                                                                  finished(true, "Level003_Level_02")}));
}

// No level data is cached between reports. Changing the index and scene name between two starts
// must show in the second one, or a report would be filed under the level before.
TEST(Analytics, EachReportReadsTheLevelAfresh) {
    game g;
    g.gc->Current_Scene_Name = "Level_A";
    g.ac->Send_Level_Start();
    g.gc->Current_Level_Index = 1;
    g.gc->Current_Scene_Name = "Level_B";
    g.ac->Send_Level_Start();
    EXPECT_EQ(g.publisher.reports, (std::vector<publisher_report>{started("Level000_Level_A"), started("Level001_Level_B")}));
}

TEST(Analytics, DesignEventsAppendTheItemNameUnchanged) {
    game g;
    // Holds a colon, spaces and a trailing space on purpose: the name is appended after the
    // event's own colon with no trimming or escaping.
    const std::string item = "Red Cap: v2 ";
    g.ac->Send_Watch_Ad_Clicked_On_Unlock_Screen(item);
    g.ac->Send_Skip_Clicked_On_Unlock_Screen(item);
    g.ac->Send_Buy_Now_Clicked_On_Unlock_Screen(item);
    g.ac->Send_Watch_Ad_Clicked_On_Shop(item);
    g.ac->Send_Buy_Now_Clicked_On_Shop(item);
    EXPECT_EQ(g.analytics.reports,
              (std::vector<analytics_report>{design("Watch_Ad_On_Unlock:Red Cap: v2 "), design("Skip_On_Unlock:Red Cap: v2 "),
                                             design("Buy_Now_On_Unlock:Red Cap: v2 "), design("Watch_Ad_On_Shop:Red Cap: v2 "),
                                             design("Buy_Now_On_Shop:Red Cap: v2 ")}));
}

// The control takes no network or placement from its caller; it fills in the same two values for
// each of the three ad events.
TEST(Analytics, AdEventsCarryTheFixedNetworkAndPlacement) {
    game g;
    g.ac->Send_Interstitial_Ad_Show();
    g.ac->Send_Rewarded_Ad_Show();
    g.ac->Send_Rewarded_Ad_Watched();
    EXPECT_EQ(g.analytics.reports, (std::vector<analytics_report>{interstitial_shown, rewarded_shown, reward_received}));
}

TEST(Analytics, MissingClientsDropReports) {
    game g;
    // The clients are taken away after creation, and the recorders must then stay empty. That
    // holds only if the controls look the clients up at each report and do not keep a pointer from
    // their creation.
    g.w.services.analytics = nullptr;
    g.w.services.publisher = nullptr;
    g.ac->Send_Level_Start();
    g.ac->Send_Level_Complete();
    g.ac->Send_Buy_Now_Clicked_On_Shop("Hat");
    // Paying the reward must not depend on a client being there to report it.
    g.mc->Show_Rewarded_Video(g.p->paid(), "Revive"); // the reward is still paid
    EXPECT_EQ(g.p->reports_seen.size(), 1u);
    EXPECT_TRUE(g.analytics.reports.empty());
    EXPECT_TRUE(g.publisher.reports.empty());
}

// ---- the JSON-lines event log

struct AnalyticsEventLog : ::testing::Test {
    std::filesystem::path dir;
    std::filesystem::path file;

    // The directory is named after the running test, so tests of this fixture that run side by
    // side do not share a file. It is removed first as well, since an aborted run may have left
    // one, and the log appends to a file it finds.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("brightlane_event_log_" + std::string(info->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = dir / "analytics.jsonl";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Opens the file a second time, for reading, while a test may still hold the log open. It
    // therefore sees what has been flushed and nothing that still sits in a write buffer.
    static std::vector<std::string> lines_of(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// The lines are compared as exact text, so the order of the keys is part of the format. The time
// comes from the clock's game time, rounded to three decimals: 1.5166666 is written as 1.517.
TEST_F(AnalyticsEventLog, WritesOneOrderedObjectPerLine) {
    bl::clock game_clock;
    game_clock.game_time = 1.5166666;
    bl::event_log log(file);
    log.set_clock(&game_clock);
    bl::event_log_analytics analytics(log);
    bl::event_log_publisher publisher(log);

    analytics.progression_event(progression_status::start, "Level000_Level_01");
    publisher.game_started("Level000_Level_01");
    analytics.ad_event(ad_action::reward_received, ad_type::rewarded_video, "AdMob", "General");
    analytics.design_event("Buy_Now_On_Shop:Red \"Cap\"");
    // A score of zero is written as 0.0 and an empty property list as {}, so both keys are present
    // in the line even when there is nothing to tell.
    publisher.game_finished(true, 0, "Level000_Level_01", {});

    // Each line is flushed as it is written: readable before the log is closed.
    const std::vector<std::string> expected = {
        R"({"t":1.517,"client":"analytics","event":"progression","status":"Start","progression":"Level000_Level_01"})",
        R"({"t":1.517,"client":"publisher","event":"game_started","level":"Level000_Level_01"})",
        R"({"t":1.517,"client":"analytics","event":"ad","action":"RewardReceived","ad_type":"RewardedVideo","network":"AdMob","placement":"General"})",
        R"({"t":1.517,"client":"analytics","event":"design","name":"Buy_Now_On_Shop:Red \"Cap\""})",
        R"({"t":1.517,"client":"publisher","event":"game_finished","completed":true,"score":0.0,"level":"Level000_Level_01","properties":{}})",
    };
    EXPECT_EQ(lines_of(file), expected);
}

// The inner scopes end the first log before the second one opens the same file. The clock moves
// from 0 to 2 in between, so the `t` of each line shows which log wrote it.
TEST_F(AnalyticsEventLog, ReopeningAppendsAndEveryLineParses) {
    bl::clock game_clock;
    {
        bl::event_log log(file);
        log.set_clock(&game_clock);
        bl::event_log_analytics(log).initialise();
    }
    game_clock.game_time = 2;
    {
        bl::event_log log(file);
        log.set_clock(&game_clock);
        bl::event_log_analytics(log).design_event("Skip_On_Unlock:Hat");
    }
    const auto lines = lines_of(file);
    ASSERT_EQ(lines.size(), 2u);
    const double times[] = {0, 2};
    for (size_t i = 0; i < lines.size(); ++i) {
        // With these arguments the parser throws nothing and returns a discarded value for bad
        // text. The ordered type matters for the check of the first key: plain nlohmann::json
        // sorts its keys, and "client" would come before "t".
        const auto j = nlohmann::ordered_json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << lines[i];
        EXPECT_EQ(j.begin().key(), "t");
        EXPECT_EQ(j["t"], times[i]);
        EXPECT_EQ(j["client"], "analytics");
    }
}

// The log writes to the echo but does not close it, so the test can rewind and read it after the
// log is gone. No clock is set here, and the time is then written as 0.0.
TEST_F(AnalyticsEventLog, EchoGetsTheSameLines) {
    std::FILE* echo = std::tmpfile();
    ASSERT_NE(echo, nullptr);
    {
        bl::event_log log(file);
        log.set_echo(echo);
        bl::event_log_publisher(log).game_started("Level001_Level_02");
    }
    std::rewind(echo);
    char buffer[256] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, echo);
    std::fclose(echo);
    EXPECT_EQ(std::string(buffer, n),
              R"({"t":0.0,"client":"publisher","event":"game_started","level":"Level001_Level_02"})"
              "\n");
    EXPECT_EQ(lines_of(file).size(), 1u);
}

// A log that cannot open its file says so once, not once per report, and creates neither the file
// nor the directory above it. The reports still go to the echo, which is why its write position is
// past zero.
TEST_F(AnalyticsEventLog, UnopenableFileIsOneLogLineAndTheGameGoesOn) {
    bl::capture_log_sink sink;
    bl::scoped_log_sink scoped(sink);
    const auto missing = dir / "no_such_dir" / "analytics.jsonl";
    std::FILE* echo = std::tmpfile();
    ASSERT_NE(echo, nullptr);
    bl::event_log log(missing);
    log.set_echo(echo);
    bl::event_log_analytics analytics(log);
    analytics.initialise();
    analytics.design_event("Skip_On_Unlock:Hat");

    EXPECT_FALSE(log.file_open());
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_NE(sink.lines[0].find(missing.string()), std::string::npos) << sink.lines[0];
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The echo still shows the reports.
    EXPECT_GT(std::ftell(echo), 0);
    std::fclose(echo);
}

// Opening succeeds here, so the failure shows at the first write. The file is dropped then, and
// the second event finds no file and adds no second line.
TEST_F(AnalyticsEventLog, FailedWriteIsOneLogLineThenTheFileIsDropped) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    bl::capture_log_sink sink;
    bl::scoped_log_sink scoped(sink);
    bl::event_log log("/dev/full"); // opens, but every write fails: a full disk
    bl::event_log_analytics analytics(log);
    analytics.initialise();
    analytics.design_event("Skip_On_Unlock:Hat");
    EXPECT_FALSE(log.file_open());
    ASSERT_EQ(sink.lines.size(), 1u);
    // `rfind` with position 0 tests for a prefix. The end of the message is left open, as the test
    // does not fix what follows.
    EXPECT_EQ(sink.lines[0].rfind("/dev/full: cannot write the event log", 0), 0u) << sink.lines[0];
}

// An empty path means that no file is wanted. Unlike a path that fails to open, it logs no
// complaint.
TEST_F(AnalyticsEventLog, NoPathKeepsNoFileAndLogsNothing) {
    bl::capture_log_sink sink;
    bl::scoped_log_sink scoped(sink);
    bl::event_log log{std::filesystem::path{}};
    bl::event_log_analytics(log).initialise();
    EXPECT_FALSE(log.file_open());
    EXPECT_TRUE(sink.lines.empty());
}

} // namespace
