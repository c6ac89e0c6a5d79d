/*
 * Splits a command line in one pass: the words of the three window options are read here, and the
 * others go on untouched for the shared parser. Each value is checked as it is met, and the first
 * fault ends the pass with one line of text. Only after the last word is the pairing of picture
 * and moment checked, so the two may come in either order.
 */
#include "platform/hosts/desktop/desktop_options.h"

#include <cmath>

#include "platform/run/number_text.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

// Larger than any screen, small enough that width x height x 4 bytes stays sane.
constexpr int max_window_side = 16384;

bool read_window_size(std::string_view text, desktop_options& out) {
    // Splits at the first x: for "540x960" it is at index 3, leaving "540" and "960". With nothing
    // after the x, the second part is empty text.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto w = read_number<int>(text.substr(0, x));
    const auto h = read_number<int>(text.substr(x + 1));
    // The upper bound applies to each side, so the largest size accepted, 16384x16384 at 4 bytes a
    // pixel, comes to 1 GiB.
    if (!w || !h || *w < 1 || *h < 1 || *w > max_window_side || *h > max_window_side) return false;
    out.window_width = *w;
    out.window_height = *h;
    return true;
}

bool read_time(std::string_view text, desktop_options& out) {
    const auto seconds = read_number<double>(text);
    // NaN is not less than 0, so the sign test alone would let it through; isfinite stops it and
    // the infinities. 0 is accepted.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return false;
    out.screenshot_time = *seconds;
    return true;
}

} // namespace

std::optional<desktop_options> take_desktop_options(std::span<const char* const> args,
                                                    std::vector<const char*>& shared, std::string& error) {
    desktop_options result;
    bool window_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (word != "--window" && word != "--screenshot" && word != "--at") {
            // The pointer is passed on, not the text, so the strings behind `args` must outlive
            // the use of `shared`.
            shared.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) {
            error = std::string(word) + " needs a value (" + (word == "--window" ? "WxH" : word == "--at" ? "S" : "FILE") + ")";
            return std::nullopt;
        }
        // The next word is the value even if it starts with dashes. Stepping `i` here keeps it out
        // of the next round and so out of `shared`.
        const std::string_view value = args[++i];
        // The window size has defaults and cannot show whether it was given, hence the flag; the
        // other two are unset until read.
        const bool twice = word == "--window" ? window_given : word == "--at" ? result.screenshot_time.has_value()
                                                                              : !result.screenshot_path.empty();
        if (twice) {
            error = std::string(word) + " is given twice";
            return std::nullopt;
        }
        bool ok = true;
        if (word == "--window") {
            ok = window_given = read_window_size(value, result);
            if (!ok) error = "--window: expected a size such as 540x960, got " + quoted_printable(value);
        } else if (word == "--at") {
            ok = read_time(value, result);
            if (!ok) error = "--at: expected seconds, 0 or more, got " + quoted_printable(value);
        } else {
            result.screenshot_path = std::string(value);
            ok = !value.empty();
            if (!ok) error = "--screenshot: expected a path, got \"\"";
        }
        if (!ok) return std::nullopt;
    }
    // Both sides are true when neither option was given and false when both were. With only --at,
    // the path is empty (true) and the time is set (false), so they differ and the run is refused.
    if (result.screenshot_path.empty() != !result.screenshot_time) {
        error = "give --screenshot FILE and --at S together";
        return std::nullopt;
    }
    return result;
}

std::string_view desktop_usage_text() {
    return "usage: brightlane [--window WxH] [--screenshot FILE --at S] [--dt S] [--seconds S | --frames N]\n"
           "                  [--data-dir DIR] [--scenes DIR] [--seed N] [--script FILE] [--record FILE] [--bot]";
}

std::string desktop_help_text() {
    return std::string(desktop_usage_text()) +
           "\n"
           "  --window WxH        the window's starting size in pixels (default 540x960)\n"
           "  --screenshot FILE   write the frame at game time --at as a PNG and exit; the game then runs\n"
           "                      on the fixed frame step (--dt), silent, as fast as it can\n"
           "  --at S              the game time of that frame, in seconds\n"
           "  The shared options mean what they mean for --headless; --seconds and --frames close the\n"
           "  window after that long. Escape or closing the window quits.\n";
}

} // namespace bl
