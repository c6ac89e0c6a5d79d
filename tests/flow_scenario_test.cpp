// The game flow played headless from input scripts: start-up, a win through the unlock step
// to the save, a loss with retry or revive, an unlinkable level, the interstitial pacing, and
// a second run continuing the saved game. Each run uses the shipped main scene with its level
// list pointed at small fixture levels: a short straight course to the finish (Win_Level) and
// one whose officer catches the player (Chase_Level), one with a second officer further on
// (Two_Officer_Level), one lost at the finish with an officer still chasing
// (Finish_Chase_Level), the first and the last with dollars on the way (Dollar_Level,
// Finish_Chase_Dollar_Level), and without the unlock table.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using namespace test_support;
using nlohmann::json;

const std::string shipped_scenes = std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes";
const std::string flow_fixtures = std::string(BRIGHTLANE_FIXTURES) + "/flow";

// Buttons of the shipped screens, as scripts click them.
const std::string next_button = "/Canvas/Level_Completed_Screen/Next_Button";
const std::string retry_button = "/Canvas/Level_Failed_Screen/Retry_Button";
const std::string revive_button = "/Canvas/Level_Failed_Screen/Revive_Button";

// The script lines of one tap on the open course: the first touch starts the player walking.
std::string tap(double t) {
    return std::to_string(t) + " press 540 1200\n" + std::to_string(t + 0.1) + " release 540 1200\n";
}
std::string click(double t, const std::string& path) { return std::to_string(t) + " click " + path + "\n"; }

struct event_log {
    std::vector<json> events;

    // The analytics progression reports as "Status Level", in order.
    std::vector<std::string> progressions() const {
        std::vector<std::string> out;
        for (const json& e : events)
            if (e.value("event", "") == "progression")
                out.push_back(e["status"].get<std::string>() + " " + e["progression"].get<std::string>());
        return out;
    }
    std::vector<double> times_of(const std::string& event, const std::string& field, const std::string& value) const {
        std::vector<double> out;
        for (const json& e : events)
            if (e.value("event", "") == event && e.value(field, "") == value) out.push_back(e["t"].get<double>());
        return out;
    }
};

// A game run: scene folder and data folder in one scratch folder, kept across runs.
// The coins the shipped game pays per dollar of a won level.
int shipped_coins_per_dollar() {
    const json scene = json::parse(read_text(shipped_scenes + "/main.json"));
    for (const json& object : scene["objects"])
        for (const json& component : object["components"])
            if (component["type"] == "Game_Control") return component.value("Coins_Per_Dollar", 0);
    return 0;
}

class game_run {
public:
    // `coins_per_dollar` replaces the shipped level reward's rate when given.
    explicit game_run(const std::vector<std::string>& levels, std::optional<int> coins_per_dollar = {}) {
        fs::create_directories(scratch_.file("scenes"));
        fs::copy_file(shipped_scenes + "/main.json", scratch_.file("scenes/main.json"));
        for (const auto& entry : fs::directory_iterator(flow_fixtures))
            fs::copy_file(entry.path(), scratch_.file("scenes/" + entry.path().filename().string()));
        set_levels(levels, coins_per_dollar);
    }

    // Plays `script` for `seconds` of game time; the store is dumped at the end.
    run_result play(const std::string& script, double seconds) {
        const std::string script_file = scratch_.write("script.txt", script);
        run_result r = run_brightlane(scratch_, "--headless --scenes " + shell_quoted(scratch_.file("scenes")) +
                                                    " --data-dir " + shell_quoted(scratch_.file("data")) +
                                                    " --seconds " + std::to_string(seconds) +
                                                    " --events --dump-store --script " + shell_quoted(script_file));
        events = {};
        store = json::object();
        for (const std::string& line : lines_of(r.out)) {
            json j = json::parse(line, nullptr, false);
            if (j.is_discarded()) continue;
            if (j.contains("client")) events.events.push_back(j);
            else store = j;
        }
        return r;
    }

    event_log events;
    json store;
    std::string data_file(const std::string& name) const { return scratch_.file("data/" + name); }

private:
    void set_levels(const std::vector<std::string>& levels, std::optional<int> coins_per_dollar) {
        const std::string main = scratch_.file("scenes/main.json");
        json scene = json::parse(read_text(main));
        for (json& object : scene["objects"])
            for (json& component : object["components"]) {
                if (component["type"] == "Game_Control") {
                    component["Levels"] = levels;
                    if (coins_per_dollar) component["Coins_Per_Dollar"] = *coins_per_dollar;
                }
                // No item unlocks on the way, so scripts need not know the unlock table.
                if (component["type"] == "Achievement_Control") component.erase("Achievements");
            }
        std::ofstream(main) << scene.dump(1);
    }

    scratch_dir scratch_;
};

int count_lines(const std::string& text, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines_of(text)) n += l == line;
    return n;
}

TEST(FlowScenario, StartUpOnAnEmptyStoreGoesHomeThenStartsTheFirstLevel) {
    game_run game({"Win_Level"});
    const run_result r = game.play("", 3);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_lines(r.err, "Game data invalid!"), 1);
    const std::vector<double> starts = game.events.times_of("progression", "status", "Start");
    ASSERT_EQ(starts.size(), 1u);
    // Cover 0.1 s, home 1 s, then the cover fades in for 0.25 s before the level loads.
    EXPECT_GT(starts[0], 1.3);
    EXPECT_LT(starts[0], 1.5);
    EXPECT_EQ(game.events.progressions(), std::vector<std::string>{"Start Level000_Win_Level"});
    EXPECT_EQ(game.store, json::object()) << "nothing is saved before a level is won";
}

TEST(FlowScenario, AWinGoesThroughTheUnlockStepToTheSaveAndTheNextLevel) {
    game_run game({"Win_Level", "Chase_Level"});
    const run_result r = game.play(tap(2) + click(10, next_button), 12);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(game.events.progressions(), (std::vector<std::string>{"Start Level000_Win_Level",
                                                                    "Complete Level000_Win_Level",
                                                                    "Start Level001_Chase_Level"}));
    EXPECT_EQ(game.store["Save_Data_Version"], 1);
    EXPECT_EQ(game.store["Current_Level_Index"], 1);
    EXPECT_EQ(game.store["Coins"], 0);
    EXPECT_TRUE(game.store["Shop_Data"].is_string());
    EXPECT_EQ(game.store["Shop_Data"].get<std::string>().rfind("{\"Shop_Items\":[", 0), 0u);
    EXPECT_EQ(count_lines(r.err, "Game Data Saved!"), 1);
}

TEST(FlowScenario, ASecondRunOnTheSameDataContinuesTheSavedGame) {
    game_run game({"Win_Level", "Chase_Level"});
    ASSERT_EQ(game.play(tap(2) + click(10, next_button), 11).status, 0);
    const json saved = game.store;

    const run_result again = game.play("", 3);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(count_lines(again.err, "Game Data Loaded!"), 1);
    EXPECT_EQ(count_lines(again.err, "Game data invalid!"), 0);
    EXPECT_EQ(game.events.progressions(), std::vector<std::string>{"Start Level001_Chase_Level"});
    EXPECT_EQ(game.store, saved) << "loading alone writes nothing";
}

TEST(FlowScenario, APlayTapFollowedByTheAutomaticPressStartsOneLevel) {
    game_run game({"Win_Level", "Chase_Level"});
    const run_result r = game.play(click(0.5, "/Canvas/Home_Screen/Play_Button"), 3);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(game.events.progressions(), std::vector<std::string>{"Start Level000_Win_Level"});
    const std::vector<double> starts = game.events.times_of("progression", "status", "Start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0], 0.5 + 0.25, 0.05);
}

TEST(FlowScenario, TheHomeScreensAutomaticPlayWaitsWhileTheShopIsOpen) {
    game_run game({"Win_Level"});
    const run_result r = game.play(click(0.5, "/Canvas/Home_Screen/Shop_Button_Slot") +
                                       click(4, "/Canvas/Shop_Screen/Close_Button") +
                                       click(5, "/Canvas/Home_Screen/Play_Button"),
                                   6);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> starts = game.events.times_of("progression", "status", "Start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0], 5.25, 0.05) << "started by the press after the shop closed";
}

// A finger that goes down on a shop item, drags the list along and comes up on the same
// item scrolls; only a tap that stays put presses the item.
TEST(FlowScenario, DraggingTheShopListScrollsAndPressesNothing) {
    const std::string open_shop = click(0.5, "/Canvas/Home_Screen/Shop_Button_Slot");
    std::string drag = "1.0 press 900 850\n";
    for (int i = 1; i <= 8; ++i) drag += std::to_string(1.0 + 0.05 * i) + " drag -100 0\n";
    // After the list has come back under the finger, it comes up where it went down.
    for (int i = 1; i <= 8; ++i) drag += std::to_string(1.4 + 0.05 * i) + " drag 100 0\n";
    drag += "1.9 release 900 850\n";
    const std::string tap_item = "2.5 press 900 850\n2.6 release 900 850\n";

    for (const bool then_tap : {false, true}) {
        SCOPED_TRACE(then_tap ? "then a tap on the item" : "the drag alone");
        game_run game({"Win_Level"});
        const run_result r = game.play(open_shop + drag + (then_tap ? tap_item : ""), 3);
        ASSERT_EQ(r.status, 0) << r.err;
        int presses = 0;
        for (const json& e : game.events.events)
            presses += e.value("event", "") == "ad" || e.value("event", "") == "design";
        EXPECT_EQ(presses, then_tap ? 2 : 0) << "a press on the ad item asks for its video and reports it";
    }
}

// Settings opened during a level stop its clock: the officer who catches her about 3 s after
// the tap waits the 10 s the window is open, and the catch comes at the same game time. The
// window still takes its toggles meanwhile.
TEST(FlowScenario, SettingsOpenDuringALevelPausesItUntilTheyClose) {
    const std::string open_settings = "/Canvas/Game_Screen/Settings_Button";
    const std::string panel = "/Canvas/Settings_Popup/Window/Panel";
    game_run game({"Chase_Level"});
    ASSERT_EQ(game.play(tap(2), 8).status, 0);
    const std::vector<double> unpaused = game.events.times_of("progression", "status", "Fail");
    ASSERT_EQ(unpaused.size(), 1u);
    ASSERT_LT(unpaused[0], 2.5 + 10) << "caught well within the time the window will be open";

    const std::string script = tap(2) + click(2.5, open_settings) + click(6, panel + "/SFX_Button") +
                               click(12.5, panel + "/Close_Button");
    run_result r = game.play(script, 12.4);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(game.events.progressions(), std::vector<std::string>{"Start Level000_Chase_Level"})
        << "no outcome while the window is open";

    r = game.play(script, 12.5 + 8);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> paused = game.events.times_of("progression", "status", "Fail");
    ASSERT_EQ(paused.size(), 1u) << "the level goes on once the window closes";
    EXPECT_NEAR(paused[0], unpaused[0], 0.05) << "the open window took no game time";
    EXPECT_EQ(game.store["Settings_SFX_On"], 0) << "the switch worked while the level stood still";
}

TEST(FlowScenario, RetryAfterAFailureGoesHomeAndStartsTheSameLevelAgain) {
    game_run game({"Chase_Level", "Win_Level"});
    // The officer catches the player about 3 s after the first tap; retry shows 1 s after the
    // failed screen.
    const run_result r = game.play(tap(2) + click(8, retry_button), 11);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(game.events.progressions(), (std::vector<std::string>{"Start Level000_Chase_Level",
                                                                    "Fail Level000_Chase_Level",
                                                                    "Start Level000_Chase_Level"}));
    const std::vector<double> starts = game.events.times_of("progression", "status", "Start");
    ASSERT_EQ(starts.size(), 2u);
    // Through home again: its automatic play a second later, then the cover.
    EXPECT_NEAR(starts[1] - 8, 1.0 + 0.25, 0.1);
    // A loss saves no progress; the store remembers only that the officer's hint was shown.
    EXPECT_EQ(game.store, (json{{"Tutorial_Police_Shown", 1}}));
}

// Revived where she was caught, in the arms of the officer who caught her, she is not
// caught again: the officers are back at their posts, and a tap sends her on to the finish,
// where nobody is chasing her and she wins.
TEST(FlowScenario, AReviveAfterACatchPlaysOnToTheWin) {
    game_run game({"Chase_Level", "Win_Level"});
    const run_result r = game.play(tap(2) + click(7, revive_button) + tap(7.5) + click(16, next_button), 17);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(game.events.progressions(),
              (std::vector<std::string>{"Start Level000_Chase_Level", "Fail Level000_Chase_Level",
                                        "Complete Level000_Chase_Level", "Start Level001_Win_Level"}));
    EXPECT_EQ(game.events.times_of("ad", "ad_type", "RewardedVideo"), std::vector<double>{7});
    const std::vector<double> completes = game.events.times_of("progression", "status", "Complete");
    ASSERT_EQ(completes.size(), 1u);
    // From the officer she walks on for more than 2 s to the finish; the win comes 3 s later.
    EXPECT_GT(completes[0], 7.5 + 2 + 3);
    EXPECT_EQ(count_lines(r.err, "cathed"), 1);
    EXPECT_EQ(game.store["Current_Level_Index"], 1);
}

// Revived after the first officer's catch, she walks into the second officer, who chases and
// catches her by the usual rules; the failed screen offers the revive again, and after the
// second revive she reaches the finish and wins.
TEST(FlowScenario, FailReviveFailAgainLaterThenReviveAndWin) {
    game_run game({"Two_Officer_Level"});
    const run_result r =
        game.play(tap(2) + click(7, revive_button) + tap(7.5) + click(11, revive_button) + tap(11.5), 17);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(game.events.progressions(),
              (std::vector<std::string>{"Start Level000_Two_Officer_Level", "Fail Level000_Two_Officer_Level",
                                        "Fail Level000_Two_Officer_Level", "Complete Level000_Two_Officer_Level"}));
    EXPECT_EQ(game.events.times_of("ad", "ad_type", "RewardedVideo"), (std::vector<double>{7, 11}));
    const std::vector<double> fails = game.events.times_of("progression", "status", "Fail");
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_GT(fails[1], 7.5 + 1) << "a later, real catch by the second officer, not one on the spot";
    EXPECT_EQ(count_lines(r.err, "cathed"), 2);
}

// Lost at the finish with an officer still chasing; the revived player appears on the finish
// line with nobody chasing her and wins the same level.
TEST(FlowScenario, AReviveAfterALossAtTheFinishWinsTheSameLevel) {
    game_run game({"Finish_Chase_Level", "Win_Level"});
    const run_result r = game.play(tap(2) + click(9, revive_button) + click(14, next_button), 15);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(game.events.progressions(),
              (std::vector<std::string>{"Start Level000_Finish_Chase_Level", "Fail Level000_Finish_Chase_Level",
                                        "Complete Level000_Finish_Chase_Level", "Start Level001_Win_Level"}));
    EXPECT_EQ(game.store["Current_Level_Index"], 1);
}

// The level reward: the 15 dollars of a won Dollar_Level become coins on its complete screen,
// once per win, and the save after the unlock step keeps them. At rate 0 dollars never become
// coins.
TEST(FlowScenario, EachWonLevelPaysItsDollarsIntoTheSavedCoinsOnce) {
    ASSERT_GT(shipped_coins_per_dollar(), 0) << "the shipped game pays a level reward";
    for (const int rate : {shipped_coins_per_dollar(), 0}) {
        SCOPED_TRACE(rate);
        game_run game({"Dollar_Level"}, rate);
        // Won about 3 s after the tap, reported 3 s later; the next level starts 0.25 s after next.
        const run_result first = game.play(tap(2) + click(10, next_button), 11);
        ASSERT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(game.store["Coins"], 15 * rate);
        // A second run continues the saved game and wins the level again: the reward adds up.
        const run_result second = game.play(tap(2) + click(10, next_button), 11);
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(game.events.progressions(), (std::vector<std::string>{"Start Level001_Dollar_Level",
                                                                        "Complete Level001_Dollar_Level",
                                                                        "Start Level002_Dollar_Level"}));
        EXPECT_EQ(game.store["Coins"], 2 * 15 * rate);
        EXPECT_EQ(count_lines(second.err, "Game Data Saved!"), 1);
    }
}

// Lost at the finish with the dollar picked up: the loss pays nothing. The revived player is
// a new one who has picked up nothing, so the win that follows pays nothing either.
TEST(FlowScenario, ALostLevelPaysNothing) {
    game_run game({"Finish_Chase_Dollar_Level", "Win_Level"});
    const run_result r = game.play(tap(2) + click(9, revive_button) + click(14, next_button), 15);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(game.events.progressions(), (std::vector<std::string>{"Start Level000_Finish_Chase_Dollar_Level",
                                                                    "Fail Level000_Finish_Chase_Dollar_Level",
                                                                    "Complete Level000_Finish_Chase_Dollar_Level",
                                                                    "Start Level001_Win_Level"}));
    EXPECT_EQ(game.store["Current_Level_Index"], 1);
    EXPECT_EQ(game.store["Coins"], 0);
}

// The game cannot go on without its level: a name that is not a scene name, a scene file
// that is not there, and an empty list each end the run with one line and exit 1, the line
// brightlane-check gives for the level list, before anything starts.
TEST(FlowScenario, ALevelThatCannotBeLoadedEndsTheRunWithOneLineAndExit1) {
    const struct {
        std::vector<std::string> levels;
        std::string line_start;
    } cases[] = {
        {{"../../x"}, "/Game_Control: Levels[0]: \"../../x\" is not a plain scene name (letters, digits and '_')"},
        {{"/etc/passwd"}, "/Game_Control: Levels[0]: \"/etc/passwd\" is not a plain scene name (letters, digits and '_')"},
        {{"Not_There"}, "/Game_Control: Levels[0]: no scene file \"Not_There.json\" beside main.json"},
        {{}, "/Game_Control: Levels: empty: there is no level to play"},
    };
    for (const auto& c : cases) {
        game_run game(c.levels);
        const run_result r = game.play(tap(2), 10);
        EXPECT_EQ(r.status, 1) << c.line_start;
        const std::vector<std::string> lines = lines_of(r.err);
        const auto found = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with(c.line_start) || line.ends_with(c.line_start);
        });
        EXPECT_EQ(found, 1) << r.err;
        EXPECT_TRUE(game.events.progressions().empty()) << "no level starts";
    }
}

// Another program holds the store's write lock through a won level: the save is not reported
// as saved, the store keeps the previous save, and the next run's save lands.
TEST(FlowScenario, ASaveIntoALockedStoreIsOneLineAndTheNextSaveLands) {
    game_run game({"Win_Level"});
    ASSERT_EQ(game.play("0 quit\n", 1).status, 0); // creates the store
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(game.data_file("brightlane.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string win = tap(2) + click(9, next_button);
    run_result r = game.play(win, 10);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_lines(r.err, "Game Data Saved!"), 0) << r.err;
    EXPECT_EQ(count_lines(r.err, game.data_file("brightlane.db") + ": cannot start a group of writes (database is locked)"), 1)
        << r.err;
    EXPECT_FALSE(game.store.contains("Current_Level_Index"));

    r = game.play(win, 10);
    EXPECT_EQ(count_lines(r.err, "Game Data Saved!"), 1) << r.err;
    EXPECT_EQ(game.store["Current_Level_Index"], 1);
}

// Rather than waiting behind the loading cover for a level it cannot link, the game refuses
// the level when it loads it, with the line brightlane-check gives for it, and stops.
TEST(FlowScenario, ALevelWithoutALevelControlRootIsRefusedAtLoadWithItsLine) {
    game_run game({"No_Level_Control"});
    const run_result r = game.play(tap(2), 4);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], "Game data invalid!");
    EXPECT_TRUE(lines[1].ends_with("/scenes/No_Level_Control.json: /: Level_Control: no root object named "
                                   "\"Level_Control\": the game cannot link the level"))
        << lines[1];
    EXPECT_TRUE(game.events.progressions().empty()) << "no start is reported";
}

TEST(FlowScenario, InterstitialsWaitThirtySecondsThenComeAtMostOneEveryThirty) {
    game_run game({"Win_Level"});
    // Win after win: each level reports its win about 5.9 s after the first tap.
    std::string script;
    const double cycle = 7.5;
    for (int i = 0; i < 11; ++i) {
        const double t = 2 + i * cycle;
        script += tap(t) + click(t + 7, next_button);
    }
    const run_result r = game.play(script, 2 + 11 * cycle);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(game.events.times_of("progression", "status", "Complete").size(), 11u);
    const std::vector<double> shows = game.events.times_of("ad", "ad_type", "Interstitial");
    ASSERT_GE(shows.size(), 2u);
    EXPECT_GE(shows[0], 30.0);
    for (size_t i = 1; i < shows.size(); ++i) EXPECT_GE(shows[i] - shows[i - 1], 30.0);
}

} // namespace
