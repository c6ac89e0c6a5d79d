/*
 * Hands each log line to a single process-wide sink; while the sink pointer is null, lines go to
 * stderr.
 */
#include "platform/services/debug_log.h"

#include <algorithm>
#include <cstdio>

namespace bl {

namespace {
stderr_log_sink g_stderr_sink;
log_sink* g_sink = nullptr;
} // namespace

void stderr_log_sink::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

// Only whole lines match: one that merely contains the text is not counted.
int capture_log_sink::count(std::string_view line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

void debug_log(std::string_view line) { (g_sink ? *g_sink : g_stderr_sink).write(line); }

log_sink* set_log_sink(log_sink* sink) {
    log_sink* previous = g_sink;
    g_sink = sink;
    return previous;
}

} // namespace bl
