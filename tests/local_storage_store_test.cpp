/*
 * Checks how the browser-backed value store keeps typed values as text items, using an in-memory
 * storage that the tests can fill, inspect and make refuse a write. Values go in through the store
 * and are checked both through it and in the raw items, so the stored text format is pinned as
 * well. Other cases plant raw items first and read them through the store. Failures surface as
 * captured log lines, which are compared word for word.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "memory_web_storage.h"
#include "platform/hosts/web/local_storage_store.h"
#include "platform/services/debug_log.h"

namespace {

using values = std::map<std::string, bl::store_value>;

using fake_storage = test_support::memory_web_storage;

// Members are built top to bottom and destroyed in reverse: the storage outlives the store opened
// on it, and the log sink outlives the scope that installs it. The store opens on an empty storage
// here.
class LocalStorageStore : public testing::Test {
protected:
    fake_storage storage_;
    bl::local_storage_store store_{storage_};
    bl::capture_log_sink log_;
    bl::scoped_log_sink scoped_{log_};
};

TEST_F(LocalStorageStore, ValuesComeBackInAStoreOpenedLater) {
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    // Edge values: both ends of the 32-bit range, a zero and an empty string that must not read as
    // absent, and a string that starts like a tagged integer. That last one is stored as "s:i:5",
    // so only the first tag decides the type.
    const values saved = {
        {"Coins", 0},
        {"Current_Level_Index", high},
        {"Negative", low},
        {"Empty", std::string()},
        {"Shop_Data", std::string(R"({"Items":[{"Name":"Cap","State":5}]})")},
        {"Looks_Like_An_Int", std::string("i:5")},
        {"Accents", std::string("caf\xc3\xa9 \xe2\x9c\x93")},
    };
    for (const auto& [key, value] : saved) store_.set(key, value);

    // A second store on the same storage stands in for a later visit to the page; it can only know
    // what was really written.
    bl::local_storage_store reopened(storage_);
    EXPECT_EQ(reopened.all(), saved);
    for (const auto& [key, value] : saved) EXPECT_EQ(reopened.get(key), value) << key;
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(LocalStorageStore, ItemsArePrefixedAndTagged) {
    store_.set_int("Coins", 120);
    store_.set_string("Shop_Data", "{}");
    EXPECT_EQ(storage_.items, (std::map<std::string, std::string, std::less<>>{
                                  {"brightlane.Coins", "i:120"}, {"brightlane.Shop_Data", "s:{}"}}));
    store_.remove("Coins");
    EXPECT_FALSE(storage_.items.contains("brightlane.Coins"));
    EXPECT_FALSE(store_.has_key("Coins"));
}

TEST_F(LocalStorageStore, OtherItemsOfTheOriginAreLeftOut) {
    // Near misses of the prefix: none, one without the dot, and one where it is not at the start.
    // With the store's own item that makes four.
    storage_.items = {{"Coins", "i:5"}, {"brightlaneCoins", "i:6"}, {"other.brightlane.Coins", "i:7"}};
    store_.set_int("Coins", 1);
    EXPECT_EQ(store_.all(), (values{{"Coins", 1}}));
    EXPECT_EQ(storage_.items.size(), 4u);
}

TEST_F(LocalStorageStore, ItemsThatAreNotOursReadAsAbsentWithOneLine) {
    const char* const damaged[] = {"", "12", "i:", "i:12z", "i: 12", "i:99999999999", "x:1", "I:1"};
    for (const char* text : damaged) {
        // Replaced after the store was opened, so this exercises the reading path, not the setting
        // aside done on opening.
        storage_.items = {{"brightlane.Coins", text}};
        log_.lines.clear();
        EXPECT_EQ(store_.get("Coins"), std::nullopt) << '"' << text << '"';
        EXPECT_EQ(store_.get_int("Coins", 7), 7);
        EXPECT_TRUE(store_.all().empty());
        ASSERT_FALSE(log_.lines.empty());
        EXPECT_EQ(log_.lines.front(), "localStorage: brightlane.Coins: not a saved value, read as absent");
        EXPECT_EQ(storage_.items.at("brightlane.Coins"), text) << "left as it was";
    }
}

TEST_F(LocalStorageStore, AGroupLandsAtTheOutermostCommit) {
    store_.set_int("Gone", 1);
    store_.begin_group();
    store_.set_int("Coins", 10);
    store_.begin_group();
    store_.set_string("Shop_Data", "{}");
    store_.remove("Gone");
    store_.commit_group();

    // The one item is "Gone", still there because its removal waits with the other changes.
    EXPECT_EQ(storage_.items.size(), 1u) << "nothing written before the outermost commit";
    EXPECT_EQ(store_.get("Coins"), bl::store_value{10}) << "the group reads its own writes";
    EXPECT_FALSE(store_.has_key("Gone"));
    EXPECT_EQ(store_.all(), (values{{"Coins", 10}, {"Shop_Data", std::string("{}")}}));

    store_.commit_group();
    EXPECT_EQ(bl::local_storage_store(storage_).all(), (values{{"Coins", 10}, {"Shop_Data", std::string("{}")}}));
}

TEST_F(LocalStorageStore, ARefusedWriteInAGroupLeavesThePreviousSaveWhole) {
    store_.set_int("Coins", 5);
    store_.set_int("Current_Level_Index", 2);
    const auto before = storage_.items;

    // The storage compares full item names, so the prefix belongs here.
    storage_.refused = "brightlane.Shop_Data";
    {
        bl::store_group group(store_);
        store_.set_int("Coins", 50);               // written, then put back
        store_.set_int("Current_Level_Index", 3);  // written, then put back
        store_.set_int("New_Key", 1);              // written, then taken out again
        store_.set_string("Shop_Data", "{}");      // refused
        EXPECT_FALSE(group.commit());
    }
    EXPECT_EQ(storage_.items, before);
    // One line covers the whole group, and its count includes the refused write: three that went
    // through plus Shop_Data.
    EXPECT_EQ(log_.lines, (std::vector<std::string>{
                              "localStorage: brightlane.Shop_Data: write refused (storage full or disabled); the "
                              "group of 4 writes was dropped, the previous values stay"}));

    storage_.refused.clear();
    store_.set_int("Coins", 60);
    EXPECT_EQ(store_.get_int("Coins"), 60) << "the store works on after a dropped group";
}

TEST_F(LocalStorageStore, ARefusedSingleWriteKeepsTheOldValue) {
    store_.set_int("Coins", 5);
    storage_.refused = "brightlane.Coins";
    // Outside a group the refusal shows only in the log and in the value that stays.
    store_.set_int("Coins", 6);
    EXPECT_EQ(store_.get_int("Coins"), 5);
    EXPECT_EQ(log_.lines,
              (std::vector<std::string>{"localStorage: brightlane.Coins: write refused (storage full or disabled)"}));
}

// Items of ours that hold no saved value are kept under other names, text unchanged, and the
// keys start fresh; earlier kept items are not overwritten, and other items are left alone.
TEST(LocalStorageStoreOpening, SetsUnreadableItemsAsideAndStartsThoseKeysFresh) {
    fake_storage storage;
    storage.items = {{"brightlane.Coins", "i:12z"},
                     {"brightlane.Shop_Data", "{\"Shop_Items\":[]}"},
                     {"brightlane.Current_Level_Index", "i:3"},
                     {"brightlane-broken-1.Coins", "x"},
                     {"other.page", "kept"}};
    // The sink must be in place before the store is built, since the moves and their log lines
    // happen during construction. The fixture can't serve here because its store opens before a
    // test can plant items.
    bl::capture_log_sink log;
    bl::scoped_log_sink scoped(log);
    bl::local_storage_store store(storage);
    EXPECT_EQ(store.all(), (values{{"Current_Level_Index", 3}}));
    // Numbers are chosen per key: Coins already has a kept item 1, so its text goes to 2, while
    // Shop_Data starts at 1.
    EXPECT_EQ(storage.items, (std::map<std::string, std::string, std::less<>>{
                                 {"brightlane-broken-1.Coins", "x"},
                                 {"brightlane-broken-2.Coins", "i:12z"},
                                 {"brightlane-broken-1.Shop_Data", "{\"Shop_Items\":[]}"},
                                 {"brightlane.Current_Level_Index", "i:3"},
                                 {"other.page", "kept"}}));
    // Sorted so that the test doesn't depend on the order in which the items are moved.
    std::vector<std::string> lines = log.lines;
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "localStorage: brightlane.Coins: not a saved value; moved aside to "
                         "brightlane-broken-2.Coins, the key starts fresh",
                         "localStorage: brightlane.Shop_Data: not a saved value; moved aside to "
                         "brightlane-broken-1.Shop_Data, the key starts fresh"}));
}

} // namespace
