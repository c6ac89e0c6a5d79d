// Game_Control: the listener lists, loading and linking level scenes, the outcome order, and
// the saved progress on the key-value store; Level_Control's forwarding and revive.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/GDG.h"
#include "frame/Settings.h"
#include "gameplay/Player_Control.h"
#include "input/Input_Control.h"
#include "level/Game_Control.h"
#include "level/Level_Control.h"
#include "platform/services/debug_log.h"
#include "platform/services/key_value_store.h"

namespace {

using bl::game_object;

// Writes down, in order, everything the level sees happen.
std::vector<std::string> g_events;

// A listener that can add or remove listeners while it is called.
class listener : public bl::component {
public:
    std::string label;
    // Receives the listener itself, so that a test can remove the very callback that is being
    // called. Left empty, the call is just recorded.
    std::function<void(listener&)> on_call;
    void Call() {
        // Recorded before the hook runs, so the order of events is the order of the calls even
        // when the hook causes more of them.
        g_events.push_back(label);
        if (on_call) on_call(*this);
    }
    // A second entry point on the same component, writing to the same list, so that pointer
    // releases can be ordered against the listener lists.
    void Pointer_Up(bl::vec2) { g_events.push_back("pointer up"); }
    bl::callback cb() { return bl::callback::bind<&listener::Call>(this); }
};

// Records the level-play calls it gets, naming its own level; like the player it joins the
// list at creation and leaves it only at destruction.
class play_recorder : public bl::component {
public:
    // The scene name tells which level's recorder heard the call, and so reveals a level that is
    // still subscribed after it should have gone.
    void Played() { g_events.push_back("play heard in " + object().owner_scene()->name()); }

protected:
    // Joins through the global, which load_main sets before it loads the world and so before any
    // level is built.
    void awake() override { GDG::Game_Control->Add_Level_Play_Listener(bl::callback::bind<&play_recorder::Played>(this)); }
    void on_destroy() override {
        GDG::Game_Control->Remove_Level_Play_Listener(bl::callback::bind<&play_recorder::Played>(this));
    }
};

// Records the flow's three callbacks.
class flow_probe : public bl::component {
public:
    bool play_when_ready = false; // as the game section does, from inside the ready call
    // Writes its event before starting play, so "ready" comes ahead of whatever the play listeners
    // record from inside this call.
    void Ready() {
        g_events.push_back("ready");
        if (play_when_ready) GDG::Game_Control->Play_Level();
    }
    void Completed() { g_events.push_back("completed"); }
    void Failed() { g_events.push_back("failed"); }
};

// A memory store that records the transaction boundaries around its writes.
class grouping_store final : public bl::key_value_store {
public:
    // Holds keys and group boundaries but no values; the values are read back through get.
    std::vector<std::string> journal;
    std::optional<bl::store_value> get(std::string_view key) const override { return inner.get(key); }
    void set(std::string_view key, const bl::store_value& value) override {
        journal.push_back(std::string(key));
        inner.set(key, value);
    }
    // Passed on without a journal entry, as reads are: the journal shows writes and groups only.
    void remove(std::string_view key) override { inner.remove(key); }
    std::map<std::string, bl::store_value> all() const override { return inner.all(); }
    void begin_group() override { journal.push_back("begin"); }
    // Reports what commit_lands says. The writes have gone to the inner store by then and are not
    // rolled back, so a refused commit tests what the game makes of the answer, not what is
    // stored.
    bool commit_group() override {
        journal.push_back("commit");
        return commit_lands;
    }
    bool commit_lands = true;
    // Seeding a test through this member directly leaves the journal untouched.
    bl::memory_store inner;
};

// Level scenes by name: "Broken" has no "Level_Control" root; every other name gets one
// with a player.
class level_source final : public bl::scene_source {
public:
    // The names asked for, in order, so a test can tell that each start built one scene and which.
    std::vector<std::string> built;
    std::unique_ptr<bl::scene> build_scene(std::string_view name, std::string&) override {
        built.emplace_back(name);
        auto s = std::make_unique<bl::scene>(std::string(name));
        if (name == "Broken") {
            s->add_root(std::make_unique<game_object>("Level_Root"));
            return s;
        }
        // The root and its component are there, but the Player_Control field is left unset: the
        // second way in which linking can fail.
        if (name == "No_Player") {
            s->add_root(std::make_unique<game_object>("Level_Control"))->add_component<Level_Control>();
            return s;
        }
        auto* root = s->add_root(std::make_unique<game_object>("Level_Control"));
        // The player is a child of the level's root, which is the parent the revive test later
        // expects for the replacement.
        auto* player = root->add_child(std::make_unique<game_object>("Player"));
        auto* level = root->add_component<Level_Control>();
        level->Player_Control = player->add_component<Player_Control>();
        // Names such as "Recorded_A" and "Recorded_B" give separate levels whose players both
        // listen for play.
        if (name.starts_with("Recorded")) player->add_component<play_recorder>();
        return s;
    }
};

struct Level : ::testing::Test {
    bl::world w;
    level_source source;
    grouping_store store;
    bl::capture_log_sink log;
    // Declared after log, and so destroyed before it: the redirection ends while its sink still
    // exists.
    bl::scoped_log_sink log_scope{log};
    Game_Control* game = nullptr;
    Input_Control* input = nullptr;
    flow_probe* flow = nullptr;

    void SetUp() override {
        // The globals and g_events outlive a single test, so what an earlier one left there has to
        // go first.
        GDG::Clear();
        g_events.clear();
        // The store and the scene source are in place before any scene loads, so the main scene
        // and the levels find them from the start.
        w.services.store = &store;
        w.set_scene_source(&source);
    }
    void TearDown() override { GDG::Clear(); }

    // The main scene: Game_Control, Input_Control and the flow probe; the levels given.
    void load_main(std::vector<std::string> levels, int authored_index = 0) {
        auto s = std::make_unique<bl::scene>("main");
        auto* root = s->add_root(std::make_unique<game_object>("Main"));
        game = root->add_component<Game_Control>();
        // The levels and the counter are set before the load, as if they had come from the scene
        // file.
        game->Levels = std::move(levels);
        game->Current_Level_Index = authored_index;
        input = root->add_component<Input_Control>();
        flow = root->add_component<flow_probe>();
        // There is no bootstrap component in this scene, so the globals are filled by hand, before
        // the load, where components may already use them.
        GDG::Game_Control = game;
        GDG::Input_Control = input;
        w.load_main_scene(std::move(s));
    }

    void start_level() {
        // The three callbacks are passed in the order ready, completed, failed.
        game->Start_Level(bl::callback::bind<&flow_probe::Ready>(flow), bl::callback::bind<&flow_probe::Completed>(flow),
                          bl::callback::bind<&flow_probe::Failed>(flow));
        // Start_Level only asks for the scene; this frame carries out the load and the linking, so
        // the level is usable when the helper returns.
        w.frame(1.0f / 60);
    }

    listener* add_listener(const std::string& label) {
        // The object goes into the main scene, so load_main must have run, and the listener
        // outlives changes of level. It hears nothing until the test adds its callback to a list.
        auto* o = w.main_scene()->add_root(std::make_unique<game_object>(label));
        auto* l = o->add_component<listener>();
        l->label = label;
        return l;
    }
};

// The list starts as a, b, c. During a's call late is appended, and b's removal then leaves a, c,
// late. The pass goes on at the third slot, which now holds late, so c is passed over once.
TEST_F(Level, DispatchCallsAnAddDuringThePassAndSkipsTheEntryAfterASelfRemoval) {
    load_main({"A"});
    listener* a = add_listener("a");
    listener* b = add_listener("b");
    listener* c = add_listener("c");
    listener* late = add_listener("late");
    a->on_call = [&](listener&) { game->Add_Update_Listener(late->cb()); };
    b->on_call = [&](listener& self) { game->Remove_Update_Listener(self.cb()); };
    for (listener* l : {a, b, c}) game->Add_Update_Listener(l->cb());
    game->Add_Update_Listener(a->cb()); // a duplicate is stored once

    w.frame(1.0f / 60);
    // The listeners are subscribed already, but the update list is run only while a level is being
    // played.
    EXPECT_TRUE(g_events.empty()) << "nothing is called before play";

    game->Play_Level();
    w.frame(1.0f / 60);
    // b removed itself, so c slid into its slot and missed this pass; late was added by a.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a", "b", "late"}));

    g_events.clear();
    a->on_call = nullptr;
    w.frame(1.0f / 60);
    // c is called again, in its old order, and b stays out: the miss lasted one pass, while the
    // removal is permanent.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a", "c", "late"}));

    g_events.clear();
    game->Remove_Update_Listener(a->cb());
    w.frame(1.0f / 60);
    // a was added twice, yet a single removal silences it, so the second add did not store another
    // entry.
    EXPECT_EQ(g_events, (std::vector<std::string>{"c", "late"})) << "one removal takes the one entry";
}

TEST_F(Level, LevelsRepeatFromTheStartAndEachStartUnloadsThePreviousScene) {
    load_main({"A", "B", "C"});
    std::vector<std::string> loaded;
    // The counter is taken modulo the three levels: 0 gives A, 2 gives C, 3 wraps to A and 4 to B.
    for (int counter : {0, 2, 3, 4}) {
        game->Current_Level_Index = counter;
        start_level();
        loaded.push_back(game->Current_Scene_Name);
        w.frame(1.0f / 60); // the unload of the previous scene completes
        EXPECT_EQ(w.scene_count(), 2) << "main and exactly one level";
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "C", "A", "B"}));
    // One build per start and no more, even when a level comes round again.
    EXPECT_EQ(source.built, loaded);
    EXPECT_EQ(g_events, (std::vector<std::string>{"ready", "ready", "ready", "ready"}));
}

// A recorder stays subscribed until it is destroyed. If the first level were still alive when the
// second plays, its recorder would add a "Recorded_A" line to the events.
TEST_F(Level, ThePreviousLevelIsGoneBeforeTheNextLevelPlays) {
    load_main({"Recorded_A", "Recorded_B"});
    // Playing from inside the ready call is the earliest moment possible, which leaves no spare
    // frame for the old level to go away.
    flow->play_when_ready = true;
    start_level();
    EXPECT_EQ(g_events, (std::vector<std::string>{"ready", "play heard in Recorded_A"}));

    g_events.clear();
    game->Current_Level_Index = 1;
    start_level(); // A's unload and B's load complete in the same scene step
    EXPECT_EQ(g_events, (std::vector<std::string>{"ready", "play heard in Recorded_B"}));
    EXPECT_EQ(w.scene_count(), 2) << "main and the new level only";
}

TEST_F(Level, ASceneWithoutALevelControlRootIsLoggedOnceAndLeftUnlinked) {
    load_main({"Broken", "A"});
    start_level();
    // A further frame shows that the failure is not logged again while the unlinked scene stays
    // loaded.
    w.frame(1.0f / 60);
    EXPECT_EQ(log.count("Cannot link to level scene!"), 1);
    EXPECT_EQ(GDG::Level_Control, nullptr);
    EXPECT_FALSE(game->Playing);
    EXPECT_TRUE(g_events.empty()) << "no ready callback";

    // The broken scene is still the current one, so the next start unloads it.
    game->Current_Level_Index = 1;
    start_level();
    w.frame(1.0f / 60);
    // The main scene and A: the broken scene was unloaded although it was never linked.
    EXPECT_EQ(w.scene_count(), 2);
    EXPECT_NE(GDG::Level_Control, nullptr);
}

TEST_F(Level, ALevelControlWithoutItsPlayerIsALinkingFailureNamingTheScene) {
    load_main({"No_Player"});
    start_level();
    // The complete log is compared, so the message must be the only line, naming the scene, the
    // object and the field.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Cannot link to level scene No_Player: /Level_Control: Level_Control.Player_Control is not set"}));
    EXPECT_EQ(GDG::Level_Control, nullptr);
    EXPECT_TRUE(g_events.empty()) << "no ready callback";
    EXPECT_FALSE(game->Playing);
}

TEST_F(Level, AFailedLevelReleasesTheHeldPointerBeforeTheStopListenersAndReportsLast) {
    load_main({"A"});
    start_level();
    listener* stop = add_listener("stop");
    listener* fail = add_listener("fail list");
    game->Add_Level_Stop_Listener(stop->cb());
    game->Add_Level_Fail_Listener(fail->cb());
    // Bound to the stop listener's object, but it writes its own text, so the release can be told
    // from the stop call.
    input->Add_Pointer_Up_Listener(bl::callback1<bl::vec2>::bind<&listener::Pointer_Up>(stop));
    game->Play_Level();
    // Leaves a finger down, so that failing the level has a press to release.
    input->On_Pointer_Down({500, 900});

    // Drops the "ready" from the start, leaving only what the failure causes.
    g_events.clear();
    GDG::Player_Control->Level_Failed();
    // The release comes first, so pointer listeners see the gesture end before the stop listeners
    // run. The flow's callback comes after both lists.
    EXPECT_EQ(g_events, (std::vector<std::string>{"pointer up", "stop", "fail list", "failed"}));
    EXPECT_FALSE(game->Playing);
}

TEST_F(Level, ReviveReplacesThePlayerInPlaceAndItsResultStillReachesTheFlow) {
    load_main({"A"});
    auto* settings_root = w.main_scene()->add_root(std::make_unique<game_object>("Settings"));
    auto* settings = settings_root->add_component<Settings>();
    // Settings joins after the main scene has loaded, so its global is set by hand here.
    GDG::Settings = settings;
    // Builds a bare player with no position of its own, so the place checked below can only come
    // from the player it replaces.
    struct player_template final : bl::object_template {
        std::unique_ptr<game_object> build() const override {
            auto o = std::make_unique<game_object>("Player");
            o->add_component<Player_Control>();
            return o;
        }
    } revive_player;
    // Settings keeps a pointer to this local, which lives until the end of the test and so through
    // the revive.
    settings->Player_Control_Template = &revive_player;

    start_level();
    Player_Control* old_player = GDG::Player_Control;
    old_player->object().set_world_position({1.5f, 0, 20});
    // A turn that must not be carried over: the new player takes the old one's position but starts
    // with zero rotation.
    old_player->object().set_local_euler({0, 30, 0});
    game->Play_Level();
    old_player->Level_Failed();

    game->Revive_Player();
    Player_Control* fresh = GDG::Player_Control;
    // A different object must be in place before its position and parent mean anything, so the
    // test stops here otherwise.
    ASSERT_NE(fresh, old_player);
    EXPECT_EQ(fresh->object().world_position(), (bl::vec3{1.5f, 0, 20}));
    EXPECT_EQ(fresh->object().local_euler(), (bl::vec3{}));
    EXPECT_EQ(fresh->object().parent(), &GDG::Level_Control->object());

    g_events.clear();
    game->Play_Level();
    // The callbacks were given once, in start_level, before this player existed. Its result must
    // reach them without another Start_Level.
    fresh->Level_Completed();
    EXPECT_EQ(g_events, (std::vector<std::string>{"completed"}));
}

// ---------------------------------------------------------------- saved progress

TEST_F(Level, AnEmptyStoreLoadsNothingAndLogsTheInvalidVersion) {
    load_main({"A"});
    game->Load_Game_State();
    EXPECT_EQ(game->Coins, 0);
    EXPECT_EQ(game->Current_Level_Index, 0);
    // With no version stored, the load gives up with this message, and the fields keep the values
    // they had.
    EXPECT_EQ(log.count("Game data invalid!"), 1);
    EXPECT_EQ(log.count("Game Data Loaded!"), 0);
}

TEST_F(Level, AStoredGameIsLoadedUnlessTheSceneAuthoredALevelCounter) {
    struct load_case {
        int authored_index;
        int expected_index;
    };
    // The stored counter is 7. An authored 0 lets it through, while an authored 3 is kept; the
    // coins are loaded in both cases.
    for (const load_case c : {load_case{0, 7}, load_case{3, 3}}) {
        SCOPED_TRACE(c.authored_index);
        store.inner.set_int("Save_Data_Version", 1);
        store.inner.set_int("Coins", 250);
        store.inner.set_int("Current_Level_Index", 7);
        // A world of its own for each case, so the Game_Control being loaded holds nothing but its
        // authored values.
        bl::world fresh_world;
        fresh_world.services.store = &store;
        auto s = std::make_unique<bl::scene>("main");
        auto* g = s->add_root(std::make_unique<game_object>("Main"))->add_component<Game_Control>();
        g->Levels = {"A"};
        g->Current_Level_Index = c.authored_index;
        fresh_world.load_main_scene(std::move(s));
        g->Load_Game_State();
        EXPECT_EQ(g->Coins, 250);
        EXPECT_EQ(g->Current_Level_Index, c.expected_index);
    }
}

TEST_F(Level, ASaveWritesItsFourKeysInOneGroup) {
    load_main({"A"});
    game->Coins = 40;
    game->Finish_Current_Level();
    // The version is written last, and all four keys lie between one begin and one commit, so a
    // store with real transactions can land them together.
    EXPECT_EQ(store.journal,
              (std::vector<std::string>{"begin", "Coins", "Current_Level_Index", "Shop_Data", "Save_Data_Version", "commit"}));
    EXPECT_EQ(store.get_int("Current_Level_Index"), 1);
    EXPECT_EQ(store.get_int("Save_Data_Version"), 1);
    EXPECT_EQ(store.get_int("Coins"), 40);
    EXPECT_EQ(log.count("Game Data Saved!"), 1);
}

// A save the store could not land is not reported as saved; the next save writes the fields,
// still the truth, again.
TEST_F(Level, ASaveThatDidNotLandIsNotReportedAndTheNextOneIs) {
    load_main({"A"});
    store.commit_lands = false;
    game->Finish_Current_Level();
    EXPECT_EQ(log.count("Game Data Saved!"), 0);
    store.commit_lands = true;
    game->Finish_Current_Level();
    EXPECT_EQ(log.count("Game Data Saved!"), 1);
    // The counter moves on with each finish, landed or not: 0 to 1 with the refused save, then 1
    // to 2 with the one that is reported.
    EXPECT_EQ(store.get_int("Current_Level_Index"), 2);
}

TEST_F(Level, CoinsSpentAtExactlyThePriceAndOnlyThisLevelsCoinsAreTakenBack) {
    load_main({"A"});
    game->Coins = 100;
    // A price one above the balance is refused and leaves the balance as it was; an equal price is
    // accepted and brings it to 0.
    EXPECT_FALSE(game->Spend_Coins(101));
    EXPECT_EQ(game->Coins, 100);
    EXPECT_TRUE(game->Spend_Coins(100));
    EXPECT_EQ(game->Coins, 0);

    game->Earn_Coins(30); // before the level loads
    start_level();
    game->Earn_Coins(12);
    // The start sets this level's count back to 0, so only the 12 are taken: 30 + 12 - 12 = 30.
    game->Lose_Current_Level_Coins();
    EXPECT_EQ(game->Coins, 30);
}

// Coins and the counter wrap as 32-bit two's-complement values: defined behaviour at the
// limits, so the sanitizer build runs these too.
TEST_F(Level, CoinsAndTheLevelCounterWrapAtTheThirtyTwoBitLimits) {
    load_main({"A", "B", "C"});
    game->Coins = INT32_MAX;
    game->Earn_Coins(1);
    // The total wraps, but this level's coins are counted separately and simply stand at 1.
    EXPECT_EQ(game->Coins, INT32_MIN);
    EXPECT_EQ(game->Current_Level_Coins, 1);

    game->Coins = INT32_MIN;
    EXPECT_TRUE(game->Spend_Coins(INT32_MIN)) << "a balance equal to the price is enough";
    // INT32_MIN - INT32_MIN = 0. The price is compared as a signed number and not negated, which
    // would not fit in 32 bits.
    EXPECT_EQ(game->Coins, 0);
    game->Coins = 0;
    EXPECT_TRUE(game->Spend_Coins(-1)) << "a negative price pays the buyer";
    EXPECT_EQ(game->Coins, 1);
    game->Coins = INT32_MAX;
    EXPECT_TRUE(game->Spend_Coins(-1));
    // Subtracting -1 from the largest value adds 1 and wraps to the smallest.
    EXPECT_EQ(game->Coins, INT32_MIN);

    game->Coins = INT32_MIN;
    game->Earn_Coins(-1);
    EXPECT_EQ(game->Coins, INT32_MAX);
    game->Lose_Current_Level_Coins(); // this level's coins are 1 - 1 = 0
    EXPECT_EQ(game->Coins, INT32_MAX);
    // Earning 1 wraps the total to INT32_MIN; taking that 1 back wraps it the other way, so the
    // two cancel out even across the limit.
    game->Earn_Coins(1);
    game->Lose_Current_Level_Coins();
    EXPECT_EQ(game->Coins, INT32_MAX);

    game->Coins_Per_Dollar = 2;
    EXPECT_EQ(game->Level_Reward(INT32_MAX), -2) << "2 * 2147483647 wraps";
    // 2 * -2147483648 is -4294967296, a multiple of 2 to the 32nd, so nothing is left in 32 bits.
    EXPECT_EQ(game->Level_Reward(INT32_MIN), 0);
    game->Coins = INT32_MAX;
    game->Pay_Level_Reward(1);
    // The reward is 2 * 1 = 2. The first coin wraps INT32_MAX to INT32_MIN and the second adds 1.
    EXPECT_EQ(game->Coins, INT32_MIN + 1);

    game->Current_Level_Index = INT32_MAX;
    game->Finish_Current_Level();
    EXPECT_EQ(game->Current_Level_Index, INT32_MIN);
    EXPECT_EQ(store.get_int("Current_Level_Index"), INT32_MIN);
    // Plain % would give -2 for this negative counter, which is no index; the level has to be
    // picked by the non-negative remainder, 1.
    start_level();
    // -2147483648 = 3 * -715827883 + 1: the wrapped counter still picks a valid entry.
    EXPECT_EQ(game->Current_Scene_Name, "B");
}

} // namespace
