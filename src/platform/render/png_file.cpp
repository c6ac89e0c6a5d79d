/*
 * Checks that the buffer holds exactly four bytes per pixel before stb_image_write reads it;
 * either failure returns false with a message in `error`.
 */
#include "platform/render/png_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace bl {

bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& error) {
    // Widened to size_t before multiplying, so a large size cannot overflow int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = path + ": no picture to write (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = path + ": cannot write the PNG file";
        return false;
    }
    return true;
}

} // namespace bl
