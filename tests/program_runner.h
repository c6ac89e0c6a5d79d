#pragma once
// Running the built `brightlane` program from tests, as a player's shell or a CI job would:
// a scratch folder per test, the run's exit status and both output streams.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
class scratch_dir {
public:
    scratch_dir() {
        std::string pattern = (fs::temp_directory_path() / "brightlane-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~scratch_dir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }

private:
    std::string path_;
};

inline std::string shell_quoted(const std::string& s) { return "'" + s + "'"; }

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct run_result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built `program ARGS` with stdout and stderr kept in files of `scratch`;
// `environment` is put before the command as it stands (variable settings, or `env -u NAME`).
inline run_result run_program(const scratch_dir& scratch, const std::string& program, const std::string& args,
                              const std::string& environment = "") {
    const std::string out = scratch.file("stdout.txt"), err = scratch.file("stderr.txt");
    const std::string command = environment + shell_quoted(std::string(BRIGHTLANE_BINARY_DIR) + "/" + program) + " " +
                                args + " >" + shell_quoted(out) + " 2>" + shell_quoted(err);
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(out), read_text(err)};
}

inline run_result run_brightlane(const scratch_dir& scratch, const std::string& args,
                                 const std::string& environment = "") {
    return run_program(scratch, "brightlane", args, environment);
}

} // namespace test_support
