/*
 * Turns script text into a list of checked events, then plays that list against a running world.
 * Loading reads the file piece by piece under a size limit and hands the text to the parser, which
 * feeds it line by line to a reader that remembers the last time and whether the pointer is held,
 * so mistakes of order show up before play begins. At an input step the player takes the events
 * that are due, in file order, and sends pointer events to the UI system and clicks straight to a
 * button. The first failure, in parsing or in play, stops the work and leaves one error line.
 */
#include "platform/run/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>

#include "platform/run/input_recorder.h"
#include "platform/run/number_text.h"
#include "platform/runtime/object.h"
#include "platform/runtime/scene.h"
#include "platform/services/printable_text.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_system.h"

namespace bl {

bool input_script::quits() const {
    for (const script_event& e : events)
        if (e.what == script_event::kind::quit) return true;
    return false;
}

bool time_reached(double now, double t) {
    // With t = 1.0, a clock at 0.9999995 counts as there, while one at 0.99999 does not.
    constexpr double allowance = 1e-6;
    return now + allowance >= t;
}

// ---------------------------------------------------------------- parsing

namespace {

// The words of a line, comment cut off.
std::vector<std::string_view> split_words(std::string_view line) {
    // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a word cuts
    // too: "/A#1" becomes "/A".
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> words;
    // Lines are split at '\n' alone, so '\r' has to count as a blank or the last word of a CRLF
    // line would carry it.
    constexpr std::string_view blanks = " \t\r";
    size_t at = line.find_first_not_of(blanks);
    while (at != std::string_view::npos) {
        // The last word has no blank after it; min turns npos into the line's end, and the next
        // search from there finds nothing and ends the loop.
        const size_t end = std::min(line.find_first_of(blanks, at), line.size());
        words.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(blanks, end);
    }
    return words;
}


// Reads one script line into an event, keeping track of whether the pointer is held.
class line_reader {
public:
    // The error string is held by reference and must outlive the reader.
    line_reader(std::string_view file, std::string& error) : file_(file), error_(error) {}

    // False after setting the error line.
    bool read(std::string_view line, int number, std::vector<script_event>& out) {
        // Set before the first check, because fail() puts this number into its message.
        line_ = number;
        const std::vector<std::string_view> words = split_words(line);
        if (words.empty()) return true;
        if (words.size() < 2) return fail("expected \"TIME EVENT ...\", got " + quoted_printable(words[0]));

        script_event event;
        event.line = number;
        if (!read_time(words[0], event.time)) return false;
        const std::string_view verb = words[1];
        // The size check above guarantees two words, so begin() + 2 is at most end(); a bare
        // "quit" gives an empty span.
        const std::span<const std::string_view> args(words.begin() + 2, words.end());
        bool ok = false;
        if (verb == "press") ok = read_position(script_event::kind::press, args, event);
        else if (verb == "release") ok = read_position(script_event::kind::release, args, event);
        else if (verb == "drag") ok = read_drag(args, event);
        else if (verb == "click") ok = read_click(args, event);
        else if (verb == "quit") ok = read_quit(args, event);
        else return fail("unknown event " + quoted_printable(verb) + " (press, drag, release, click or quit)");
        if (!ok) return false;

        // Reached after every check has passed, so a refused line adds no event.
        out.push_back(std::move(event));
        return true;
    }

private:
    bool fail(const std::string& why) {
        error_ = file_ + ":" + std::to_string(line_) + ": " + why;
        return false;
    }

    bool read_time(std::string_view word, double& time) {
        const auto t = read_number<double>(word);
        // The number reader accepts "nan" and "inf". A nan compares false with everything and
        // would slip past both range checks, hence isfinite.
        if (!t || !std::isfinite(*t) || *t < 0)
            return fail("time: expected seconds, 0 or more, got " + quoted_printable(word));
        // Equal times pass, so a press and a release may share one time and are played in file
        // order.
        if (*t < last_time_)
            return fail("time " + printable(word) + " is before the previous event's; times never go back");
        time = last_time_ = *t;
        return true;
    }

    bool read_pair(std::string_view verb, std::span<const std::string_view> args, std::string_view names, vec2& out) {
        if (args.size() != 2)
            return fail(std::string(verb) + " takes " + std::string(names) + ", got " + std::to_string(args.size()) +
                        " value(s)");
        float v[2];
        for (size_t i = 0; i < 2; ++i) {
            // Read as float directly, so a value beyond float's range, such as 1e50, is refused
            // here.
            const auto number = read_number<float>(args[i]);
            if (!number || !std::isfinite(*number))
                return fail(std::string(verb) + ": expected a number, got " + quoted_printable(args[i]));
            v[i] = *number;
        }
        out = {v[0], v[1]};
        return true;
    }

    bool read_position(script_event::kind what, std::span<const std::string_view> args, script_event& event) {
        const std::string_view verb = what == script_event::kind::press ? "press" : "release";
        event.what = what;
        if (!read_pair(verb, args, "X Y", event.pointer)) return false;
        if (!ui_canvas::reference_rect().contains(event.pointer))
            return fail(std::string(verb) + " " + printable(args[0]) + " " + printable(args[1]) +
                        " is off the 1080 x 1920 screen");
        // held_ follows the script's order, not the running UI: a press sets it and a release
        // clears it, so a second release in a row is refused.
        if (what == script_event::kind::release && !held_) return fail("release with no pointer pressed");
        held_ = what == script_event::kind::press;
        return true;
    }

    bool read_drag(std::span<const std::string_view> args, script_event& event) {
        event.what = script_event::kind::drag;
        // The pair is a movement, so negative values are fine and the screen check of
        // read_position does not apply.
        if (!read_pair("drag", args, "DX DY", event.pointer)) return false;
        if (!held_) return fail("drag with no pointer pressed");
        return true;
    }

    bool read_click(std::span<const std::string_view> args, script_event& event) {
        event.what = script_event::kind::click;
        // This checks the form of the path; whether a button is there is found out when the event
        // is played.
        if (args.size() != 1 || !args[0].starts_with('/'))
            return fail("click takes one object path such as /UI_Control/Play_Button");
        // Copied, because the words are views into the script text, which load_input_script drops
        // when it returns.
        event.path = std::string(args[0]);
        return true;
    }

    bool read_quit(std::span<const std::string_view> args, script_event& event) {
        event.what = script_event::kind::quit;
        if (!args.empty()) return fail("quit takes nothing, got " + quoted_printable(args[0]));
        return true;
    }

    std::string file_;
    std::string& error_;
    int line_ = 0;
    double last_time_ = 0;
    bool held_ = false;
};

} // namespace

std::optional<input_script> parse_input_script(std::string_view text, std::string_view file, std::string& error) {
    input_script script{std::string(file), {}};
    line_reader reader(file, error);
    int number = 0;
    while (!text.empty()) {
        // A last line without '\n' ends at the text's size. For "a\nb" the first round removes 2
        // characters; in the second, end + 1 is 2 but 1 is left, and the min below keeps
        // remove_prefix in bounds.
        const size_t end = std::min(text.find('\n'), text.size());
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        if (!reader.read(text.substr(0, end), ++number, script.events)) return std::nullopt;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return script;
}

std::optional<input_script> load_input_script(const std::string& path, std::string& error) {
    const std::string file = printable(path);
    std::error_code ec;
    // Asked first, since on some systems opening a folder as a stream succeeds and fails later at
    // the read. With ec the query does not throw; if it fails, the open below reports the trouble.
    if (std::filesystem::is_directory(path, ec)) {
        error = file + ": cannot read the script (it is a folder)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the script (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    // Read in pieces up to the limit, so that a pipe or a device is held to it too.
    std::string text;
    char piece[64 * 1024];
    // A short last piece sets the fail state yet still holds data, so gcount keeps the loop going
    // for it: 100 KiB arrive as 65536 and 36864 bytes, then a read of 0 ends it.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<size_t>(in.gcount()));
        if (text.size() > max_script_bytes) {
            error = file + ": the script is longer than " + std::to_string(max_script_bytes >> 20) + " MB";
            return std::nullopt;
        }
    }
    // Reaching the end also leaves the stream failed; bad() singles out a real read error.
    if (in.bad()) {
        error = file + ": cannot read the script";
        return std::nullopt;
    }
    return parse_input_script(text, file, error);
}

// ---------------------------------------------------------------- playing

void script_player::input_step() {
    // Several events may fall due in one frame and are all played in this step. next_ moves on
    // before the event runs, so none is played twice, and a quit or an error holds back the rest.
    while (!quit_ && error_.empty() && next_ < script_.events.size() &&
           time_reached(world_.time().real_time, script_.events[next_].time))
        play(script_.events[next_++]);
}

void script_player::play(const script_event& event) {
    switch (event.what) {
    case script_event::kind::press:
    case script_event::kind::drag:
    case script_event::kind::release: feed_pointer(event); break;
    case script_event::kind::click: click(event); break;
    case script_event::kind::quit: quit_ = true; break;
    }
}

void script_player::feed_pointer(const script_event& event) {
    ui_system* ui = world_.find_system<ui_system>();
    if (!ui) return fail(event, "the world has no UI system to route the pointer");
    if (event.what == script_event::kind::drag) {
        // Movements add up from the press: 540 1500 dragged by 120 0 is at 660 1500, and the next
        // drag starts there.
        pointer_ += event.pointer;
        ui->move(pointer_);
        return;
    }
    pointer_ = event.pointer;
    if (event.what == script_event::kind::press)
        ui->press(pointer_);
    else
        ui->release(pointer_);
}

void script_player::click(const script_event& event) {
    const scene* main = world_.main_scene();
    // No main scene and no such object end in the same message.
    game_object* target = main ? main->find_path(event.path) : nullptr;
    if (!target) return fail(event, "click " + printable(event.path) + ": no object at that path in the main scene");
    ui_button* button = target->get_component<ui_button>();
    if (!button) return fail(event, "click " + printable(event.path) + ": the object is not a button (it has no ui_button)");
    if (!target->active_in_hierarchy()) return fail(event, "click " + printable(event.path) + ": the button is not active");
    // What a tap on it does: its bound operations, unless the button is not interactable.
    if (recorder_) recorder_->record_click(event.path);
    // Called on the button directly, with no position involved. The recorder hears of the click
    // after the checks above, so a refused one is not recorded.
    button->on_pointer_click();
}

void script_player::fail(const script_event& event, std::string_view why) {
    // A non-empty error_ is also what stops input_step from playing further events.
    error_ = script_.file + ":" + std::to_string(event.line) + ": " + std::string(why);
}

} // namespace bl
