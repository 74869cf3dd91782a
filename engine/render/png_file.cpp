/*
 * Moves RGBA pictures between memory and PNG files through libpng's simplified API. Both
 * directions return false with a message that starts with the path, and reading replaces the
 * caller's image only after the whole file has decoded.
 */
#include "engine/render/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// Closes the file on every way out of WritePng; unique_ptr does not call it for a null pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string& error) {
    if (image.Empty()) {
        error = path + ": the picture is empty";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!png_image_write_to_stdio(&png, file.get(), 0, image.pixels.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // Stdio may still hold buffered bytes; flushing here lets a late write error be reported,
    // since FileCloser ignores what fclose returns.
    if (std::fflush(file.get()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Image& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // Set between begin and finish, so that libpng converts whatever the file holds to four bytes
    // a pixel.
    png.format = PNG_FORMAT_RGBA;
    Image read(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, read.pixels.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image = std::move(read);
    return true;
}

}  // namespace engine
