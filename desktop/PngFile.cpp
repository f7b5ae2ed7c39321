/*
 * Saves and loads 8-bit RGB pictures through the stb image libraries, with tightly packed rows of
 * Width * 3 bytes. Failures come back as text rather than exceptions from the file system calls,
 * which use their error_code forms.
 */
#include "desktop/PngFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <system_error>

namespace carlot {

std::string PngFile::Write(const std::filesystem::path& file, const RgbImage& image) {
    // The buffer may be larger than needed but not smaller: 2 x 2 pixels need 12 bytes.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() < static_cast<std::size_t>(image.Width) * image.Height * 3)
        return "the picture is empty";
    std::filesystem::path partial = file;
    // "shot.png" becomes "shot.png.partial" in the same folder, so the rename stays within one
    // file system.
    partial += ".partial";
    if (!stbi_write_png(partial.c_str(), image.Width, image.Height, 3, image.Pixels.data(), image.Width * 3)) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return "cannot write " + partial.string() + " (is the folder there and writable?)";
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return "cannot move the picture to " + file.string() + ": " + ec.message();
    }
    return {};
}

std::optional<RgbImage> PngFile::Read(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb convert to 3 channels whatever the file holds; `channels`
    // receives the file's own count.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 3);
    if (!data) {
        error = "cannot read " + file.string() + " as a picture: " + stbi_failure_reason();
        return std::nullopt;
    }
    RgbImage image{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * h * 3)};
    stbi_image_free(data);
    return image;
}

}  // namespace carlot
