/*
 * Builds benchmark scenes by editing the shipped scene JSON in memory, so the shipped files are
 * only read. One path makes a long level: course objects are split from the rest, copied with new
 * names and z offsets until the requested count is met, and the end pieces are shifted to match.
 * The other writes a folder holding a main scene cut to one level plus that level's file, either
 * copied or dumped from a given JSON value. A generated level passes from the first path to the
 * second through the caller.
 */
#include "bench/course_generator.h"

#include <fstream>
#include <sstream>

namespace bl::bench {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// The level the course objects are copied from: the busiest shipped one.
constexpr const char* source_level = "Level_06";
// Space between one copy of the run and the next, in world units along z.
constexpr float gap = 12;

// A file that can't be opened leaves the text empty, and parsing that throws, just as malformed
// JSON does.
json read_json(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// The pointer refers into the parent's own array, so it must be used before that array is replaced
// or grows.
json* child_named(json& parent, const std::string& name) {
    for (json& c : parent["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

json* root_named(json& scene, const std::string& name) {
    for (json& o : scene["objects"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// Officers are recognised by their component, whatever their tag.
bool is_course_object(const json& o) {
    const std::string tag = o.value("tag", "");
    if (tag == "Door" || tag == "Radar" || tag == "Dollar") return true;
    for (const json& c : o.value("components", json::array()))
        if (c.value("type", "") == "Police") return true;
    return false;
}

float z_of(const json& o) { return o.contains("position") ? o["position"][2].get<float>() : 0.0f; }

void shift_z(json& o, float dz) {
    if (!o.contains("position")) o["position"] = json::array({0, 0, 0});
    o["position"][2] = o["position"][2].get<float>() + dz;
}

// Every string under `v` that is the path `from` or starts with `from` + "/" gets `to`.
void rename_paths(json& v, const std::string& from, const std::string& to) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The "/" keeps longer names apart: going from /Course/Door_01 to /Course/Door_01_2
        // changes /Course/Door_01/Leaf but not /Course/Door_010.
        if (s == from || s.starts_with(from + "/")) v = to + s.substr(from.size());
    } else if (v.is_structured()) {
        for (json& item : v) rename_paths(item, from, to);
    }
}

} // namespace

json long_course(const fs::path& shipped, long objects) {
    json level = read_json(shipped / (std::string(source_level) + ".json"));
    json& course = *root_named(level, "Course");
    json originals = json::array();
    json kept = json::array();
    for (json& c : course["children"]) (is_course_object(c) ? originals : kept).push_back(c);
    float first = z_of(originals.front()), last = first;
    for (const json& o : originals) {
        first = std::min(first, z_of(o));
        last = std::max(last, z_of(o));
    }
    // With originals from z 10 to 200 the period is 202, so copy 1 starts at 212, gap units past
    // the last original.
    const float period = last - first + gap;

    json children = json::array();
    for (const json& k : kept)
        if (k.value("name", "") != "Finish") children.push_back(k);
    long made = 0;
    float end = last;
    for (long copy = 0; made < objects; ++copy) {
        for (const json& o : originals) {
            // The last copy may be partial, so the count is met exactly.
            if (made == objects) break;
            json c = o;
            if (copy > 0) {
                const std::string name = o["name"].get<std::string>();
                const std::string renamed = name + "_" + std::to_string(copy);
                c["name"] = renamed;
                // Only paths through the object's own name change; a path to another course object
                // still leads to the original.
                rename_paths(c, "/Course/" + name, "/Course/" + renamed);
                shift_z(c, period * static_cast<float>(copy));
            }
            // Starting from last, end never falls below it, so a short course leaves the finish in
            // place.
            end = std::max(end, z_of(c));
            children.push_back(std::move(c));
            ++made;
        }
    }
    // The finish, then the car scene and the player model shown beyond it, at the new end.
    const float moved = end - last;
    if (json* finish = child_named(course, "Finish")) {
        json f = *finish;
        shift_z(f, moved);
        children.push_back(std::move(f));
    }
    // Replaces the array that finish points into, so the finish had to be copied first.
    course["children"] = std::move(children);
    if (json* shown = root_named(level, "Rendered_Player")) shift_z(*shown, moved);
    return level;
}

long count_objects(const json& scene) {
    long n = 0;
    // The lambda takes itself as a parameter in order to recurse; a root with two childless
    // children counts as 3.
    auto walk = [&](auto& self, const json& o) -> void {
        ++n;
        for (const json& c : o.value("children", json::array())) self(self, c);
    };
    for (const json& o : scene["objects"]) walk(walk, o);
    return n;
}

fs::path scenes_with_only(const fs::path& shipped, const std::string& level, const json* generated,
                          const fs::path& into) {
    fs::create_directories(into);
    json main = read_json(shipped / "main.json");
    for (json& object : main["objects"])
        for (json& c : object["components"])
            if (c.value("type", "") == "Game_Control") c["Levels"] = json::array({level});
    // The temporary stream closes at the end of the statement, so the file is written out before
    // the folder is returned.
    std::ofstream(into / "main.json") << main.dump();
    if (generated)
        std::ofstream(into / (level + ".json")) << generated->dump();
    else
        fs::copy_file(shipped / (level + ".json"), into / (level + ".json"), fs::copy_options::overwrite_existing);
    return into;
}

} // namespace bl::bench
