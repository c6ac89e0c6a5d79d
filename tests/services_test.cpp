/*
 * Tests of three small services: the in-memory key-value store, the redirection of debug lines
 * into a capture sink, and the escaping of text for log lines. Each test builds what it needs and
 * shares no state with the others. The store keeps one kind of value per key, the sink receives
 * lines while its scope lives, and the escaping turns arbitrary bytes into one readable line of
 * limited length.
 */
#include <gtest/gtest.h>

#include "platform/services/debug_log.h"
#include "platform/services/key_value_store.h"
#include "platform/services/printable_text.h"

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

// The sink outlives the scope, so its lines can be counted after the redirection has ended.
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

namespace {

// ---------------------------------------------------------------- printable text

TEST(PrintableText, EscapesWhatBreaksALineAndCutsLongText) {
    // The limit counts the escaped text: with 4, "ab" and the two characters of the escaped line
    // break fill it, and an ellipsis marks the cut. The case with a nul byte passes its length, or
    // the string would end at that byte.
    const struct {
        std::string text;
        std::size_t limit;
        std::string shown;
    } cases[] = {
        {"Play_Button", 200, "Play_Button"},
        {"two\nlines\tand\x1b[31mred\x7f", 200, "two\\nlines\\tand\\x1b[31mred\\x7f"},
        {std::string("nul\0byte", 8), 200, "nul\\x00byte"},
        {"Läufer ✓ 走る 🏃", 200, "Läufer ✓ 走る 🏃"},
        {"\xff\xfe bad \xc3", 200, "\\xff\\xfe bad \\xc3"},
        {"\xc0\xaf overlong, \xed\xa0\x80 surrogate", 200, "\\xc0\\xaf overlong, \\xed\\xa0\\x80 surrogate"},
        {"\xc2\x9b C1 control", 200, "\\xc2\\x9b C1 control"},
        {std::string(10 << 20, 'x'), 5, "xxxxx…"},
        {"ab\ncd", 4, "ab\\n…"},
        {"a\\x1b stays", 200, "a\\x1b stays"},
    };
    for (const auto& c : cases) EXPECT_EQ(bl::printable(c.text, c.limit), c.shown) << c.shown;
    EXPECT_EQ(bl::quoted_printable("a\nb"), "\"a\\nb\"");
}

} // namespace
