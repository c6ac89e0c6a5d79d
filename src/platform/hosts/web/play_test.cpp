#include "platform/hosts/web/play_test.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

// A string field of Module.playTest as a new malloc'ed UTF-8 copy (its byte length in
// *length_out), or 0 when there is no play-test or the field is not a string.
// clang-format off
EM_JS(char*, bl_play_test_field, (const char* field, int* length_out), {
    var play = Module['playTest'];
    var text = play ? play[UTF8ToString(field)] : null;
    if (typeof text !== 'string') return 0;
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    HEAP32[length_out >> 2] = size - 1;
    return copy;
});

EM_JS(int, bl_play_test_solve, (), {
    var play = Module['playTest'];
    return play && play['solve'] === true ? 1 : 0;
});
// clang-format on

namespace bl {

namespace {

std::optional<std::string> field(const char* name) {
    int length = 0;
    char* copy = bl_play_test_field(name, &length);
    if (!copy) return std::nullopt;
    std::unique_ptr<char, decltype(&std::free)> owned(copy, &std::free);
    return std::string(copy, static_cast<size_t>(length));
}

// The name becomes a file name, so it may not reach outside the scene folder.
bool plain_scene_name(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

} // namespace

std::optional<play_test_scene> read_play_test() {
    auto level = field("level");
    auto text = field("text");
    if (!level || !text) return std::nullopt;
    return play_test_scene{std::move(*level), std::move(*text), bl_play_test_solve() != 0};
}

bool install_play_test(const play_test_scene& play_test, const std::string& scene_dir, std::string& error) {
    if (!plain_scene_name(play_test.level)) {
        error = "play-test: \"" + play_test.level + "\" is not a scene name (letters, digits and '_')";
        return false;
    }
    const std::string path = scene_dir + "/" + play_test.level + ".json";
    // Through C's stdio: a C++ stream would link its locales into the web build.
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        const bool written = std::fwrite(play_test.text.data(), 1, play_test.text.size(), out) == play_test.text.size();
        if (std::fclose(out) == 0 && written) return true;
    }
    error = "play-test: " + path + ": cannot be written";
    return false;
}

} // namespace bl
