#include "frost/texture.h"

#include <cstdlib>
#include <set>

#include "frost/director.h"
#include "frost/files.h"
#include "frost/log.h"
#include "frost/trace.h"

namespace frost {

namespace {
unsigned g_nextTextureId = 1;
// Names already reported as missing or broken: one log line and one trace event each.
std::set<std::string>& reportedNames() {
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}

void reportMissing(const std::string& file, const std::string& why) {
    if (!reportedNames().insert(file).second) return;
    log("missing picture: %s (%s)", file.c_str(), why.c_str());
    TraceEvent("missing_asset").str("file", file).emit();
}

Image checker(int w, int h) {
    Image img;
    img.width = w > 0 ? w : 1;
    img.height = h > 0 ? h : 1;
    img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* px = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            px[0] = 255;
            px[1] = magenta ? 0 : 255;
            px[2] = 255;
            px[3] = 255;
        }
    }
    return img;
}
}  // namespace

Texture::Texture(std::string file, int width, int height, bool placeholder)
    : file_(std::move(file)), width_(width), height_(height), placeholder_(placeholder), id_(g_nextTextureId++) {}

Texture::~Texture() {
    if (Renderer* r = Director::instance().renderer()) r->textureReleased(this);
}

const Image& Texture::pixels() const {
    if (!pixels_) {
        auto img = std::make_unique<Image>();
        bool ok = false;
        std::string why;
        if (!placeholder_) {
            const std::string path = Files::instance().fullPath(file_);
            ok = !path.empty() && Files::instance().exists(file_) && loadPng(path, *img, &why);
            if (why.empty()) why = "bad name, or not a regular file";
        }
        keepDecoded(std::move(img), ok, why);
    }
    return *pixels_;
}

void Texture::keepDecoded(std::unique_ptr<Image> img, bool ok, const std::string& why) const {
    if (!ok && !placeholder_) reportMissing(file_, why);
    // A picture that decodes to another size than its header said keeps the header size.
    if (!ok || img->width != width_ || img->height != height_) *img = checker(width_, height_);
    opaque_ = img->opaque;
    pixels_ = std::move(img);
}

void Texture::adoptDecoded(Image img, bool ok, const std::string& why) {
    if (pixels_) return;
    keepDecoded(std::make_unique<Image>(std::move(img)), ok && !placeholder_, why);
}

void Texture::releasePixels() const {
    if (!inMemory_) pixels_.reset();
}

void Texture::setPixels(Image img) {
    if (!img.isValid()) {
        log("texture %s: bad pixel data, using a placeholder", file_.c_str());
        img = checker(width_ > 0 ? width_ : kPlaceholderSize, height_ > 0 ? height_ : kPlaceholderSize);
    }
    width_ = img.width;
    height_ = img.height;
    inMemory_ = true;
    opaque_ = img.opaque;
    pixels_ = std::make_unique<Image>(std::move(img));
}

TextureCache& TextureCache::instance() {
    static TextureCache* cache = new TextureCache;
    return *cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    int w = 0, h = 0;
    std::string why;
    const std::string path = Files::instance().fullPath(file);
    Texture* tex;
    if (path.empty()) {
        reportMissing(file, "not a plain asset name");
        tex = new Texture(file, Texture::kPlaceholderSize, Texture::kPlaceholderSize, true);
    } else if (!Files::instance().exists(file)) {
        // Opening a FIFO or a device would block start-up, or read without end.
        reportMissing(file, "no such file, or not a regular file");
        tex = new Texture(file, Texture::kPlaceholderSize, Texture::kPlaceholderSize, true);
    } else if (!readPngSize(path, w, h, &why)) {
        reportMissing(file, why);
        tex = new Texture(file, Texture::kPlaceholderSize, Texture::kPlaceholderSize, true);
    } else {
        tex = new Texture(file, w, h, false);
        if (checkOnLoad_ && checked_.insert(file).second && !checkPng(path, &why)) reportMissing(file, why);
    }
    textures_.emplace(file, tex);
    return tex;
}

Texture* TextureCache::addImage(const std::string& key, Image pixels) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    auto* tex = new Texture(key, pixels.width, pixels.height, false);
    tex->setPixels(std::move(pixels));
    textures_.emplace(key, tex);
    return tex;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::dropUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<Texture*> TextureCache::inUse() const {
    std::vector<Texture*> out;
    for (const auto& entry : textures_)
        if (entry.second->referenceCount() > 1) out.push_back(entry.second);
    return out;
}

void TextureCache::removeUnusedTextures() {
    dropUnused();
    sweepPending_ = true;
    TraceEvent("purge").emit();
}

bool TextureCache::sweepPending() {
    if (!sweepPending_) return false;
    sweepPending_ = false;
    dropUnused();
    return true;
}

void TextureCache::removeAll() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
    sweepPending_ = false;
    reportedNames().clear();
    checked_.clear();
}

}  // namespace frost
