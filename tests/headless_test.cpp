// The headless program: its command line, input scripts, --events, --dump-store and the
// saved game across runs. Most tests run the built binary as a player or a CI job would;
// the ones that must look inside the world after a script run the host in this process.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "platform/anim/particle_effect.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/native/sqlite_store.h"
#include "platform/run/command_line.h"
#include "platform/run/input_script.h"
#include "platform/runtime/runtime.h"
#include "platform/services/debug_log.h"
#include "platform/ui/ui_scroll_list.h"
#include "program_runner.h"

namespace {

using namespace test_support;

// Both paths hang off a macro that the build sets, so the working directory of a test does not
// matter. `ui_scenes` is built from `fixtures` and must stay below it: strings at namespace scope
// in one file are initialised in the order they are declared.
const std::string fixtures = std::string(BRIGHTLANE_FIXTURES) + "/headless";
const std::string ui_scenes = fixtures + "/ui";

// The usual options of a run of the UI fixture, saving under `scratch`.
std::string ui_run(const scratch_dir& scratch) {
    // No run length is included here, so the caller has to add --seconds, --frames or a script
    // that quits; --headless without one of these is refused. Two runs given the same `scratch`
    // share one store, and runs given different ones start apart.
    return "--headless --scenes " + shell_quoted(ui_scenes) + " --data-dir " + shell_quoted(scratch.file("data"));
}

// ---------------------------------------------------------------- the command line

TEST(HeadlessProgram, ShippedGameRunsTwoSeconds) {
    // A source tree without the game's scenes skips the test instead of failing it.
    if (!fs::exists(std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes/main.json"))
        GTEST_SKIP() << "data/scenes/main.json is not there yet";
    scratch_dir scratch;
    // There is no --scenes here, unlike the fixture runs, so the program finds the shipped scenes
    // by its own default.
    const run_result r = run_brightlane(scratch, "--headless --seconds 2 --data-dir " + shell_quoted(scratch.file("data")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(scratch.file("data/brightlane.db")));
}

// The shipped game, run by a script that wins its first level: the same seed gives the same
// run twice, and a second run on the same data folder continues with the next level.
TEST(HeadlessProgram, ShippedGameRepeatsAndTheNextRunContinuesTheSavedGame) {
    if (!fs::exists(std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes/Level_01.json"))
        GTEST_SKIP() << "the shipped levels are not there yet";
    // Two folders, so that the second run also starts with no saved game. On a shared folder it
    // would continue after the first run's win and its output would differ.
    scratch_dir first, second;
    // The leading space matters: this text is appended straight after the quoted data folder.
    const std::string play = " --headless --events --dump-store --script " + shell_quoted(fixtures + "/win_level_01.txt");
    const run_result a = run_brightlane(first, "--data-dir " + shell_quoted(first.file("data")) + play);
    const run_result b = run_brightlane(second, "--data-dir " + shell_quoted(second.file("data")) + play);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);

    // The store is dumped at exit, after the event lines, which makes the last line of the output
    // the saved game.
    const std::vector<std::string> lines = lines_of(a.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(a.out.find(R"("status":"Complete","progression":"Level000_Level_01")"), std::string::npos)
        << "the script no longer wins Level_01; steer it anew\n" << a.out;
    const nlohmann::json saved = nlohmann::json::parse(lines.back(), nullptr, false);
    // The saved index counts from 0. Level_01 is reported as Level000, so winning it must leave 1,
    // the index of Level_02.
    EXPECT_EQ(saved.value("Current_Level_Index", -1), 1) << lines.back();

    // This run reuses the data folder of `first` and has no script. It shows that the index saved
    // by the earlier process picks the level: 1 leads to the report "Level001_Level_02".
    const run_result again = run_brightlane(first, "--headless --seconds 3 --events --data-dir " +
                                                       shell_quoted(first.file("data")));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find(R"("status":"Start","progression":"Level001_Level_02")"), std::string::npos)
        << again.out;
}

TEST(HeadlessProgram, FixtureRunsAndKeepsItsFilesInTheDataDir) {
    scratch_dir scratch;
    const run_result r = run_brightlane(scratch, ui_run(scratch) + " --seconds 2");
    EXPECT_EQ(r.status, 0) << r.err;
    // Without --events nothing is printed, yet the analytics log checked below is still written.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::exists(scratch.file("data/brightlane.db")));
    EXPECT_EQ(lines_of(read_text(scratch.file("data/analytics.jsonl"))),
              std::vector<std::string>{R"({"t":0.0,"client":"analytics","event":"initialise"})"});
}

TEST(HeadlessProgram, BadCommandLinesPrintTheUsageAndExit2) {
    // `why` is a piece of the first error line and may sit anywhere in it. Some values sit just
    // past a limit: 1e-50 is above 0 as a double but rounds to 0 as a float, and
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit number holds. The arguments
    // pass through a shell, so '' arrives as an empty word.
    const struct {
        const char* args;
        const char* why;
    } cases[] = {
        {"--headless --seconds 1 --fast", "unknown option --fast"},
        {"--headless --seconds 1 extra", "unexpected argument \"extra\""},
        {"--headless --dt", "--dt needs a value (S)"},
        {"--headless --seconds 1 --dt 0", "--dt: expected seconds above 0, got \"0\""},
        {"--headless --seconds 1 --dt -0.1", "--dt: expected seconds above 0"},
        {"--headless --seconds 1 --dt 1e-50", "--dt: expected seconds above 0"},
        {"--headless --seconds 1 --dt nan", "--dt: expected seconds above 0"},
        {"--headless --seconds 1 --dt 0.1s", "--dt: expected seconds above 0, got \"0.1s\""},
        {"--headless --seconds -1", "--seconds: expected seconds, 0 or more"},
        {"--headless --seconds inf", "--seconds: expected seconds, 0 or more"},
        {"--headless --frames 1.5", "--frames: expected a whole number of frames"},
        {"--headless --frames -3", "--frames: expected a whole number of frames"},
        {"--headless --seconds 1 --seed -1", "--seed: expected a whole number"},
        {"--headless --seconds 1 --seed 18446744073709551616", "--seed: expected a whole number"},
        {"--headless --seconds 1 --frames 5", "give --seconds or --frames, not both"},
        {"--headless --seconds 1 --seconds 2", "--seconds is given twice"},
        {"--headless --seconds 1 --scenes ''", "--scenes: expected a path"},
        {"--headless", "--headless needs --seconds, --frames or a --script that quits"},
        {"--headless --seconds 1 --window 540x960", "need the window: drop --headless"},
    };
    scratch_dir scratch;
    for (const auto& c : cases) {
        // Each with a data folder of its own, in case one ran by mistake.
        const run_result r = run_brightlane(scratch, "--data-dir " + shell_quoted(scratch.file("data")) + " " + c.args);
        // Status 2 stands for a command line or script that is refused before the run. Status 1 is
        // what the tests below expect when the scene, the store, the recording file or a scripted
        // click fails.
        EXPECT_EQ(r.status, 2) << c.args;
        const std::vector<std::string> lines = lines_of(r.err);
        // An ASSERT, because the checks after it index both lines; with fewer lines they would
        // read past the end.
        ASSERT_EQ(lines.size(), 2u) << c.args << "\n" << r.err;
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << c.args << "\n" << lines[0];
        EXPECT_EQ(lines[1], bl::usage_text());
        EXPECT_FALSE(fs::exists(scratch.file("data"))) << "nothing is saved before the command line is good";
    }
}

TEST(HeadlessProgram, HelpPrintsEveryOption) {
    scratch_dir scratch;
    const run_result r = run_brightlane(scratch, "--help");
    // Asked for, the usage is a result: it goes to standard output with status 0. After a bad
    // command line the same kind of text goes to standard error with status 2.
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--dt", "--seconds", "--frames", "--data-dir", "--scenes", "--seed",
                               "--script", "--events", "--dump-store"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(HeadlessProgram, RefusedMainSceneExits1WithItsOneLine) {
    scratch_dir scratch;
    // --events is on so that the empty output means something: even the "initialise" report, which
    // a good scene brings at time 0, must be absent.
    const run_result r = run_brightlane(scratch, "--headless --seconds 1 --events --scenes " +
                                                     shell_quoted(fixtures + "/refused") + " --data-dir " +
                                                     shell_quoted(scratch.file("data")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "") << "nothing of a refused scene is created, so nothing reports";
    // The expected line leads from the file to the object path, then to the index of the component
    // and its field, so that an author can find the fault in the scene. Comparing the whole list
    // also proves that nothing else was written.
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{fixtures + "/refused/main.json: /Canvas/Broken: "
                                                                    "components[0].type: unknown component type "
                                                                    "\"No_Such_Control\""});
}

TEST(HeadlessProgram, MissingMainSceneExits1NamingTheFile) {
    scratch_dir scratch;
    // The folder "none" is not created, so the main scene is looked for at a path that does not
    // exist.
    const run_result r = run_brightlane(scratch, "--headless --seconds 1 --scenes " + shell_quoted(scratch.file("none")) +
                                                     " --data-dir " + shell_quoted(scratch.file("data")));
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    // Just the start of the line is fixed, up to the file name and colon; the reason after it may
    // change without breaking this test.
    EXPECT_TRUE(lines[0].starts_with(scratch.file("none/main.json") + ": ")) << lines[0];
}

// A player is never locked out by a file that is not a store: it is kept, renamed, and the
// game plays on a fresh store.
TEST(HeadlessProgram, AFileThatIsNotAStoreIsMovedAsideAndTheGameStartsFresh) {
    scratch_dir scratch;
    const std::string contents = "not a database, and not ours to overwrite\n";
    scratch.write("data/brightlane.db", contents);
    const run_result r = run_brightlane(scratch, ui_run(scratch) + " --seconds 1 --dump-store");
    EXPECT_EQ(r.status, 0) << r.err;
    // The notice goes to standard error although the run succeeds with status 0, so a caller
    // cannot take text there as a sign of failure.
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{scratch.file("data/brightlane.db") +
                                                        ": not a Bright Lane store (file is not a database); moved "
                                                        "aside to " + scratch.file("data/brightlane.db.broken-1") +
                                                        ", starting a fresh store"});
    EXPECT_EQ(read_text(scratch.file("data/brightlane.db.broken-1")), contents);
    // An empty object shows that nothing of the old file was taken over, and that one second of
    // the UI fixture saves nothing by itself.
    EXPECT_EQ(r.out, "{}\n");
}

TEST(HeadlessProgram, AStoreThatIsAFolderExits1SayingSo) {
    scratch_dir scratch;
    // A folder standing where the store belongs is treated differently from a file that is not a
    // store: it is not moved aside, and the run ends.
    fs::create_directories(scratch.file("data/brightlane.db"));
    const run_result r = run_brightlane(scratch, ui_run(scratch) + " --seconds 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.err),
              std::vector<std::string>{scratch.file("data/brightlane.db") + ": is a folder, not a store file"});
}

// Permission bits bind everyone but root, so as root the program runs as nobody.
TEST(HeadlessProgram, AReadOnlyDataFolderExits1SayingSo) {
    scratch_dir scratch;
    fs::create_directories(scratch.file("data"));
    using fs::perms;
    // Other users need read and search rights on the scratch folder itself, or the process running
    // as another user could not reach the data folder inside it and would fail for a different
    // reason.
    fs::permissions(scratch.path(), perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                        perms::others_exec);
    // The data folder can be listed and entered by everyone but has no write bit, not even for its
    // owner, so the test also works when it is not run as root.
    fs::permissions(scratch.file("data"), perms::owner_read | perms::owner_exec | perms::group_read |
                                              perms::group_exec | perms::others_read | perms::others_exec);
    // Empty for an ordinary user. For root it is a command prefix that switches to user and group
    // 65534 and drops the extra groups, since root would write to the folder whatever its bits
    // say.
    const std::string as_someone_else = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // A trial run of the same prefix: can that user execute the program and read the main scene? A
    // failure here, including a missing setpriv, says nothing about the store, so the test is
    // skipped.
    const std::string reach = as_someone_else + "test -x " + shell_quoted(std::string(BRIGHTLANE_BINARY_DIR) + "/brightlane") +
                              " -a -r " + shell_quoted(ui_scenes + "/main.json");
    if (std::system(reach.c_str()) != 0) GTEST_SKIP() << "nobody cannot reach the build or its fixtures";
    const run_result r = run_brightlane(scratch, ui_run(scratch) + " --seconds 0", as_someone_else);
    // Write permission comes back before the checks, because files cannot be deleted from a folder
    // that lacks it.
    fs::permissions(scratch.file("data"), perms::owner_all);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{scratch.file("data/brightlane.db") + ": its folder " +
                                                        scratch.file("data") + " cannot be written (Permission denied)"});
}

// What the game did not write shows in the dump as it is stored, and reading it names the key.
TEST(HeadlessProgram, DumpStoreShowsRowsTheGameCannotRead) {
    scratch_dir scratch;
    // A run of zero seconds still opens the store, which creates the file and the `prefs` table
    // that the INSERT below relies on.
    ASSERT_EQ(run_brightlane(scratch, ui_run(scratch) + " --seconds 0").status, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.file("data/brightlane.db").c_str(), &db), SQLITE_OK);
    // Written through SQLite itself, because the store's setters used in these tests take whole
    // numbers and strings, and 3.75 is neither.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('Coins', 3.75), ('Save_Data_Version', 1)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // Closed before the program starts, so that two connections do not hold the file at once.
    sqlite3_close(db);
    const run_result r = run_brightlane(scratch, ui_run(scratch) + " --seconds 0 --dump-store");
    EXPECT_EQ(r.status, 0) << r.err;
    // The fraction must survive: a dump that read the value as an integer would show 3 and hide
    // what is really in the row.
    EXPECT_EQ(r.out, "{\"Coins\":3.75,\"Save_Data_Version\":1}\n");
}

// ---------------------------------------------------------------- input scripts

TEST(HeadlessProgram, BadScriptLineExits2NamingFileAndLineBeforeAnythingRuns) {
    // `line` counts lines of the file, with comments and blank ones included: in the second case
    // the bad event is the third line. The screen's far edges count as inside, since x 1080 and y
    // 1920 are accepted in the recording test below, while 1081 and -1 are refused here. Drags
    // carry distances, not positions, and need a pointer that is down.
    const struct {
        const char* script;
        const char* why; // after "FILE:LINE: "
        int line;
    } cases[] = {
        {"1 jump\n", "unknown event \"jump\" (press, drag, release, click or quit)", 1},
        {"# comment\n\n1.0\n", "expected \"TIME EVENT ...\", got \"1.0\"", 3},
        {"soon press 1 1\n", "time: expected seconds, 0 or more, got \"soon\"", 1},
        {"-1 quit\n", "time: expected seconds, 0 or more, got \"-1\"", 1},
        {"2 press 1 1\n1 release 1 1\n", "time 1 is before the previous event's; times never go back", 2},
        {"1 press 540\n", "press takes X Y, got 1 value(s)", 1},
        {"1 press 540 960 7\n", "press takes X Y, got 3 value(s)", 1},
        {"1 press 540 x\n", "press: expected a number, got \"x\"", 1},
        {"1 press 1081 960\n", "press 1081 960 is off the 1080 x 1920 screen", 1},
        {"1 press 10 -1\n", "press 10 -1 is off the 1080 x 1920 screen", 1},
        {"1 drag 10 0\n", "drag with no pointer pressed", 1},
        {"1 press 1 1\n2 release 1 1\n3 release 1 1\n", "release with no pointer pressed", 3},
        {"1 click\n", "click takes one object path such as /UI_Control/Play_Button", 1},
        {"1 click Canvas/Button\n", "click takes one object path such as /UI_Control/Play_Button", 1},
        {"1 quit now\n", "quit takes nothing, got \"now\"", 1},
    };
    scratch_dir scratch;
    for (const auto& c : cases) {
        // The same file is rewritten for each case, so its path in the expected message stays the
        // same and the line and reason vary.
        const std::string script = scratch.write("script.txt", c.script);
        const run_result r = run_brightlane(scratch, ui_run(scratch) + " --seconds 5 --events --script " + shell_quoted(script));
        EXPECT_EQ(r.status, 2) << c.script;
        // The whole of standard error is compared: a bad script gives one line and no usage text,
        // unlike a bad command line.
        EXPECT_EQ(lines_of(r.err), std::vector<std::string>{script + ":" + std::to_string(c.line) + ": " + c.why})
            << c.script;
        EXPECT_EQ(r.out, "") << "the game never started";
        EXPECT_FALSE(fs::exists(scratch.file("data")));
    }
}

// A folder, a script past the size limit, and text that would break the error line.
TEST(HeadlessProgram, FolderHugeAndBinaryScriptsExit2WithOnePrintableLine) {
    scratch_dir scratch;
    // The scratch folder itself is passed as the script.
    run_result r = run_brightlane(scratch, ui_run(scratch) + " --seconds 1 --script " + shell_quoted(scratch.path()));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{scratch.path() + ": cannot read the script (it is a folder)"});

    const std::string huge = scratch.file("huge.txt");
    {
        // The inner block closes the stream at its end, which writes out what is still buffered
        // before the program reads the file.
        std::ofstream out(huge, std::ios::binary);
        const std::string line = "1 drag 1 1\n";
        out << "0 press 1 1\n";
        // The loop goes on while `written` is at or below the limit, so the drags alone pass it by
        // up to one line of 11 bytes. The lines form a valid script and --seconds gives the run an
        // end, which leaves the size as the reason to refuse it.
        for (size_t written = 0; written <= bl::max_script_bytes; written += line.size()) out << line;
    }
    r = run_brightlane(scratch, ui_run(scratch) + " --seconds 1 --script " + shell_quoted(huge));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{huge + ": the script is longer than 16 MB"});

    // The escape byte has to come out as the four visible characters \x1b, or the message would
    // change the terminal's colour. Reading stops at the first bad line, so the invalid bytes and
    // the very long word on the second line add nothing to the message.
    const std::string binary =
        scratch.write("binary.txt", "1 \x1b[31mred\n\xff\xfe" + std::string(100000, 'x') + "\n");
    r = run_brightlane(scratch, ui_run(scratch) + " --seconds 1 --script " + shell_quoted(binary));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_of(r.err),
              std::vector<std::string>{binary + ":1: unknown event \"\\x1b[31mred\" (press, drag, release, click or quit)"});
}

// Command-line words are quoted the same way: one line, no terminal control, a cut value.
TEST(HeadlessProgram, BadWordsOnTheCommandLineArePrintedAsOnePrintableLine) {
    scratch_dir scratch;
    // The value holds a newline, a terminal title sequence and 5000 letters: the first would split
    // the message, the second would act on the terminal, and the third would flood it.
    const run_result r =
        run_brightlane(scratch, "--headless --dt " + shell_quoted("x\n\x1b]0;title\x07" + std::string(5000, 'y')));
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err; // the line and the usage
    EXPECT_TRUE(lines[0].starts_with("brightlane: --dt: expected seconds above 0, got \"x\\n\\x1b]0;title\\x07yyy"))
        << lines[0];
    // The ellipsis stands inside the closing quote, which marks the value as cut and not as typed
    // that way.
    EXPECT_TRUE(lines[0].ends_with("y…\"")) << lines[0];
    EXPECT_LT(lines[0].size(), 300u);
}

TEST(HeadlessProgram, UnreadableOrEndlessScriptExits2) {
    scratch_dir scratch;
    run_result r = run_brightlane(scratch, ui_run(scratch) + " --script " + shell_quoted(scratch.file("missing.txt")));
    EXPECT_EQ(r.status, 2);
    // The text after this start is left open, as the reason for a failed open comes from the
    // system.
    EXPECT_TRUE(r.err.starts_with(scratch.file("missing.txt") + ": cannot read the script")) << r.err;

    // A valid script whose last event is a release. With neither a quit nor --seconds the run
    // would have no end, so it is refused up front.
    const std::string endless = scratch.write("endless.txt", "1 press 540 960\n2 release 540 960\n");
    r = run_brightlane(scratch, ui_run(scratch) + " --script " + shell_quoted(endless));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(endless + ": the script never quits; give --seconds or --frames"), std::string::npos);
}

TEST(HeadlessProgram, ClickOnWhatIsNotAnActiveButtonExits1AtThatTime) {
    // These mistakes cannot be found by parsing, since the scene has to be loaded to know what
    // lies at a path. That is why they end a running game with status 1 and not 2.
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"/Canvas/Nothing", "no object at that path in the main scene"},
        {"/Canvas/Label", "the object is not a button (it has no ui_button)"},
        {"/Canvas/Hidden_Button", "the button is not active"},
    };
    scratch_dir scratch;
    for (const auto& c : cases) {
        const std::string script =
            scratch.write("script.txt", std::string("0.5 click /Canvas/Button\n1.5 click ") + c.path + "\n9 quit\n");
        const run_result r = run_brightlane(scratch, ui_run(scratch) + " --dump-store --script " + shell_quoted(script));
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_EQ(lines_of(r.err),
                  std::vector<std::string>{script + ":2: click " + std::string(c.path) + ": " + c.why});
        EXPECT_EQ(r.out, "{}\n") << "the store is still dumped at exit";
    }
}

// ---------------------------------------------------------------- --events, --dump-store

TEST(HeadlessProgram, EventsPrintsEachReportAsAJsonLineAndKeepsTheLog) {
    scratch_dir scratch;
    const run_result r = run_brightlane(scratch, ui_run(scratch) + " --seconds 1 --events");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    // The UI fixture makes one report in its first second, the "initialise" at time 0.
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const nlohmann::json report = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_TRUE(report.is_object()) << lines[0];
    // Compared as parsed values, so the order of the keys does not matter and 0 equals the printed
    // 0.0. The exact text is checked in the fixture test above.
    EXPECT_EQ(report, nlohmann::json::parse(R"({"t":0,"client":"analytics","event":"initialise"})"));
    EXPECT_EQ(read_text(scratch.file("data/analytics.jsonl")), r.out) << "the kept log hears the same reports";
}

TEST(HeadlessProgram, DumpStorePrintsTheWholeStoreOnOneLineInKeyOrder) {
    scratch_dir scratch;
    {
        // The store is filled by the game's own class, in a block of its own so that it is closed
        // before the program opens the same file.
        std::string error;
        auto store = bl::sqlite_store::open(scratch.file("data/brightlane.db"), error);
        ASSERT_TRUE(store) << error;
        store->set_int("Current_Level_Index", 3);
        store->set_int("Coins", -12);
        store->set_string("Shop_Data", R"({"Items":[{"Name":"Cap","State":4}]})");
        // Quote, backslash, newline and tab all need escaping; left as they are, they would break
        // the JSON or spread the dump over two lines.
        store->set_string("Quote\"And\\Slash", "line\nbreak\ttab");
    }
    const run_result r = run_brightlane(scratch, ui_run(scratch) + " --frames 3 --dump-store");
    EXPECT_EQ(r.status, 0) << r.err;
    // "Coins" comes before "Current_Level_Index" although it was stored second. Shop_Data is a
    // stored string that happens to hold JSON, so it is printed as an escaped string and not as a
    // nested object.
    EXPECT_EQ(r.out, R"({"Coins":-12,"Current_Level_Index":3,"Quote\"And\\Slash":"line\nbreak\ttab",)"
                     R"("Shop_Data":"{\"Items\":[{\"Name\":\"Cap\",\"State\":4}]}"})"
                     "\n");
}

TEST(HeadlessProgram, SameSeedAndScriptGiveTheSameOutputTwice) {
    // Both runs read the script from the first folder, but each saves in its own, so the second
    // cannot see what the first stored.
    scratch_dir first, second;
    const std::string script =
        first.write("script.txt", "0.25 press 540 960\n0.5 release 540 960\n0.75 click /Canvas/Button\n1.5 quit\n");
    const std::string args = " --seed 7 --dt 0.02 --events --dump-store --script " + shell_quoted(script);
    const run_result a = run_brightlane(first, ui_run(first) + args);
    const run_result b = run_brightlane(second, ui_run(second) + args);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
}

// A recording of a scripted run replays to the same output, and records itself again word for
// word: pointer positions off the 1/64 grid, drags (one off the screen), a click, the quit.
TEST(HeadlessProgram, ARecordedRunReplaysToTheSameOutputAndTheSameRecording) {
    scratch_dir first, second;
    // The drag of 1000 at 0.4 s starts near y 960 and so ends below the screen's 1920. The press
    // at 0.8 s is still down when the quit comes, so a recording that ends with a pointer pressed
    // is covered too.
    const std::string script = first.write(
        "script.txt", "0.25 press 540.3 960.001\n0.3 drag 0.1 -0.3333\n0.31 drag 1e-3 0\n0.4 drag 0 1000\n0.5 release 540.3 1920\n"
                      "0.75 click /Canvas/Button\n0.8 press 1080 0\n1.5 quit\n");
    // The text ends with --record, so the path of the recording must be the next thing appended.
    const std::string args = " --seed 7 --dt 0.02 --events --dump-store --record ";
    const run_result a = run_brightlane(first, ui_run(first) + args + shell_quoted(first.file("a.txt")) +
                                                   " --script " + shell_quoted(script));
    ASSERT_EQ(a.status, 0) << a.err;
    const std::string recording = read_text(first.file("a.txt"));
    // The step is written as the float the run used: 0.02 is stored as 0.019999999552965164. The
    // header is part of the recording compared at the end, and it can match because it says FILE
    // in place of the script's path.
    EXPECT_NE(recording.find("# replay: brightlane --headless --seed 7 --dt 0.019999999552965164 --script FILE\n"),
              std::string::npos);
    EXPECT_NE(recording.find(" click /Canvas/Button\n"), std::string::npos) << recording;
    // Positions are recorded on the 1/64 grid: 540.3 x 64 is 34579.2, which becomes 34579, and
    // 34579 / 64 is 540.296875.
    EXPECT_NE(recording.find(" release 540.296875 1920\n"), std::string::npos) << recording;
    EXPECT_TRUE(recording.ends_with(" quit\n")) << recording;

    const run_result b = run_brightlane(second, ui_run(second) + args + shell_quoted(second.file("b.txt")) +
                                                    " --script " + shell_quoted(first.file("a.txt")));
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, a.out);
    // The second recording can be identical because rounding happened in the first: positions
    // already on the grid do not move again.
    EXPECT_EQ(read_text(second.file("b.txt")), recording);
}

TEST(HeadlessProgram, RecordingWithoutAWritableFileExits1BeforeTheRun) {
    scratch_dir scratch;
    // With --events on, the empty output checked below shows that the game had not even reported
    // its start.
    const run_result r = run_brightlane(scratch, ui_run(scratch) + " --seconds 1 --events --record " +
                                                     shell_quoted(scratch.file("no/such/folder/run.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("/no/such/folder/run.txt: cannot write the recording (No such file or directory)"),
              std::string::npos)
        << r.err;
}

// ---------------------------------------------------------------- inside the world

// The host in this process, on the UI fixture, with a script given as text.
struct in_process_run {
    explicit in_process_run(const std::string& script_text, double seconds = 5, bool print_events = false) {
        options.headless = true;
        options.print_events = print_events;
        options.scene_dir = ui_scenes;
        options.data_dir = scratch.file("data");
        options.seconds = seconds;
        std::string error;
        auto script = bl::parse_input_script(script_text, "script.txt", error);
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(script) << error;
        host = bl::headless_host::open(brightlane_game(), options, std::move(script), out, error);
        EXPECT_TRUE(host) << error;
    }
    ~in_process_run() {
        // The host goes first: it was given `out` and may still use it while it shuts down, so the
        // file is closed after it.
        host.reset();
        std::fclose(out);
    }
    bool run() {
        // The message is checked as well as the result, so a test that asserts on `run` also shows
        // why the host gave up.
        std::string error;
        const bool ok = host->run(error);
        EXPECT_EQ(error, "");
        return ok;
    }
    // Gives all that was printed since the start, not just what is new. Reading stops at the end
    // of the file, so a second call returns the same text again.
    std::string printed() {
        std::fflush(out);
        std::rewind(out);
        std::string text;
        // `c` is an int so that EOF stays distinct from a byte of value 0xFF.
        for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    bl::world& world() { return host->game_world(); }
    // The scene must hold /Sparks with a particle effect, as both lookups are used without a
    // check. The button's click starts this effect, so its playing state tells the tests whether a
    // click arrived.
    bl::particle_effect& sparks() { return *world().main_scene()->find_path("/Sparks")->get_component<bl::particle_effect>(); }

    scratch_dir scratch;
    bl::command_line_options options;
    // Created before the constructor's body runs, which passes it to the host. A file from tmpfile
    // has no name to clean up and disappears when it is closed.
    std::FILE* out = std::tmpfile();
    std::unique_ptr<bl::headless_host> host;
};

TEST(HeadlessHost, ClickRunsTheButtonsOperationsAtTheFirstFrameReachingItsTime) {
    in_process_run before("0.5 click /Canvas/Button\n", 0.48);
    ASSERT_TRUE(before.run());
    // The run ends at the first frame that reaches its length: 0.48 s x 60 is 28.8, so 29 frames.
    // That is 0.483 s of game time, just short of the click.
    EXPECT_EQ(before.world().time().frame, 29);
    EXPECT_FALSE(before.sparks().is_playing());

    in_process_run at("0.5 click /Canvas/Button\n", 0.5);
    ASSERT_TRUE(at.run());
    EXPECT_EQ(at.world().time().frame, 30) << "60 frames a second reach 0.5 s at the 30th";
    EXPECT_TRUE(at.sparks().is_playing());
}

TEST(HeadlessHost, PressAndReleaseAreRoutedToTheElementUnderThePointer) {
    // Released a few pixels from where it went down, still a tap.
    in_process_run over_button("0.5 press 540 960\n0.6 release 560 975\n");
    ASSERT_TRUE(over_button.run());
    EXPECT_TRUE(over_button.sparks().is_playing()) << "a tap on the button clicks it";

    in_process_run elsewhere("0.5 press 540 300\n0.6 release 540 300\n");
    ASSERT_TRUE(elsewhere.run());
    EXPECT_FALSE(elsewhere.sparks().is_playing());

    // The drag and the release agree: 960 + 300 is 1260, which is off the button.
    in_process_run slid_off("0.5 press 540 960\n0.6 drag 0 300\n0.7 release 540 1260\n");
    ASSERT_TRUE(slid_off.run());
    EXPECT_FALSE(slid_off.sparks().is_playing()) << "released away from the button: no click";
}

TEST(HeadlessHost, DragsMoveByTheirDeltasFromTheLastReport) {
    in_process_run run("1 press 540 1600\n1.1 drag -200 0\n1.2 drag -100 5\n1.3 release 240 1605\n");
    ASSERT_TRUE(run.run());
    const auto* list = run.world().main_scene()->find_path("/Canvas/List")->get_component<bl::ui_scroll_list>();
    // The two drags add up to -200 - 100 = -300. The release at x 240 is where they have already
    // brought the pointer from 540, so it adds nothing, and the 5 downwards does not count for
    // this list.
    EXPECT_FLOAT_EQ(list->content_offset(), -300);
}

TEST(HeadlessHost, QuitEndsTheRunAfterItsFrame) {
    in_process_run run("1 quit\n", 5);
    ASSERT_TRUE(run.run());
    // The frame that reaches 1 s is the 60th, and it is completed before the run stops. Without
    // the quit, 5 s would take 300 frames.
    EXPECT_EQ(run.world().time().frame, 60);
}

TEST(HeadlessHost, EventsCarryTheGameTimeOfTheirReport) {
    in_process_run run("", 5, true);
    bl::world& w = run.world();
    // The world is stepped by hand here so that the reports can be made at a known time: 90 frames
    // of 1/60 s give the 1.5 expected below.
    for (int i = 0; i < 90; ++i) w.frame(1.0f / 60);
    // The two services are called directly, which shows that each line names its own client and
    // that both take their time from the same game clock.
    w.services.analytics->progression_event(bl::progression_status::start, "Level000_Level_01");
    w.services.publisher->game_started("Level000_Level_01");

    const std::vector<std::string> printed = lines_of(run.printed());
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], R"({"t":0.0,"client":"analytics","event":"initialise"})");
    EXPECT_EQ(printed[1], R"({"t":1.5,"client":"analytics","event":"progression","status":"Start",)"
                          R"("progression":"Level000_Level_01"})");
    EXPECT_EQ(printed[2], R"({"t":1.5,"client":"publisher","event":"game_started","level":"Level000_Level_01"})");
    EXPECT_EQ(read_text(run.scratch.file("data/analytics.jsonl")), run.printed());
}

TEST(HeadlessHost, RefusedLevelSceneStopsTheRunAfterItsOneLogLine) {
    bl::capture_log_sink log;
    // The sink is installed before the host opens and declared before `run`, so it outlives the
    // host and catches lines written while that shuts down. `log` comes first because `capture`
    // refers to it.
    bl::scoped_log_sink capture(log);
    in_process_run run("");
    // The load is asked for before the first frame. The refusal ends the run after that frame,
    // hence the count of 1 below where 5 s would give 300.
    run.world().load_scene_additive("Broken_Level");
    std::string error;
    EXPECT_FALSE(run.host->run(error));
    EXPECT_EQ(error, "") << "the runtime has written the line already";
    EXPECT_EQ(run.world().time().frame, 1);
    EXPECT_EQ(log.lines, std::vector<std::string>{ui_scenes + "/Broken_Level.json: /Canvas/Broken: components[0].type: "
                                                              "unknown component type \"No_Such_Control\""});
}

} // namespace
