#pragma once
// PNG files: reading sizes, decoding and encoding RGBA pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace frost {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, straight (not premultiplied) alpha
    bool opaque = false;        // known to have no pixel with alpha below 255 (set by the decoder)
    // A positive size whose pixels are all there.
    bool isValid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

// Reads width and height from the PNG header. False (with a reason) for a missing or non-PNG file.
bool readPngSize(const std::string& path, int& width, int& height, std::string* error = nullptr);
// Decodes a whole PNG to RGBA8. False (with a reason) for a missing, corrupt or truncated file.
bool loadPng(const std::string& path, Image& out, std::string* error = nullptr);
// Whether loadPng would decode the file, found at a fraction of its cost: for the common kind of
// picture (8-bit RGB or RGBA, not interlaced, no palette) the chunks are walked and the picture
// data inflated and measured as the decoder does, but not unfiltered into pixels; any other kind
// is decoded in full. False with the decoder's reason.
bool checkPng(const std::string& path, std::string* error = nullptr);
// Decodes a PNG held in memory (embedded particle textures).
bool decodePng(const uint8_t* data, std::size_t size, Image& out, std::string* error = nullptr);
bool savePng(const std::string& path, const Image& img, std::string* error = nullptr);

// A host that decodes pictures itself, off the game thread (a browser's own image decoding, where
// the game has no threads): told of each picture as it is wanted, asked whether it is done before
// the game uses it, and asked for its pixels then. Pictures it has not finished are decoded by
// the game as usual when they are needed at once.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    virtual void start(const std::string& path) = 0;
    // Done (or failed): decode() would not wait.
    virtual bool ready(const std::string& path) = 0;
    // The pixels, as loadPng gives them (decoding them here if need be); forgets the picture.
    virtual bool decode(const std::string& path, Image& out, std::string* error) = 0;
    // The picture is no longer wanted.
    virtual void forget(const std::string& path) = 0;
};

}  // namespace frost
