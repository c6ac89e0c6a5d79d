#pragma once
// The debug log: the game writes fixed lines ("Game Data Loaded!", "Cannot link to level
// scene!") and the boundary code writes one line per refused file. Where a line goes is a
// sink chosen by the host: stderr for the programs, a capturing sink for tests.
#include <string>
#include <string_view>
#include <vector>

namespace bl {

class log_sink {
public:
    virtual ~log_sink() = default;
    virtual void write(std::string_view line) = 0;
};

// Writes each line to stderr, followed by a newline.
class stderr_log_sink final : public log_sink {
public:
    void write(std::string_view line) override;
};

// Keeps every line, for tests.
class capture_log_sink final : public log_sink {
public:
    void write(std::string_view line) override { lines.emplace_back(line); }
    int count(std::string_view line) const;
    std::vector<std::string> lines;
};

// Writes one line to the current sink. With no sink set, lines go to stderr.
void debug_log(std::string_view line);

// Replaces the current sink and returns the previous one (nullptr means stderr).
log_sink* set_log_sink(log_sink* sink);

// Installs a sink for the lifetime of a scope, then restores the previous one.
class scoped_log_sink {
public:
    explicit scoped_log_sink(log_sink& sink) : previous_(set_log_sink(&sink)) {}
    ~scoped_log_sink() { set_log_sink(previous_); }
    scoped_log_sink(const scoped_log_sink&) = delete;
    scoped_log_sink& operator=(const scoped_log_sink&) = delete;

private:
    log_sink* previous_;
};

} // namespace bl
