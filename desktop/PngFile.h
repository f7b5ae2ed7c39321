#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace carlot {

// An RGB picture, rows top to bottom, 3 bytes a pixel.
struct RgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// Screenshots on disk as PNG.
class PngFile {
public:
    // Writes beside the target first and moves it into place, so a failed write never leaves half a picture.
    // Returns "" or what went wrong.
    static std::string Write(const std::filesystem::path& file, const RgbImage& image);
    // Nothing, with `error` set, when the file is missing or not a picture.
    static std::optional<RgbImage> Read(const std::filesystem::path& file, std::string& error);
};

}  // namespace carlot
