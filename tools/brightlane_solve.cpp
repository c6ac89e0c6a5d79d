// brightlane-solve [--main MAIN.json] [--beam N] [--scripts DIR] [--table FILE] [--svg FILE] [LEVEL.json…]
//
// Proves levels winnable by playing them with the real game (app/level_solver.h). The levels
// are the files named, or without any, every level the main scene's `Levels` lists, in its
// order (the files beside it). The main scene is --main, else the main.json beside each level.
//
// One line per level on stdout; with --scripts DIR the winning input script of each level is
// written to DIR/LEVEL.txt, with --table FILE the table of every level's figures (Markdown),
// with --svg FILE the curve of their difficulty along the order. Exit status 0 when every
// level can be won, 1 when one cannot (its line says why), 2 for a bad command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_solver.h"
#include "platform/run/number_text.h"
#include "platform/services/printable_text.h"

namespace fs = std::filesystem;

namespace {

// Gives the file's bytes untranslated. Only a file that cannot be opened yields nullopt; an empty
// one yields an empty string, so callers must test the optional and not the text.
std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The level files the main scene's `Levels` lists, beside it; empty after an error line.
std::vector<std::string> listed_levels(const fs::path& main_file, const std::string& main_text, std::string& error) {
    // With exceptions turned off, malformed text parses to a discarded value. That is not an
    // object, so it skips the walk below and ends in the "lists no levels" error instead of a
    // throw.
    const nlohmann::json main = nlohmann::json::parse(main_text, nullptr, false);
    std::vector<std::string> files;
    // The lambda receives itself as `self` because it cannot name itself while its type is still
    // being deduced. An object's own components are read before its children, so names come out in
    // document order, and a name listed twice stays twice.
    const auto walk = [&](auto& self, const nlohmann::json& object) -> void {
        // `value()` throws on anything but an object, so stray numbers or strings among the
        // objects are dropped here.
        if (!object.is_object()) return;
        for (const nlohmann::json& component : object.value("components", nlohmann::json::array()))
            if (component.is_object() && component.value("type", "") == "Game_Control")
                for (const nlohmann::json& name : component.value("Levels", nlohmann::json::array()))
                    if (name.is_string()) files.push_back((main_file.parent_path() / (name.get<std::string>() + ".json")).string());
        for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) self(self, child);
    };
    if (main.is_object())
        for (const nlohmann::json& object : main.value("objects", nlohmann::json::array())) walk(walk, object);
    // An empty result is the caller's only sign of failure, and `error` is set in exactly that
    // case.
    if (files.empty()) error = bl::printable(main_file.string()) + ": lists no levels";
    return files;
}

// Rounds to the given decimals: fixed(99.6, 0) gives "100". Text beyond 31 characters is cut off
// by the buffer size.
std::string fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string report_line(const bl::level_solution& r) {
    if (!r.winnable) return r.level + ": cannot be won: " + r.why;
    return r.level + ": winnable in " + fixed(r.seconds, 1) + " s, " + std::to_string(r.dollars) +
           " dollars, narrowest margin " + fixed(r.margin, 2) + ", difficulty " + fixed(r.difficulty, 0) + " (" +
           std::to_string(r.runs) + " plays)";
}

// Replaces any file at `path`. `svg_name` goes into the image link as it stands, so a bare file
// name resolves only when the picture lies in the table's folder. The introduction is fixed text,
// so a change to the columns or to the meaning of a figure has to be made there too.
void write_table(const std::string& path, const std::vector<bl::level_solution>& levels, const std::string& svg_name) {
    std::ofstream out(path);
    out << "# Levels\n\nMade by `brightlane-solve --main data/scenes/main.json --table docs/levels.md --svg docs/levels.svg`: "
           "every level of "
           "`Levels` in `data/scenes/main.json`, in that order, played by the solver with the real game. *Time* "
           "is the winning run's play to the level's end, *dollars* the most the search found on a winning run, "
           "*margin* the closest that run comes to a bound or to an officer's zone while the meter would start a "
           "chase (world units), *difficulty* the share of the steering choices tried that lose the level (0 to "
           "100).\n\n";
    if (!svg_name.empty()) out << "![difficulty along the level order](" << svg_name << ")\n\n";
    out << "| # | level | winnable | time (s) | dollars | margin | difficulty |\n|---|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        const bl::level_solution& r = levels[i];
        // Blanks the figures that describe a winning run when there is none; difficulty bypasses
        // it and is shown for lost levels too.
        const auto won = [&](const std::string& figure) { return r.winnable ? figure : std::string(); };
        out << "| " << i + 1 << " | " << r.level << " | " << (r.winnable ? "yes" : "no") << " | "
            << won(fixed(r.seconds, 1)) << " | " << won(std::to_string(r.dollars)) << " | " << won(fixed(r.margin, 2))
            << " | " << fixed(r.difficulty, 0) << " |\n";
    }
}

void write_svg(const std::string& path, const std::vector<bl::level_solution>& levels) {
    constexpr double width = 640, height = 240, pad = 40;
    // Levels share the 560 units between the side margins: with 8 of them the step is 560 / 7 =
    // 80, so x runs 40, 120, up to 600. The size test avoids a division by zero for one level,
    // which then sits at the left margin, and the unsigned wrap of size() - 1 for none.
    const double step = levels.size() > 1 ? (width - 2 * pad) / static_cast<double>(levels.size() - 1) : 0;
    // Starting at 10 keeps the divisor in `y_of` above zero and stops a set of very easy levels
    // from being stretched to full height.
    double top = 10;
    for (const bl::level_solution& r : levels) top = std::max(top, r.difficulty);
    const auto x_of = [&](size_t i) { return fixed(pad + step * static_cast<double>(i), 1); };
    // SVG's y grows downwards, so the height is subtracted from the base line at 200. With a top
    // of 80, a difficulty of 20 lands at 200 - 160 * 20 / 80 = 160.
    const auto y_of = [&](double d) { return fixed(height - pad - (height - 2 * pad) * d / top, 1); };
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << pad << "\" y=\"18\">difficulty along the level order</text>\n"
        << "<line x1=\"" << pad << "\" y1=\"" << y_of(0) << "\" x2=\"" << width - pad << "\" y2=\"" << y_of(0)
        << "\" stroke=\"#999\"/>\n<text x=\"6\" y=\"" << y_of(0) << "\">0</text>\n<text x=\"6\" y=\"" << y_of(top)
        << "\">" << fixed(top, 0) << "</text>\n<polyline fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2\" points=\"";
    for (size_t i = 0; i < levels.size(); ++i) out << (i ? " " : "") << x_of(i) << "," << y_of(levels[i].difficulty);
    out << "\"/>\n";
    // Written after the polyline because SVG paints in document order, which puts the dots over
    // the curve. The number under each dot counts from 1 and matches the table's # column; black
    // marks a level that was not won.
    for (size_t i = 0; i < levels.size(); ++i)
        out << "<circle cx=\"" << x_of(i) << "\" cy=\"" << y_of(levels[i].difficulty) << "\" r=\"4\" fill=\""
            << (levels[i].winnable ? "#c0392b" : "black") << "\"><title>" << levels[i].level << "</title></circle>"
            << "<text x=\"" << x_of(i) << "\" y=\"" << height - pad + 18 << "\" text-anchor=\"middle\">" << i + 1
            << "</text>\n";
    out << "</svg>\n";
}

constexpr const char* usage_line =
    "usage: brightlane-solve [--main MAIN.json] [--beam N] [--scripts DIR] [--table FILE] [--svg FILE] [LEVEL.json...]";

// Returns the exit status so that main can report and leave in a single statement.
int usage(const std::string& why) {
    std::fprintf(stderr, "brightlane-solve: %s\n%s\n", why.c_str(), usage_line);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> levels;
    std::string main_path, beam_text, scripts_dir, table, svg;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Points at the variable that the option fills, or is null when the word takes no value. A
        // repeated option overwrites the earlier value.
        std::string* value = word == "--main"      ? &main_path
                             : word == "--beam"    ? &beam_text
                             : word == "--scripts" ? &scripts_dir
                             : word == "--table"   ? &table
                             : word == "--svg"     ? &svg
                                                   : nullptr;
        if (value) {
            // The word after an option is taken whatever it looks like, so "--main --beam" makes
            // "--beam" the main path. This test keeps the read below from going past the last
            // argument.
            if (i + 1 == argc) return usage(word + " needs a value");
            *value = argv[++i];
        } else if (word == "--help" || word == "-h") {
            std::printf("%s\n", usage_line);
            return 0;
        } else if (word.starts_with("-")) {
            return usage("unknown option " + bl::printable(word));
        } else {
            levels.push_back(word);
        }
    }
    size_t beam = bl::default_beam_width;
    if (!beam_text.empty()) {
        const auto n = bl::read_number<size_t>(beam_text);
        if (!n || *n < 1) return usage("--beam: expected a whole number above 0, got " + bl::quoted_printable(beam_text));
        beam = *n;
    }
    // Named levels can do without --main, since each then looks for the main.json beside it.
    if (levels.empty() && main_path.empty()) return usage("name level scene files, or --main to solve the levels it lists");

    // Read once and reused for each level below; when set, it takes the place of the main.json
    // beside the level.
    std::optional<std::string> given_main;
    if (!main_path.empty()) {
        given_main = read_file(main_path);
        if (!given_main) {
            std::fprintf(stderr, "%s: cannot read the main scene\n", bl::printable(main_path).c_str());
            return 1;
        }
        // Levels named on the command line win over the main scene's list, which is then not
        // consulted.
        if (levels.empty()) {
            std::string error;
            levels = listed_levels(main_path, *given_main, error);
            if (levels.empty()) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        }
    }

    // Gets one entry per level, including those whose files could not be read, so table rows and
    // plotted points keep the level order.
    std::vector<bl::level_solution> results;
    bool all_won = true;
    for (const std::string& level : levels) {
        const fs::path file(level);
        bl::level_solution r;
        // Set before the reads so that a level failing there is still reported by name; a
        // successful read replaces the whole record with the solver's.
        r.level = file.stem().string();
        const std::optional<std::string> text = read_file(file);
        const std::optional<std::string> main = given_main ? given_main : read_file(file.parent_path() / "main.json");
        if (!text) r.why = bl::printable(level) + ": cannot read the level";
        else if (!main) r.why = bl::printable((file.parent_path() / "main.json").string()) + ": cannot read the main scene beside the level";
        else r = bl::solve_level(*main, r.level, *text, beam);
        std::printf("%s\n", report_line(r).c_str());
        // Solving plays many runs, so each line is pushed out at once even when stdout is a pipe
        // or a file.
        std::fflush(stdout);
        all_won = all_won && r.winnable;
        if (r.winnable && !scripts_dir.empty()) {
            fs::create_directories(scripts_dir);
            std::ofstream(fs::path(scripts_dir) / (r.level + ".txt")) << r.script;
        }
        // Moves the record away, so this must stay the last use of `r` in the loop.
        results.push_back(std::move(r));
    }
    if (!svg.empty()) write_svg(svg, results);
    // Only the picture's file name is passed on: "docs/levels.svg" becomes "levels.svg". Without
    // --svg the name is empty and the table has no image.
    if (!table.empty()) write_table(table, results, svg.empty() ? "" : fs::path(svg).filename().string());
    return all_won ? 0 : 1;
}
