// The game's rules for its scene files (level/level_contract.h), as brightlane-check and the
// game apply them. tests/fixtures/level_contract/Level_A.json is a small level that keeps every
// rule; each case breaks one rule in a copy of it (or of the shipped main scene listing it),
// and both programs must name that rule in the same one line.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using namespace test_support;
using nlohmann::json;

// The small level lives here; the main scene that lists it is taken from the shipped data, so the
// cases in main.json start from the real file.
const std::string contract_fixtures = std::string(BRIGHTLANE_FIXTURES) + "/level_contract";
const std::string shipped_main = std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes/main.json";

// The object at `path` ("/Course/Finish") of a scene file's JSON.
json& object_at(json& scene, const std::string& path) {
    // Null stands for the top of the file, where the list is called "objects"; below that, each
    // object's list is called "children". The path must hold at least one name.
    json* found = nullptr;
    // Cuts one name per turn, skipping the leading slash. For "/Course/Finish" the first turn
    // takes characters 1 to 6, "Course", and the next starts at 8 and runs to the end of the path,
    // "Finish"; start then becomes 15, past the length of 14, and the loop ends.
    for (size_t start = 1; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        json& objects = found ? found->at("children") : scene.at("objects");
        found = nullptr;
        for (json& o : objects)
            if (o.at("name") == name) found = &o;
        // A wrong path throws, so a case whose target has gone from the fixture fails loudly
        // instead of breaking nothing.
        if (!found) throw std::runtime_error("no object " + path);
        start = end + 1;
    }
    return *found;
}

// Returns a reference into the scene, so assigning to its fields or erasing them edits the level
// itself. The first component of the type is taken, and a missing one throws.
json& component(json& scene, const std::string& path, const std::string& type) {
    for (json& c : object_at(scene, path).at("components"))
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type + " on " + path);
}

// The path must exist, but a type that is not in the list leaves the scene unchanged without an
// error, unlike component() above.
void remove_component(json& scene, const std::string& path, const std::string& type) {
    json& list = object_at(scene, path).at("components");
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["type"] == type) list.erase(i);
}

// The children after the removed one move up a place. That matters for rules that count children
// or find them by position, such as the finish's three or the wanted meter's sixth.
void remove_child(json& scene, const std::string& path, const std::string& name) {
    json& list = object_at(scene, path).at("children");
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["name"] == name) list.erase(i);
}

// One way to break the contract, together with the one line that both programs must print for it.
struct rule_case {
    // Serves only as the label in a failure's trace; it is not compared with any output.
    const char* rule;
    const char* file;                 // the file the line names: Level_A.json or main.json
    // Gets both files' JSON and may edit either. Both are read anew for each case, so edits do not
    // add up.
    std::function<void(json& level, json& main)> break_rule;
    const char* line;                 // after "FILE: "
};

// A change must break its own rule and no other, because the checker's output is compared as a
// complete list of lines. The texts must match the programs' messages character for character.
const rule_case rule_cases[] = {
    {"the level has its root Level_Control", "Level_A.json",
     [](json& level, json&) {
         // Renamed, with every path into it.
         level = json::parse(std::regex_replace(level.dump(), std::regex("Level_Control/"), "Level_Root/"));
         // The replacement above matches the name only when a slash follows, so it rewrote paths
         // but left this object's name and its component's type alone. That is why the object is
         // still found under its old name here and is renamed separately.
         object_at(level, "/Level_Control")["name"] = "Level_Root";
     },
     "/: Level_Control: no root object named \"Level_Control\": the game cannot link the level"},
    {"the root Level_Control has the component", "Level_A.json",
     [](json& level, json&) { remove_component(level, "/Level_Control", "Level_Control"); },
     "/Level_Control: components: no Level_Control component"},
    {"Level_Control.Player_Control is set", "Level_A.json",
     [](json& level, json&) { component(level, "/Level_Control", "Level_Control").erase("Player_Control"); },
     "/Level_Control: Level_Control.Player_Control: not set: nothing could win or lose the level"},
    {"a door names a piece of its slot", "Level_A.json",
     [](json& level, json&) { component(level, "/Course/Door_Top", "Door")["whatDress"] = "Hair_Blonde"; },
     "/Course/Door_Top: whatDress: \"Hair_Blonde\" names no top piece of the player's catalogue "
     "/Level_Control/Player/Model"},
    {"every piece she can wear has a namesake in the rendered copy", "Level_A.json",
     [](json& level, json&) {
         // Only the red top is left in the rendered copy's list, so the player's Top_Blue has no
         // partner there.
         component(level, "/Rendered_Player", "Appearance")["top"] = json::array({"/Rendered_Player/Top_Red"});
     },
     "/Level_Control/Player/Model/Top_Blue: name: the rendered copy /Rendered_Player has no top piece of this name"},
    {"a hair door has the hair on its stand", "Level_A.json",
     [](json& level, json&) { remove_child(level, "/Course/Door_Hair/Stand", "Hair_On_Stand"); },
     "/Course/Door_Hair: Dress: a hair door needs the hair on its stand at Dress/../../[1]/[5]"},
    {"the finish has three children", "Level_A.json",
     [](json& level, json&) { remove_child(level, "/Course/Finish", "Celebration"); },
     "/Course/Finish: children: the finish needs 3 children (the loss scene, the car group, the win effect), it has 2"},
    {"the car group plays Car_Anim", "Level_A.json",
     [](json& level, json&) { component(level, "/Course/Finish/Car/Body", "animator")["states"] = {"Car_Idle"}; },
     "/Course/Finish/Car: components: the car group needs an animation controller with the state \"Car_Anim\""},
    {"the win effect has a particle effect", "Level_A.json",
     [](json& level, json&) { remove_component(level, "/Course/Finish/Celebration", "particle_effect"); },
     "/Course/Finish/Celebration: components: the win effect needs a particle effect"},
    {"the wanted meter has its warning light", "Level_A.json",
     [](json& level, json&) { remove_child(level, "/UI/Wanted", "Siren"); },
     "/UI/Wanted: children: the wanted meter's sixth child needs an animation controller with the bool \"_isWarning\""},
    {"an officer's speed-up lies in its range", "Level_A.json",
     [](json& level, json&) { component(level, "/Course/Officer", "Police")["_increaseRatio"] = 0.7; },
     "/Course/Officer: _increaseRatio: 0.7 is outside 0.001 to 0.5"},
    {"an officer's speed is positive", "Level_A.json",
     [](json& level, json&) { component(level, "/Course/Officer", "Police")["_speed"] = 0; },
     "/Course/Officer: _speed: must be above 0"},
    {"her bounds leave room", "Level_A.json",
     [](json& level, json&) {
         // Both bounds are replaced so that they are crossed whatever the fixture holds. The
         // complaint is expected on the right bound, with the left one quoted.
         json& container = component(level, "/Level_Control/Player", "PlayerContainer");
         container["_leftBound"] = 3;
         container["_rightBound"] = -3;
     },
     "/Level_Control/Player: _rightBound: -3 must be above _leftBound 3"},
    {"her speed is positive", "Level_A.json",
     [](json& level, json&) { component(level, "/Level_Control/Player", "PlayerContainer")["forwardSpeed"] = 0; },
     "/Level_Control/Player: forwardSpeed: must be above 0"},
    {"numbers are of a sane size", "Level_A.json",
     [](json& level, json&) { object_at(level, "/Course/Dollar")["position"] = {0, 0, 1e7}; },
     "/Course/Dollar: position: 1e+07 is beyond the sane size 1e+06"},
    {"root names are unique", "Level_A.json",
     [](json& level, json&) { level["objects"].push_back({{"name", "UI"}}); },
     "/UI: name: a second root object of this name: paths could not tell them apart"},
    {"Levels is not empty", "main.json",
     [](json&, json& main) { component(main, "/Game_Control", "Game_Control")["Levels"] = json::array(); },
     "/Game_Control: Levels: empty: there is no level to play"},
    {"level names are plain names", "main.json",
     [](json&, json& main) { component(main, "/Game_Control", "Game_Control")["Levels"] = {"../Level_A"}; },
     "/Game_Control: Levels[0]: \"../Level_A\" is not a plain scene name (letters, digits and '_')"},
    {"every level has its scene file", "main.json",
     [](json&, json& main) { component(main, "/Game_Control", "Game_Control")["Levels"] = {"Level_A", "Level_B"}; },
     "/Game_Control: Levels[1]: no scene file \"Level_B.json\" beside main.json"},
};

// The shipped main scene listing Level_A alone, and Level_A, with one rule broken.
class broken_game {
public:
    // Levels is cut down to Level_A before the rule is broken, since that is the one level file
    // written beside main.json. A case about Levels then overwrites the list, which would be lost
    // if the order were reversed.
    explicit broken_game(const rule_case& c) {
        json level = json::parse(read_text(contract_fixtures + "/Level_A.json"));
        json main = json::parse(read_text(shipped_main));
        component(main, "/Game_Control", "Game_Control")["Levels"] = {"Level_A"};
        c.break_rule(level, main);
        scratch_.write("scenes/Level_A.json", level.dump(1));
        scratch_.write("scenes/main.json", main.dump(1));
    }
    // The folder handed to both programs. It is also the start of the path in the line they print.
    std::string scenes() const { return scratch_.file("scenes"); }
    run_result check() const { return run_program(scratch_, "brightlane-check", shell_quoted(scenes())); }
    // The run is bounded at 3 seconds, so a game that wrongly accepts the level still ends, and
    // its exit status can be compared. Its data folder lies in the scratch folder too, apart from
    // other cases.
    run_result play() const {
        return run_brightlane(scratch_, "--headless --seconds 3 --scenes " + shell_quoted(scenes()) + " --data-dir " +
                                            shell_quoted(scratch_.file("data")));
    }

private:
    // Holds the broken scenes and the data of the run together, so each case works in a folder of
    // its own.
    scratch_dir scratch_;
};

// The baseline for the cases below: a fixture that already broke a rule would add its own line to
// each of them. Error output must be empty too, not just the status 0.
TEST(LevelContract, TheFixtureLevelAndTheShippedDataKeepEveryRule) {
    scratch_dir scratch;
    for (const std::string& dir : {contract_fixtures, std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes"}) {
        SCOPED_TRACE(dir);
        const run_result r = run_program(scratch, "brightlane-check", shell_quoted(dir));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
}

TEST(LevelContract, TheCheckerAndTheGameRefuseEachBrokenRuleWithItsOneLine) {
    for (const rule_case& c : rule_cases) {
        SCOPED_TRACE(c.rule);
        const broken_game game(c);
        // The programs name the file by the folder they were given, so the expected line is put
        // together from the same path.
        const std::string line = game.scenes() + "/" + c.file + ": " + c.line;

        const run_result checked = game.check();
        EXPECT_EQ(checked.status, 1);
        // Comparing the whole list demands exactly one line, so a break that sets off a second
        // complaint fails here.
        EXPECT_EQ(lines_of(checked.err), std::vector<std::string>{line});

        // The game stops at the load of the broken scene with the same line, instead of
        // waiting behind its loading cover for a level it cannot play.
        const run_result played = game.play();
        EXPECT_EQ(played.status, 1);
        // The game may print other lines before it stops, so only its last line is compared,
        // unlike the checker's full output.
        const std::vector<std::string> said = lines_of(played.err);
        // back() on an empty vector is undefined, so a silent game must end the test before that.
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), line);
    }
}

} // namespace
