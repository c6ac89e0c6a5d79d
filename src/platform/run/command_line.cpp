/*
 * Turns the program's argument words into a filled options struct or one line of error text. A
 * single table drives both parsing and the help listing: a row holds an option's name, value
 * placeholder, meaning and setter. The parser looks a word up, takes the following word if the row
 * asks for a value, and calls the setter, which checks the text and writes one field. Setters
 * describe only the bad value; the parser puts the option's name in front.
 */
#include "platform/run/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/run/number_text.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

using namespace std::string_view_literals;

// Returns false so that a setter can fill `why` and fail in a single return statement.
bool refuse(std::string& why, std::string_view expected, std::string_view value) {
    why = std::string(expected) + ", got " + quoted_printable(value);
    return false;
}

bool set_frame_step(command_line_options& o, std::string_view value, std::string& why) {
    const auto seconds = read_number<double>(value);
    // Checked as the float the frame loop uses, so a tiny step cannot round to 0.
    if (!seconds || !std::isfinite(static_cast<float>(*seconds)) || !(static_cast<float>(*seconds) > 0))
        return refuse(why, "expected seconds above 0", value);
    o.frame_step = static_cast<float>(*seconds);
    return true;
}

bool set_seconds(command_line_options& o, std::string_view value, std::string& why) {
    const auto seconds = read_number<double>(value);
    // NaN compares false with `< 0`, so the isfinite test is what turns it away, along with
    // infinity.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return refuse(why, "expected seconds, 0 or more", value);
    o.seconds = *seconds;
    return true;
}

bool set_frames(command_line_options& o, std::string_view value, std::string& why) {
    const auto frames = read_number<std::int64_t>(value);
    if (!frames || *frames < 0) return refuse(why, "expected a whole number of frames, 0 or more", value);
    o.frames = *frames;
    return true;
}

bool set_seed(command_line_options& o, std::string_view value, std::string& why) {
    const auto seed = read_number<std::uint64_t>(value);
    // The upper bound in the message is 2^64 - 1, the largest std::uint64_t.
    if (!seed) return refuse(why, "expected a whole number from 0 to 18446744073709551615", value);
    o.seed = *seed;
    return true;
}

// Options naming a file or folder take any non-empty text.
template <std::string command_line_options::*Field>
bool set_path(command_line_options& o, std::string_view value, std::string& why) {
    if (value.empty()) return refuse(why, "expected a path", value);
    o.*Field = std::string(value);
    return true;
}

// The field is a template argument, so every flag gets its own plain function that fits the
// table's `apply` pointer. The value is ignored, as the parser passes an empty one.
template <bool command_line_options::*Field> bool set_flag(command_line_options& o, std::string_view, std::string&) {
    o.*Field = true;
    return true;
}

struct option_spec {
    std::string_view name;
    // Also decides parsing: when this is not empty, the parser consumes the next word as the
    // value.
    std::string_view value_name; // empty for a flag
    std::string_view meaning;
    bool (*apply)(command_line_options&, std::string_view value, std::string& why);
};

// Row order is the order of the lines in the help text.
constexpr option_spec options[] = {
    {"--headless"sv, ""sv, "no window, no sound; real time advances by the frame step, so runs repeat exactly"sv,
     &set_flag<&command_line_options::headless>},
    {"--dt"sv, "S"sv, "frame step in seconds (default 1/60)"sv, &set_frame_step},
    {"--seconds"sv, "S"sv, "stop at the first frame whose run time reaches S"sv, &set_seconds},
    {"--frames"sv, "N"sv, "stop after N frames"sv, &set_frames},
    {"--data-dir"sv, "DIR"sv, "where the saved game and the event log live"sv,
     &set_path<&command_line_options::data_dir>},
    {"--scenes"sv, "DIR"sv, "read main.json and the level scenes from DIR instead of data/scenes"sv,
     &set_path<&command_line_options::scene_dir>},
    {"--seed"sv, "N"sv, "seed of the one random source (default 1)"sv, &set_seed},
    {"--script"sv, "FILE"sv, "play the input script FILE"sv, &set_path<&command_line_options::script_path>},
    {"--record"sv, "FILE"sv, "write the run's input to FILE as an input script that replays it"sv,
     &set_path<&command_line_options::record_path>},
    {"--bot"sv, ""sv, "let the bot play: it steers through every level and presses through the screens"sv,
     &set_flag<&command_line_options::bot>},
    {"--events"sv, ""sv, "print every analytics and publisher report to stdout as a JSON line"sv,
     &set_flag<&command_line_options::print_events>},
    {"--dump-store"sv, ""sv, "print the saved key-value store as one JSON line at exit"sv,
     &set_flag<&command_line_options::dump_store>},
    {"--help"sv, ""sv, "print this help"sv, &set_flag<&command_line_options::help>},
};

const option_spec* find_option(std::string_view name) {
    // Mapped before the lookup, so both spellings end at the same row and `-h --help` counts as
    // the option given twice.
    if (name == "-h") name = "--help";
    for (const option_spec& spec : options)
        if (spec.name == name) return &spec;
    return nullptr;
}

} // namespace

// Stops at the first fault, and the options read so far are dropped. `--help` does not end the
// parsing, so a bad word after it is still refused.
std::optional<command_line_options> parse_command_line(std::span<const char* const> args, std::string& error) {
    command_line_options result;
    std::vector<std::string_view> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        const option_spec* spec = find_option(word);
        if (!spec) {
            error = word.starts_with('-') ? "unknown option " + printable(word)
                                          : "unexpected argument " + quoted_printable(word);
            return std::nullopt;
        }
        // Compares the table's names rather than the typed words, so an alias cannot slip past.
        // The views stay valid because the table is static.
        if (std::find(seen.begin(), seen.end(), spec->name) != seen.end()) {
            error = std::string(spec->name) + " is given twice";
            return std::nullopt;
        }
        seen.push_back(spec->name);

        std::string_view value;
        if (!spec->value_name.empty()) {
            if (i + 1 == args.size()) {
                error = std::string(spec->name) + " needs a value (" + std::string(spec->value_name) + ")";
                return std::nullopt;
            }
            // The next word is taken whatever it looks like: `--script --bot` reads "--bot" as the
            // path and leaves the bot off. The increment keeps the loop from reading the value as
            // an option.
            value = args[++i];
        }
        std::string why;
        if (!spec->apply(result, value, why)) {
            error = std::string(spec->name) + ": " + why;
            return std::nullopt;
        }
    }
    // Checked after the loop because the two may come in either order. It is presence that counts,
    // not the value, so `--seconds 0 --frames 0` is refused too.
    if (result.seconds && result.frames) {
        error = "give --seconds or --frames, not both";
        return std::nullopt;
    }
    return result;
}

// Written out by hand, not built from the table, so a new row in `options` does not show up here
// by itself.
std::string_view usage_text() {
    return "usage: brightlane --headless [--dt S] [--seconds S | --frames N] [--data-dir DIR] [--scenes DIR] "
           "[--seed N] [--script FILE] [--record FILE] [--bot] [--events] [--dump-store]";
}

std::string help_text() {
    std::string text(usage_text());
    text += "\n";
    for (const option_spec& spec : options) {
        std::string left = "  " + std::string(spec.name);
        if (!spec.value_name.empty()) left += " " + std::string(spec.value_name);
        // Pads to column 20, or two spaces past a longer entry: "  --seed N" is 10 characters and
        // grows to 20, while one of 19 would become 21.
        left.resize(std::max<size_t>(left.size() + 2, 20), ' ');
        text += left + std::string(spec.meaning) + "\n";
    }
    return text;
}

void print_line(std::FILE* out, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

int report_usage_error(std::string_view why, std::string_view usage) {
    // A string_view need not end in a null character, so each is printed with its length as the
    // precision, which printf takes as an int.
    std::fprintf(stderr, "brightlane: %.*s\n%.*s\n", static_cast<int>(why.size()), why.data(),
                 static_cast<int>(usage.size()), usage.data());
    return usage_exit_code;
}

} // namespace bl
