#pragma once
// Textures and the texture cache.
#include <map>
#include <memory>
#include <string>

#include "frost/image.h"
#include "frost/ref.h"

namespace frost {

class Texture : public Ref {
public:
    // Size of the placeholder shown for a missing or broken picture.
    static constexpr int kPlaceholderSize = 64;

    Texture(std::string file, int width, int height, bool placeholder);
    ~Texture() override;

    const std::string& file() const { return file_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isPlaceholder() const { return placeholder_; }
    unsigned id() const { return id_; }

    // Pixels, decoded on first use (headless runs that draw nothing never decode).
    // A placeholder or a file that fails to decode yields a magenta/white checker of the
    // texture's size.
    const Image& pixels() const;
    // For textures made from pixels in memory (embedded particle textures, built-in shapes).
    void setPixels(Image img);

private:
    std::string file_;
    int width_, height_;
    bool placeholder_;
    unsigned id_;
    mutable std::unique_ptr<Image> pixels_;
};

// Loads each picture once and hands out the same texture while any node uses it.
class TextureCache {
public:
    static TextureCache& instance();
    // Never nullptr: a missing or broken file gives a placeholder texture (logged once per name,
    // with a missing_asset trace event).
    Texture* addImage(const std::string& file);
    // A texture made from pixels under a key (no file).
    Texture* addImage(const std::string& key, Image pixels);
    Texture* find(const std::string& file) const;
    // Drops every texture no node holds; writes a purge trace event.
    void removeUnusedTextures();
    void removeAll();
    std::size_t size() const { return textures_.size(); }

private:
    std::map<std::string, Texture*> textures_;  // the cache holds one reference each
};

}  // namespace frost
