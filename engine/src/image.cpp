#include "frost/image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace frost {

namespace {
// Pictures bigger than this are refused rather than decoded into a huge buffer.
constexpr png_uint_32 kMaxSide = 16384;
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;

void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

bool sizeOk(const png_image& img, std::string* error) {
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide ||
        static_cast<unsigned long long>(img.width) * img.height > kMaxPixels) {
        setError(error, "picture size out of range");
        return false;
    }
    return true;
}

// libpng's simplified API does its own error recovery; the image struct carries the reason.
bool finish(png_image& img, Image& out, std::string* error) {
    if (!sizeOk(img, error)) {
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    Image result;
    result.width = static_cast<int>(img.width);
    result.height = static_cast<int>(img.height);
    result.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, result.rgba.data(), 0, nullptr)) {
        setError(error, img.message);
        png_image_free(&img);
        return false;
    }
    out = std::move(result);
    return true;
}
}  // namespace

bool readPngSize(const std::string& path, int& width, int& height, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        setError(error, "cannot open file");
        return false;
    }
    unsigned char sig[8] = {};
    const bool isPng = std::fread(sig, 1, 8, f) == 8 && png_sig_cmp(sig, 0, 8) == 0;
    if (!isPng) {
        std::fclose(f);
        setError(error, "not a PNG file");
        return false;
    }
    std::rewind(f);
    png_image img{};  // libpng wants it zeroed
    img.version = PNG_IMAGE_VERSION;
    const bool ok = png_image_begin_read_from_stdio(&img, f) != 0;
    std::fclose(f);
    if (!ok) {
        setError(error, img.message);
        png_image_free(&img);
        return false;
    }
    const bool fits = sizeOk(img, error);
    width = static_cast<int>(img.width);
    height = static_cast<int>(img.height);
    png_image_free(&img);
    return fits;
}

bool decodePng(const uint8_t* data, std::size_t size, Image& out, std::string* error) {
    if (!data || size < 8 || png_sig_cmp(const_cast<png_bytep>(data), 0, 8) != 0) {
        setError(error, "not a PNG file");
        return false;
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        setError(error, img.message);
        png_image_free(&img);
        return false;
    }
    return finish(img, out, error);
}

bool loadPng(const std::string& path, Image& out, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        setError(error, "cannot open file");
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        setError(error, "read error");
        return false;
    }
    return decodePng(bytes.data(), bytes.size(), out, error);
}

bool savePng(const std::string& path, const Image& img, std::string* error) {
    if (!img.isValid()) {
        setError(error, "image size does not match its pixels");
        return false;
    }
    png_image w{};
    w.version = PNG_IMAGE_VERSION;
    w.width = static_cast<png_uint_32>(img.width);
    w.height = static_cast<png_uint_32>(img.height);
    w.format = PNG_FORMAT_RGBA;
    // Encode in memory first: libpng's own file writer deletes the target when writing fails,
    // which must never happen to whatever path a script names.
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(w, size, 0, img.rgba.data(), 0, nullptr)) {
        setError(error, w.message);
        png_image_free(&w);
        return false;
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&w, bytes.data(), &size, 0, img.rgba.data(), 0, nullptr)) {
        setError(error, w.message);
        png_image_free(&w);
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        setError(error, "cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, size, f) == size;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) setError(error, "cannot write " + path + ": " + std::strerror(errno));
    return ok;
}

}  // namespace frost
