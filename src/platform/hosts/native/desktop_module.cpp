#include "platform/hosts/native/desktop_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "platform/services/printable_text.h"

namespace bl {

namespace {

// The module's entry, or nullptr and why not.
desktop_entry* load_desktop_entry(std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "cannot find the program's own file (/proc/self/exe: " + ec.message() + ")";
        return nullptr;
    }
    const std::string module = (program.parent_path() / desktop_module_file).string();
    // Never closed: the sound's mixing thread and the libraries' exit handlers run until the
    // program ends.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = handle ? dlsym(handle, desktop_entry_name) : nullptr;
    if (!entry) {
        // The loader's reason names the file.
        const char* why = dlerror();
        error = "cannot load the window's module: " + (why ? printable(why, 1000) : module);
        return nullptr;
    }
    return reinterpret_cast<desktop_entry*>(entry);
}

} // namespace

int run_desktop_module(const game_program& game, const command_line_options& options, const desktop_options& desktop) {
    std::string error;
    desktop_entry* entry = load_desktop_entry(error);
    if (!entry) {
        print_line(stderr, "brightlane: " + error + "; play without a window with `brightlane --headless --seconds 30`");
        return failure_exit_code;
    }
    return entry(game, options, desktop);
}

} // namespace bl
