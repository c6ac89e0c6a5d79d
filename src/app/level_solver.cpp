#include "app/level_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "app/game_types.h"
#include "frame/GDG.h"
#include "gameplay/PlayerContainer.h"
#include "gameplay/PlayerInteractions.h"
#include "gameplay/Player_Control.h"
#include "gameplay/Tags.h"
#include "level/Game_Control.h"
#include "level/Level_Control.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/run/game_session.h"
#include "platform/run/input_recorder.h"
#include "platform/services/analytics_clients.h"
#include "platform/services/debug_log.h"
#include "platform/services/haptics.h"
#include "platform/services/key_value_store.h"
#include "platform/services/silent_audio_device.h"
#include "platform/ui/ui_system.h"

namespace bl {

namespace {

// ---------------------------------------------------------------- the search's settings

constexpr float frame_step = 1.0f / 30.0f;    // frames of the solver's runs and of its scripts
constexpr double slice_seconds = 1.0;         // one steering decision per slice of play
constexpr double longest_level_seconds = 120; // of play; a level still running then is not won
constexpr bl::vec2 finger_home{540, 1500};
constexpr float max_drag_pixels = 1200 * frame_step; // a quick finger: 20 pixels a frame at 60 a second
constexpr float player_half_width = 0.4f;     // her collider

// ---------------------------------------------------------------- one run of a plan

// What a run of a plan came to.
struct run_state {
    bool won = false;
    bool lost = false;          // caught, or lost at the finish
    bool ended = false;         // the level is over (won or lost) or ran out of time
    int wanted = 100;
    int chased = 0;
    int dollars = 0;
    float x = 0;                // where she stands across the road
    double margin = std::numeric_limits<double>::infinity(); // closest approach, world units
    double seconds = 0;         // of play, to the level's end
    std::string script;         // the run's input, as a replayable script
};

// The x-z box of a collider in the world, from the shape the physics placed it at.
struct course_box {
    float x0, x1, z0, z1;

    explicit course_box(const bl::world_shape& s) : x0(s.min.x), x1(s.max.x), z0(s.min.z), z1(s.max.z) {}
    // From (x, z), less the player's half width.
    double distance(float x, float z) const {
        const double dx = std::max({x0 - x, x - x1, 0.0f}), dz = std::max({z0 - z, z - z1, 0.0f});
        return std::hypot(dx, dz) - player_half_width;
    }
};

// The places worth heading for: the middle of what she may want to pass through, and just
// beside what she may want to pass by. Each holds for the part of the course the box spans.
struct place {
    float x, z0, z1;
};

std::vector<place> places_of(const bl::collider& c, const bl::world_shape& shape) {
    const std::string_view tag = c.object().tag;
    const course_box b(shape);
    if (tag == Tags::Police) {
        constexpr float beside = player_half_width + 0.1f;
        return {{b.x0 - beside, b.z0, b.z1}, {b.x1 + beside, b.z0, b.z1}};
    }
    if (tag == Tags::Door || tag == Tags::Radar || tag == Tags::Dollar) return {{(b.x0 + b.x1) / 2, b.z0, b.z1}};
    return {};
}

// The game as the solver plays it: its main scene's rule that every listed level has a file
// beside main.json does not apply to scenes held in memory, which hold the one level listed.
const game_program& solver_game() {
    static const game_program game = [] {
        game_program g = brightlane_game_without_bot();
        g.check_main_scene = nullptr;
        return g;
    }();
    return game;
}

class level_run {
public:
    explicit level_run(const bl::scene_texts& scenes)
        : quiet_(log_), session_(solver_game(), scenes, 1,
                   {.store = &store_, .audio = &audio_, .haptic = &haptics_, .analytics = &analytics_,
                    .publisher = &publisher_}) {
        GDG::Clear();
    }
    ~level_run() { GDG::Clear(); }

    const std::vector<std::string>& log_lines() const { return log_.lines; }
    const bl::physics_world* physics() { return session_.game_world().find_system<bl::physics_world>(); }

    bool start(std::string& error) {
        if (!session_.start(error)) return false;
        recorder_ = std::make_unique<bl::input_recorder>(session_.game_world(), 1, frame_step);
        session_.ui().observe_reports(recorder_.get());
        return true;
    }

    // Plays `plan` (a place across the road per slice; the last one holds after it) until
    // `slices` slices of play have run, or with no `slices` to the level's end.
    run_state play(const std::vector<float>& plan, std::optional<size_t> slices) {
        run_state state;
        bl::world& w = session_.game_world();
        // The flow starts the level by itself: home asks for play a second after it shows.
        while (!playing() && w.time().real_time < 30 && session_.refused_level().empty()) frame();
        if (!playing()) {
            state.lost = state.ended = true;
            return state;
        }
        const double start = w.time().real_time;
        ui().press(finger_home);
        finger_ = finger_home;
        while (true) {
            const double played = w.time().real_time - start;
            const auto slice = static_cast<size_t>(played / slice_seconds);
            if (slices && slice >= *slices) break;
            if (played > longest_level_seconds || !session_.refused_level().empty()) {
                state.ended = true;
                break;
            }
            if (!plan.empty()) steer_to(plan[std::min(slice, plan.size() - 1)]);
            frame();
            if (!read(state)) break;
        }
        state.seconds = w.time().real_time - start;
        if (state.won) {
            ui().release(finger_);
            frame();
            state.script = recorder_->text();
        }
        return state;
    }

private:
    bool playing() const { return GDG::Game_Control && GDG::Game_Control->Playing && GDG::Player_Control; }
    bl::ui_system& ui() { return session_.ui(); }
    void frame() { session_.game_world().frame(frame_step, frame_step); }

    PlayerContainer& container() const { return *GDG::Player_Control->Container; }

    void steer_to(float x) {
        const float at = container().object().world_position().x;
        const float pixels = (x - at) / PlayerContainer::Steer_Per_Pixel;
        if (std::abs(pixels) < 0.5f) return;
        finger_.x += std::clamp(pixels, -max_drag_pixels, max_drag_pixels);
        ui().move(finger_);
    }

    // Reads the game after a frame; false once the level is over.
    bool read(run_state& state) {
        for (const bl::publisher_report& r : publisher_.reports)
            if (r.what == bl::publisher_report::kind::game_finished) {
                state.won = r.completed;
                state.lost = !r.completed;
                state.ended = true;
                return false;
            }
        if (!GDG::Player_Control) return true;
        const PlayerInteractions& who = *GDG::Player_Control->Interactions;
        state.wanted = who.GetWantedRatio();
        state.chased = who.FollowingPoliceCount();
        state.dollars = who.DollarAmount();
        state.x = container().object().world_position().x;
        if (!container().IsFinished) note_margin(state);
        return true;
    }

    // The closest she comes to a bound, and to an officer's zone while the meter would let it
    // start a chase.
    void note_margin(run_state& state) {
        const PlayerContainer& c = container();
        const bl::vec3 at = c.object().world_position();
        state.margin = std::min({state.margin, static_cast<double>(at.x - c._leftBound),
                                 static_cast<double>(c._rightBound - at.x)});
        if (state.wanted <= PlayerInteractions::Chase_Above) return;
        const bl::physics_world* physics = this->physics();
        if (!physics) return;
        // Nearest first along the course; what lies farther ahead than this cannot be closer.
        constexpr double look = 10;
        physics->visit_along_course(at.z - static_cast<float>(look), [&](const bl::collider& col) {
            const double d = course_box(physics->shape_of(col)).distance(at.x, at.z);
            if (col.is_enabled() && col.object().active_in_hierarchy() && col.object().tag == Tags::Police)
                state.margin = std::min(state.margin, d);
            return d < look;
        });
    }

    // The game's own log lines ("Police hit player") are the search's business only; the
    // last one says why a level never started.
    bl::capture_log_sink log_;
    bl::scoped_log_sink quiet_;
    bl::memory_store store_;
    bl::silent_audio_device audio_;
    bl::null_haptics haptics_;
    bl::recording_analytics analytics_;
    bl::recording_publisher publisher_;
    bl::game_session session_;
    std::unique_ptr<bl::input_recorder> recorder_;
    bl::vec2 finger_;
};

// ---------------------------------------------------------------- the search

struct plan_result {
    std::vector<float> plan;
    run_state state;
};

// Higher is better: won, then not chased, then a low meter, then dollars.
double rank(const run_state& s) {
    if (s.won) return 1e9 + s.dollars;
    return -1000.0 * s.chased - s.wanted + 0.5 * s.dollars;
}

// The best plans, one per state: plans whose last choice has not mattered yet end the same,
// and a beam of copies would search one way only.
std::vector<plan_result> distinct_best(std::vector<plan_result> plans, size_t beam_width) {
    std::vector<plan_result> kept;
    for (plan_result& p : plans) {
        const auto same = [&](const plan_result& k) {
            return k.state.wanted == p.state.wanted && k.state.chased == p.state.chased &&
                   k.state.dollars == p.state.dollars && std::abs(k.state.x - p.state.x) < 0.25f;
        };
        if (std::none_of(kept.begin(), kept.end(), same)) kept.push_back(std::move(p));
        if (kept.size() == beam_width) break;
    }
    return kept;
}


// The road as a first run finds it when play starts: her bounds, start and speed, and the
// places worth heading for along it.
struct course_survey {
    float left = 0, right = 0, start_z = 0, speed = 0;
    std::vector<place> places;

    // The places to choose from in one slice: her bounds and the middle, and those of what
    // she may reach in that slice and the next.
    std::vector<float> choices(size_t slice) const {
        std::vector<float> xs{left + player_half_width, (left + right) / 2, right - player_half_width};
        const double from = start_z + speed * slice_seconds * static_cast<double>(slice);
        const double to = from + 2 * speed * slice_seconds;
        for (const place& p : places)
            if (p.z1 >= from - 1 && p.z0 <= to) xs.push_back(std::clamp(p.x, left, right));
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end(), [](float a, float b) { return b - a < 0.15f; }), xs.end());
        return xs;
    }
};

std::optional<course_survey> survey(const bl::scene_texts& scenes, std::string& error) {
    level_run probe(scenes);
    if (!probe.start(error)) return std::nullopt;
    probe.play({}, 0);
    if (!GDG::Player_Control || !GDG::Level_Control) {
        error = probe.log_lines().empty() ? "the level never starts to play" : probe.log_lines().back();
        return std::nullopt;
    }
    const PlayerContainer& c = *GDG::Player_Control->Container;
    course_survey road{c._leftBound, c._rightBound, c.object().world_position().z, c.forwardSpeed, {}};
    const bl::scene* level = GDG::Level_Control->object().owner_scene();
    if (const bl::physics_world* physics = probe.physics())
        physics->visit_along_course(-1e30f, [&](const bl::collider& col) {
            if (col.is_enabled() && col.object().owner_scene() == level)
                for (const place& p : places_of(col, physics->shape_of(col))) road.places.push_back(p);
            return true;
        });
    return road;
}

run_state run_plan(const bl::scene_texts& scenes, const std::vector<float>& plan, std::optional<size_t> slices,
                   int& runs) {
    ++runs;
    level_run run(scenes);
    std::string error;
    run_state refused;
    refused.lost = refused.ended = true;
    if (!run.start(error)) return refused;
    return run.play(plan, slices);
}

level_solution search(const bl::scene_texts& scenes, level_solution report, size_t beam_width) {
    const std::optional<course_survey> road = survey(scenes, report.why);
    if (!road) return report;

    std::vector<plan_result> beam{{}};
    int dead = 0, tried = 0;
    std::optional<plan_result> best_win;
    for (size_t slice = 0; !beam.empty(); ++slice) {
        std::vector<plan_result> next;
        for (const plan_result& parent : beam)
            for (float x : road->choices(slice)) {
                plan_result child{parent.plan, {}};
                child.plan.push_back(x);
                child.state = run_plan(scenes, child.plan, slice + 1, report.runs);
                ++tried;
                if (child.state.lost || (child.state.ended && !child.state.won)) {
                    ++dead;
                    continue;
                }
                if (child.state.won) {
                    if (!best_win || child.state.dollars > best_win->state.dollars) best_win = child;
                    continue;
                }
                next.push_back(std::move(child));
            }
        if (best_win) break; // the shortest plans that win: the rest of the beam only adds slices
        std::stable_sort(next.begin(), next.end(),
                         [](const plan_result& a, const plan_result& b) { return rank(a.state) > rank(b.state); });
        beam = distinct_best(std::move(next), beam_width);
    }
    report.difficulty = tried ? 100.0 * dead / tried : 100;
    if (!best_win) {
        report.why = "every steering tried is caught or reaches the finish chased (" + std::to_string(report.runs) + " plays searched)";
        return report;
    }
    // The winning plan played to its end again, for its whole script and margin.
    const run_state best = run_plan(scenes, best_win->plan, std::nullopt, report.runs);
    report.winnable = best.won;
    // The script replays on the main scene that lists this level alone, as the search played it.
    report.script = "# level: " + report.level + ", the only one in the main scene's Levels\n" + best.script;
    report.seconds = best.seconds;
    report.dollars = best.dollars;
    report.margin = best.margin;
    if (!report.winnable) report.why = "the winning plan did not win again: the game did not repeat itself";
    return report;
}

// The main scene with its level list cut to `level`; empty when the text is not a scene.
std::string main_for(const std::string& main_text, const std::string& level) {
    // The scenes' own JSON type (keys in the order written), so the web build links one.
    nlohmann::ordered_json main = nlohmann::ordered_json::parse(main_text, nullptr, false);
    if (!main.is_object() || !main.contains("objects") || !main["objects"].is_array()) return {};
    const auto cut = [&](auto& self, nlohmann::ordered_json& object) -> void {
        if (!object.is_object()) return;
        if (object.contains("components") && object["components"].is_array())
            for (nlohmann::ordered_json& component : object["components"])
                if (component.is_object() && component.contains("type") && component["type"] == "Game_Control")
                    component["Levels"] = nlohmann::ordered_json::array({level});
        if (object.contains("children") && object["children"].is_array())
            for (nlohmann::ordered_json& child : object["children"]) self(self, child);
    };
    for (nlohmann::ordered_json& object : main["objects"]) cut(cut, object);
    return main.dump();
}

} // namespace

level_solution solve_level(const std::string& main_text, const std::string& level, const std::string& level_text,
                           size_t beam_width) {
    level_solution report;
    report.level = level;
    if (!is_identifier(level)) {
        report.why = "the level's name is not a scene name (letters, digits and '_')";
        return report;
    }
    const scene_texts scenes{{"main", main_for(main_text, level)}, {level, level_text}};
    if (scenes.at("main").empty()) {
        report.why = "main.json: -: the main scene is not a scene file";
        return report;
    }
    return search(scenes, std::move(report), std::max<size_t>(beam_width, 1));
}

} // namespace bl
