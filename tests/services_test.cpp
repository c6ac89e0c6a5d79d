#include <gtest/gtest.h>

#include "platform/services/debug_log.h"
#include "platform/services/key_value_store.h"

namespace {

TEST(MemoryStore, KeepsIntegersAndStringsApart) {
    bl::memory_store store;
    store.set_int("Coins", 250);
    store.set_string("Shop_Data", "{}");
    EXPECT_EQ(store.get_int("Coins"), 250);
    EXPECT_EQ(store.get_string("Shop_Data"), "{}");
    // A key of the other kind reads as the fallback.
    EXPECT_EQ(store.get_int("Shop_Data", -1), -1);
    EXPECT_EQ(store.get_string("Coins", "none"), "none");
    EXPECT_EQ(store.get_int("Missing"), 0);
    store.remove("Coins");
    EXPECT_FALSE(store.has_key("Coins"));
}

TEST(DebugLog, CaptureSinkCollectsLinesForItsScope) {
    bl::capture_log_sink sink;
    {
        bl::scoped_log_sink scope(sink);
        bl::debug_log("Game Data Loaded!");
        bl::debug_log("Game Data Loaded!");
    }
    EXPECT_EQ(sink.count("Game Data Loaded!"), 2);
}

} // namespace
