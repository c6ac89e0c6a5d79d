// The command line: any words (NUL-separated) are read into options or refused with one line.
#include <cmath>
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/run/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words = fuzz::words_of(fuzz::text_of(data, size));
    std::vector<const char*> args;
    for (const std::string& word : words) args.push_back(word.c_str());
    std::string error;
    const auto options = bl::parse_command_line(args, error);
    if (!options) {
        fuzz::require_one_line(error);
        return 0;
    }
    if (!(options->frame_step > 0) || !std::isfinite(options->frame_step)) std::abort();
    if (options->seconds && options->frames) std::abort();
    return 0;
}
