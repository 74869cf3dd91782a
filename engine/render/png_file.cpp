/*
 * Writes and reads pictures through libpng's simplified API, as 8-bit RGBA both ways. Failures
 * come back as false with a message that begins with the path. Reading opens the file twice: first
 * to check the signature, so that another kind of file gets a plain message, then through libpng
 * to decode it. The caller's image is replaced only after the whole picture has been decoded.
 */
#include "engine/render/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// Closes the file on every way out; unique_ptr does not call it for a null pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng's own words for a file that stops early are "Read Error".
std::string BrokenPng(const std::string& path, const char* message) {
    const std::string why = std::strcmp(message, "Read Error") == 0 ? "the file ends before the picture does" : message;
    return path + ": a broken PNG: " + why;
}

}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string& error) {
    if (image.Empty()) {
        error = path + ": the picture is empty";
        return false;
    }
    // libpng expects the rest of this struct to be zero.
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
    // A row stride of 0 means tightly packed rows: a picture 540 wide has 2160 bytes a row.
    if (!png_image_write_to_stdio(&png, file.get(), 0, image.pixels.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // Written bytes may still sit in stdio's buffer, so a full disk can first show here.
    if (std::fflush(file.get()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Image& image, std::string& error) {
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        if (!file) {
            error = path + ": " + (errno == ENOENT ? "no such file" : std::strerror(errno));
            return false;
        }
        png_byte signature[8] = {};
        // A file shorter than eight bytes, even an empty one, is refused here too.
        if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
            png_sig_cmp(signature, 0, sizeof signature) != 0) {
            error = path + ": not a PNG picture (it does not begin with the PNG signature)";
            return false;
        }
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = BrokenPng(path, png.message);
        png_image_free(&png);
        return false;
    }
    // Set after the header is read and before the pixels are, so that libpng converts whatever the
    // file holds to RGBA.
    png.format = PNG_FORMAT_RGBA;
    Image read(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, read.pixels.data(), 0, nullptr)) {
        error = BrokenPng(path, png.message);
        png_image_free(&png);
        return false;
    }
    image = std::move(read);
    return true;
}

}  // namespace engine
