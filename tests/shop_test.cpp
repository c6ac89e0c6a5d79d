// The shop and the level unlocks: the items' state machine, the saved shop record, the shop
// screen and its buttons, the unlock table and the unlock screen, the message and coin-offer
// popups they use, and the level sub-sections.
//
// Most tests run the shop's main scene of tests/fixtures/shop/main.json and read one ordered
// list of what happened: state changes ("Top_Red=Owned"), sounds with the coin balance at
// that moment ("Menu_Click 120"), design reports ("report Buy_Now_On_Shop:Top_Green"), ad
// reports ("ad Show") and completion callbacks ("done").
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "audio/Audio_Control.h"
#include "flow/Level_Section.h"
#include "flow/Sample_Section.h"
#include "frame/GDG.h"
#include "frame/Main_Game_Control.h"
#include "gameplay/Appearance.h"
#include "gameplay/PlayerInteractions.h"
#include "gameplay/Player_Control.h"
#include "input/Input_Control.h"
#include "level/Game_Control.h"
#include "platform/anim/animator.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/services/analytics_clients.h"
#include "platform/services/audio_source_component.h"
#include "platform/services/debug_log.h"
#include "platform/services/haptics.h"
#include "platform/services/key_value_store.h"
#include "platform/services/silent_audio_device.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scroll_list.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "registry_reset.h"
#include "services/Monetization_Control.h"
#include "shop/Achievement_Control.h"
#include "shop/Achievement_Show_Screen.h"
#include "shop/Shop_Control.h"
#include "shop/Shop_Data.h"
#include "shop/Shop_Item.h"
#include "shop/Shop_Item_Button.h"
#include "shop/Shop_Screen.h"
#include "shop/shop_types.h"
#include "ui/Loading_Screen.h"
#include "ui/Message_Popup.h"
#include "ui/Not_Enough_Coins_Popup.h"
#include "ui/UI_Control.h"

namespace {

using State = Shop_Item::e_Item_State;
using Events = std::vector<std::string>;

// The directory comes from the build as a macro, so the tests do not depend on the directory they
// are started in.
const std::string fixtures = std::string(BRIGHTLANE_FIXTURES) + "/shop";

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a state is added. The question mark is reached just by a value outside the enumeration.
const char* name_of(State s) {
    switch (s) {
    case State::Locked: return "Locked";
    case State::Level_Locked: return "Level_Locked";
    case State::RV_Locked: return "RV_Locked";
    case State::Buyable: return "Buyable";
    case State::Owned: return "Owned";
    case State::In_Use: return "In_Use";
    }
    return "?";
}

// The silent device, telling the game which source starts playing.
class watching_audio final : public bl::audio_device {
public:
    // Does the real bookkeeping; the calls below pass through to it unchanged, so handles and
    // playing flags behave as with the silent device alone.
    bl::silent_audio_device inner;
    // Stays empty until shop_game sets it after the scene is loaded, which is why play uses
    // invoke_if_set: a sound during creation must not call through an unset callback.
    bl::callback1<bl::audio_source> on_play;

    bl::audio_buffer create_buffer(std::span<const std::int16_t> samples, int sample_rate) override {
        return inner.create_buffer(samples, sample_rate);
    }
    bl::audio_source create_source() override { return inner.create_source(); }
    void destroy_source(bl::audio_source source) override { inner.destroy_source(source); }
    // The inner device starts the source first, so a handler that asked is_playing would already
    // see it playing.
    void play(bl::audio_source source, bl::audio_buffer buffer) override {
        inner.play(source, buffer);
        on_play.invoke_if_set(source);
    }
    void stop(bl::audio_source source) override { inner.stop(source); }
    void set_muted(bl::audio_source source, bool muted) override { inner.set_muted(source, muted); }
    void set_looping(bl::audio_source source, bool looping) override { inner.set_looping(source, looping); }
    void set_pitch(bl::audio_source source, float pitch) override { inner.set_pitch(source, pitch); }
    bool is_playing(bl::audio_source source) const override { return inner.is_playing(source); }
};

// Design and ad reports, into the game's list of events.
class listing_analytics final : public bl::analytics_client {
public:
    explicit listing_analytics(Events& events) : events_(events) {}
    // Initialisation and progression are swallowed, so that the expected lists in the tests hold
    // design and ad reports alone.
    void initialise() override {}
    void progression_event(bl::progression_status, std::string_view) override {}
    void design_event(std::string_view name) override { events_.push_back("report " + std::string(name)); }
    // Keeps the action and drops the ad type, network and placement, since the shop tests care
    // just about where in the order of events an ad report falls.
    void ad_event(bl::ad_action action, bl::ad_type, std::string_view, std::string_view) override {
        events_.push_back("ad " + std::string(bl::to_string(action)));
    }

private:
    // A reference to the owner's list, not a copy: sounds, state changes and reports land in one
    // sequence, which is how the tests can check their order across services. The list has to
    // outlive this client.
    Events& events_;
};

// The main scene of the shop fixture, created.
struct shop_game {
    // The order of these members is needed. `events` comes before `analytics`, which refers to it,
    // and the services come before the world, so the world is destroyed while the services it
    // points to still exist.
    registry_reset reset;
    Events events;
    bl::type_registry reg;
    bl::memory_store store;
    watching_audio audio;
    listing_analytics analytics{events};
    bl::recording_haptics haptics;
    bl::world w;
    bl::scene* main = nullptr;
    Game_Control* gc = nullptr;
    Shop_Control* shop = nullptr;
    Achievement_Control* achievements = nullptr;
    Shop_Screen* screen = nullptr;
    Achievement_Show_Screen* unlock = nullptr;
    Message_Popup* message = nullptr;
    Not_Enough_Coins_Popup* offer = nullptr;
    std::map<bl::audio_source, std::string> sound_names;

    // Loads the fixture, starts it and then attaches the listeners. The services go in before the
    // load because the components are created during it, and the GDG pointers are read after it
    // because they are set while the scene is created.
    shop_game() {
        register_game_types(reg);
        std::string error;
        std::unique_ptr<bl::scene> s = bl::load_scene_file(reg, fixtures + "/main.json", error);
        if (!s) ADD_FAILURE() << error;

        w.services.store = &store;
        w.services.audio = &audio;
        w.services.analytics = &analytics;
        w.services.haptic = &haptics;
        w.add_system<bl::animator_system>();
        main = &w.load_main_scene(std::move(s));
        // These shortcuts are copied once. A test that later changes a GDG field, as
        // videos_never_pay does, does not change what is stored here.
        gc = GDG::Game_Control;
        shop = GDG::Shop_Control;
        achievements = GDG::Achievement_Control;
        screen = GDG::UI_Control->Shop_Screen;
        unlock = GDG::UI_Control->Achievement_Show_Screen;
        message = GDG::UI_Control->Message_Popup_Control;
        offer = GDG::UI_Control->Not_Enough_Coins_Popup_Control;

        // Done after the load, when the sources have been given their device handles. The map
        // turns such a handle back into the name of the object that holds the source, such as
        // "Menu_Click".
        for (const bl::audio_source_component* source : GDG::Audio_Control->Audio_Sources)
            sound_names[source->device_source()] = source->object().name;
        // Both listeners are attached after creation, and the list is cleared as the last step, so
        // a test's events start with its own first action.
        audio.on_play = bl::callback1<bl::audio_source>::bind<&shop_game::Sound_Played>(this);
        shop->Add_Item_Change_Listener(Item_Change_Callback::bind<&shop_game::Item_Changed>(this));
        events.clear();
    }

    // Adds the balance at the moment the sound starts, which reveals the order of payment and
    // sound: "Buy_Item 0" after a purchase with 300 coins shows that the price had been taken
    // before the sound played.
    void Sound_Played(bl::audio_source source) {
        events.push_back(sound_names[source] + " " + std::to_string(gc->Coins));
    }
    // Uses the name and state carried by the change itself, so the entry tells what the listener
    // was given and not what the item holds at the time.
    void Item_Changed(const Shop_Item_Data& change) {
        events.push_back(change.Item_Name + "=" + name_of(change.Item_State));
    }
    // Notes whether the unlock screen is still shown when the callback runs. The tests expect
    // plain "done", so a screen that completed before hiding itself would fail them with "done,
    // screen up".
    void Done() { events.push_back(unlock->object().active_self() ? "done, screen up" : "done"); }
    bl::callback done() { return bl::callback::bind<&shop_game::Done>(this); }

    // Dereferences the result of the path lookup, so the name has to be an object under /Shop in
    // the fixture.
    Shop_Item* item(const std::string& name) const {
        return main->find_path("/Shop/" + name)->get_component<Shop_Item>();
    }
    State state(const std::string& name) const { return item(name)->State; }
    // Keyed by name, which works because no two items of this fixture share one. The tests take it
    // before and after an action to compare the whole shop at once.
    std::map<std::string, State> states() const {
        std::map<std::string, State> all;
        for (const Shop_Item* i : shop->Shop_Items) all[i->Name()] = i->State;
        return all;
    }
    // The shop list's buttons, in list order (active ones).
    std::vector<Shop_Item_Button*> buttons() const {
        std::vector<Shop_Item_Button*> all;
        main->find_path("/UI/Shop_Screen/List/Content")->get_components_in_children(all);
        return all;
    }
    // Compares the names of the items and not of the button objects, since the buttons are copies
    // of one template. Gives null when no active button shows the item, for instance while the
    // shop is closed.
    Shop_Item_Button* button(const std::string& name) const {
        for (Shop_Item_Button* b : buttons())
            if (b->Get_Shop_Item()->Name() == name) return b;
        return nullptr;
    }
    bl::game_object& find(const std::string& path) const { return *main->find_path(path); }
    // Runs frames of 0.02 s. The small margin keeps rounding in the running sum from adding a
    // frame: 0.98 s gives 49 frames, and 0.04 s more gives 2.
    void advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.02) w.frame(0.02f);
    }
    // A rewarded video that never pays out (an ad service still showing it): no ad control.
    void videos_never_pay() { GDG::Monetization_Control = nullptr; }
    // Leaves only the paid entry of level 4 due: the other table items are had already.
    void only_the_paid_unlock_due() {
        // Writes the State field directly, which reports no change, so the event list stays as it
        // was. Entries whose item is no longer Level_Locked are not due, which leaves
        // Shoes_Level_Paid at level 4.
        for (const char* name : {"Hair_Level", "Top_Level_Free", "Cap_Level_Ad"}) item(name)->State = State::Owned;
        gc->Current_Level_Index = 4;
    }
};

// The views of one shop button that are shown.
std::vector<std::string> shown_views(const Shop_Item_Button& b) {
    // Reads each view's own active flag, so the answer does not depend on whether the screen
    // around the button is shown. The names come in the fixed order of the list below, whatever
    // order the views have in the scene.
    std::vector<std::string> shown;
    for (const bl::game_object* v :
         {b.In_Use_View, b.Owned_View, b.Buyable_View, b.Buy_Confirm_Bg, b.Watch_Ads_View, b.Locked_View})
        if (v->active_self()) shown.emplace_back(v->name);
    return shown;
}

// ---------------------------------------------------------------- message and offer popups

TEST(MessagePopup, ShowTwiceInOneFrameShowsTheSecondTextWithOneFadeIn) {
    // The alpha after one frame of 0.05 s is a third. Two fades started by the two calls and
    // running together would have advanced it twice as far.
    shop_game g;
    auto* group = g.find("/UI/Message").get_component<bl::ui_group>();
    g.message->Show_Mesage("first");
    g.message->Show_Mesage("second");
    EXPECT_EQ(g.message->Message_Text->text, "second");
    EXPECT_TRUE(g.message->object().active_self());
    g.w.frame(0.05f);
    EXPECT_NEAR(group->alpha, 0.05f / 0.15f, 1e-4); // one fade-in's step, not two
    // Fade in 0.15 s, hold 0.75 s, fade out 0.15 s: gone after about 1.05 s.
    g.advance(0.95);
    EXPECT_TRUE(g.message->object().active_self());
    g.advance(0.2);
    EXPECT_FALSE(g.message->object().active_self());
}

// 0.06 s of a fade of 0.15 s gives an alpha of 0.4. Hiding has to turn back from there: finishing
// the fade-in first would push the highest value up to 1.
TEST(MessagePopup, HideDuringFadeInReversesBeforeFullOpacity) {
    shop_game g;
    auto* group = g.find("/UI/Message").get_component<bl::ui_group>();
    g.message->Show_Mesage("Reach Level 2 to unlock!");
    g.w.frame(0.06f);
    EXPECT_NEAR(group->alpha, 0.4f, 1e-4);
    g.message->Hide_Message();
    float highest = group->alpha;
    // The limit of ten frames ends the loop even if the popup stays up, so such a failure shows in
    // the last check and does not hang the test.
    for (int i = 0; i < 10 && g.message->object().active_self(); ++i) {
        g.w.frame(0.03f);
        highest = std::max(highest, group->alpha);
    }
    EXPECT_NEAR(highest, 0.4f, 1e-4);
    EXPECT_FALSE(g.message->object().active_self());
}

// The offer is for the full price of 300 and not for the 180 coins that are short. The video
// raises the balance to 420, and the purchase takes it back to 120.
TEST(CoinOffer, TooFewCoinsOffersThePriceThenTheVideoPaysItAndTheItemIsBought) {
    shop_game g;
    g.gc->Coins = 120;
    g.screen->Show();
    g.events.clear();

    g.button("Top_Green")->Click_Button();
    EXPECT_TRUE(g.offer->object().active_self());
    EXPECT_EQ(g.offer->Get_Offer_Amount(), 300);
    EXPECT_EQ(g.state("Top_Green"), State::Buyable);
    EXPECT_EQ(g.gc->Coins, 120);
    // The failed purchase leaves a click and nothing else. Buy_Now_On_Shop is reported when the
    // purchase goes through, unlike the unlock screen, which reports the press.
    EXPECT_EQ(g.events, Events{"Menu_Click 120"});

    g.events.clear();
    g.offer->Watch_Ad_Clicked();
    // The ad report comes last because the reward, and the purchase it makes possible, run inside
    // the video request, before the request reports its show.
    EXPECT_EQ(g.events, (Events{"Menu_Click 120",  // the offer's button
                                "Menu_Click 420",  // the offer's reward: the price in coins
                                "Top_Red=Owned", "Top_Green=In_Use", // the item pressed again and bought
                                "Buy_Item 120", "report Buy_Now_On_Shop:Top_Green", "ad Show"}));
    EXPECT_EQ(g.gc->Coins, 120);
    EXPECT_FALSE(g.offer->object().active_self());
    EXPECT_EQ(shown_views(*g.button("Top_Green")), std::vector<std::string>{"In_Use"});
}

// ---------------------------------------------------------------- the item state machine

TEST(ShopItem, ClickRowsByStateAndToggleGroup) {
    // An item that is put on takes the place of the items in use that share one of its toggle
    // groups. Those are released first and reported as Owned, and the new item is reported after
    // them.
    struct row {
        const char* item;
        Events events; // the change reports and the click's callback
    };
    const row rows[] = {
        {"Top_Blue", {"Top_Red=Owned", "Top_Blue=In_Use", "done"}},                       // Group_01
        {"Dress_Gold", {"Top_Red=Owned", "Pants_Black=Owned", "Dress_Gold=In_Use", "done"}}, // both groups
        {"Shoes_Plain", {"Shoes_Plain=In_Use", "done"}},   // no group: Top_Red, Pants_Black, Hair_Bun stay
        {"Top_Red", {}},                                   // in use: nothing, no callback
        {"Cap_Locked", {}},                                // locked: nothing, no callback
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.item);
        // A new game per row, as each click changes which items are in use. The click goes to the
        // item and not to its button, so no sounds or shop reports appear in the lists.
        shop_game g;
        g.gc->Coins = 1000;
        g.item(r.item)->Item_Button_Clicked(g.done());
        EXPECT_EQ(g.events, r.events);
        // The items clicked here are owned or cannot be had by a click, so a full purse must stay
        // untouched.
        EXPECT_EQ(g.gc->Coins, 1000);
    }
}

TEST(ShopItem, OneHapticPerUseAndOneMorePerPurchase) {
    // Using the owned Top_Blue asks for one pulse. Buying Top_Green asks for two, one for the
    // purchase and one for the use that follows, which makes three equal requests in all.
    shop_game g;
    g.gc->Coins = 300;
    g.item("Top_Blue")->Item_Button_Clicked({});
    EXPECT_EQ(g.haptics.requests.size(), 1u);
    g.item("Top_Green")->Item_Button_Clicked({});
    EXPECT_EQ(g.haptics.requests, std::vector<bl::haptic_request>(3, {.pattern = bl::haptic_pattern::light_impact}));
    // Not gated by the haptics switch of the settings.
    GDG::Audio_Control->Set_Haptics_On(false);
    g.item("Top_Red")->Item_Button_Clicked({});
    EXPECT_EQ(g.haptics.requests.size(), 4u);
}

// The price may use up the whole balance: 300 coins against a price of 300 must buy and must not
// open the coin offer.
TEST(ShopItem, BuyingWithExactlyThePriceLeavesZeroCoins) {
    shop_game g;
    g.gc->Coins = 300;
    g.item("Top_Green")->Item_Button_Clicked(g.done());
    EXPECT_EQ(g.gc->Coins, 0);
    EXPECT_EQ(g.events, (Events{"Top_Red=Owned", "Top_Green=In_Use", "done"}));
    EXPECT_FALSE(g.offer->object().active_self());
}

// The ad control keeps its callback after paying it, so a repeated success message runs it again.
// The item must notice that it is no longer waiting for a video; otherwise it would come back into
// use and push Pants_Black out.
TEST(ShopItem, ASecondSuccessOfOneRewardedVideoGrantsNothing) {
    shop_game g;
    g.item("Pants_Ad")->Item_Button_Clicked(g.done());
    EXPECT_EQ(g.events, (Events{"Pants_Black=Owned", "Pants_Ad=In_Use", "done", "ad Show"}));
    // Another item of the group takes its place; then the ad service reports success again.
    g.item("Pants_Black")->Item_Button_Clicked({});
    g.events.clear();
    // The message itself is still handled as a success and reported as a reward. It is the item's
    // change that must not be repeated.
    GDG::Monetization_Control->Rewarded_Action("success", "", 1);
    EXPECT_EQ(g.events, Events{"ad RewardReceived"});
    EXPECT_EQ(g.state("Pants_Ad"), State::Owned);
    EXPECT_EQ(g.state("Pants_Black"), State::In_Use);
}

TEST(ShopItem, LevelLockedClickNamesTheTableLevel) {
    shop_game g;
    // Authored 9; the unlock table's 2 is copied in when Achievement_Control is created.
    EXPECT_EQ(g.item("Hair_Level")->Unlock_Level, 2);
    // A locked item explains itself in the popup and does nothing more: its callback is not run
    // and no state changes, so the event list stays empty.
    g.item("Hair_Level")->Item_Button_Clicked(g.done());
    // Unlock level 2 is the third level, which the player sees as Level 3.
    EXPECT_EQ(g.message->Message_Text->text, "Reach Level 3 to unlock!");
    EXPECT_TRUE(g.message->object().active_self());
    EXPECT_TRUE(g.events.empty());
}

// Unlocking takes an item out of Level_Locked into the state that fits how it is obtained. The
// flag for ads decides first, then the price; a free item goes straight into use and releases the
// item of its group.
TEST(ShopItem, UnlockRows) {
    struct row {
        const char* item;
        Events events;
    };
    const row rows[] = {
        {"Cap_Level_Ad", {"Cap_Level_Ad=RV_Locked"}},          // Watch_Ads set
        {"Shoes_Level_Paid", {"Shoes_Level_Paid=Buyable"}},    // Watch_Ads clear, priced
        {"Top_Level_Free", {"Top_Red=Owned", "Top_Level_Free=In_Use"}}, // free: in use at once
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.item);
        shop_game g;
        g.item(r.item)->Unlock_Item();
        EXPECT_EQ(g.events, r.events);
    }
}

// Listeners hear of changes and not of calls, so setting In_Use on an item already in use is
// silent. Unuse_Item acts just on an item in use: for an owned one it does nothing, for Top_Red it
// gives Owned.
TEST(ShopItem, SettingTheCurrentStateReportsNothing) {
    shop_game g;
    g.item("Top_Red")->Set_State(State::In_Use);
    g.item("Top_Blue")->Unuse_Item(); // Owned: left alone
    EXPECT_TRUE(g.events.empty());
    g.item("Top_Red")->Unuse_Item();
    EXPECT_EQ(g.events, Events{"Top_Red=Owned"});
}

TEST(ShopControl, ItemsAreTheActiveOnesInHierarchyOrderAndListenersAreKeptOnce) {
    shop_game g;
    std::vector<std::string> names;
    for (const Shop_Item* i : g.shop->Get_Shop_Items()) names.push_back(i->Name());
    // This order also decides the order of the shop's buttons and of the saved record, so
    // rearranging the objects in the scene changes both.
    EXPECT_EQ(names, (std::vector<std::string>{"Top_Red", "Top_Blue", "Top_Green", "Pants_Black", "Dress_Gold",
                                               "Hair_Bun", "Shoes_Plain", "Pants_Ad", "Cap_Locked", "Hair_Level",
                                               "Top_Level_Free", "Shoes_Level_Paid", "Cap_Level_Ad",
                                               "Shoes_Someday"}));
    // A new callback equal to the one the fixture added. If the list kept it a second time, each
    // change below would appear twice.
    const auto listener = Item_Change_Callback::bind<&shop_game::Item_Changed>(&g);
    g.shop->Add_Item_Change_Listener(listener); // already listed
    g.item("Top_Blue")->Item_Button_Clicked({});
    EXPECT_EQ(g.events, (Events{"Top_Red=Owned", "Top_Blue=In_Use"}));
    g.shop->Remove_Item_Change_Listener(listener);
    g.shop->Remove_Item_Change_Listener(listener); // absent: nothing
    g.item("Top_Red")->Item_Button_Clicked({});
    // Still the two entries from the click on Top_Blue: after the removal Top_Red changes state
    // without this listener hearing of it.
    EXPECT_EQ(g.events.size(), 2u);
}

TEST(ShopControl, PieceInUseIsTheFirstItemInUseNamingAPieceOfTheSlot) {
    shop_game g;
    std::vector<std::unique_ptr<bl::game_object>> owned;
    // Makes loose objects with the given names. `owned` keeps them alive for the whole test; the
    // raw pointers stay good while that vector grows, because just the unique_ptrs move and not
    // the objects.
    auto slot = [&](std::initializer_list<const char*> names) {
        std::vector<bl::game_object*> pieces;
        for (const char* n : names) pieces.push_back(owned.emplace_back(std::make_unique<bl::game_object>(n)).get());
        return pieces;
    };
    const auto tops = slot({"Top_Plain", "Top_Blue", "Top_Red"});
    const auto bottoms = slot({"Pants_Black", "Pants_Ad"});
    const auto shoes = slot({"Shoes_Plain"});
    // The result is one of the pointers passed in. Top_Red is last in this slot and is still
    // found, since what counts is the item in use and not the place of the piece in the list.
    EXPECT_EQ(g.shop->Get_Piece_In_Use(tops), tops[2]);
    EXPECT_EQ(g.shop->Get_Piece_In_Use(bottoms), bottoms[0]);
    EXPECT_EQ(g.shop->Get_Piece_In_Use(shoes), nullptr); // Shoes_Plain is owned, not in use
    g.item("Top_Blue")->Item_Button_Clicked({});
    EXPECT_EQ(g.shop->Get_Piece_In_Use(tops), tops[1]);
    // The dress stands for no top of this catalogue: no top from the shop then.
    g.item("Dress_Gold")->Item_Button_Clicked({});
    EXPECT_EQ(g.shop->Get_Piece_In_Use(tops), nullptr);
    // The dress is in the groups of both tops and trousers, so putting it on released Pants_Black
    // too, and no item in use names a piece of this slot.
    EXPECT_EQ(g.shop->Get_Piece_In_Use(bottoms), nullptr);
}

// ---------------------------------------------------------------- the saved record

// A shop of its own, built in code, with items of the given names and states.
struct small_shop {
    bl::world w;
    Shop_Control* shop = nullptr;
    std::vector<Shop_Item*> items;

    // The items become children in the order given, which is the shop's order. States are set
    // before the world loads the scene, and names may repeat, which the shared fixture cannot
    // offer.
    explicit small_shop(std::initializer_list<std::pair<const char*, State>> list) {
        auto s = std::make_unique<bl::scene>("main");
        bl::game_object* root = s->add_root(std::make_unique<bl::game_object>("Shop"));
        shop = root->add_component<Shop_Control>();
        for (const auto& [name, state] : list) {
            auto* item = root->add_child(std::make_unique<bl::game_object>(name))->add_component<Shop_Item>();
            item->State = state;
            items.push_back(item);
        }
        w.load_main_scene(std::move(s));
    }
};

TEST(ShopRecord, ExactTextWithEscapedNames) {
    // Pins the stored text byte by byte. The states are saved as numbers, In_Use as 5, RV_Locked
    // as 2 and Locked as 0, so reordering the enumeration would change the meaning of records
    // already written.
    small_shop s({{"Top_Red", State::In_Use}, {"Say \"Hi\"\\Now", State::RV_Locked}, {"Cap", State::Locked}});
    const std::string text = s.shop->Get_Save_Data();
    EXPECT_EQ(text, R"({"Shop_Items":[{"Item_Name":"Top_Red","Item_State":5},)"
                    R"({"Item_Name":"Say \"Hi\"\\Now","Item_State":2},{"Item_Name":"Cap","Item_State":0}]})");
    // Overwrites all states first, so that the values checked after Set_Save_Data can have come
    // from the text alone.
    for (Shop_Item* i : s.items) i->State = State::Owned;
    s.shop->Set_Save_Data(text);
    EXPECT_EQ(s.items[1]->State, State::RV_Locked);
    EXPECT_EQ(s.shop->Get_Save_Data(), text);
}

// The member is written even with no items. A record without it is refused when read, so leaving
// it out would make an empty shop's own record invalid.
TEST(ShopRecord, NoItemsGiveAnEmptyList) {
    small_shop s({});
    EXPECT_EQ(s.shop->Get_Save_Data(), R"({"Shop_Items":[]})");
}

TEST(ShopRecord, WrittenThenAppliedToAFreshShopRestoresEveryStateWithoutReports) {
    std::string text;
    std::map<std::string, State> saved;
    {
        // This game lives in a block of its own: the controls are reached through shared GDG
        // fields, so the first game has to be gone before the second is built.
        shop_game g;
        // Needed for Top_Green, the item in this list that costs coins. The clicks and the two
        // unlocks move items into states the fixture does not start with.
        g.gc->Coins = 1000;
        for (const char* name : {"Dress_Gold", "Top_Green", "Pants_Ad", "Shoes_Plain"})
            g.item(name)->Item_Button_Clicked({});
        g.item("Cap_Level_Ad")->Unlock_Item();
        g.item("Shoes_Level_Paid")->Unlock_Item();
        saved = g.states();
        text = g.shop->Get_Save_Data();
    }
    shop_game g;
    // Guards the test itself: if the saved states equalled the starting ones, the comparison after
    // loading would pass without anything having been restored.
    ASSERT_NE(g.states(), saved);
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    g.shop->Set_Save_Data(text);
    EXPECT_EQ(g.states(), saved);
    // Loading a record is not a player's action, so it must not set off what the listeners do on a
    // change.
    EXPECT_TRUE(g.events.empty()); // no change reports
    EXPECT_TRUE(log.lines.empty());
}

// Both Twin elements go to the first Twin, so it is set to 5 and then to 1 and ends as
// Level_Locked, while the second keeps Owned. "Ghost" fits no item and is passed over without a
// log line.
TEST(ShopRecord, ANameGoesToItsFirstItemOnlyAndUnknownNamesAreSkipped) {
    small_shop s({{"Twin", State::Owned}, {"Twin", State::Owned}, {"Other", State::Locked}});
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    s.shop->Set_Save_Data(R"({"Shop_Items":[{"Item_Name":"Twin","Item_State":5},{"Item_Name":"Ghost","Item_State":3},)"
                          R"({"Item_Name":"other","Item_State":3},{"Item_Name":"Twin","Item_State":1}]})");
    EXPECT_EQ(s.items[0]->State, State::Level_Locked); // both elements named Twin went to the first
    EXPECT_EQ(s.items[1]->State, State::Owned);
    EXPECT_EQ(s.items[2]->State, State::Locked); // names are case-sensitive
    EXPECT_TRUE(log.lines.empty());
}

// The saved record is outside data: whatever shape it has, a start never crashes on it.
TEST(ShopRecord, ABadRecordChangesNothingAndLogsOneLine) {
    struct row {
        std::string text;
        std::string line;
    };
    // Each row gives a text and the exact line it must log. The first two test limits: nesting,
    // which a recursive reader could pay for with its stack, and size, where 2 MiB of x and 24
    // bytes around them make 2097176. The others go from the outer shape down to single fields. A
    // state has to be an integer as written, so 4.0, "4" and true are refused too.
    const row rows[] = {
        {"{\"Shop_Items\":" + std::string(200000, '[') + std::string(200000, ']') + "}",
         "Shop_Data: nested deeper than a shop record (at byte 21); every shop item keeps its state"},
        {"{\"Shop_Items\":[],\"x\":\"" + std::string(2 << 20, 'x') + "\"}",
         "Shop_Data: a text of 2097176 bytes, more than a shop record may have (1048576); every shop item keeps "
         "its state"},
        {"", "Shop_Data: not a JSON text; every shop item keeps its state"},
        {"Shop_Items", "Shop_Data: not a JSON text; every shop item keeps its state"},
        {R"({"Shop_Items":[{"Item_Name":"Top_Red","Item_State":4})", "Shop_Data: not a JSON text; every shop item keeps its state"},
        {"[]", "Shop_Data: top level: expected an object, got an array; every shop item keeps its state"},
        {"{}", "Shop_Data: Shop_Items: missing; every shop item keeps its state"},
        {R"({"Shop_Items":{}})", "Shop_Data: Shop_Items: expected an array, got an object; every shop item keeps its state"},
        {R"({"Shop_Items":[4]})", "Shop_Data: Shop_Items[0]: expected an object, got 4; every shop item keeps its state"},
        {R"({"Shop_Items":[{"Item_Name":7,"Item_State":4}]})",
         "Shop_Data: Shop_Items[0].Item_Name: expected a string, got 7; every shop item keeps its state"},
        {R"({"Shop_Items":[{"Item_State":4}]})", "Shop_Data: Shop_Items[0].Item_Name: missing; every shop item keeps its state"},
        {R"({"Shop_Items":[{"Item_Name":"Top_Red"}]})",
         "Shop_Data: Shop_Items[0].Item_State: missing; every shop item keeps its state"},
        // A good element before a bad one is not applied either: the record counts as a whole.
        {R"({"Shop_Items":[{"Item_Name":"Top_Red","Item_State":4},{"Item_Name":"Top_Blue","Item_State":6}]})",
         "Shop_Data: Shop_Items[1].Item_State: expected an integer from 0 to 5, got 6; every shop item keeps its state"},
        {R"({"Shop_Items":[{"Item_Name":"Top_Red","Item_State":-1}]})",
         "Shop_Data: Shop_Items[0].Item_State: expected an integer from 0 to 5, got -1; every shop item keeps its state"},
        {R"({"Shop_Items":[{"Item_Name":"Top_Red","Item_State":4.0}]})",
         "Shop_Data: Shop_Items[0].Item_State: expected an integer from 0 to 5, got 4.0; every shop item keeps its state"},
        {R"({"Shop_Items":[{"Item_Name":"Top_Red","Item_State":"4"}]})",
         "Shop_Data: Shop_Items[0].Item_State: expected an integer from 0 to 5, got a string; every shop item keeps its state"},
        {R"({"Shop_Items":[{"Item_Name":"Top_Red","Item_State":true}]})",
         "Shop_Data: Shop_Items[0].Item_State: expected an integer from 0 to 5, got true; every shop item keeps its state"},
        {R"({"Shop_Items":[{"Item_Name":"Top_Red","Item_State":18446744073709551615}]})",
         "Shop_Data: Shop_Items[0].Item_State: expected an integer from 0 to 5, got 18446744073709551615; every shop item keeps its state"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        shop_game g;
        // Each game starts from the fixture's states, and the comparison covers all items, so an
        // element applied before the error was found would show.
        const auto before = g.states();
        // Installed after the game is built, so lines written during start-up are not counted
        // against the one line expected.
        bl::capture_log_sink log;
        bl::scoped_log_sink scope(log);
        g.shop->Set_Save_Data(r.text);
        EXPECT_EQ(g.states(), before);
        EXPECT_EQ(log.lines, std::vector<std::string>{r.line});
    }
}

// The element lists its state before its name, so the order of members does not matter either. The
// unknown "Version" is not looked at, whatever its number.
TEST(ShopRecord, MembersOtherThanTheRecordsOwnAreIgnored) {
    small_shop s({{"Cap", State::Locked}});
    s.shop->Set_Save_Data(R"({"Version":2,"Shop_Items":[{"Item_State":4,"Colour":"red","Item_Name":"Cap"}]})");
    EXPECT_EQ(s.items[0]->State, State::Owned);
}

// ---------------------------------------------------------------- the shop screen

TEST(ShopScreen, OpensWithOneButtonPerItemInShopOrderScrolledToTheStart) {
    shop_game g;
    g.screen->Show();
    EXPECT_TRUE(g.screen->object().active_self());
    EXPECT_EQ(g.events, Events{"Menu_Click 0"});
    const std::vector<Shop_Item_Button*> buttons = g.buttons();
    // Stops the test on a difference in size, as the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(buttons.size(), g.shop->Shop_Items.size());
    for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->Get_Shop_Item(), g.shop->Shop_Items[i]);

    struct row {
        const char* item;
        std::vector<std::string> views;
        const char* price;
        const char* level_text;
    };
    // The texts are set even when the state hides them: Top_Red is in use and shows no price, yet
    // its label holds 100. "Soon" is what the template says and stays wherever no unlock level is
    // filled in.
    const row rows[] = {
        {"Top_Red", {"In_Use"}, "100", "Soon"},
        {"Top_Blue", {"Owned"}, "100", "Soon"},
        {"Top_Green", {"Buyable"}, "300", "Soon"},
        {"Pants_Ad", {"Watch_Ads"}, "0", "Soon"},
        {"Cap_Locked", {"Locked"}, "50", "Soon"},
        // Levels shown to the player count from 1: unlock level 2 is "Lvl 3".
        {"Hair_Level", {"Locked"}, "0", "Lvl 3"},
        {"Shoes_Level_Paid", {"Locked"}, "250", "Lvl 5"},
        {"Shoes_Someday", {"Locked"}, "0", "Soon"}, // Level_Locked at level 0: the template's text
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.item);
        Shop_Item_Button* b = g.button(r.item);
        EXPECT_EQ(shown_views(*b), r.views);
        EXPECT_EQ(b->Item_Icon->sprite, g.item(r.item)->Image);
        EXPECT_EQ(b->Item_Icon->color, g.item(r.item)->Image_Color);
        EXPECT_EQ(b->Item_Price->text, r.price);
        EXPECT_EQ(b->Unlock_Level->text, r.level_text);
    }

    auto* list = g.find("/UI/Shop_Screen/List").get_component<bl::ui_scroll_list>();
    // Scrolls the list away from its start first. The check that the offset is now below zero
    // makes sure the list could scroll at all, or the later check for 0 would prove nothing.
    list->set_content_offset(-1000);
    ASSERT_LT(list->content_offset(), 0);
    g.screen->Hide();
    // Closed buttons leave the list during the next frame. With this frame in between, the second
    // opening starts from an empty list, and the count below shows that no old buttons were left.
    g.w.frame(0.02f);
    g.screen->Show();
    EXPECT_EQ(list->content_offset(), 0);
    EXPECT_EQ(g.buttons().size(), g.shop->Shop_Items.size());
}

TEST(ShopScreen, SoundsReportsAndResultOfOnePressByState) {
    struct row {
        const char* item;
        std::int32_t coins;
        Events events;
        State after;
        size_t haptics;
    };
    // Columns: the item pressed, the balance before, the events in order, the state after and the
    // number of haptic requests. The ad item plays Menu_Click twice, for the press and for the
    // reward. An item already in use makes no sound at all.
    const row rows[] = {
        {"Cap_Locked", 0, {"Menu_Click 0"}, State::Locked, 0},
        {"Hair_Level", 0, {"Menu_Click 0"}, State::Level_Locked, 0},
        {"Pants_Ad", 0,
         {"Menu_Click 0", "Pants_Black=Owned", "Pants_Ad=In_Use", "Menu_Click 0", "report Watch_Ad_On_Shop:Pants_Ad", "ad Show"},
         State::In_Use, 2},
        {"Top_Green", 300,
         {"Menu_Click 300", "Top_Red=Owned", "Top_Green=In_Use", "Buy_Item 0", "report Buy_Now_On_Shop:Top_Green"},
         State::In_Use, 2},
        {"Top_Green", 299, {"Menu_Click 299"}, State::Buyable, 0},
        {"Top_Blue", 0, {"Menu_Click 0", "Top_Red=Owned", "Top_Blue=In_Use"}, State::In_Use, 1},
        {"Top_Red", 0, {}, State::In_Use, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.item) + " with " + std::to_string(r.coins) + " coins");
        shop_game g;
        g.gc->Coins = r.coins;
        g.screen->Show();
        // Drops the click that opening the screen plays, so the row's list starts with the press
        // itself.
        g.events.clear();
        g.button(r.item)->Click_Button();
        EXPECT_EQ(g.events, r.events);
        EXPECT_EQ(g.state(r.item), r.after);
        EXPECT_EQ(g.haptics.requests.size(), r.haptics);
        // 299 coins is the one row that is a coin short of a price, so it stands for "the offer
        // opened". Locked items do not open it, though they cannot be bought either.
        EXPECT_EQ(g.offer->object().active_self(), r.coins == 299);
        // An item locked by level says which level is needed. Cap_Locked is locked without a level
        // and stays silent apart from the click.
        EXPECT_EQ(g.message->object().active_self(), std::string(r.item) == "Hair_Level");
    }
}

// One press changes two items, so the button that was not pressed has to redraw as well; otherwise
// two buttons of one group would show as in use.
TEST(ShopScreen, BuyingInAGroupRefreshesBothButtons) {
    shop_game g;
    g.gc->Coins = 300;
    g.screen->Show();
    g.button("Top_Green")->Click_Button();
    EXPECT_EQ(shown_views(*g.button("Top_Red")), std::vector<std::string>{"Owned"});
    EXPECT_EQ(shown_views(*g.button("Top_Green")), std::vector<std::string>{"In_Use"});
}

// With no ad control the request brings no reward, so the item goes on waiting. Two presses in a
// row give one click; the press after 4.9 s is still ignored, and the one after 5.1 s is taken
// again.
TEST(ShopScreen, PressesOnAnAdItemWaitingForItsVideoAreIgnoredForFiveSeconds) {
    shop_game g;
    g.videos_never_pay();
    g.screen->Show();
    g.events.clear();
    Shop_Item_Button* ad_button = g.button("Pants_Ad");
    ad_button->Click_Button();
    ad_button->Click_Button();
    EXPECT_EQ(g.events, Events{"Menu_Click 0"});
    g.advance(4.9);
    ad_button->Click_Button();
    EXPECT_EQ(g.events.size(), 1u);
    g.advance(0.2);
    ad_button->Click_Button();
    EXPECT_EQ(g.events.size(), 2u);
    // The accepted second press asked for another video and granted nothing, since no reward
    // arrived.
    EXPECT_EQ(g.state("Pants_Ad"), State::RV_Locked);

    // Presses on items in other states are never held back.
    g.events.clear();
    g.button("Cap_Locked")->Click_Button();
    g.button("Cap_Locked")->Click_Button();
    EXPECT_EQ(g.events, (Events{"Menu_Click 0", "Menu_Click 0"}));
}

// The save belongs to closing the screen and does not depend on a purchase. It writes the whole
// game data, so the coins are stored together with the shop record.
TEST(ShopScreen, ClosingSavesEvenWhenNothingChangedAndRemovesTheButtons) {
    shop_game g;
    g.gc->Coins = 75;
    g.screen->Show();
    g.events.clear();
    // Begins after the screen is opened, so the single line expected is the one that closing
    // writes.
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    g.screen->Hide();
    EXPECT_FALSE(g.screen->object().active_self());
    EXPECT_EQ(log.lines, std::vector<std::string>{"Game Data Saved!"});
    EXPECT_EQ(g.store.get_string("Shop_Data"), g.shop->Get_Save_Data());
    EXPECT_EQ(g.store.get_int("Coins"), 75);
    EXPECT_EQ(g.events, Events{"Menu_Click 75"});
    // The buttons are removed with the next frame and not at the moment of closing, so the list is
    // counted after it.
    g.w.frame(0.02f);
    EXPECT_EQ(g.find("/UI/Shop_Screen/List/Content").child_count(), 0);
}

TEST(ShopScreen, AButtonBindsThroughTheSceneData) {
    shop_game g;
    g.gc->Coins = 300;
    g.screen->Show();
    // The template's button event list, as a tap runs it.
    g.button("Top_Green")->object().get_component<bl::ui_button>()->on_pointer_click();
    EXPECT_EQ(g.state("Top_Green"), State::In_Use);
}

// ---------------------------------------------------------------- unlocks and the unlock screen

TEST(Unlocks, AWonLevelThatUnlocksNothingCompletesAtOnce) {
    shop_game g;
    g.gc->Current_Level_Index = 1;
    g.achievements->Unlock_Achievements(g.done());
    EXPECT_EQ(g.events, Events{"done"});
    EXPECT_TRUE(g.achievements->Current_Unlocked_Items.empty());
    EXPECT_FALSE(g.unlock->object().active_self());
}

// One game passes through levels 2, 3 and 4, so each step also shows that the buttons of the step
// before are put away and that items unlocked earlier are not presented again.
TEST(Unlocks, EachLevelPresentsItsFirstUnlockedItemWithItsButtonSet) {
    shop_game g;
    auto shown = [&](const char* set) { return g.find(std::string("/UI/Unlock_Screen/") + set).active_self(); };
    auto* skip = &g.find("/UI/Unlock_Screen/RV_Claim/Skip");
    auto* info = g.find("/UI/Unlock_Screen/Info").get_component<bl::ui_text>();
    auto* image = g.find("/UI/Unlock_Screen/Item").get_component<bl::ui_image>();
    auto* view = g.find("/UI/Unlock_Screen/Item").get_component<bl::animator>();

    // Level 2: an ad item. The video set, its skip button after one second.
    g.gc->Current_Level_Index = 2;
    g.achievements->Unlock_Achievements(g.done());
    // The state changes before the sound: the screen chooses its button set by the item's new
    // state, so the item has to be unlocked before it is presented.
    EXPECT_EQ(g.events, (Events{"Hair_Level=RV_Locked", "New_Item 0"}));
    EXPECT_TRUE(g.unlock->object().active_self());
    EXPECT_EQ(g.unlock->Get_Unlocked_Item(), g.item("Hair_Level"));
    EXPECT_TRUE(shown("RV_Claim"));
    EXPECT_FALSE(shown("Free_Claim"));
    EXPECT_FALSE(shown("Buy_Now"));
    EXPECT_EQ(info->text, "YOURS FOR ONE AD") << "an ad item is not called free";
    EXPECT_EQ(image->sprite, "circle");
    EXPECT_EQ(image->color, (bl::color{0.2f, 0.1f, 0.05f, 1}));
    EXPECT_EQ(view->current_state(), "Item_Animation");
    // One pulse of the success pattern for the presentation, unlike the light impact that using an
    // item asks for.
    EXPECT_EQ(g.haptics.requests, std::vector<bl::haptic_request>{{.pattern = bl::haptic_pattern::success}});
    EXPECT_FALSE(skip->active_self());
    // 49 frames of 0.02 s stop just before the second is over, and two more pass it. The delay
    // puts the video offer before the way past it.
    g.advance(0.98);
    EXPECT_FALSE(skip->active_self());
    g.advance(0.04);
    EXPECT_TRUE(skip->active_self());
    g.events.clear();
    skip->get_component<bl::ui_button>()->on_pointer_click();
    // The report is made before the completion callback, which may already lead to the next step
    // of the game.
    EXPECT_EQ(g.events, (Events{"Menu_Click 0", "report Skip_On_Unlock:Hair_Level", "done"}));
    EXPECT_EQ(g.state("Hair_Level"), State::RV_Locked); // still to be had in the shop

    // Level 3: a free item, already in use when the claim set shows.
    g.events.clear();
    g.gc->Current_Level_Index = 3;
    g.achievements->Unlock_Achievements(g.done());
    // A free item needs no decision, so unlocking it puts it into use and releases Top_Red before
    // the screen appears. The claim button then just closes the screen.
    EXPECT_EQ(g.events, (Events{"Top_Red=Owned", "Top_Level_Free=In_Use", "New_Item 0"}));
    EXPECT_TRUE(shown("Free_Claim"));
    EXPECT_FALSE(shown("RV_Claim"));
    EXPECT_FALSE(shown("Buy_Now"));
    EXPECT_EQ(info->text, "Free");
    g.events.clear();
    g.find("/UI/Unlock_Screen/Free_Claim/Claim").get_component<bl::ui_button>()->on_pointer_click();
    EXPECT_EQ(g.events, (Events{"Menu_Click 0", "done"}));

    // Level 4: two entries due; both unlock, the first in table order is presented.
    g.events.clear();
    g.gc->Current_Level_Index = 4;
    g.achievements->Unlock_Achievements(g.done());
    // Both entries change state, but there is one presentation and so one New_Item sound. The item
    // not shown can still be had in the shop.
    EXPECT_EQ(g.events, (Events{"Shoes_Level_Paid=Buyable", "Cap_Level_Ad=RV_Locked", "New_Item 0"}));
    EXPECT_EQ(g.achievements->Current_Unlocked_Items.size(), 2u);
    EXPECT_EQ(g.unlock->Get_Unlocked_Item(), g.item("Shoes_Level_Paid"));
    EXPECT_TRUE(shown("Buy_Now"));
    EXPECT_FALSE(shown("RV_Claim"));
    EXPECT_FALSE(shown("Free_Claim"));
    EXPECT_EQ(info->text, "$250");

    // Each entry unlocks once: nothing is left for a later check.
    g.unlock->Skip_Clicked();
    g.events.clear();
    // A level above all entries: whatever was still waiting would unlock now, so the lone "done"
    // shows that the table is used up.
    g.gc->Current_Level_Index = 9;
    g.achievements->Unlock_Achievements(g.done());
    EXPECT_EQ(g.events, Events{"done"});
}

// Four entries come due at once, for instance when earlier checks were skipped. They unlock in
// table order, and the first of them is the one presented.
TEST(Unlocks, EntriesWhoseLevelWasPassedStillUnlock) {
    shop_game g;
    g.gc->Current_Level_Index = 7; // "at least", not "equal"
    g.achievements->Unlock_Achievements(g.done());
    EXPECT_EQ(g.events, (Events{"Hair_Level=RV_Locked", "Top_Red=Owned", "Top_Level_Free=In_Use",
                                "Shoes_Level_Paid=Buyable", "Cap_Level_Ad=RV_Locked", "New_Item 0"}));
    EXPECT_EQ(g.unlock->Get_Unlocked_Item(), g.item("Hair_Level"));
}

// The video pays inside its request, so everything the reward sets off, completion included,
// happens before the handler of the press reaches its own click and report. Code behind the
// request cannot assume that the screen is still up.
TEST(Unlocks, AWatchAdPressUsesRewardsCompletesThenClicksAndReports) {
    shop_game g;
    g.gc->Current_Level_Index = 2;
    g.achievements->Unlock_Achievements(g.done());
    g.events.clear();
    g.find("/UI/Unlock_Screen/RV_Claim/Watch_Ad").get_component<bl::ui_button>()->on_pointer_click();
    EXPECT_EQ(g.events, (Events{"Hair_Level=In_Use", // the item's use
                                "Menu_Click 0",      // the ad-reward sound
                                "done",              // completion, the screen already hidden
                                "ad Show",           // the video request returns
                                "Menu_Click 0",      // the press's own click
                                "report Watch_Ad_On_Unlock:Hair_Level"}));
    EXPECT_FALSE(g.unlock->object().active_self());
}

// The video does not pay, so the screen stays open. The first press gives a click and a report;
// the one at 4.9 s adds nothing, and the one at 5.1 s adds two more events, which makes four.
TEST(Unlocks, ASecondWatchAdPressWithinFiveSecondsIsIgnored) {
    shop_game g;
    g.videos_never_pay();
    g.gc->Current_Level_Index = 2;
    g.achievements->Unlock_Achievements(g.done());
    g.events.clear();
    g.unlock->Watch_Ad_Clicked();
    g.advance(4.9);
    g.unlock->Watch_Ad_Clicked();
    EXPECT_EQ(g.events, (Events{"Menu_Click 0", "report Watch_Ad_On_Unlock:Hair_Level"}));
    g.advance(0.2);
    g.unlock->Watch_Ad_Clicked();
    EXPECT_EQ(g.events.size(), 4u);
}

// 260 coins less the price of 250 leave 10, and the click of the press shows 10 as well: it is
// played after the purchase, which has already completed the screen by then.
TEST(Unlocks, BuyNowWithEnoughCoinsBuysAndCompletes) {
    shop_game g;
    g.gc->Coins = 260;
    g.only_the_paid_unlock_due();
    g.achievements->Unlock_Achievements(g.done());
    g.events.clear();
    g.unlock->Buy_Now_Clicked();
    EXPECT_EQ(g.events, (Events{"Shoes_Level_Paid=In_Use", "Buy_Item 10", "done", "Menu_Click 10",
                                "report Buy_Now_On_Unlock:Shoes_Level_Paid"}));
}

// The press is reported though nothing was bought: the report counts the wish to buy. With 100
// coins against 250 the purchase has to wait for the offer, and the unlock screen stays up behind
// it.
TEST(Unlocks, BuyNowWithTooFewCoinsReportsOpensTheOfferAndLeavesTheScreenUp) {
    shop_game g;
    g.gc->Coins = 100;
    g.only_the_paid_unlock_due();
    g.achievements->Unlock_Achievements(g.done());
    g.events.clear();
    g.unlock->Buy_Now_Clicked();
    EXPECT_EQ(g.events, (Events{"Menu_Click 100", "report Buy_Now_On_Unlock:Shoes_Level_Paid"}));
    EXPECT_TRUE(g.offer->object().active_self());
    EXPECT_EQ(g.offer->Get_Offer_Amount(), 250);
    EXPECT_TRUE(g.unlock->object().active_self());

    // The offer's video completes the purchase, which finishes the screen.
    g.events.clear();
    g.offer->Watch_Ad_Clicked();
    // The first click belongs to the offer's button. The reward then lifts the balance to 350 and
    // the purchase brings it back to 100, and only then is the step completed, once.
    EXPECT_EQ(g.events, (Events{"Menu_Click 100", "Menu_Click 350", "Shoes_Level_Paid=In_Use", "Buy_Item 100",
                                "done", "ad Show"}));
    EXPECT_FALSE(g.unlock->object().active_self());
}

// The pending purchase still holds a way back to a screen that has already completed. The item
// must be bought, since the player watched the video, but a second "done" would move the game's
// flow on twice.
TEST(Unlocks, APurchaseCompletedAfterTheScreenWasLeftDoesNotCompleteItAgain) {
    shop_game g;
    g.gc->Coins = 100;
    g.only_the_paid_unlock_due();
    g.achievements->Unlock_Achievements(g.done());
    g.unlock->Buy_Now_Clicked(); // the offer opens
    g.unlock->Skip_Clicked();    // the player leaves: the step completes
    g.events.clear();
    g.offer->Watch_Ad_Clicked(); // and the offer still pays out later
    EXPECT_EQ(g.events, (Events{"Menu_Click 100", "Menu_Click 350", "Shoes_Level_Paid=In_Use", "Buy_Item 100", "ad Show"}));
    EXPECT_EQ(g.gc->Coins, 100);
}

// ---------------------------------------------------------------- scene data

TEST(ShopTypes, BadUnlockEntriesAndStatesRefuseTheFile) {
    struct row {
        const char* file;
        const char* error;
    };
    // Each message names the object, the component, the field and the reason, so that a mistake in
    // the scene data can be found from the text. The files are wrong in one spot each: a missing
    // field, a link to the wrong kind of object and an unknown state name.
    const row rows[] = {
        {"unlock_entry_without_level.json", "/Achievements: Achievement_Control.Achievements[0].Unlock_Level: required"},
        {"unlock_entry_not_an_item.json",
         "/Achievements: Achievement_Control.Achievements[0].Shop_Item: path \"/Shop/Cap\" resolves to an object without a Shop_Item component"},
        {"unknown_item_state.json", "/Shop/Cap: Shop_Item.State: unknown e_Item_State \"Sold_Out\""},
    };
    // No world is needed, as loading the file already has to refuse it. The registry is only read
    // by the loads, so one serves all rows.
    bl::type_registry reg;
    register_game_types(reg);
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        std::string error;
        const std::string path = fixtures + "/bad/" + r.file;
        EXPECT_EQ(bl::load_scene_file(reg, path, error), nullptr);
        EXPECT_NE(error.find(path + ": " + r.error), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------- the shipped main scene

// The main scene as it ships, created but not run, with the loading cover lifted.
struct shipped_main {
    // Only the store is given to the world here; audio, analytics and haptics are not set. The
    // world is declared after the registry and the store and so is destroyed before them.
    registry_reset reset;
    bl::type_registry reg;
    bl::memory_store store;
    bl::world w;
    // Initialised by its member initialiser from `w`, so it has to stay below `w` in this list. It
    // is added before the constructor loads the scene.
    bl::ui_system& ui = w.add_system<bl::ui_system>(w);
    bl::scene* main = nullptr;

    shipped_main() {
        register_game_types(reg);
        w.services.store = &store;
        std::string error;
        auto s = bl::load_scene_file(reg, BRIGHTLANE_SOURCE_DIR "/data/scenes/main.json", error);
        if (!s) ADD_FAILURE() << error;
        main = &w.load_main_scene(std::move(s));
        // Lifted at once with a time of zero. While the cover is up it lies over the other
        // screens, and the search for the element under a tap would find it first.
        GDG::UI_Control->Loading_Screen->Hide(0);
    }
    bl::game_object& find(const std::string& path) const { return *main->find_path(path); }
    // True when a tap on the centre of `button`'s rectangle, which lies on the phone screen,
    // reaches the button.
    bool tappable(const bl::game_object& button) const {
        // Two opposite corners inside the screen place the whole rectangle inside it. The element
        // found at the centre may be a child of the button, such as its label, so the loop climbs
        // the parents until it meets the button; anything else lying on top gives false.
        const bl::pixel_rect r = bl::ui_rect::rect_of(button);
        const bl::pixel_rect screen = bl::ui_canvas::reference_rect();
        if (!screen.contains({r.x0, r.y0}) || !screen.contains({r.x1, r.y1})) return false;
        for (const bl::game_object* o = ui.element_at({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}); o; o = o->parent())
            if (o == &button) return true;
        return false;
    }
};

TEST(ShippedShop, ItemsCoverEveryStateBothGroupsAndEveryWayToObtainThem) {
    // Checks the shipped data and not the code: enough items, all six states and both toggle
    // groups present, and at least two items each to be had for coins and by video from the start.
    shipped_main m;
    const Shop_Control& shop = *GDG::Shop_Control;
    ASSERT_GE(shop.Shop_Items.size(), 12u);
    std::set<State> states;
    std::set<Shop_Item::e_Shop_Toggle_Group> groups;
    int for_coins = 0, by_video = 0;
    for (const Shop_Item* i : shop.Shop_Items) {
        SCOPED_TRACE(i->Name());
        states.insert(i->State);
        groups.insert(i->Toggle_Groups.begin(), i->Toggle_Groups.end());
        // The condition counts as 0 or 1. A Buyable item without a price is left out, as it would
        // not show what buying for coins looks like.
        for_coins += i->State == State::Buyable && i->Price > 0;
        by_video += i->State == State::RV_Locked;
        EXPECT_FALSE(i->Outfit_Piece.empty());
    }
    EXPECT_EQ(states.size(), 6u);
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_GE(for_coins, 2);
    EXPECT_GE(by_video, 2);
    // Every unlock entry waits for its level, and its level is what the shop shows.
    const Achievement_Control& table = *GDG::Achievement_Control;
    EXPECT_GE(table.Achievements.size(), 3u);
    for (const Unlock_Info& entry : table.Achievements) {
        SCOPED_TRACE(entry.Shop_Item->Name());
        // An entry whose item started in another state would not come due, so the table and the
        // items in the scene have to agree on this.
        EXPECT_EQ(entry.Shop_Item->State, State::Level_Locked);
        EXPECT_EQ(entry.Shop_Item->Unlock_Level, entry.Unlock_Level);
    }
}

TEST(ShippedShop, EveryItemStandsForAPieceThePlayerCanWear) {
    shipped_main m;
    // The levels are loaded but not run, just to search the player's model in each. The shop items
    // come from the running main scene through GDG.
    bl::type_registry reg;
    register_game_types(reg);
    for (const char* level : {"Level_01", "Level_02"}) {
        SCOPED_TRACE(level);
        std::string error;
        auto s = bl::load_scene_file(reg, std::string(BRIGHTLANE_SOURCE_DIR "/data/scenes/") + level + ".json", error);
        ASSERT_TRUE(s) << error;
        const bl::game_object* player = s->find_path("/Level_Control/Player/Model");
        ASSERT_TRUE(player);
        // Each item's piece has to exist in both levels. A misspelt name would otherwise give an
        // item that can be bought and then dresses the player in nothing.
        for (const Shop_Item* i : GDG::Shop_Control->Shop_Items)
            EXPECT_NE(player->find_child(i->Outfit_Piece), nullptr) << i->Outfit_Piece;
    }
}

// What the player wears at a level start is what the shop has in use: an owned item put to
// use in the shop replaces the level's own piece of that slot, the other slots keep theirs.
TEST(ShippedShop, TheItemsInUseDressThePlayerAtTheNextLevelStart) {
    // Follows an item from the shop to the player: owned shorts are put to use, a level is loaded
    // from the shipped scenes, and the worn pieces are read once play has begun.
    shipped_main m;
    bl::scene_file_source levels(m.reg, BRIGHTLANE_SOURCE_DIR "/data/scenes");
    m.w.set_scene_source(&levels);
    Shop_Item* shorts = nullptr;
    for (Shop_Item* i : GDG::Shop_Control->Shop_Items)
        if (i->Outfit_Piece == "Bottom_Shorts") shorts = i;
    ASSERT_TRUE(shorts);
    // Makes sure the shipped data still offers the shorts as owned. For a priced item the click
    // below would try a purchase instead.
    ASSERT_EQ(shorts->State, State::Owned);
    shorts->Item_Button_Clicked({});
    ASSERT_EQ(shorts->State, State::In_Use);

    // Start-up, home and its automatic play, then the level loads and play begins.
    for (int frame = 0; frame < 120 && !(GDG::Game_Control && GDG::Game_Control->Playing); ++frame)
        m.w.frame(1.0f / 60);
    ASSERT_TRUE(GDG::Game_Control->Playing);
    const PlayerInteractions& player = *GDG::Player_Control->Interactions;
    ASSERT_TRUE(player.Worn(DressType::Bottom));
    EXPECT_EQ(player.Worn(DressType::Bottom)->name, "Bottom_Shorts");
    EXPECT_TRUE(player.Worn(DressType::Bottom)->active_in_hierarchy());
    // The pieces of the outfit are siblings under the model, so the jeans the level brings are
    // found beside the shorts and have to be hidden, or both would show at once.
    const bl::game_object& model = *player.Worn(DressType::Bottom)->parent();
    EXPECT_FALSE(model.find_child("Bottom_Jeans")->active_self());
    EXPECT_EQ(player.Worn(DressType::Top)->name, "Top_White");
}

// No frame has run, so the home screen is switched on by hand. Each button is first checked to be
// within reach of a tap and then pressed through its component, since tappable itself presses
// nothing.
TEST(ShippedShop, TheHomeShopButtonOpensTheShopWhoseButtonsTakeATap) {
    shipped_main m;
    bl::game_object& home = m.find("/Canvas/Home_Screen");
    home.set_active(true);
    bl::game_object& shop_button = m.find("/Canvas/Home_Screen/Shop_Button_Slot");
    ASSERT_TRUE(m.tappable(shop_button));
    shop_button.get_component<bl::ui_button>()->on_pointer_click();
    bl::game_object& screen = m.find("/Canvas/Shop_Screen");
    ASSERT_TRUE(screen.active_self());
    // The buttons have just been made and no frame has placed them yet. Laying out the list by
    // hand gives them the rectangles that the tap checks below read.
    m.find("/Canvas/Shop_Screen/List").get_component<bl::ui_scroll_list>()->layout();

    std::vector<Shop_Item_Button*> buttons;
    m.find("/Canvas/Shop_Screen/List/Content").get_components_in_children(buttons);
    EXPECT_EQ(buttons.size(), GDG::Shop_Control->Shop_Items.size());
    // The first ones lie in the view; the rest come into it by dragging the list.
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(m.tappable(buttons[i]->object())) << i;
    EXPECT_TRUE(m.tappable(m.find("/Canvas/Shop_Screen/Close_Button")));

    m.find("/Canvas/Shop_Screen/Close_Button").get_component<bl::ui_button>()->on_pointer_click();
    EXPECT_FALSE(screen.active_self());
    // Closing through the shipped button has to reach the same save as the fixture's screen, so
    // the stored text must equal the shop's current record.
    EXPECT_EQ(m.store.get_string("Shop_Data"), GDG::Shop_Control->Get_Save_Data());
}

TEST(ShippedShop, TheShopShowsTheBalanceAndTheOfferGivesTheAmounts) {
    shipped_main m;
    GDG::Game_Control->Coins = 120;
    m.find("/Canvas/Shop_Screen").get_component<Shop_Screen>()->Show();
    const auto& balance = *m.find("/Canvas/Shop_Screen/Coins_Panel/Coins").get_component<bl::ui_text>();
    EXPECT_EQ(balance.text, "120");

    // Spending more than the balance is refused with false, and opens the offer itself. The two
    // texts it fills in are the price and the coins at hand, 300 and 120, and the reward named on
    // the button is the full price.
    EXPECT_FALSE(GDG::Game_Control->Spend_Coins(300, bl::callback{}));
    bl::game_object& offer = m.find("/Canvas/Not_Enough_Coins_Popup");
    ASSERT_TRUE(offer.active_self());
    EXPECT_EQ(m.find("/Canvas/Not_Enough_Coins_Popup/Panel/Amounts").get_component<bl::ui_text>()->text,
              "PRICE 300 - YOU HAVE 120");
    EXPECT_EQ(m.find("/Canvas/Not_Enough_Coins_Popup/Panel/Watch_Ad_Button/Label").get_component<bl::ui_text>()->text,
              "WATCH AD FOR 300 COINS");
    // Grants the reward directly, without a video: 120 and 300 give 420. The purchase callback was
    // empty, so nothing is bought and the whole sum stays in the balance.
    offer.get_component<Not_Enough_Coins_Popup>()->Give_Coins();
    EXPECT_EQ(balance.text, "420") << "the balance follows the coins while the shop is open";
}

// The sets may share the same place on the screen, so one is shown at a time, and each of its
// buttons has to be reachable by a tap.
TEST(ShippedShop, EachButtonSetOfTheUnlockScreenTakesATap) {
    const char* sets[] = {"RV_Claim_Buttons", "Free_Claim_Buttons", "Buy_Now_Buttons"};
    shipped_main m;
    bl::game_object& screen = m.find("/Canvas/Achievement_Show_Screen");
    screen.set_active(true);
    for (const char* shown : sets) {
        SCOPED_TRACE(shown);
        // `set == shown` compares two pointers, not two texts. That works because both are taken
        // from the same array, so equal pointers mean the same entry.
        for (const char* set : sets) m.find(std::string("/Canvas/Achievement_Show_Screen/") + set).set_active(set == shown);
        bl::game_object& set = m.find(std::string("/Canvas/Achievement_Show_Screen/") + shown);
        for (int i = 0; i < set.child_count(); ++i) {
            // Switches on children that start hidden as well, such as a button that appears after
            // a delay, so that they are checked like the others.
            set.child(i)->set_active(true);
            EXPECT_TRUE(m.tappable(*set.child(i))) << set.child(i)->name;
        }
    }
}

// ---------------------------------------------------------------- level sub-sections

// A level scene with two sample sections (one authored visible, one hidden with its button),
// beside the input control they open and close.
struct sub_sections {
    // The registry reset matters here too, as the constructor writes a GDG field that would
    // otherwise last into the next test.
    registry_reset reset;
    bl::type_registry reg;
    bl::world w;
    bl::scene* level = nullptr;
    Input_Control* input = nullptr;
    int completed = 0;
    std::vector<std::string> pointer;

    sub_sections() {
        register_game_types(reg);
        std::string error;
        std::unique_ptr<bl::scene> s = bl::load_scene_file(reg, fixtures + "/Sub_Sections.json", error);
        if (!s) ADD_FAILURE() << error;
        // The input control is added to the loaded scene and entered in GDG before the world
        // creates the scene, so the sections find it from their first moment on.
        input = s->add_root(std::make_unique<bl::game_object>("Input"))->add_component<Input_Control>();
        GDG::Input_Control = input;
        level = &w.load_main_scene(std::move(s));
        // Added after the load. The entries "down" and "up" appear just while input is enabled,
        // which makes the list a probe for whether a section has opened or closed it.
        input->Add_Pointer_Down_Listener(Pointer_Callback::bind<&sub_sections::Down>(this));
        input->Add_Pointer_Up_Listener(Pointer_Callback::bind<&sub_sections::Up>(this));
    }
    void Down(bl::vec2) { pointer.push_back("down"); }
    void Up(bl::vec2) { pointer.push_back("up"); }
    void Completed() { ++completed; }
    bl::callback on_completed() { return bl::callback::bind<&sub_sections::Completed>(this); }
    bl::game_object& find(const char* path) const { return *level->find_path(path); }
    Sample_Section& section(const char* path) const { return *find(path).get_component<Sample_Section>(); }
    void advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.02) w.frame(0.02f);
    }
};

// A section shown in the scene file is hidden during creation, so authors may leave it visible
// while editing without it appearing before its turn.
TEST(LevelSection, AuthoredActiveAndNeverStartedStaysHidden) {
    sub_sections s;
    EXPECT_FALSE(s.find("/Authored_Active").active_self());
    s.advance(1);
    EXPECT_FALSE(s.find("/Authored_Active").active_self());
    // Shown by anything but its start, a section hides itself at its creation all the same.
    s.find("/Authored_Hidden").set_active(true);
    EXPECT_FALSE(s.find("/Authored_Hidden").active_self());
}

TEST(LevelSection, SampleOpensInputOnStartAndReportsOneSecondAfterItsButton) {
    sub_sections s;
    // Closes input first, so the "down" seen below can only come from the start having opened it.
    s.input->Disable_Input();
    Sample_Section& section = s.section("/Authored_Hidden");
    section.Start_Section(s.on_completed());
    EXPECT_TRUE(s.find("/Authored_Hidden").active_self()); // created by the start, and stays shown
    s.input->On_Pointer_Down({10, 10});
    EXPECT_EQ(s.pointer, std::vector<std::string>{"down"});

    // The button, as the scene data binds it: input closes at once, a held finger released first.
    s.find("/Authored_Hidden/Done_Button").get_component<bl::ui_button>()->on_pointer_click();
    EXPECT_EQ(s.pointer, (std::vector<std::string>{"down", "up"}));
    s.input->On_Pointer_Down({10, 10});
    EXPECT_EQ(s.pointer.size(), 2u);
    // The delay runs from the button press: after 0.98 s nothing is reported, after 1.02 s the
    // completion is. The two seconds that follow show that it is reported once.
    s.advance(0.98);
    EXPECT_EQ(s.completed, 0);
    s.advance(0.04);
    EXPECT_EQ(s.completed, 1);
    s.advance(2);
    EXPECT_EQ(s.completed, 1);
    // Completing does not hide the section; that is left to whoever started it.
    EXPECT_TRUE(s.find("/Authored_Hidden").active_self());
}

// Counts the own starts of a section that was never active before its start.
class counting_section final : public Level_Section {
public:
    int starts = 0;
    // Counts the starts that found the object already shown in the hierarchy. Equal to `starts`
    // when showing comes before starting, on which a section that animates or measures its objects
    // depends.
    int shown_at_start = 0;
    using Level_Section::Start_Section;
    void On_Pointer_Down(bl::vec2) override {}
    void On_Drag(bl::vec2) override {}
    void On_Pointer_Up(bl::vec2) override {}
    // Makes the protected end of the base class callable, so the test can end the section from
    // outside.
    void Finish() { End_Section(); }

protected:
    // The override without arguments hides the base's overload that takes a callback, since name
    // lookup stops at this class. The using-declaration above brings it back, and the test calls
    // that one.
    void Start_Section() override {
        ++starts;
        if (object().active_in_hierarchy()) ++shown_at_start;
    }
};

TEST(LevelSection, StartOnANeverActivatedObjectShowsItAndStartsOnce) {
    bl::world w;
    auto s = std::make_unique<bl::scene>("level");
    bl::game_object* o = s->add_root(std::make_unique<bl::game_object>("Step"));
    // Inactive before the load, so the section is not created with the scene but by its start.
    // Creation hides a section, and the start has to come out on top: shown, and started once
    // rather than once for creation and once for the call.
    o->set_active(false);
    auto* section = o->add_component<counting_section>();
    w.load_main_scene(std::move(s));
    section->Start_Section(bl::callback{});
    EXPECT_TRUE(o->active_in_hierarchy());
    EXPECT_EQ(section->starts, 1);
    EXPECT_EQ(section->shown_at_start, 1);
    // The section was started with an empty callback, so ending it has nobody to tell and must
    // still be harmless; the object stays shown.
    section->Finish(); // no callback: nothing
    EXPECT_TRUE(o->active_in_hierarchy());
}

} // namespace
