// What the game costs without drawing: a frame on each shipped level, a frame on courses of
// any length, level load, memory per game object, the broad phase, the UI at rest, the bot,
// start-up (in the process, and the whole program), one save, and headless throughput. Not a
// test: the figures go into bench/README.md with their budgets.
//
//   build/ci-release/brightlane_game_bench                       # everything
//   build/ci-release/brightlane_game_bench --benchmark_filter=Course
//
// Each game is the shipped main scene with its level list cut to one level, played headless
// on the fixed 1/60 s step with the saves and the report log in a fresh folder. Without the
// bot, the benchmark's own finger taps to start and stays down, so she walks straight on.
// Frame figures are medians of single frames (counter `median_us`), so the rare frame that
// loads a scene or meets a door does not hide the usual one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_types.h"
#include "bench/course_generator.h"
#include "bot/bot_player.h"
#include "frame/GDG.h"
#include "level/Game_Control.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/native/sqlite_store.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/object_pool.h"
#include "platform/scene_data/scene_json.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/ui/ui_system.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using steady = std::chrono::steady_clock;

constexpr float frame_step = 1.0f / 60;

double seconds_since(steady::time_point begin) { return std::chrono::duration<double>(steady::now() - begin).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Bytes the program holds from the allocator right now.
// Bytes handed out: by malloc, where the object pool's chunks count as the pool's blocks in
// use (malloc's own free memory is not counted either).
double heap_bytes() {
    const struct mallinfo2 m = mallinfo2();
    const bl::object_pool::usage pool = bl::object_pool::this_thread_usage();
    return static_cast<double>(m.uordblks + m.hblkhd) - static_cast<double>(pool.held_bytes) +
           static_cast<double>(pool.used_bytes);
}

// Resident size, from /proc.
double resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0;
}

// This run's own folder under the temporary folder, so that two benchmark runs at once (ours
// against another build's, say) never share a store; removed when the run ends.
const fs::path& run_dir() {
    struct folder {
        fs::path path = fs::temp_directory_path() / ("brightlane-game-bench-" + std::to_string(getpid()));
        ~folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const folder run;
    return run.path;
}

fs::path work_dir(const std::string& name) {
    const fs::path dir = run_dir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A generated level served from memory: the longest courses are larger than a scene file
// may be. Loaded as a file's text is, without the game's own checks of a level.
struct generated_level final : bl::scene_source {
    generated_level(std::string level_name, std::string level_text) : name(std::move(level_name)), text(std::move(level_text)) {
        brightlane_game().register_types(registry);
    }
    std::unique_ptr<bl::scene> build_scene(std::string_view asked, std::string& error) override {
        if (asked != name) {
            error = "no generated level " + std::string(asked);
            return nullptr;
        }
        return bl::load_scene_text(registry, name + ".json", text, error);
    }
    bl::type_registry registry;
    std::string name, text;
};

// A game on one level, ready to step frame by frame.
class game {
public:
    game(const std::string& level, const json* generated, bool bot) {
        GDG::Clear();
        const fs::path dir = work_dir(level + (bot ? "-bot" : ""));
        // A generated level comes from memory; the main scene only wants a file of its name.
        const json placeholder = {{"objects", json::array()}};
        const fs::path scenes =
            bl::bench::scenes_with_only(bl::shipped_scene_dir(), level, generated ? &placeholder : nullptr, dir / "scenes");
        bl::command_line_options options;
        options.headless = true;
        options.scene_dir = scenes.string();
        options.data_dir = (dir / "data").string();
        options.bot = bot;
        if (generated) source_ = std::make_unique<generated_level>(level, generated->dump());
        host_ = bl::headless_host::open(brightlane_game(), options, std::nullopt, stdout, error_);
        if (host_ && source_) w().set_scene_source(source_.get());
        bot_ = bot;
    }
    ~game() {
        host_.reset();
        GDG::Clear();
    }
    bool ok() const { return host_ != nullptr; }
    const std::string& error() const { return error_; }
    bl::world& w() { return host_->game_world(); }
    bl::key_value_store& store() { return host_->store(); }

    void frame() { w().frame(frame_step, frame_step); }
    bool playing() const { return GDG::Game_Control && GDG::Game_Control->Playing; }

    // Frames until the level plays and she walks; returns the seconds spent in the frames
    // that loaded the level and started its play (the frames that took longest).
    double walk_in() {
        std::vector<double> times;
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        while (!playing() && w().time().game_time < 30) {
            const auto begin = steady::now();
            frame();
            times.push_back(seconds_since(begin));
        }
        getrusage(RUSAGE_SELF, &after);
        load_faults = after.ru_minflt - before.ru_minflt;
        std::sort(times.rbegin(), times.rend());
        const double load = times.empty() ? 0 : times[0] + (times.size() > 1 ? times[1] : 0);
        if (!bot_) w().find_system<bl::ui_system>()->press({540, 1500});
        // A second of walking, so the bot's finger is down and the officers are met.
        for (int i = 0; i < 60; ++i) frame();
        return load;
    }

    long load_faults = 0;

private:
    std::string error_;
    std::unique_ptr<generated_level> source_; // outlives the world
    std::unique_ptr<bl::headless_host> host_;
    bool bot_ = false;
};

// A frame that began in play, apart so that a profile can count those alone
// (callgrind's --toggle-collect='*frame_in_play*').
[[gnu::noinline]] void frame_in_play(game& g) { g.frame(); }

// Times `frames` frames one by one; reports the median of those that began in play, and the
// frame in which play ended, if it did (without the bot on a long course: the catch, when
// every officer of the level celebrates).
void time_frames(benchmark::State& state, game& g, int frames) {
    std::vector<double> each;
    double ended = -1;
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < frames; ++i) {
            const bool was_playing = g.playing();
            const auto begin = steady::now();
            if (was_playing) frame_in_play(g);
            else g.frame();
            const double t = seconds_since(begin);
            total += t;
            if (was_playing) each.push_back(t);
            if (was_playing && !g.playing()) ended = t;
        }
        state.SetIterationTime(total);
    }
    // Without the bot she may be caught early; the figure is of the frames in play.
    state.counters["median_us"] = median(each) * 1e6;
    state.counters["frames_in_play"] = static_cast<double>(each.size());
    if (ended >= 0) state.counters["play_end_us"] = ended * 1e6;
}

// Times each call of `f`, one an iteration; reports the median.
template <class F> void time_each(benchmark::State& state, F f) {
    std::vector<double> each;
    for (auto _ : state) {
        const auto begin = steady::now();
        f();
        const double t = seconds_since(begin);
        each.push_back(t);
        state.SetIterationTime(t);
    }
    state.counters["median_us"] = median(each) * 1e6;
}

const std::vector<std::string>& shipped_levels() {
    static const std::vector<std::string> levels = [] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(bl::shipped_scene_dir()))
            if (entry.path().stem() != "main") names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    return levels;
}

// ---------------------------------------------------------------- a frame of each shipped level

void BM_LevelFrame(benchmark::State& state) {
    const std::string level = shipped_levels()[static_cast<size_t>(state.range(0))];
    game g(level, nullptr, state.range(1) != 0);
    if (!g.ok()) return state.SkipWithError(g.error().c_str());
    g.walk_in();
    time_frames(state, g, 600);
    state.SetLabel(level + (state.range(1) ? " bot" : " no bot"));
}

void level_args(benchmark::internal::Benchmark* b) {
    for (int bot = 0; bot <= 1; ++bot)
        for (int i = 0; i < static_cast<int>(shipped_levels().size()); ++i) b->Args({i, bot});
}

// ---------------------------------------------------------------- a course of any length

std::string course_name(long objects) { return "Course_" + std::to_string(objects); }

void BM_CourseFrame(benchmark::State& state) {
    const long objects = state.range(0);
    const json level = bl::bench::long_course(bl::shipped_scene_dir(), objects);
    game g(course_name(objects), &level, state.range(1) != 0);
    if (!g.ok()) return state.SkipWithError(g.error().c_str());
    const double load = g.walk_in();
    time_frames(state, g, 600);
    state.counters["load_ms"] = load * 1e3;
    state.counters["load_faults"] = static_cast<double>(g.load_faults);
    state.SetLabel(std::to_string(objects) + " course objects" + (state.range(1) ? ", bot" : ", no bot"));
}

// Bytes held per game object of the level, beyond the game without it (the home screen).
void BM_CourseMemory(benchmark::State& state) {
    const long objects = state.range(0);
    const json level = bl::bench::long_course(bl::shipped_scene_dir(), objects);
    const long game_objects = bl::bench::count_objects(level);
    for (auto _ : state) {
        game g(course_name(objects), &level, false);
        if (!g.ok()) return state.SkipWithError(g.error().c_str());
        malloc_trim(0);
        const double before = heap_bytes();
        g.walk_in();
        malloc_trim(0);
        state.counters["bytes_per_object"] = (heap_bytes() - before) / static_cast<double>(game_objects);
    }
    state.counters["game_objects"] = static_cast<double>(game_objects);
}

// ---------------------------------------------------------------- the scene reader alone

// A long course's text read into a scene again and again, outside any game: the JSON reader
// alone (`parse_ms`) and the whole load into detached objects (`load_ms`, the reader
// included), medians of the iterations. The level's joining the world is left to CourseFrame.
void BM_SceneLoad(benchmark::State& state) {
    const long objects = state.range(0);
    generated_level source(course_name(objects), bl::bench::long_course(bl::shipped_scene_dir(), objects).dump());
    std::vector<double> parses, loads;
    for (auto _ : state) {
        auto begin = steady::now();
        bl::json_document::outcome parsed;
        {
            const bl::json_document doc = bl::json_document::parse(source.text, bl::max_scene_nesting, parsed);
            parses.push_back(seconds_since(begin));
        }
        std::string error;
        begin = steady::now();
        std::unique_ptr<bl::scene> scene = source.build_scene(source.name, error);
        const double load = seconds_since(begin);
        if (!scene) return state.SkipWithError(error.c_str());
        loads.push_back(load);
        state.SetIterationTime(load);
    }
    state.counters["parse_ms"] = median(parses) * 1e3;
    state.counters["load_ms"] = median(loads) * 1e3;
    state.counters["text_mb"] = static_cast<double>(source.text.size()) / (1 << 20);
}

// ---------------------------------------------------------------- parts of a frame

// The broad phase alone: `n` static trigger boxes along z and one moving body, as a course.
void BM_BroadPhase(benchmark::State& state) {
    const long n = state.range(0);
    bl::world w;
    w.add_system<bl::physics_world>();
    auto root = std::make_unique<bl::scene>("bench");
    bl::game_object* course = root->add_root(std::make_unique<bl::game_object>("Course"));
    for (long i = 0; i < n; ++i) {
        auto o = std::make_unique<bl::game_object>("Item");
        o->set_local_position({static_cast<float>(i % 3) * 2 - 2, 0, 10 + static_cast<float>(i) * 6});
        auto* c = o->add_component<bl::collider>();
        c->is_trigger = true;
        c->size = {1.8f, 3, 0.6f};
        course->add_child(std::move(o));
    }
    auto runner = std::make_unique<bl::game_object>("Runner");
    runner->add_component<bl::collider>()->size = {0.8f, 1.8f, 0.6f};
    runner->add_component<bl::rigid_body>()->set_velocity({0, 0, 7});
    root->add_root(std::move(runner));
    w.load_main_scene(std::move(root));
    for (int i = 0; i < 60; ++i) w.frame(0.02f);
    time_each(state, [&] { w.frame(0.02f); }); // one physics step a frame
}

// Times one system's step alone, again and again in the same frame of a long course in play.
template <class System, class Step> void time_system(benchmark::State& state, bool bot, Step step) {
    const json level = bl::bench::long_course(bl::shipped_scene_dir(), state.range(0));
    game g(course_name(state.range(0)), &level, bot);
    if (!g.ok()) return state.SkipWithError(g.error().c_str());
    g.walk_in();
    System& system = *g.w().find_system<System>();
    time_each(state, [&] { step(system); });
}

// The UI's two steps in a frame where nothing changed (a level in play, the finger resting).
void BM_UIAtRest(benchmark::State& state) {
    time_system<bl::ui_system>(state, false, [](bl::ui_system& ui) {
        ui.input_step();
        ui.late_step(0);
    });
}

// The bot's look at the course ahead and its steering.
void BM_Bot(benchmark::State& state) {
    time_system<bl::bot_player>(state, true, [](bl::bot_player& bot) { bot.input_step(); });
}

// ---------------------------------------------------------------- start-up, save, throughput

// From nothing to the first home frame: the store opened, the main scene created, one frame.
// A later start (range 1) finds the saved game of the one before; a first start (range 0)
// makes it in a new folder.
void BM_StartUp(benchmark::State& state) {
    const bool later = state.range(0) != 0;
    const fs::path dir = work_dir("start-up");
    bl::command_line_options options;
    options.headless = true;
    options.data_dir = (dir / "data").string();
    int run = 0;
    for (auto _ : state) {
        if (!later) options.data_dir = (dir / ("data-" + std::to_string(run++))).string();
        GDG::Clear();
        std::string error;
        const auto begin = steady::now();
        auto host = bl::headless_host::open(brightlane_game(), options, std::nullopt, stdout, error);
        if (!host) return state.SkipWithError(error.c_str());
        host->game_world().frame(frame_step, frame_step);
        state.SetIterationTime(seconds_since(begin));
        host.reset();
    }
    GDG::Clear();
    state.SetLabel(later ? "a later start" : "a first start");
}

// The whole program, a later start: `brightlane --headless --frames 1` spawned as a shell
// would, from the process's start to its exit after the first home frame (the dynamic
// loader, the C++ runtime and the exit included), its output thrown away. Counter
// `median_ms`. (Its resident size is not measured here: the kernel counts a spawned
// program's peak from the spawning process's own size, so /usr/bin/time, a small process,
// gives that figure.)
void BM_ProcessStartUp(benchmark::State& state) {
    const std::string data = (work_dir("process-start-up") / "data").string();
    const char* const argv[] = {BRIGHTLANE_PROGRAM, "--headless", "--frames", "1", "--data-dir", data.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    // The program's exit status; -1 when it could not be started.
    const auto run = [&] {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::vector<double> times;
    if (run() != 0) state.SkipWithError("the first start, which makes the saved game, failed");
    for (auto _ : state) {
        const auto begin = steady::now();
        const int status = run();
        times.push_back(seconds_since(begin));
        state.SetIterationTime(times.back());
        if (status != 0) {
            state.SkipWithError("brightlane --headless --frames 1 failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    state.counters["median_ms"] = median(times) * 1e3;
}

// One Save_Game_Data with the shipped shop, on SQLite: what the frame pays (the time; the
// longest in `longest_ms`), and how long until the save is synced to the disk (`durable_ms`),
// each save alone. The game runs half a second first, as it does before any save comes: time
// enough for the store's syncer to start its log afresh (a quarter second after opening, and
// a few syncs) even on a busy disk.
void BM_Save(benchmark::State& state) {
    game g(shipped_levels().front(), nullptr, false);
    if (!g.ok()) return state.SkipWithError(g.error().c_str());
    g.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto& store = dynamic_cast<bl::sqlite_store&>(g.store());
    double durable = 0, longest = 0;
    for (auto _ : state) {
        const auto begin = steady::now();
        GDG::Game_Control->Save_Game_Data();
        const double frame = seconds_since(begin);
        state.SetIterationTime(frame);
        longest = std::max(longest, frame);
        store.wait_until_synced();
        durable += seconds_since(begin);
    }
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["durable_ms"] = durable * 1e3 / static_cast<double>(state.iterations());
}

// Ten minutes of play through every screen by the bot, saves and report log on disk.
void BM_Headless(benchmark::State& state) {
    for (auto _ : state) {
        GDG::Clear();
        const fs::path dir = work_dir("headless");
        bl::command_line_options options;
        options.headless = true;
        options.data_dir = dir.string();
        options.bot = true;
        std::string error;
        const double rss_before = resident_bytes();
        auto host = bl::headless_host::open(brightlane_game(), options, std::nullopt, stdout, error);
        if (!host) return state.SkipWithError(error.c_str());
        bl::world& w = host->game_world();
        const auto begin = steady::now();
        while (w.time().game_time < 600) w.frame(frame_step, frame_step);
        const double wall = seconds_since(begin);
        state.SetIterationTime(wall);
        const auto& bot = *w.find_system<bl::bot_player>();
        const int levels = bot.levels_completed() + bot.levels_failed();
        state.counters["times_real_time"] = 600 / wall;
        state.counters["levels_per_s"] = levels / wall;
        state.counters["levels"] = levels;
        state.counters["rss_growth_mb"] = (resident_bytes() - rss_before) / 1e6;
        host.reset();
        GDG::Clear();
    }
}

BENCHMARK(BM_LevelFrame)->Apply(level_args)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_CourseFrame)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);
BENCHMARK(BM_SceneLoad)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CourseMemory)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BroadPhase)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_UIAtRest)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Bot)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProcessStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Save)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Headless)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// `--write-course N DIR` writes the main scene and a level of N course objects into DIR (for
// timing brightlane-check and the command line on it); anything else runs the benchmarks.
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--write-course") {
        const long objects = std::stol(argv[2]);
        const json level = bl::bench::long_course(bl::shipped_scene_dir(), objects);
        std::cout << bl::bench::scenes_with_only(bl::shipped_scene_dir(), course_name(objects), &level, argv[3]).string()
                  << '\n';
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
