// Frame time of the renderer on the busiest shipped level (the one with the most shapes),
// drawn into a 540 x 960 window by Mesa's software OpenGL. Not a test: the figures go into
// bench/README.md. Run it under a display, e.g.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/brightlane_render_bench
//
// The game is the shipped main scene with its level list cut to that one level, played by
// the bot on the fixed 1/60 s step; each benchmark iteration is one game frame. The time
// measured is the renderer's alone: building the batches on the CPU, or drawing them and
// waiting for the GPU (glFinish), as each benchmark's name says.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/game_types.h"
#include "platform/hosts/desktop/desktop_host.h"
#include "platform/render/scene_batch.h"
#include "platform/render/ui_batch.h"
#include "platform/run/game_session.h"

namespace {

namespace fs = std::filesystem;

constexpr float frame_step = 1.0f / 60;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped level with the most look components.
std::string busiest_level(const fs::path& scenes) {
    std::string best;
    size_t most = 0;
    for (const auto& entry : fs::directory_iterator(scenes)) {
        const std::string name = entry.path().stem().string();
        if (name == "main") continue;
        const std::string text = read_text(entry.path());
        size_t looks = 0;
        for (size_t at = text.find("\"look\""); at != std::string::npos; at = text.find("\"look\"", at + 1)) ++looks;
        if (looks > most) {
            most = looks;
            best = name;
        }
    }
    return best;
}

// A scene folder whose main scene plays only `level`.
fs::path scenes_with_only(const fs::path& shipped, const std::string& level, const fs::path& into) {
    fs::create_directories(into);
    auto main = nlohmann::ordered_json::parse(read_text(shipped / "main.json"));
    for (auto& object : main["objects"])
        for (auto& c : object["components"])
            if (c.value("type", "") == "Game_Control") c["Levels"] = nlohmann::ordered_json::array({level});
    std::ofstream(into / "main.json") << main.dump();
    fs::copy_file(shipped / (level + ".json"), into / (level + ".json"), fs::copy_options::overwrite_existing);
    return into;
}

// The game, a couple of seconds into the busiest level, in a window.
class game {
public:
    game() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            error_ = SDL_GetError();
            return;
        }
        const fs::path work = fs::temp_directory_path() / "brightlane-render-bench";
        const fs::path shipped = bl::shipped_scene_dir();
        level_ = busiest_level(shipped);
        bl::command_line_options options;
        options.scene_dir = scenes_with_only(shipped, level_, work / "scenes").string();
        options.data_dir = (work / "data").string();
        options.bot = true;
        fs::remove_all(options.data_dir);
        host_ = bl::desktop_host::open(brightlane_game(), options, bl::desktop_options{}, std::nullopt, error_);
        if (!host_) return;
        // The level starts a little after the home screen's one second; the bot then walks in.
        while (host_->game_world().time().game_time < 4) host_->step(frame_step, frame_step);
    }
    ~game() {
        host_.reset();
        SDL_Quit();
    }
    bl::desktop_host* host() { return host_.get(); }
    const std::string& error() const { return error_; }
    const std::string& level() const { return level_; }

private:
    std::string error_, level_;
    std::unique_ptr<bl::desktop_host> host_;
};

// Each benchmark plays the same frames of a fresh game, so their figures compare.
template <class F> void each_frame(benchmark::State& state, F measured) {
    game g;
    if (!g.host()) {
        state.SkipWithError(("no window: " + g.error()).c_str());
        return;
    }
    size_t triangles = 0;
    for (auto _ : state) {
        g.host()->step(frame_step, frame_step);
        const auto begin = std::chrono::steady_clock::now();
        triangles = measured(*g.host());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetLabel(g.level());
}

// What the CPU does before any GL call: both batches. Returns the triangles of the 3-D view.
void BM_BuildBatches(benchmark::State& state) {
    bl::scene_batch scene;
    bl::ui_batch ui;
    each_frame(state, [&](bl::desktop_host& h) {
        scene.build(h.game_world(), 540.0f / 960.0f);
        ui.build(h.game_world(), {540, 960});
        return scene.triangles.size() / 3;
    });
}

// A whole frame: batches, upload, draw calls and the GPU's work, up to glFinish.
void BM_DrawFrame(benchmark::State& state) {
    each_frame(state, [](bl::desktop_host& h) {
        h.draw();
        h.view().finish();
        return h.view().scene().triangles.size() / 3;
    });
}

BENCHMARK(BM_BuildBatches)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_DrawFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
