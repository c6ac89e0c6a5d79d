#include "platform/hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/hosts/web/browser_storage.h"
#include "platform/hosts/web/local_storage_store.h"
#include "platform/hosts/web/play_test.h"
#include "platform/hosts/web/vibration_haptics.h"
#include "platform/hosts/web/web_audio.h"
#include "platform/hosts/web/web_canvas.h"
#include "platform/hosts/web/web_pointer.h"
#include "platform/hosts/web/webgl_functions.h"
#include "platform/render/renderer.h"
#include "platform/run/host_wiring.h"
#include "platform/run/input_recorder.h"
#include "platform/services/debug_log.h"
#include "platform/ui/ui_system.h"

// The shell's note over the page, for a game that cannot run here.
// clang-format off
EM_JS(void, bl_show_note, (const char* text), {
    var show = Module['showNote'];
    if (show) show(UTF8ToString(text));
});

// Whether the page was opened to record the play (?record in its address).
EM_JS(int, bl_recording_asked, (), {
    return new URLSearchParams(window['location']['search'])['has']('record') ? 1 : 0;
});

// Appends the recording's new lines and sets the time of its last frame. The first call puts
// recording() (the input script so far, ending with a quit at that frame) and
// downloadRecording() on window.brightlane, and keeps the script in localStorage under
// "brightlane-recording" whenever the page is hidden.
EM_JS(void, bl_recording_add, (const char* text, int length, double time), {
    var state = window['brightlane'] || (window['brightlane'] = {});
    var kept = window['brightlaneRecording'] || (window['brightlaneRecording'] = {'lines': "", 'time': 0});
    kept['lines'] += UTF8ToString(text, length);
    kept['time'] = time;
    if (state['recording']) return;
    state['recording'] = function () { return kept['lines'] + String(kept['time']) + " quit\n"; };
    state['downloadRecording'] = function () {
        var link = document['createElement']('a');
        link['href'] = window['URL']['createObjectURL'](new Blob([state['recording']()], {'type': 'text/plain'}));
        link['download'] = 'brightlane-recording.txt';
        link['click']();
    };
    document['addEventListener']('visibilitychange', function () {
        if (document['visibilityState'] !== 'hidden') return;
        try { window['localStorage']['setItem']('brightlane-recording', state['recording']()); } catch (e) {}
    });
});

// Marks the first drawn frame on the page's performance timeline, for the start-up benchmark.
EM_JS(void, bl_mark_first_frame, (), {
    performance['mark']('brightlane-first-frame');
});
// clang-format on

namespace bl {

namespace {

// Where the build packs data/scenes.
constexpr const char* scene_dir = "/scenes";

// The saves: localStorage, or for this visit only in a play-test or where the browser refuses it.
std::unique_ptr<key_value_store> open_store(browser_storage& storage, bool play_test) {
    if (play_test) return std::make_unique<memory_store>();
    if (browser_storage::available()) return std::make_unique<local_storage_store>(storage);
    debug_log("web: localStorage is unavailable; progress lasts until the page closes");
    return std::make_unique<memory_store>();
}

class web_host {
public:
    web_host(const game_program& game, test_state_source& probe)
        : recording_(bl_recording_asked() != 0),
          wiring_(game, host_parts{.store = open_store(storage_, play_test_.has_value()),
                                   .audio = &audio_.device(),
                                   .haptic = &haptics_,
                                   .echo = stdout,
                                   .scene_dir = scene_dir,
                                   // A recorded play replays headless with --seed 1.
                                   .seed = recording_ ? 1 : std::random_device{}()}),
          probe_(probe) {}

    // Makes the WebGL context and the renderer on it. False after a note.
    bool open_canvas() {
        if (!canvas_.open()) {
            bl_show_note("Bright Lane needs WebGL, which this browser does not offer.");
            return false;
        }
        return make_renderer();
    }

    // Creates the main scene and starts listening to the page. False after a note.
    bool start() {
        std::string error;
        if (play_test_ && !install_play_test(*play_test_, scene_dir, error)) {
            debug_log(error);
            bl_show_note("Bright Lane could not play-test this level.");
            return false;
        }
        if (!session().start(error)) {
            debug_log(error);
            bl_show_note("Bright Lane could not load its scenes.");
            return false;
        }
        pointer_ = std::make_unique<web_pointer>(session().ui(), canvas_);
        pointer_->on_gesture = callback::bind<&web_host::on_gesture>(this);
        pointer_->listen();
        if (recording_) {
            recorder_ = std::make_unique<input_recorder>(session().game_world(), 1, record_step);
            session().ui().observe_reports(recorder_.get());
        }
        emscripten_set_visibilitychange_callback(this, EM_FALSE, &web_host::on_visibility);
        last_time_ = now();
        return true;
    }

    void frame() {
        const double time = now();
        const auto real_delta = static_cast<float>(time - last_time_);
        last_time_ = time;
        session().ui().set_window_size(canvas_.css_size());
        if (recorder_) step_recorded(time);
        else session().game_world().frame(std::min(real_delta, longest_frame), real_delta);
        draw();
        publish_test_state(probe_.read());
        if (!first_frame_drawn_) {
            first_frame_drawn_ = true;
            bl_mark_first_frame();
        }
    }

private:
    // A recorded play steps by a fixed 1/60 s, as its headless replay does, held to the wall
    // clock: a refresh ahead of it runs no step, one behind runs a second; far behind (the tab
    // was hidden) the lost time is let go.
    static constexpr float record_step = 1.0f / 60.0f;
    void step_recorded(double time) {
        world& w = session().game_world();
        // The first refresh runs the first step; far behind, the clock starts over from now.
        if (w.time().frame == 0 || time - record_origin_ - w.time().real_time > longest_frame)
            record_origin_ = time - w.time().real_time - record_step;
        for (int steps = 0; steps < 2 && w.time().real_time + record_step <= time - record_origin_; ++steps) {
            w.frame(record_step, record_step);
            const std::string_view lines = recorder_->lines();
            bl_recording_add(lines.data() + pushed_, static_cast<int>(lines.size() - pushed_), w.time().real_time);
            pushed_ = lines.size();
        }
    }

    static double now() { return emscripten_get_now() / 1000.0; }
    game_session& session() { return wiring_.session(); }

    void on_gesture() { audio_.unlock(); }

    static int on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
        static_cast<web_host*>(self)->audio_.set_page_hidden(event->hidden);
        return EM_FALSE;
    }

    // A new renderer on the current context; false after a note.
    bool make_renderer() {
        renderer_.reset();
        std::string error;
        renderer_ = renderer::create(&webgl_function, error);
        if (renderer_) return true;
        debug_log("web: " + error);
        bl_show_note("Bright Lane cannot draw with this browser's WebGL.");
        return false;
    }

    // The browser shows the drawing buffer when frame() returns. While the context is lost the
    // game plays on undrawn; when it comes back, the renderer is made anew on it.
    void draw() {
        if (canvas_.lost()) return;
        if (canvas_.take_restored() && !make_renderer()) return;
        if (!renderer_) return;
        canvas_.follow_size();
        const vec2 size = canvas_.buffer_size();
        renderer_->draw(session().game_world(), static_cast<int>(size.x), static_cast<int>(size.y));
    }

    const bool recording_;
    browser_storage storage_;
    std::optional<play_test_scene> play_test_ = read_play_test();
    web_audio audio_;
    vibration_haptics haptics_;
    host_wiring wiring_;
    test_state_source& probe_;
    web_canvas canvas_;
    std::unique_ptr<renderer> renderer_;
    std::unique_ptr<web_pointer> pointer_;
    double last_time_ = 0;
    bool first_frame_drawn_ = false;
    std::unique_ptr<input_recorder> recorder_;
    double record_origin_ = 0;
    size_t pushed_ = 0; // bytes of the recorder's lines handed to the page

};

void run_frame(void* host) { static_cast<web_host*>(host)->frame(); }

void start_game(void* host) {
    if (static_cast<web_host*>(host)->start()) emscripten_set_main_loop_arg(&run_frame, host, 0, false);
}

} // namespace

int run_web(const game_program& game, test_state_source& probe) {
    // The host lives as long as the page: the browser keeps calling its frame after main returns.
    auto* host = new web_host(game, probe);
    if (!host->open_canvas()) return 1;
    // The scenes load in a task of their own: the page stays responsive between the two halves
    // of the start-up instead of freezing for the whole of it.
    emscripten_async_call(&start_game, host, 0);
    return 0;
}

} // namespace bl
