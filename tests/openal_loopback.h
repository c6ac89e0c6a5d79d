#pragma once
// What the tests that mix sound through OpenAL Soft's loopback device share.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace openal_loopback {

// The loudest sample of a mix; 0 is exact silence.
inline int peak(const std::vector<std::int16_t>& samples) {
    int loudest = 0;
    for (std::int16_t s : samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    return loudest;
}

// Points OpenAL Soft at a config file that turns dithering off, so a muted mix is exact
// zeros. OpenAL reads its config once, on first use, so this must run before any OpenAL
// call in the process (ctest runs each test in a process of its own).
class scoped_config {
public:
    scoped_config()
        : path_(std::filesystem::temp_directory_path() / ("brightlane_alsoft_" + std::to_string(getpid()) + ".conf")) {
        std::ofstream(path_) << "[general]\ndither = false\n";
        setenv("ALSOFT_CONF", path_.c_str(), 1);
    }
    ~scoped_config() {
        unsetenv("ALSOFT_CONF");
        std::filesystem::remove(path_);
    }
    scoped_config(const scoped_config&) = delete;
    scoped_config& operator=(const scoped_config&) = delete;

private:
    std::filesystem::path path_;
};

} // namespace openal_loopback
