// Input scripts: any text is read into events or refused with one "FILE:LINE: why" line.
#include <cmath>
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/run/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto script = bl::parse_input_script(fuzz::text_of(data, size), "fuzz.txt", error);
    if (!script) {
        fuzz::require_one_line(error);
        return 0;
    }
    // What the reader promises the player of the script: times that never go back.
    double last = 0;
    for (const bl::script_event& event : script->events) {
        if (!std::isfinite(event.time) || event.time < last) std::abort();
        last = event.time;
    }
    return 0;
}
