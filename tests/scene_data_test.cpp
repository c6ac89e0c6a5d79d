// Scene files: the registry of types, the loader's refusals with their exact error lines,
// every field kind, references, templates, event lists, and the brightlane-check program.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/runtime/runtime.h"
#include "platform/scene_data/json_nesting.h"
#include "platform/scene_data/name_match.h"
#include "platform/scene_data/scene_json.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/type_registry.h"
#include "platform/services/debug_log.h"
#include "scene_outline.h"

namespace {

using bl::game_object;
namespace fs = std::filesystem;

// Scene texts and files are fed to the loader and the results compared with built objects, with
// exact error lines, or with a second reader of the same text. Most loading tests share one
// registry filled with small component types, whose fields and counters show what was read, woken
// or called. The JSON tests set the scene reader beside nlohmann's, and the reading tests set the
// object-by-object path beside the whole-document path. World tests go through a scene source and
// need frames to run before the load is done. The last tests run brightlane-check as a separate
// process and judge its exit status and stderr.
enum class Mood { Calm, Angry, Sleepy };

// Counts live instances and awake calls: a refused file must leave both at zero.
class Test_Probe : public bl::component {
public:
    // Counted for the whole process, not for one scene. Nothing resets it, so a test that expects
    // zero also relies on earlier tests having destroyed their scenes.
    static inline int alive = 0;
    // Also shared by the whole process, but tests that read it set it to zero first, because
    // worlds in earlier tests may have woken probes.
    static inline int awakened = 0;
    Test_Probe() { ++alive; }
    ~Test_Probe() override { --alive; }
    int Value = 0;

protected:
    void awake() override { ++awakened; }
};

// One member of every kind a scene file can author.
class Test_Sink : public bl::component {
public:
    // The starting values here are mostly neither zero nor empty, so a field the file leaves out
    // can be told from one that was read as zero or cleared.
    std::int32_t Count = 7;
    float Speed = 1.5f;
    bool Enabled = true;
    std::string Label = "unset";
    bl::vec2 Size{1, 1};
    bl::vec3 Offset{9, 9, 9};
    Mood State = Mood::Sleepy;
    // Starts with one element, so a test can see that a list given in a file replaces the old
    // contents: {42} becomes {1, 2147483647}, not {42, 1, 2147483647}.
    std::vector<std::int32_t> Counts{42};
    std::vector<float> Speeds;
    std::vector<bool> Flags;
    std::vector<std::string> Labels;
    std::vector<bl::vec2> Sizes;
    std::vector<bl::vec3> Points;
    std::vector<Mood> Moods;
    game_object* Target = nullptr;
    // Authored as the path of an object, but what is stored is that object's Test_Probe. An object
    // without one is a fault in the file.
    Test_Probe* Probe = nullptr;
    std::vector<game_object*> Targets;
    std::vector<Test_Probe*> Probes;
    // Points at a template that can be built many times, not at an object in the scene. Equal
    // pointers therefore mean the same template.
    const bl::object_template* Prefab = nullptr;
    std::vector<bl::callback> On_Click;
};

class Test_Base : public bl::component {
public:
    int Base_Value = 0;
    // Not registered as a field, so a scene file cannot set it and it changes only when Hit runs.
    int hits = 0;
    void Hit() { ++hits; }
};

class Test_Derived : public Test_Base {
public:
    std::string Extra;
    int shouts = 0;
    void Shout() { ++shouts; }
};

// Its pure virtual method means no instance can be made. The type can still be registered, and the
// refusal comes when a file tries to place it on an object.
class Test_Abstract : public bl::component {
public:
    virtual void Go() = 0;
};

// The strings given here are the names scene files must use, and they also appear in the expected
// error lines. The order of the enum names matters as well: the unknown_enum line lists them as
// Calm, Angry, Sleepy.
void add_test_types(bl::type_registry& r) {
    r.add_enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
    r.add<Test_Probe>("Test_Probe").field("Value", &Test_Probe::Value);
    // Registered before its base, as folders may: bases are looked up when used.
    r.add<Test_Derived, Test_Base>("Test_Derived")
        .field("Extra", &Test_Derived::Extra)
        .operation<&Test_Derived::Shout>("Shout");
    r.add<Test_Base>("Test_Base").field("Base_Value", &Test_Base::Base_Value).operation<&Test_Base::Hit>("Hit");
    r.add<Test_Abstract>("Test_Abstract");
    r.add<Test_Sink>("Test_Sink")
        .field("Count", &Test_Sink::Count)
        .field("Speed", &Test_Sink::Speed)
        .field("Enabled", &Test_Sink::Enabled)
        .field("Label", &Test_Sink::Label)
        .field("Size", &Test_Sink::Size)
        .field("Offset", &Test_Sink::Offset)
        .field("State", &Test_Sink::State)
        .field("Counts", &Test_Sink::Counts)
        .field("Speeds", &Test_Sink::Speeds)
        .field("Flags", &Test_Sink::Flags)
        .field("Labels", &Test_Sink::Labels)
        .field("Sizes", &Test_Sink::Sizes)
        .field("Points", &Test_Sink::Points)
        .field("Moods", &Test_Sink::Moods)
        .field("Target", &Test_Sink::Target)
        .field("Probe", &Test_Sink::Probe)
        .field("Targets", &Test_Sink::Targets)
        .field("Probes", &Test_Sink::Probes)
        .field("Prefab", &Test_Sink::Prefab)
        .field("On_Click", &Test_Sink::On_Click);
}

// Both statics are set up on the first call, in the order written, so the registry exists before
// it is filled. The comma expression runs the filling for its effect and gives true, which makes
// the second static a once-only guard. Callers get a const reference, so no test can add types
// that another test would then see.
const bl::type_registry& registry() {
    static bl::type_registry reg;
    static const bool filled = (add_test_types(reg), true);
    (void)filled;
    return reg;
}

// The folder macro comes from the build. The two paths below are made from this string at
// start-up, so it must stay above them: initialisation within one source file follows the order of
// definition.
const std::string fixtures = std::string(BRIGHTLANE_FIXTURES) + "/scene_data";
const std::string bad_dir = fixtures + "/bad";
const std::string good_dir = fixtures + "/good";

// ---------------------------------------------------------------- the reader's JSON

// Scene files were read with nlohmann's parser; the scene reader accepts the same texts and
// reads the same values from them (compared through nlohmann's compact form, which tells an
// integer from a float and keeps the members' order).
const std::string json_cases[] = {
    // accepted
    "{}", "[]", " \t\r\n[1, 2]\n", "\xEF\xBB\xBF{\"a\": 1}", "true", "null", "\"text\"",
    "[0, -0, 7, -7, 1.5, -1.5, 0.1, 1e2, 1E+2, 2.5e-3, -0.0, 123456789012345678]",
    "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
    "[9007199254740993, 0.30000000000000004, 1.7976931348623157e308, 4.9e-324, 1e-400, 571.7999877929688]",
    "[1234567890123456789012345678901234567890, 0.000000000000000000000000000001234]",
    "\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u0000 \\u00e9 \\uFFFF \\ud83d\\ude00\"",
    "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \x7F\"",
    "{\"a\": 1, \"b\": 2, \"a\": 3}", "{\"\\u0061\": 1, \"a\": 2}",
    // long strings, read eight bytes at a time, with a stop at each place
    "\"01234567\"", "[\"0123456789abcdef\\n0123456789\", \"0123456789\xC3\xA9" "abcdefgh\xE2\x82\xACxyz\"]",
    "\"0123456789abcde\\\"0123456\\\\\"", "\"0123456789\tabcdefgh\"", "\"0123456789abcdef\x80xyz0123456789\"",
    "\"0123456789abcdef\x7F\x01\"", "\"0123456789abcdef01234567",
    std::string("[1]\0 trailing text after a NUL", 30), std::string("{\"a\":\"b\"}\0\0", 11),
    // values that end where the text ends, or at a NUL
    "7", "-0.25", "0", "123456789012345", "false", std::string("1\0.5", 4),
    // refused
    "", " ", "[", "]", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":}", "{1: 2}", "{\"a\": 1,}", "[1]]", "[1] x",
    "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "NaN", "Infinity", "tru", "nul", "True", "1e400", "-1e400",
    "\"unterminated", "\"tab\there\"", "\"\\x41\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\ud83d\"",
    "\"\\ud83d\\u0041\"", "\"\\ude00\"", "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xE0\x80\x80\"",
    "\"\xED\xA0\x80\"", "\"\xF0\x80\x80\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"",
    "\"\xC3\"", "\"\xE2\x82\"", "\"\x80\"", "\xEF\xBB{}", std::string("\0[1]", 4), "[1]/* comment */",
    // cut off where the text ends, or at a NUL inside it
    "-0.", "1e5e", "[1", "[1,", "{\"a\"", "{\"a\":", "{\"a\":1", "\"ab\\", "\"ab\\n", "\"\\u00", "\"\\ud83d\\", "fals",
    std::string("[1,\0 2]", 7), std::string("\"a\0b\"", 5), std::string("{\"a\0\": 1}", 10),
};

TEST(SceneJson, ReadsEveryTextAsNlohmannDoes) {
    // The cases are std::string rather than char pointers because some hold a NUL. Those are built
    // with an explicit length, which keeps the bytes after the NUL: the 30 bytes of the first one
    // are "[1]", the NUL and 26 more.
    for (const std::string& text : json_cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        bl::json_document::outcome ours;
        const bl::json_document doc = bl::json_document::parse(text, bl::max_scene_nesting, ours);
        // With no callback and exceptions turned off, nlohmann returns a discarded value for bad
        // text instead of throwing, so acceptance can be compared as a plain bool.
        const auto theirs = nlohmann::ordered_json::parse(text, nullptr, false);
        ASSERT_EQ(ours.parsed, !theirs.is_discarded());
        // No case comes near the nesting limit, so a refusal here has to be about syntax and not
        // depth.
        EXPECT_FALSE(ours.too_deep_at);
        if (ours.parsed) {
            EXPECT_EQ(doc.root().dump(), theirs.dump());
        }
    }
}

TEST(SceneJson, ALongStringStopsWhereverItsFirstSpecialByteIs) {
    // Strings are scanned many bytes at a time; each kind of byte that ends a plain run is
    // put at every place of the first chunks, with more text after it.
    const std::string stops[] = {"\"", "\\n", "\\u00e9", "\x01", "\x1F", "\xC3\xA9", "\xE2\x82\xAC", "\xFF", "\x7F", " "};
    for (const std::string& stop : stops)
        for (size_t at = 0; at < 40; ++at) {
            // The stop sits at index at + 2, after the bracket and the quote. The tail has 20 to
            // 26 letters: for at = 39 it is 39 % 7 + 20 = 24. A bare quote ends the string early
            // and leaves the letters as stray text, so that stop makes the text malformed, as do
            // the two control bytes and \xFF. The other six stay valid.
            const std::string text = "[\"" + std::string(at, 'a') + stop + std::string(at % 7 + 20, 'b') + "\"]";
            SCOPED_TRACE(::testing::PrintToString(text));
            bl::json_document::outcome ours;
            const bl::json_document doc = bl::json_document::parse(text, bl::max_scene_nesting, ours);
            const auto theirs = nlohmann::ordered_json::parse(text, nullptr, false);
            ASSERT_EQ(ours.parsed, !theirs.is_discarded());
            if (ours.parsed) {
                EXPECT_EQ(doc.root().dump(), theirs.dump());
            }
        }
}

TEST(SceneJson, KeepsIntegersApartFromFloatsAndTheLastOfARepeatedKey) {
    bl::json_document::outcome parsed;
    const std::string text = "{\"n\": [3, -3, 3.0, 18446744073709551616], \"k\": 1, \"k\": \"again\"}";
    const bl::json_document doc = bl::json_document::parse(text, 4, parsed);
    ASSERT_TRUE(parsed.parsed);
    // The array is found by key and then indexed. The fourth number is 2 to the power 64, one more
    // than an unsigned 64-bit integer can hold, so it has to come back as a float. 3.0 is a float
    // too, because of how it is written and not because of its value.
    const bl::scene_json n = *doc.root().find("n");
    EXPECT_TRUE(n[0].is_number_unsigned());
    EXPECT_EQ(n[0].unsigned_integer(), 3u);
    EXPECT_TRUE(n[1].is_number_integer() && !n[1].is_number_unsigned());
    EXPECT_EQ(n[1].signed_integer(), -3);
    EXPECT_FALSE(n[2].is_number_integer());
    EXPECT_FALSE(n[3].is_number_integer());
    EXPECT_EQ(n[3].number(), 18446744073709551616.0);
    // Three members are written but two are kept: the second "k" replaces the value of the first
    // and does not add a member, so "k" stays at index 1.
    ASSERT_EQ(doc.root().size(), 2u);
    EXPECT_EQ(doc.root().member_at(1).key, "k");
    EXPECT_EQ(doc.root().member_at(1).value.string(), "again");
}

// An object of 100 members with 40 distinct keys.
std::string many_keys(const std::string& key_start, const std::string& value) {
    std::string text = "{";
    // With i % 40, keys 0 to 39 come twice and 0 to 19 a third time. Each member is followed by a
    // comma, and the last comma is then overwritten by the closing brace, so at least one member
    // must have been written.
    for (int i = 0; i < 100; ++i) text += "\"" + key_start + std::to_string(i % 40) + "\": " + value + ",";
    text.back() = '}';
    return text;
}

TEST(SceneJson, AnObjectOfManyKeysKeepsEachKeysFirstPlace) {
    // Past a few members repeated keys are found through a map; the order stays the text's.
    // Decoded keys are looked up there too while ever more decoded values are kept.
    const std::string texts[] = {many_keys("k", "1"), many_keys("\\u006b", "\"" + std::string(64, 'x') + "\\n\"")};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        bl::json_document::outcome parsed;
        const bl::json_document doc = bl::json_document::parse(text, 1, parsed);
        ASSERT_TRUE(parsed.parsed);
        EXPECT_EQ(doc.root().dump(), nlohmann::ordered_json::parse(text).dump());
        EXPECT_EQ(doc.root().size(), 40u);
    }
}

TEST(SceneJson, StopsAtTheBracketThatNestsTooDeepAsTheTextCheckDoes) {
    // With a limit of 6 the seventh open bracket is the one to report. In the second text four are
    // open before the string, whose own brackets do not count, so it is the third one after the
    // string. In the third text the stray "1 2" comes before the seventh bracket, yet the depth is
    // still what gets reported. In the last one the brackets are inside an unfinished string, so
    // neither check finds any depth to report.
    const std::string texts[] = {std::string(300, '['), "[[[[\"[[[[[[\", [[[[[[[]]]]]]]]]]]", "[[[[[ 1 2 [[[[[[[",
                                 "[\"unterminated [[[[[[[[[[[[[[[[[[[["};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        bl::json_document::outcome parsed;
        (void)bl::json_document::parse(text, 6, parsed);
        EXPECT_FALSE(parsed.parsed);
        EXPECT_EQ(parsed.too_deep_at, bl::json_nesting_over(text, 6));
    }
}

TEST(SceneJson, ACopyOwnsItsText) {
    // Held by pointer so that the text can be freed while both documents still exist.
    auto text = std::make_unique<std::string>("{\"keep\": [\"a\", {\"b\\n\": 2.5}], \"drop\": 1}");
    bl::json_document::outcome parsed;
    const bl::json_document doc = bl::json_document::parse(*text, 4, parsed);
    ASSERT_TRUE(parsed.parsed);
    const bl::json_document copy = bl::json_document::copy(*doc.root().find("keep"));
    // After this the test reads the copy and leaves the parsed document alone, since that one may
    // still refer to the freed text. The copied part holds both a plain string and a key with an
    // escape.
    text.reset();
    EXPECT_EQ(copy.root().dump(), "[\"a\",{\"b\\n\":2.5}]");
}

// ---------------------------------------------------------------- refusals

struct bad_case {
    // Serves as the fixture's file name without ".json", the scene name asked of the world, and
    // the test's name. It must therefore be made of letters, digits and underscores.
    const char* name;
    const char* line; // after "FILE: "
};

// Each line names the object's path, then the place in it, then the fault. Where no object is to
// blame the path is "/", and "-" stands for a missing place. An object inside a template has the
// template's name after its path. Adding a fixture to the folder means adding a row here, and the
// other way round.
const bad_case bad_cases[] = {
    {"syntax_error", "/: -: invalid JSON at byte 88 (line 4, column 3)"},
    {"unknown_type", "/Level/Box: components[1].type: unknown component type \"Test_Crate\""},
    {"unknown_field", "/Level/Box: Test_Sink.Speeed: unknown field"},
    {"wrong_value_type", "/Level/Box: Test_Sink.Label: expected a string, got 3"},
    {"float_for_int", "/Level/Box: Test_Sink.Count: expected a 32-bit integer, got 2.5"},
    {"int_out_of_range", "/Level/Box: Test_Sink.Counts[2]: expected a 32-bit integer, got 2147483648"},
    {"unknown_enum", "/Level/Box: Test_Sink.State: unknown Mood \"Furious\" (one of: Calm, Angry, Sleepy)"},
    {"bad_path", "/Level/Box: Test_Sink.Target: path \"/Level/Bx\" resolves to nothing"},
    // A name may hold any character, a NUL too: the line still names the field after it.
    {"bad_path_odd_name", "/Level/A\\x00B: Test_Sink.Target: path \"/Level/Bx\" resolves to nothing"},
    {"missing_component",
     "/Level/Box: Test_Sink.Probes[1]: path \"/Level\" resolves to an object without a Test_Probe component"},
    {"unknown_template", "/Level/Box: Test_Sink.Prefab: unknown template \"Revive_Playr\""},
    {"unknown_operation", "/Level/Box: Test_Sink.On_Click[1].operation: Test_Base has no operation \"Explode\""},
    {"unknown_top_level_key", "/: lights: unknown key"},
    {"template_path_outside",
     "/Player/Body (template Revive_Player): Test_Sink.Target: path \"/Probe\" resolves to nothing"},
    {"missing_name", "/Probe: children[1].name: required"},
    {"abstract_type", "/Probe: components[1].type: Test_Abstract is abstract and cannot be placed on an object"},
};

// GoogleTest finds this overload by the argument's type and uses it when it prints a parameter.
// Without it the struct would be shown as raw bytes.
void PrintTo(const bad_case& c, std::ostream* os) { *os << c.name; }

class Refused : public ::testing::TestWithParam<bad_case> {
protected:
    // The count of living probes is left alone on purpose of the checks below: they need it to
    // reach zero through destructors, not through a reset.
    void SetUp() override { Test_Probe::awakened = 0; }
    std::string path() const { return bad_dir + "/" + GetParam().name + ".json"; }
    std::string expected() const { return path() + ": " + GetParam().line; }
};

// Loads the file directly, without a world. The error text is compared whole, so a second line or
// a changed prefix fails too. The living count shows that components built before the fault was
// met were destroyed again.
TEST_P(Refused, WithItsOneErrorLine) {
    std::string error;
    EXPECT_EQ(bl::load_scene_file(registry(), path(), error), nullptr);
    EXPECT_EQ(error, expected());
    EXPECT_EQ(Test_Probe::alive, 0);
}

// Takes the same files through the world's own loading, where the failure has to arrive as a
// finished operation marked failed and as one log line, with the main scene still the only one.
TEST_P(Refused, ByTheWorldWithNothingCreated) {
    bl::world w;
    bl::scene_file_source source(registry(), bad_dir);
    w.set_scene_source(&source);
    w.load_main_scene(std::make_unique<bl::scene>("main"));
    bl::capture_log_sink log;
    // Installed after the main scene is in place, so the comparison at the end covers just what
    // the failing load writes to the log.
    bl::scoped_log_sink scope(log);

    auto op = w.load_scene_additive(GetParam().name);
    ASSERT_NE(op, nullptr);
    // The request is not expected to be complete when it returns. Two frames are run before the
    // operation's flags are read.
    w.frame(1.0f / 60);
    w.frame(1.0f / 60);
    EXPECT_TRUE(op->done);
    EXPECT_TRUE(op->failed);
    EXPECT_EQ(w.scene_count(), 1);
    EXPECT_EQ(Test_Probe::awakened, 0);
    EXPECT_EQ(Test_Probe::alive, 0);
    EXPECT_EQ(log.lines, std::vector<std::string>{expected()});
}

// Names each test after its row, as in SceneData/Refused.WithItsOneErrorLine/bad_path, so one
// fixture can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(SceneData, Refused, ::testing::ValuesIn(bad_cases),
                         [](const auto& p) { return std::string(p.param.name); });

// The two checks together pair files and rows one to one: each file's name must be in the table,
// and the counts must agree. A row without a file, or a row written twice, makes the counts
// differ.
TEST(SceneData, EveryBadFixtureIsInTheTable) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(bad_dir)) {
        const std::string stem = entry.path().stem().string();
        ++files;
        EXPECT_TRUE(std::any_of(std::begin(bad_cases), std::end(bad_cases), [&](const bad_case& c) { return stem == c.name; }))
            << stem;
    }
    EXPECT_EQ(files, std::size(bad_cases));
}

TEST(SceneData, MissingFileAndUnsafeNamesAreRefused) {
    bl::scene_file_source source(registry(), bad_dir);
    std::string error;
    EXPECT_EQ(source.build_scene("level_99", error), nullptr);
    // The source puts the folder in front of the name and ".json" after it. A file that cannot be
    // opened is reported in the same form as a fault inside one.
    EXPECT_EQ(error, bad_dir + "/level_99.json: /: -: cannot open the file");
    // The source builds a path from the name, so it refuses non-identifiers itself.
    EXPECT_EQ(source.build_scene("../good/plain", error), nullptr);
    // plain.json does exist in the good folder, so this null result comes from the name and not
    // from a missing file. No file is involved yet, which is why the line has no path in front.
    EXPECT_EQ(error, "Cannot load scene \"../good/plain\": scene names are letters, digits and '_' only");
}

// Files built to exhaust the loader: each is refused with its one line, and the program
// carries on (a stack overflow or an uncaught std::bad_alloc would end the test run).
std::string nested_children(int depth) {
    std::string text = "{\"objects\":[";
    // Each round adds 24 bytes and opens one object and one array. The start of the text is 12
    // bytes with two brackets open, so after 127 rounds 256 are open at byte 12 + 127 * 24 = 3060.
    // The next brace is the one over the limit, which is the position the error lines give,
    // counted from zero.
    for (int i = 0; i < depth; ++i) text += "{\"name\":\"a\",\"children\":[";
    text += "{\"name\":\"b\"}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// The nesting is in a field's value here, not in the object tree. The text before the first of
// these brackets is 66 bytes with five levels open. Another 251 arrays fill the limit of 256, and
// the next bracket, at byte 66 + 251 = 317, is the one refused.
std::string nested_arrays(int depth) {
    return "{\"objects\":[{\"name\":\"a\",\"components\":[{\"type\":\"Test_Sink\",\"Count\":" + std::string(depth, '[') +
           std::string(depth, ']') + "}]}]}";
}

struct outsized_case {
    const char* name;
    std::string text;      // the file, or empty for a sparse one of `sparse_size` bytes
    // Zero means that the text is the whole file. Otherwise the empty file is stretched to this
    // many bytes without writing them.
    std::uintmax_t sparse_size;
    std::string line_end;  // after "FILE: "
};

std::vector<outsized_case> outsized_cases() {
    // The long name has 10 << 20 letters. An error line shows the first 300 characters of the
    // path, here the slash and 299 letters, followed by an ellipsis.
    const std::string cut_path = "/" + std::string(299, 'n') + "…";
    // 64 << 20 is 67108864, so the smaller sparse file is one byte over the limit. In the last
    // rows the JSON escapes decode to control characters, which must be printed as escapes again:
    // a newline as \n, the escape character as \x1b, and U+009B as its two UTF-8 bytes \xc2\x9b.
    return {
        {"deep_children", nested_children(10000), 0, "/: -: nested deeper than 256 arrays and objects (at byte 3060)"},
        {"deep_arrays", nested_arrays(200000), 0, "/: -: nested deeper than 256 arrays and objects (at byte 317)"},
        {"just_over_64_mb", "", (std::uintmax_t{64} << 20) + 1, "/: -: the file has 67108865 bytes, more than the 64 MB a scene file may have"},
        {"a_terabyte", "", std::uintmax_t{1} << 40, "/: -: the file has 1099511627776 bytes, more than the 64 MB a scene file may have"},
        {"control_characters",
         "{\"objects\":[{\"name\":\"a\",\"components\":[{\"type\":\"T\\n\\u001b[31mred\"}]}]}", 0,
         "/a: components[0].type: unknown component type \"T\\n\\x1b[31mred\""},
        {"long_name", "{\"objects\":[{\"name\":\"" + std::string(10 << 20, 'n') + "\",\"bad\":1}]}", 0,
         cut_path + ": bad: unknown key"},
        {"c1_control", "{\"objects\":[{\"name\":\"a\",\"\\u009b2J\":1}]}", 0, "/a: \\xc2\\x9b2J: unknown key"},
    };
}

TEST(SceneData, OutsizedAndHostileFilesAreRefusedWithOnePrintableLine) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("brightlane-outsized-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const outsized_case& c : outsized_cases()) {
        const std::string file = (dir / (std::string(c.name) + ".json")).string();
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before the file is resized or loaded.
        std::ofstream(file, std::ios::binary) << c.text;
        // Growing a file this way makes the new part read as zeros. On file systems with sparse
        // files it takes almost no disk space, which is what makes the terabyte case workable. The
        // size alone must lead to the refusal.
        if (c.sparse_size) fs::resize_file(file, c.sparse_size);
        std::string error;
        EXPECT_EQ(bl::load_scene_file(registry(), file, error), nullptr) << c.name;
        EXPECT_EQ(error, file + ": " + c.line_end) << c.name;
        fs::remove(file);
    }
    fs::remove_all(dir);
}

// Running out of memory while loading is the file's refusal, not an abort. The child process
// is given little address space (the sanitizers need a huge one, so not under them) and a file
// of millions of tiny objects.
TEST(SceneData, RunningOutOfMemoryWhileLoadingIsTheFilesOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#else
    std::string text = "{\"objects\":[";
    // Each object takes 13 bytes with its comma, so the text is about 52 MB. That is below the 64
    // MB allowed for a scene file, and leaves memory as the thing that runs out.
    for (int i = 0; i < 4'000'000; ++i) text += "{\"name\":\"a\"},";
    text += "{\"name\":\"a\"}]}";
    // The text is built before the fork, so the child starts with it in memory, and the limit set
    // in the child does not touch the test program itself.
    const pid_t pid = fork();
    if (pid == 0) {
        // 512 << 20 is 536870912 bytes, used as both the soft and the hard limit. It covers the
        // whole address space of the child, including what it inherited from the parent.
        const rlimit limit{512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &limit);
        std::string error;
        const bool refused = !bl::load_scene_text(registry(), "many.json", text, error);
        // Leaves at once, without static destructors or exit handlers, so the child does not carry
        // on as a second copy of the test program. Its result reaches the parent only through the
        // status: 0 for exactly the expected refusal, 1 for anything else.
        _exit(refused && error == "many.json: /: -: out of memory while loading the file" ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // False when a signal ended the child, as abort would. The exit status below has a meaning
    // only if this holds.
    ASSERT_TRUE(WIFEXITED(status)) << "the loader aborted";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(SceneData, ANameRegisteredTwiceKeepsTheLaterTypeAndSaysSo) {
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    // A registry of its own, because the clash of names must not reach the one that the other
    // tests share.
    bl::type_registry r;
    r.add<Test_Base>("Part").field("Base_Value", &Test_Base::Base_Value);
    r.add<Test_Probe>("Part");
    EXPECT_EQ(log.lines.size(), 1u);
    const bl::component_type* part = r.find_type("Part");
    ASSERT_NE(part, nullptr);
    // The earlier type is gone from both lookups, by name and by C++ type. Its field must not
    // linger under the shared name either, or Base_Value would be written into an object of the
    // wrong class.
    EXPECT_EQ(r.find_type(typeid(Test_Base)), nullptr);
    EXPECT_EQ(r.find_type(typeid(Test_Probe)), part);
    EXPECT_EQ(part->find_field("Base_Value"), nullptr);
}

// ---------------------------------------------------------------- read as it comes

// What the test types hold, for outlines of scenes; a template field shows one fresh copy of
// its template (whose own template fields show no further).
std::string test_fields(const bl::component& c, bool with_copies = true) {
    // Goes by the component's actual class: a probe first, then a sink. Any other component gives
    // an empty text, and sink fields that are not written out below, such as Speeds or Sizes, are
    // not compared by the outlines.
    if (const auto* probe = dynamic_cast<const Test_Probe*>(&c)) return "Value=" + std::to_string(probe->Value);
    const auto* sink = dynamic_cast<const Test_Sink*>(&c);
    if (!sink) return {};
    // Pointers are written as paths because two loads of one text put their objects at different
    // addresses. With paths the outlines can be compared as strings.
    const auto path_of = [](const game_object* o) { return o ? o->path() : std::string("none"); };
    std::string out = "Count=" + std::to_string(sink->Count) + " Label=" + sink->Label +
                      " State=" + std::to_string(static_cast<int>(sink->State)) + " Target=" + path_of(sink->Target) +
                      " Probe=" + path_of(sink->Probe ? &sink->Probe->object() : nullptr) +
                      " On_Click=" + std::to_string(sink->On_Click.size());
    for (const std::string& label : sink->Labels) out += " Labels:" + label;
    for (const game_object* target : sink->Targets) out += " Targets:" + path_of(target);
    // The flag ends the recursion. A template may name itself, as Revive_Player does in the cases
    // below, and building a copy for each copy's own template field would go on without end.
    if (sink->Prefab && with_copies) {
        out += " Prefab:\n";
        // The built copy belongs to a temporary that lives until this whole call has finished, so
        // the outline can walk it, and it is destroyed right after.
        test_support::outline_object(*sink->Prefab->build(), "", [](const bl::component& inner) {
            return test_fields(inner, false);
        }, out);
    }
    return out;
}

std::string outline(const bl::scene& s) {
    // Wrapped in a lambda because a default argument is not part of a function's type: passed
    // directly, the function would still ask for its second parameter.
    return test_support::scene_outline(s, [](const bl::component& c) { return test_fields(c); });
}

// Objects nested `depth` levels under the first root, the innermost holding a sink whose
// `field` is `value`: with `depth` 125, "Counts": [1] reaches the nesting limit exactly.
std::string nested_sink(int depth, const std::string& field, const std::string& value) {
    std::string text = "{\"objects\":[";
    for (int i = 0; i < depth; ++i) text += "{\"name\":\"a\",\"children\":[";
    // Two levels are open at the start and each round adds two, so depth 125 gives 252. The object
    // b, its component list and the sink bring that to 255. A flat list as the value is level 256,
    // the last one allowed, and [[1, 2]] reaches 257.
    text += "{\"name\":\"b\",\"components\":[{\"type\":\"Test_Sink\",\"" + field + "\":" + value + "}]}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

struct reading_case {
    const char* name;
    std::string text;
    bool as_it_comes; // read object by object, without the whole document
};

std::vector<reading_case> reading_cases() {
    const std::string level =
        R"({"name": "Level", "children": [{"name": "Box", "components": [{"type": "Test_Sink",
            "Target": "/Le\u0076el/Holder/Pr\\obe", "Labels": ["crate\n", "\u00e9"]}]},
          {"name": "Holder", "children": [{"name": "Pr\\obe", "components": [{"type": "Test_Probe", "Value": 5}]}]}]})";
    // Its references lead back into Level and its Prefab needs the template, so it loads only
    // together with both. By itself it serves as the bad_path case.
    const std::string buttons = R"({"name": "Buttons", "tag": "B\u0075ttons", "components": [{"type": "Test_Sink",
            "Label": "more\tescapes\\here", "Target": "\/Level", "Probe": "/Level/Holder/Pr\\obe",
            "Prefab": "Revive_Player", "Labels": ["\ud83d\ude00"]}]})";
    // Paths in a template start at the template's own root, here /Player. The sink also names the
    // template it is part of.
    const std::string templates = R"({"Revive_Player": {"name": "Player", "components": [{"type": "Test_Sink",
            "Target": "/Player/H\u0061t", "Prefab": "Revive_Player"}], "children": [{"name": "Hat"}]}})";
    const std::string objects = "[" + level + ", " + buttons + "]";
    // The first row is also taken by itself, through front(), in the test on escaped references,
    // so a new row must not be put before it.
    return {
        {"templates_then_objects", "{\"templates\": " + templates + ", \"objects\": " + objects + "}", true},
        {"objects_alone", "{\"objects\": [" + level + "]}", true},
        {"templates_alone", "{\"templates\": " + templates + "}", true},
        {"nothing", " {\n} ", true},
        {"no_objects", "{\"objects\": []}", true},
        {"byte_order_mark_and_nul", "\xEF\xBB\xBF{\"objects\": [" + level + "]}\n" + std::string(1, '\0') + "junk", true},
        {"escaped_top_level_key", "{\"obj\\u0065cts\": [" + level + "]}", true},
        {"a_key_twice_in_an_object", R"({"objects": [{"name": "A", "name": "B", "tag": "x", "tag": "y"}]})", true},
        {"nested_to_the_limit", nested_sink(125, "Counts", "[1]"), true},
        // left to the whole document
        {"nested_past_the_limit", nested_sink(125, "Sizes", "[[1, 2]]"), false},
        {"objects_before_templates", "{\"objects\": " + objects + ", \"templates\": " + templates + "}", false},
        {"objects_twice", "{\"objects\": [" + level + "], \"objects\": [" + buttons + "]}", false},
        {"templates_twice", "{\"templates\": {}, \"templates\": " + templates + ", \"objects\": " + objects + "}", false},
        {"unknown_key", "{\"objects\": [" + level + "], \"lights\": 1}", false},
        {"bad_object", "{\"objects\": [" + level + ", {\"name\": \"X\", \"Bad\": 1}]}", false},
        {"syntax_error_after_a_bad_object", "{\"objects\": [{\"name\": \"X\", \"Bad\": 1}, " + level + ", {]}", false},
        {"bad_path", "{\"objects\": [" + buttons + "]}", false},
        {"objects_not_an_array", "{\"objects\": {\"name\": \"A\"}}", false},
        {"text_after_the_file", "{\"objects\": [" + level + "]} x", false},
        {"an_array", "[" + level + "]", false},
        {"unterminated", "{\"objects\": [" + level, false},
    };
}

// Runs each text through three entry points: the whole-document reader, the object-by-object
// reader, and the usual call. The usual call has to agree with the whole document in each case,
// whichever way it read the text.
TEST(SceneReading, AsItComesGivesWhatTheWholeDocumentGives) {
    for (const reading_case& c : reading_cases()) {
        SCOPED_TRACE(c.name);
        std::string whole_error, error;
        const auto whole = bl::load_whole_scene_text(registry(), "case.json", c.text, whole_error);
        // Null here does not say that the file is bad, and there is no error to collect. It means
        // that this reader leaves the text to the whole document, which then decides.
        const auto as_it_comes = bl::load_usual_scene_text(registry(), "case.json", c.text);
        const auto loaded = bl::load_scene_text(registry(), "case.json", c.text, error);
        // Also checks that texts meant for the quick way really take it. If they quietly went the
        // long way, the results would be the same and the other checks would not notice.
        EXPECT_EQ(as_it_comes != nullptr, c.as_it_comes);
        ASSERT_EQ(loaded != nullptr, whole != nullptr) << whole_error << error;
        if (whole) {
            EXPECT_EQ(outline(*loaded), outline(*whole));
            if (as_it_comes) {
                EXPECT_EQ(outline(*as_it_comes), outline(*whole));
            }
        } else {
            // The line for a refused file must be word for word the whole document's, though the
            // faster reader may have met another fault first.
            EXPECT_EQ(error, whole_error);
        }
    }
}

TEST(SceneReading, ReferencesWrittenWithEscapesResolveAcrossObjects) {
    // The escaped path of the first object waits for resolving while later objects are read
    // into the same document.
    const reading_case c = reading_cases().front();
    const auto s = bl::load_usual_scene_text(registry(), "case.json", c.text);
    ASSERT_NE(s, nullptr);
    const auto* box = s->find_path("/Level/Box")->get_component<Test_Sink>();
    const auto* buttons = s->find_path("/Buttons")->get_component<Test_Sink>();
    game_object* probe = s->find_path("/Level/Holder/Pr\\obe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(box->Target, probe);
    EXPECT_EQ(box->Labels, (std::vector<std::string>{"crate\n", "\xC3\xA9"}));
    // In JSON \/ is simply a slash, so this is the path /Level.
    EXPECT_EQ(buttons->Target, s->root(0));
    EXPECT_EQ(buttons->Probe, probe->get_component<Test_Probe>());
    EXPECT_EQ(s->root(1)->tag, "Buttons");
}

TEST(SceneReading, ASyntaxErrorFurtherOnWinsOverAnEarlierFault) {
    // Counting from zero, the bracket that cannot follow the open brace is at byte 54. Columns
    // count from one, which gives 55 on this single line. The unknown key "Bad" comes earlier in
    // the text but is not what gets reported.
    const std::string text = "{\"objects\": [{\"name\": \"X\", \"Bad\": 1}, {\"name\": \"Y\"}, {]}";
    std::string error;
    EXPECT_EQ(bl::load_scene_text(registry(), "case.json", text, error), nullptr);
    EXPECT_EQ(error, "case.json: /: -: invalid JSON at byte 54 (line 1, column 55)");
}

// ---------------------------------------------------------------- good files

class SceneFile : public ::testing::Test {
protected:
    // Loads the file afresh for each test, so a test may run callbacks or change objects without
    // affecting the next. A failed ASSERT here keeps the test body from running with null
    // pointers.
    void SetUp() override {
        Test_Probe::awakened = 0;
        std::string error;
        s = bl::load_scene_file(registry(), good_dir + "/all_fields.json", error);
        ASSERT_NE(s, nullptr) << error;
        box = s->find_path("/Level/Box")->get_component<Test_Sink>();
        probe_object = s->find_path("/Level/Holder/Probe");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(probe_object, nullptr);
    }
    // Owns the whole tree. The two pointers below lead into it and are good for as long as this
    // scene is.
    std::unique_ptr<bl::scene> s;
    Test_Sink* box = nullptr;
    game_object* probe_object = nullptr;
};

TEST_F(SceneFile, EveryFieldKindRoundTrips) {
    // The smallest 32-bit integer, -2147483648. It is written as a subtraction because 2147483648
    // by itself does not fit an int.
    EXPECT_EQ(box->Count, -2147483647 - 1);
    EXPECT_EQ(box->Speed, 3.0f); // an integer is a fine float
    EXPECT_FALSE(box->Enabled);
    EXPECT_EQ(box->Label, "crate");
    EXPECT_EQ(box->Size, (bl::vec2{0.5f, 4}));
    EXPECT_EQ(box->Offset, (bl::vec3{1.5f, -2, 0.25f}));
    EXPECT_EQ(box->State, Mood::Angry);
    EXPECT_EQ(box->Counts, (std::vector<std::int32_t>{1, 2147483647}));
    EXPECT_EQ(box->Speeds, (std::vector<float>{0.5f, 2}));
    EXPECT_EQ(box->Flags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(box->Labels, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(box->Sizes, (std::vector<bl::vec2>{{1, 2}}));
    EXPECT_EQ(box->Points, (std::vector<bl::vec3>{{0, 0, 1}, {0, 0, 2}}));
    EXPECT_EQ(box->Moods, (std::vector<Mood>{Mood::Sleepy, Mood::Calm}));
}

TEST_F(SceneFile, FieldsNotGivenKeepTheirConstructorValues) {
    const auto* d = s->find_path("/Level/Defaults")->get_component<Test_Sink>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Count, 7);
    EXPECT_EQ(d->Label, "unset");
    EXPECT_EQ(d->Offset, (bl::vec3{9, 9, 9}));
    EXPECT_EQ(d->State, Mood::Sleepy);
    EXPECT_EQ(d->Counts, std::vector<std::int32_t>{42});
    EXPECT_EQ(d->Target, nullptr);
}

TEST_F(SceneFile, ObjectsKeepNameTagActiveTransformAndOrder) {
    // The scene takes its name from the file, without the folder or ".json".
    EXPECT_EQ(s->name(), "all_fields");
    ASSERT_EQ(s->root_count(), 2);
    const game_object* level = s->root(0);
    EXPECT_EQ(level->tag, "Level_Root");
    EXPECT_EQ(level->local_position(), (bl::vec3{1, 2, 3}));
    EXPECT_EQ(level->local_euler(), (bl::vec3{0, 90, 0}));
    EXPECT_EQ(level->local_scale(), (bl::vec3{2, 2, 2}));
    ASSERT_EQ(level->child_count(), 3);
    EXPECT_EQ(level->child(0)->name, "Box");
    EXPECT_EQ(level->child(2)->name, "Holder");
    EXPECT_TRUE(level->active_self());
    // An inactive object is still found by its path, which is how the fixture got this pointer.
    EXPECT_FALSE(probe_object->active_self());
    // This is the object's own scale. The parent's scale of 2 must not be multiplied into it while
    // loading.
    EXPECT_EQ(s->find_path("/Level/Box")->local_scale(), (bl::vec3{1, 1, 1}));
}

TEST_F(SceneFile, ReferencesResolveToObjectsAndTheirComponents) {
    auto* probe = probe_object->get_component<Test_Probe>();
    EXPECT_EQ(box->Target, probe_object);
    EXPECT_EQ(box->Probe, probe);
    EXPECT_EQ(probe->Value, 5);
    EXPECT_EQ(box->Targets, (std::vector<game_object*>{s->root(0), s->find_path("/Level/Holder")}));
    // One path may be given twice in a list. Each entry is resolved by itself, and repeats are
    // kept.
    EXPECT_EQ(box->Probes, (std::vector<Test_Probe*>{probe, probe}));
}

TEST_F(SceneFile, EventListsInvokeRegisteredOperations) {
    auto* base = s->find_path("/Buttons/Base")->get_component<Test_Base>();
    auto* derived = s->find_path("/Buttons/Derived")->get_component<Test_Derived>();
    ASSERT_EQ(box->On_Click.size(), 3u);
    // Equal to the callback code would bind, so listener lists can remove it.
    EXPECT_EQ(box->On_Click[0], bl::callback::bind<&Test_Base::Hit>(base));
    // Each callback runs once and adds one to one counter, so the three counts below account for
    // all three entries: Hit on the base object, and Hit and Shout on the derived one.
    for (const bl::callback& cb : box->On_Click) cb();
    EXPECT_EQ(base->hits, 1);
    EXPECT_EQ(derived->hits, 1); // an operation inherited from the base type
    EXPECT_EQ(derived->shouts, 1);
}

TEST_F(SceneFile, DerivedTypesInheritTheirBaseFields) {
    auto* base = s->find_path("/Buttons/Base")->get_component<Test_Base>();
    auto* derived = s->find_path("/Buttons/Derived")->get_component<Test_Derived>();
    EXPECT_EQ(base->Base_Value, 1);
    // Base_Value is registered for Test_Base alone. It is found here because the registration of
    // Test_Derived names that type as its base.
    EXPECT_EQ(derived->Base_Value, 2);
    EXPECT_EQ(derived->Extra, "more");
}

TEST_F(SceneFile, TemplatesBuildFreshCopiesWiredInsideThemselves) {
    ASSERT_NE(box->Prefab, nullptr);
    auto a = box->Prefab->build();
    // Both copies exist before either is checked, so a pointer leading from one into the other
    // would show up as a wrong target.
    auto b = box->Prefab->build();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->name, "Player");
    EXPECT_EQ(a->tag, "Player");
    for (const auto& copy : {a.get(), b.get()}) {
        game_object* body = copy->find_child("Body");
        game_object* hat = body->find_child("Hat");
        const auto* sink = body->get_component<Test_Sink>();
        EXPECT_EQ(sink->Target, hat);
        EXPECT_EQ(sink->Probe, hat->get_component<Test_Probe>());
        ASSERT_EQ(sink->On_Click.size(), 1u);
        sink->On_Click[0]();
        // The callback on Body reaches the component on the root of the same copy. If it were
        // bound to the other copy or to something shared, one of the two counts would not be 1.
        EXPECT_EQ(copy->get_component<Test_Base>()->hits, 1);
        // Template fields inside templates name templates of the same file.
        ASSERT_NE(sink->Prefab, nullptr);
        // Follows the template's own template field, builds that one, and finds that it names the
        // first template again. Copies get fresh objects, but template pointers go on naming the
        // same templates.
        EXPECT_EQ(sink->Prefab->build()->get_component<Test_Sink>()->Prefab, box->Prefab);
    }
    EXPECT_EQ(Test_Probe::awakened, 0); // copies are detached until instantiated
}

TEST(SceneData, WorldLoadsAFileAndInstantiatesItsTemplate) {
    Test_Probe::awakened = 0;
    bl::world w;
    bl::scene_file_source source(registry(), good_dir);
    // The world is given the source's address before any scene is asked for by name, since this is
    // where it turns the name into a scene.
    w.set_scene_source(&source);
    w.load_main_scene(std::make_unique<bl::scene>("main"));
    auto op = w.load_scene_additive("all_fields");
    w.frame(1.0f / 60);
    w.frame(1.0f / 60);
    ASSERT_TRUE(op->done);
    ASSERT_FALSE(op->failed);
    ASSERT_EQ(w.scene_count(), 2);
    // The main scene is at index 0, and the one added to it at index 1.
    bl::scene& level = *w.scene_at(1);
    EXPECT_EQ(Test_Probe::awakened, 0); // its only probe starts inactive

    auto* box = level.find_path("/Level/Box")->get_component<Test_Sink>();
    game_object* player = w.instantiate(*box->Prefab, *level.root(1), {0, 0, 5});
    // No frame runs between the call and this check, so awake has been called by the time
    // instantiate returns. The probe on the template's Hat is the one counted.
    EXPECT_EQ(Test_Probe::awakened, 1);
    EXPECT_EQ(player->parent(), level.root(1));
    EXPECT_EQ(player->world_position(), (bl::vec3{0, 0, 5}));
}

// ---------------------------------------------------------------- looking names up

TEST(NameMatch, SameTextComparesEveryByteAtEveryLength) {
    for (size_t size = 0; size <= 20; ++size) {
        const std::string a(size, 'x');
        // The second string has its own buffer, so the comparison has to look at the bytes and
        // cannot succeed on equal addresses.
        EXPECT_TRUE(bl::same_text(a, std::string(size, 'x'))) << size;
        EXPECT_FALSE(bl::same_text(a, std::string(size + 1, 'x'))) << size;
        // Puts a single different byte at each place in turn. For size 20 that is 20 pairs, which
        // covers the first and last bytes as well as the places where a comparison done in chunks
        // would change from one chunk to the next.
        for (size_t at = 0; at < size; ++at) {
            std::string b = a;
            b[at] = 'y';
            EXPECT_FALSE(bl::same_text(a, b)) << size << " " << at;
        }
    }
}

// Types and fields whose names share their length and both end bytes, more types than a
// reader keeps at hand, named in turns: each name finds its own.
class Numbered_Base : public bl::component {
public:
    // Tells which of the numbered types an object was really built as. The field values alone
    // could be right even if the type were wrong.
    virtual int number() const = 0;
    int Value = 0;
    int Vague = 0; // "Value" and "Vague": five bytes from 'V' to 'e'
};
template <int N> class Numbered : public Numbered_Base {
public:
    int number() const override { return N; }
};

// Names keep the same length as long as 10 + n has two digits, which allows at most 90 types. With
// more, some names would differ in length and be told apart too easily.
constexpr int numbered_types = 24;
std::string numbered_name(int n) { return "T_" + std::to_string(10 + n) + "_1"; } // T_10_1 ... T_33_1

template <int... N> void add_numbered(bl::type_registry& r, std::integer_sequence<int, N...>) {
    (r.add<Numbered<N>>(numbered_name(N)).field("Value", &Numbered<N>::Value).field("Vague", &Numbered<N>::Vague),
     ...);
}

std::unique_ptr<bl::scene> load_numbered(const bl::type_registry& r, int rounds, const std::string& extra,
                                         std::string& error) {
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    // The values differ for each component: type 5 in round 2 has Vague 205 and Value -205. The
    // opposite signs show at once if two fields of like shape are mixed up.
    for (int round = 0; round < rounds; ++round)
        for (int n = 0; n < numbered_types; ++n)
            components.push_back({{"type", numbered_name(n)}, {"Vague", n + 100 * round}, {"Value", -n - 100 * round}});
    std::string text = nlohmann::ordered_json{{"objects", {{{"name", "All"}, {"components", components}}}}}.dump();
    // The text ends in ]}]}, which closes the component list, the object, the object list and the
    // file. The extra text goes just before that, so it continues the component list. Text that
    // starts with a bracket closes that list and can add keys to the object, but must leave
    // another array open for the bracket that follows.
    text.insert(text.rfind("]}]}"), extra);
    return bl::load_scene_text(r, "numbered.json", text, error);
}

TEST(SceneData, NamesSharingTheirLengthAndEndsFindEachTheirOwn) {
    bl::type_registry r;
    add_numbered(r, std::make_integer_sequence<int, numbered_types>());
    std::string error;
    auto s = load_numbered(r, 3, "", error);
    ASSERT_NE(s, nullptr) << error;
    int at = 0;
    for (const bl::component& c : s->root(0)->components()) {
        const auto& numbered = dynamic_cast<const Numbered_Base&>(c);
        // Turns the position back into type and round. At position 53 that is 53 % 24 = 5 and 53 /
        // 24 = 2, hence Vague 205.
        const int n = at % numbered_types, round = at / numbered_types;
        EXPECT_EQ(numbered.number(), n) << at;
        EXPECT_EQ(numbered.Vague, n + 100 * round) << at;
        EXPECT_EQ(numbered.Value, -n - 100 * round) << at;
        ++at;
    }
    // Makes sure that the loop saw all 72 components. This is also why the first extra component
    // below is reported as components[72].
    EXPECT_EQ(at, 3 * numbered_types);

    // The same lookups still refuse what is not there, by the same line as ever.
    const std::pair<std::string, std::string> refused[] = {
        {R"(,{"type":"T_10_2"})", "components[72].type: unknown component type \"T_10_2\""},
        {R"(,{"type":"T_10_1","Vaeue":1})", "T_10_1.Vaeue: unknown field"},
        {R"(,{"type":"T_10_1","Valu":1})", "T_10_1.Valu: unknown field"},
        {R"(,{"type":"T_10_1","Vague":1,"Vaeue":1})", "T_10_1.Vaeue: unknown field"},
        // An object's key that differs from a known one ("position") only in the middle.
        {R"(],"posXtion":[0,0,0],"children":[)", "posXtion: unknown key"},
    };
    for (const auto& [extra, line] : refused) {
        // Each extra comes after three full rounds of names that do exist, so a lookup that
        // settles for a remembered name of the same shape would accept it by mistake.
        EXPECT_EQ(load_numbered(r, 3, extra, error), nullptr);
        EXPECT_EQ(error, "numbered.json: /All: " + line);
    }

    // A component that gives its type's fields in another order than the ones before it, or
    // its type last, still has each field read into its own member.
    s = load_numbered(r, 1, R"(,{"type":"T_10_1","Value":7,"Vague":8},{"Vague":9,"Value":10,"type":"T_10_1"})",
                      error);
    ASSERT_NE(s, nullptr) << error;
    std::vector<const Numbered_Base*> read;
    for (const bl::component& c : s->root(0)->components()) read.push_back(dynamic_cast<const Numbered_Base*>(&c));
    ASSERT_EQ(read.size(), numbered_types + 2u);
    // The 24 regular components come first, so the two added ones are at indexes 24 and 25.
    const Numbered_Base& swapped = *read[numbered_types];
    const Numbered_Base& type_last = *read[numbered_types + 1];
    EXPECT_EQ(std::pair(swapped.Value, swapped.Vague), std::pair(7, 8));
    EXPECT_EQ(std::pair(type_last.Value, type_last.Vague), std::pair(10, 9));
}

// References that share their first steps with the one before, or only the first bytes of
// a step, each lead to their own object, in a narrow list and in a wide (indexed) one.
TEST(SceneData, ReferencesSharingTheirFirstStepsLeadEachToTheirOwnObject) {
    // Forty different names and one repeated one make 41 children, with the second Item_3 at index
    // 40.
    nlohmann::ordered_json wide = nlohmann::ordered_json::array();
    for (int i = 0; i < 40; ++i) wide.push_back({{"name", "Item_" + std::to_string(i)}});
    // A second Item_3 in the indexed list: a path through that name leads to the first.
    wide.push_back({{"name", "Item_3"}, {"components", {{{"type", "Test_Sink"}, {"Target", "/Wide/Item_3"}}}}});
    const nlohmann::ordered_json part = {{"name", "Part"}};
    const nlohmann::ordered_json narrow = {
        {{"name", "Door_1"}, {"children", {part}}},
        {{"name", "Door_12"}, {"children", {part}}},
        {{"name", "Door_1"}, {"children", {{{"name", "Other"}}}}}, // unreachable: the first Door_1 wins
    };
    // The order is part of the test. Neighbours share whole steps, or only the start of a name, as
    // Door_1 and Door_12 do, so steps kept from the path before must be compared as whole names.
    const std::vector<std::string> paths = {
        "/L/Door_1", "/L/Door_12", "/L/Door_1/Part", "/L/Door_12/Part", "/L/Door_12/Part", "/L/Door_1",
        "/L", "/Wide/Item_3", "/Wide/Item_33", "/Wide/Item_3", "/Wide", "/L/Door_12",
    };
    const nlohmann::ordered_json file = {
        {"objects",
         {{{"name", "L"}, {"children", narrow}},
          {{"name", "Wide"}, {"children", wide}},
          {{"name", "Sink"}, {"components", {{{"type", "Test_Sink"}, {"Targets", paths}}}}}}}};
    std::string error;
    auto s = bl::load_scene_text(registry(), "paths.json", file.dump(), error);
    ASSERT_NE(s, nullptr) << error;
    const auto* sink = s->find_path("/Sink")->get_component<Test_Sink>();
    ASSERT_EQ(sink->Targets.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        ASSERT_NE(sink->Targets[i], nullptr);
        // Shows that the object has the right path, but objects with the same name have the same
        // path too. The two checks after the loop settle which of them was reached.
        EXPECT_EQ(sink->Targets[i]->path(), paths[i]);
    }
    EXPECT_EQ(s->find_path("/L")->child(0), sink->Targets[0]);
    EXPECT_EQ(s->find_path("/Wide")->child(40)->get_component<Test_Sink>()->Target, s->find_path("/Wide")->child(3));

    // A path that leads nowhere past steps shared with the one before is still refused.
    for (const std::string missing : {"/L/Door_1/Other", "/Wide/Item_3/Part", "/L/Door_12/Part/Part"}) {
        nlohmann::ordered_json bad = file;
        // Objects[2] is the Sink. The bad path goes after the 12 good ones, so the error line
        // names Targets[12]. A fresh copy of the file is used each time, so one fault is present
        // at once.
        bad["objects"][2]["components"][0]["Targets"].push_back(missing);
        EXPECT_EQ(bl::load_scene_text(registry(), "paths.json", bad.dump(), error), nullptr);
        EXPECT_EQ(error, "paths.json: /Sink: Test_Sink.Targets[" + std::to_string(paths.size()) + "]: path \"" +
                             missing + "\" resolves to nothing");
    }
}

// References are bound as soon as the object they lead into is read, when its path is sure
// to name it; they bind to what they would bind to at the end of the file, and a file with
// faults is refused with the line it always was.
TEST(SceneData, ReferencesLeadToTheFirstObjectOfEachNameHoweverSoonTheyBind) {
    // Deliberately cut off inside the target's quotes: whoever uses it adds the path, the closing
    // quote and the brace.
    const std::string sink = R"({"type":"Test_Sink","Target":")";
    const std::string file = R"({"objects":[
        {"name":"A","children":[{"name":"X"},{"name":"X","components":[)" + sink + R"(/A/X"}]}]},
        {"name":"A","components":[)" + sink + R"(/A/X"}],"children":[{"name":"X"}]},
        {"name":"B","children":[{"name":"Y","components":[)" + sink + R"(/B/Y"}]}]}]})";
    std::string error;
    auto s = bl::load_scene_text(registry(), "first.json", file, error);
    ASSERT_NE(s, nullptr) << error;
    // The object that three of the same-named X's are compared against. The second A has an X of
    // its own, yet its reference must lead here.
    game_object* first_x = s->root(0)->child(0);
    EXPECT_EQ(s->root(0)->child(1)->get_component<Test_Sink>()->Target, first_x); // its own name leads to the first
    EXPECT_EQ(s->root(1)->get_component<Test_Sink>()->Target, first_x);          // and so does the second A's
    EXPECT_EQ(s->root(2)->child(0)->get_component<Test_Sink>()->Target, s->root(2)->child(0));

    // The same in a list too long to scan: the 41st child has the 4th one's name.
    nlohmann::ordered_json wide = nlohmann::ordered_json::array();
    // Gives the list 41 children, so the name is looked up the way long lists are. The expected
    // object is child 3, not child 40, which holds the reference.
    for (int i = 0; i < 40; ++i) wide.push_back({{"name", "Item_" + std::to_string(i)}});
    wide.push_back({{"name", "Item_3"}, {"components", {{{"type", "Test_Sink"}, {"Target", "/W/Item_3"}}}}});
    const nlohmann::ordered_json long_list = {{"objects", {{{"name", "W"}, {"children", wide}}}}};
    s = bl::load_scene_text(registry(), "first.json", long_list.dump(), error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->root(0)->child(40)->get_component<Test_Sink>()->Target, s->root(0)->child(3));
}

TEST(SceneData, AFileWithSeveralFaultsIsRefusedForTheFirstAsEver) {
    const std::string sink = R"({"type":"Test_Sink","Target":")";
    const std::pair<std::string, std::string> cases[] = {
        // a reference that leads nowhere inside a finished object, then a field that is not
        {R"({"name":"A","components":[)" + sink + R"(/A/Nope"}]},{"name":"B","components":[{"type":"Test_Sink","Nope":1}]})",
         "/B: Test_Sink.Nope: unknown field"},
        // one that waits for the end of the file, then one found wanting at once
        {R"({"name":"A","components":[)" + sink + R"(/B/Nope"}]},{"name":"B","components":[)" + sink + R"(/B/Gone"}]})",
         "/A: Test_Sink.Target: path \"/B/Nope\" resolves to nothing"},
        // inside the second object of a name, what only the second has
        {R"({"name":"A"},{"name":"A","children":[{"name":"Z","components":[)" + sink + R"(/A/Z"}]}]})",
         "/A/Z: Test_Sink.Target: path \"/A/Z\" resolves to nothing"},
    };
    // Each case gives just the contents of the object list. The first shows that an unknown field
    // wins over an earlier reference that leads nowhere, the second that the earlier of two such
    // references is the one named.
    for (const auto& [objects, line] : cases) {
        std::string error;
        EXPECT_EQ(bl::load_scene_text(registry(), "faults.json", R"({"objects":[)" + objects + "]}", error), nullptr);
        EXPECT_EQ(error, "faults.json: " + line);
    }
}

// ---------------------------------------------------------------- brightlane-check

struct run_result {
    // Stays -1 if the program could not be started or did not end by itself. The tests expect 0
    // for files that pass, 1 for refused files and 2 for options it does not know.
    int status = -1;
    std::vector<std::string> lines; // stderr
};

run_result run_check(const std::string& args) {
    // The order of the redirections matters: stderr is first pointed at the pipe, and then stdout
    // is thrown away. The other way round both would be lost. The arguments go through the shell
    // as they are, so callers must quote their paths.
    const std::string command =
        "\"" + std::string(BRIGHTLANE_BINARY_DIR) + "/brightlane-check\" " + args + " 2>&1 >/dev/null";
    run_result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::string line;
    // An int is used because it can hold EOF beside all byte values. A line is stored when its
    // newline arrives, so text after the last newline is dropped.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        r.lines.push_back(line);
        line.clear();
    }
    // Reading has reached the end of the output by now. This waits for the program and returns a
    // wait status, from which the exit code still has to be taken.
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(SceneCheckTool, RefusesEachBadFileWithOneLine) {
    const run_result r = run_check("\"" + bad_dir + "\"");
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.lines.size(), std::size(bad_cases));
    for (size_t i = 0; i < r.lines.size(); ++i) {
        // Sorted by file name, each line starts with its file.
        const std::string file = r.lines[i].substr(0, r.lines[i].find(".json: ") + 5);
        EXPECT_EQ(file.rfind(bad_dir + "/", 0), 0u) << r.lines[i];
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << r.lines[i];
        if (i > 0) {
            // Strictly less, so the lines are sorted and no two are the same.
            EXPECT_LT(r.lines[i - 1], r.lines[i]);
        }
    }
}

TEST(SceneCheckTool, PassesAGoodFile) {
    const run_result r = run_check("\"" + good_dir + "/plain.json\"");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.lines.empty());
}

TEST(SceneCheckTool, PassesEveryShippedSceneByDefault) {
    const run_result r = run_check("");
    EXPECT_EQ(r.status, 0);
    // The message is put together only when the check fails, that is when there is at least one
    // line, so front() is not called on an empty list.
    EXPECT_TRUE(r.lines.empty()) << r.lines.front();
}

TEST(SceneCheckTool, QuotesAnUnknownOptionPrintably) {
    // The shell's printf makes the option out of its escapes: \033 becomes the escape character
    // and \n a real newline. The double quotes keep it all as one argument.
    const run_result r = run_check("\"$(printf -- '--x\\033[31m\\nred')\"");
    EXPECT_EQ(r.status, 2);
    // The newline inside the option must be printed as an escape. Printed raw, it would split the
    // message and give a third line.
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], "brightlane-check: unknown option --x\\x1b[31m\\nred");
}

TEST(SceneCheckTool, RejectsUnknownOptionsWithUsage) {
    const run_result r = run_check("--frobnicate");
    EXPECT_EQ(r.status, 2);
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back().rfind("usage: brightlane-check", 0), 0u);
}

TEST(SceneCheckTool, RefusesADeeplyNestedFileWithOneLine) {
    const fs::path file = fs::temp_directory_path() / ("brightlane-deep-" + std::to_string(getpid()) + ".json");
    std::ofstream(file, std::ios::binary) << nested_children(10000);
    const auto r = run_check("\"" + file.string() + "\"");
    fs::remove(file);
    EXPECT_EQ(r.status, 1);
    // The same text as in the deep_children case, so the tool must report the same byte as the
    // loader does when called directly.
    EXPECT_EQ(r.lines, std::vector<std::string>{file.string() + ": /: -: nested deeper than 256 arrays and objects (at byte 3060)"});
}

} // namespace
