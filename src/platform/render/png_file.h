#pragma once
// Writing a frame as a PNG file (screenshots).
#include <cstdint>
#include <string>
#include <vector>

namespace bl {

// `rgba` holds `width` x `height` pixels, top row first. False with one error line naming
// the file when it cannot be written.
bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& error);

} // namespace bl
