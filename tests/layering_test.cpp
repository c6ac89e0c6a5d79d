// The two layers stay linked one way: nothing under src/platform/ includes a header of the
// game or of the programs, and the game does not include the programs'. A quoted include in
// the platform names a platform header ("platform/..."); anything else would reach up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = fs::path(BRIGHTLANE_SOURCE_DIR) / "src";

// "FILE:LINE: #include ..." for every quoted include under `folder` that `allowed` refuses.
template <class Allowed> std::vector<std::string> includes_refused(const fs::path& folder, Allowed allowed) {
    std::vector<std::string> refused;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            constexpr std::string_view directive = "#include \"";
            const size_t at = line.find(directive);
            if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
            const std::string_view header = std::string_view(line).substr(at + directive.size());
            if (!allowed(header))
                refused.push_back(fs::relative(entry.path(), source_dir).string() + ":" + std::to_string(number) +
                                  ": " + line);
        }
    }
    return refused;
}

TEST(Layering, ThePlatformIncludesOnlyPlatformHeaders) {
    const auto refused =
        includes_refused(source_dir / "platform", [](std::string_view header) { return header.starts_with("platform/"); });
    EXPECT_EQ(refused, std::vector<std::string>{});
}

TEST(Layering, TheGameDoesNotIncludeThePrograms) {
    const auto refused =
        includes_refused(source_dir / "game", [](std::string_view header) { return !header.starts_with("app/"); });
    EXPECT_EQ(refused, std::vector<std::string>{});
}

// The check itself finds a game include: the tree it reads is the one the build uses.
TEST(Layering, TheCheckSeesTheGamesIncludes) {
    const auto game_includes =
        includes_refused(source_dir / "game", [](std::string_view header) { return header.starts_with("platform/"); });
    EXPECT_FALSE(game_includes.empty());
}

// The program holds the runtime and the game; the window, its drawing and the sound are the
// desktop module (platform/hosts/native/desktop_module.h), which the program loads only for a
// window. So no file of the program includes the module's headers but the window's options.
bool in_desktop_module_or_web_build(std::string_view file) {
    return file.starts_with("platform/hosts/desktop/") || file.starts_with("platform/render/") ||
           file.starts_with("platform/hosts/native/openal_audio_device.") || file.starts_with("platform/hosts/web/") ||
           file.starts_with("app/brightlane_web.cpp");
}

bool desktop_module_header(std::string_view header) {
    return (header.starts_with("platform/hosts/desktop/") && !header.starts_with("platform/hosts/desktop/desktop_options.h")) ||
           header.starts_with("platform/render/") || header.starts_with("platform/hosts/native/openal_audio_device.h");
}

TEST(Layering, TheProgramIncludesNoneOfTheDesktopModulesHeaders) {
    const auto module_includes = includes_refused(source_dir, [](std::string_view h) { return !desktop_module_header(h); });
    std::vector<std::string> refused;
    for (const std::string& line : module_includes)
        if (!in_desktop_module_or_web_build(line)) refused.push_back(line);
    EXPECT_EQ(refused, std::vector<std::string>{});
    // The module's own files include them: the check reads the tree the build uses.
    EXPECT_GT(module_includes.size(), refused.size());
}

} // namespace
