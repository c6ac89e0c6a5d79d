/*
 * Checks loaded scenes against what the game's code relies on and returns one line per breach, an
 * empty list when there is none. Each scene check makes a Report for its file, hands it through
 * the helpers and takes the lines out at the end. A breach does not end the run: a helper returns
 * early only where its next steps need the thing that is missing, so one run can list several
 * faults. In a level, the player, door and wanted meter checks need a Level_Control that is linked
 * to a player, while finishes, tunables and transforms are checked regardless. Scenes are only
 * read.
 */
#include "level/level_contract.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <set>

#include "gameplay/Appearance.h"
#include "gameplay/Dollar.h"
#include "gameplay/Door.h"
#include "gameplay/PlayerContainer.h"
#include "gameplay/PlayerInteractions.h"
#include "gameplay/Player_Control.h"
#include "gameplay/Police.h"
#include "gameplay/RenderedPlayer.h"
#include "gameplay/Tags.h"
#include "level/Game_Control.h"
#include "level/Level_Control.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_effect.h"
#include "platform/runtime/world.h"
#include "platform/scene_data/field_codec.h"
#include "platform/services/printable_text.h"

namespace {

// Authored numbers beyond this are typing mistakes; sums of a level's doors and dollars
// stay far inside 32 bits.
constexpr double Sane_Size = 1e6;
// The range an officer's speed-up per second of chase is authored in.
constexpr float Least_Increase_Ratio = 0.001f, Most_Increase_Ratio = 0.5f;

// As a stream prints it (six significant digits), without linking the streams' locales into
// the web build.
std::string Number(double v) {
    // The longest %g results, such as -1.23457e-308, take 13 characters, so 32 leave ample room.
    // The sane size 1e6 prints as 1e+06.
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Names come from the scene file: quoted printable, so a line stays one line.
std::string Quoted(const std::string& s) { return bl::quoted_printable(s); }

// The lines of one file.
class Report {
public:
    explicit Report(const std::string& file) : file_(file) {}

    void Broken(const std::string& path, const std::string& field, const std::string& reason) {
        lines_.push_back(bl::error_line(file_, path, field, reason));
    }
    void Broken(const bl::game_object& o, const std::string& field, const std::string& reason) {
        Broken(o.path(), field, reason);
    }
    // A number the game computes with: at most Sane_Size either way.
    void Sane(const bl::game_object& o, const std::string& field, double v) {
        // The limit itself passes: 1000000 and -1000000 are accepted, 1000001 and infinity are
        // reported.
        if (std::abs(v) > Sane_Size) Broken(o, field, Number(v) + " is beyond the sane size " + Number(Sane_Size));
    }
    void Add(std::vector<std::string> more) { lines_.insert(lines_.end(), more.begin(), more.end()); }
    // Moves the lines out, so this must be the last use of a Report.
    std::vector<std::string> Lines() { return std::move(lines_); }

private:
    // Held by reference, so the name must outlive the Report. The scene checks pass their own
    // parameter, which does.
    const std::string& file_;
    std::vector<std::string> lines_;
};

// Every object under `o`, `o` first, depth first, active or not. A template rather than a
// std::function: each of these walks runs once per scene, and a std::function per visitor
// would bring its type's name and its dispatch table into the web download.
template <class Visit> void Each_Object(const bl::game_object& o, const Visit& visit) {
    // Visiting the parent before its children is what lets First_Below prefer the topmost match.
    visit(o);
    for (const bl::game_object& child : o.children()) Each_Object(child, visit);
}

template <class Visit> void Each_Object(const bl::scene& s, const Visit& visit) {
    for (int i = 0; i < s.root_count(); ++i) Each_Object(*s.root(i), visit);
}

// The first T on `o` or below it, active or not.
template <class T> T* First_Below(const bl::game_object& o) {
    T* found = nullptr;
    Each_Object(o, [&](const bl::game_object& each) {
        // The walk cannot be cut short, so this test keeps later matches from replacing the first
        // one.
        if (!found) found = each.get_component<T>();
    });
    return found;
}

// Roots are searched in scene order and the search ends at the first root that holds a T. Null
// means the scene has none.
template <class T> T* First_In(const bl::scene& s) {
    for (int i = 0; i < s.root_count(); ++i)
        if (T* found = First_Below<T>(*s.root(i))) return found;
    return nullptr;
}

template <class T, class Visit> void Each_Component(const bl::scene& s, const Visit& visit) {
    Each_Object(s, [&](const bl::game_object& o) {
        // Asks each object once, so an object contributes at most one T to the visit.
        if (const T* c = o.get_component<T>()) visit(*c);
    });
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// ---------------------------------------------------------------- the level's rules

void Check_Transforms(const bl::scene& s, Report& report) {
    Each_Object(s, [&](const bl::game_object& o) {
        // These are local values, with each axis judged alone, so one object can give up to nine
        // lines.
        for (const auto& [field, v] : {std::pair{"position", o.local_position()}, std::pair{"rotation", o.local_euler()},
                                       std::pair{"scale", o.local_scale()}})
            for (float axis : {v.x, v.y, v.z}) report.Sane(o, field, axis);
    });
}

const Level_Control* Check_Level_Control(const bl::scene& level, Report& report) {
    const bl::game_object* root = nullptr;
    // Picks the root as Game_Control::Set_Links does: the first of that name decides, and a later
    // one is not tried even if the first lacks the component.
    for (int i = 0; i < level.root_count() && !root; ++i)
        if (level.root(i)->name == "Level_Control") root = level.root(i);
    if (!root) {
        report.Broken("/", "Level_Control", "no root object named \"Level_Control\": the game cannot link the level");
        return nullptr;
    }
    const Level_Control* control = root->get_component<Level_Control>();
    if (!control) {
        report.Broken(*root, "components", "no Level_Control component");
        return nullptr;
    }
    if (!control->Player_Control)
        report.Broken(*root, "Level_Control.Player_Control", "not set: nothing could win or lose the level");
    // Returned even when the player is not set, so the caller must test Player_Control before
    // using it.
    return control;
}

void Check_Doors(const bl::scene& level, const Appearance& catalogue, Report& report) {
    Each_Component<Door>(level, [&](const Door& door) {
        if (!catalogue.Find_Piece(door.dressType, door.whatDress))
            report.Broken(door.object(), "whatDress",
                          Quoted(door.whatDress) + " names no " + Dress_Type_Name(door.dressType) +
                              " piece of the player's catalogue " + catalogue.object().path());
        // Tested apart from the catalogue lookup, so one hair door can give a line for each.
        if (door.dressType == DressType::Hair && !door.Hair_Extra())
            report.Broken(door.object(), "Dress", "a hair door needs the hair on its stand at Dress/../../[1]/[5]");
        report.Sane(door.object(), "ChangeRatio", door.ChangeRatio);
    });
}

void Check_Rendered_Copy(const bl::scene& level, const Appearance& catalogue, Report& report) {
    const RenderedPlayer* copy = First_In<RenderedPlayer>(level);
    if (!copy) return; // radars then have no copy to dress
    // Looked up on the copy's own object only, not below it, unlike the player's Appearance in
    // Check_Player.
    const Appearance* own = copy->object().get_component<Appearance>();
    if (!own) {
        report.Broken(copy->object(), "components", "no Appearance beside the RenderedPlayer");
        return;
    }
    // The comparison runs one way: each piece in the player's catalogue must have a namesake of
    // the same type on the copy, while extra pieces on the copy are not reported. Empty catalogue
    // entries are skipped. The line names the player's piece, with the copy's path in the reason.
    for (DressType type : All_Dress_Types)
        for (const bl::game_object* piece : catalogue.Catalogue(type))
            if (piece && !own->Find_Piece(type, piece->name))
                report.Broken(*piece, "name",
                              "the rendered copy " + copy->object().path() + " has no " + Dress_Type_Name(type) +
                                  " piece of this name");
}

void Check_Finishes(const bl::scene& level, Report& report) {
    Each_Object(level, [&](const bl::game_object& finish) {
        if (finish.tag != Tags::Finish) return;
        // Children 1 and 2 are dereferenced below, so a finish with fewer than three has to stop
        // here.
        if (finish.child_count() < 3) {
            report.Broken(finish, "children",
                          "the finish needs 3 children (the loss scene, the car group, the win effect), it has " +
                              std::to_string(finish.child_count()));
            return;
        }
        const bl::game_object& car = *finish.child(1);
        // The first animator found in the group, parent before child, is the one tested. If it
        // lacks the state, a deeper animator that has it does not count.
        const bl::animator* car_animator = First_Below<bl::animator>(car);
        if (!car_animator || !Contains(car_animator->states, "Car_Anim"))
            report.Broken(car, "components", "the car group needs an animation controller with the state \"Car_Anim\"");
        if (!First_Below<bl::particle_effect>(*finish.child(2)))
            report.Broken(*finish.child(2), "components", "the win effect needs a particle effect");
    });
}

void Check_Wanted_Meter(const PlayerInteractions& interactions, Report& report) {
    // A player without a slider, or with one whose object has no parent, has no meter to check,
    // which is not a breach.
    if (!interactions._wantedRatioSlider) return;
    const bl::game_object* meter = interactions._wantedRatioSlider->object().parent();
    if (!meter) return;
    // Index 5 is the sixth child. With only five children the light stays null, then so does the
    // siren, and the same line is reported as for a missing controller or bool.
    const bl::game_object* light = meter->child_count() > 5 ? meter->child(5) : nullptr;
    const bl::animator* siren = light ? light->get_component<bl::animator>() : nullptr;
    if (!siren || !Contains(siren->bools, "_isWarning"))
        report.Broken(*meter, "children",
                      "the wanted meter's sixth child needs an animation controller with the bool \"_isWarning\"");
}

void Check_Player(const Player_Control& player, const bl::scene& level, Report& report) {
    const bl::game_object& object = player.object();
    // Both links are tested before either is followed, so a player missing both gets two lines at
    // once.
    if (!player.Container) report.Broken(object, "Player_Control.Container", "not set");
    if (!player.Interactions) report.Broken(object, "Player_Control.Interactions", "not set");
    if (const PlayerContainer* container = player.Container) {
        const bl::game_object& moved = container->object();
        // Written as a negated comparison so that NaN, for which every ordering is false, is
        // reported along with zero and negative speeds.
        if (!(container->forwardSpeed > 0)) report.Broken(moved, "forwardSpeed", "must be above 0");
        report.Sane(moved, "forwardSpeed", container->forwardSpeed);
        // Equal bounds are reported too: -2 and 2 pass, 2 and 2 do not.
        if (!(container->_leftBound < container->_rightBound))
            report.Broken(moved, "_rightBound",
                          Number(container->_rightBound) + " must be above _leftBound " + Number(container->_leftBound));
    }
    if (!player.Interactions) return;
    // This Appearance is the reference for the doors and the rendered copy, so without it both
    // checks are skipped. The wanted meter does not depend on it and is still checked.
    const Appearance* catalogue = First_Below<Appearance>(player.Interactions->object());
    if (!catalogue) {
        report.Broken(player.Interactions->object(), "components", "no Appearance on the player or below: doors could not dress her");
    } else {
        Check_Doors(level, *catalogue, report);
        Check_Rendered_Copy(level, *catalogue, report);
    }
    Check_Wanted_Meter(*player.Interactions, report);
}

void Check_Tunables(const bl::scene& level, Report& report) {
    Each_Component<Police>(level, [&](const Police& officer) {
        // Both ends of the range are allowed: 0.5 passes, while 0.6 gives "0.6 is outside 0.001 to
        // 0.5". NaN fails the comparisons and is reported as well.
        if (!(officer._increaseRatio >= Least_Increase_Ratio && officer._increaseRatio <= Most_Increase_Ratio))
            report.Broken(officer.object(), "_increaseRatio",
                          Number(officer._increaseRatio) + " is outside " + Number(Least_Increase_Ratio) + " to " +
                              Number(Most_Increase_Ratio));
        if (!(officer._speed > 0)) report.Broken(officer.object(), "_speed", "must be above 0");
        report.Sane(officer.object(), "_speed", officer._speed);
    });
    Each_Component<Dollar>(level, [&](const Dollar& dollar) { report.Sane(dollar.object(), "Amount", dollar.Amount); });
}

} // namespace

// ---------------------------------------------------------------- the three contracts

std::vector<std::string> Check_Scene(const bl::scene& s, const std::string& file) {
    Report report(file);
    std::set<std::string> seen;
    for (int i = 0; i < s.root_count(); ++i) {
        const std::string name(s.root(i)->name);
        // The insert reports false when the name is already in the set, so the first holder of a
        // name gets no line and each later one does: three roots of one name give two lines. Only
        // roots are compared, not the objects below them.
        if (!seen.insert(name).second)
            report.Broken(*s.root(i), "name", "a second root object of this name: paths could not tell them apart");
    }
    return report.Lines();
}

// The result points into the scene's Game_Control, so it is valid only while that component lives.
// Null means there is no Game_Control, which differs from a list that is empty.
const std::vector<std::string>* Level_List(const bl::scene& main) {
    const Game_Control* game = First_In<Game_Control>(main);
    return game ? &game->Levels : nullptr;
}

std::vector<std::string> Check_Main_Scene(const bl::scene& main, const std::string& file) {
    Report report(file);
    // Check_Scene fills a Report of its own for the same file, and its lines come before those
    // added here.
    report.Add(Check_Scene(main, file));
    const Game_Control* game = First_In<Game_Control>(main);
    if (!game) return report.Lines();
    const bl::game_object& holder = game->object();
    if (game->Levels.empty()) report.Broken(holder, "Levels", "empty: there is no level to play");
    // Level files are looked for beside the main scene: with scenes/main.json, the entry Level_1
    // needs scenes/Level_1.json.
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    for (size_t i = 0; i < game->Levels.size(); ++i) {
        const std::string& name = game->Levels[i];
        const std::string field = "Levels[" + std::to_string(i) + "]";
        // With an error code passed in, a file query that fails counts as no such file instead of
        // throwing.
        std::error_code ec;
        // The name is tested before it is joined to the folder, so an entry with a path separator
        // is reported here and never reaches the disk query.
        if (!bl::is_identifier(name))
            report.Broken(holder, field, Quoted(name) + " is not a plain scene name (letters, digits and '_')");
        else if (!std::filesystem::is_regular_file(folder / (name + ".json"), ec))
            report.Broken(holder, field, "no scene file " + Quoted(name + ".json") + " beside main.json");
    }
    return report.Lines();
}

std::vector<std::string> Check_Level_Scene(const bl::scene& level, const std::string& file) {
    Report report(file);
    report.Add(Check_Scene(level, file));
    // The player checks start only from a linked player. Check_Level_Control has already written
    // the line for a missing one, so nothing is added here.
    if (const Level_Control* control = Check_Level_Control(level, report))
        if (control->Player_Control) Check_Player(*control->Player_Control, level, report);
    Check_Finishes(level, report);
    Check_Tunables(level, report);
    Check_Transforms(level, report);
    return report.Lines();
}
