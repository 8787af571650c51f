#pragma once
// Textures and the texture cache.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

    // Whether the picture has no see-through pixel, as its decoder found (false until decoded,
    // and for placeholders); kept after the pixels are freed.
    bool isOpaque() const { return opaque_; }
    // Whether the pixels are decoded and held now.
    bool hasPixels() const { return pixels_ != nullptr; }
    // Frees the decoded pixels of a picture file once a renderer holds its own copy; pixels()
    // decodes the file again if asked. Pixels made in memory are kept.
    void releasePixels() const;
    // Pixels decoded elsewhere (the preloader's worker) from this texture's file: `ok` false
    // with the reason when decoding failed. Ignored when the texture has pixels already.
    void adoptDecoded(Image img, bool ok, const std::string& why);

private:
    void keepDecoded(std::unique_ptr<Image> img, bool ok, const std::string& why) const;

    std::string file_;
    int width_, height_;
    bool placeholder_;
    bool inMemory_ = false;
    unsigned id_;
    mutable std::unique_ptr<Image> pixels_;
    mutable bool opaque_ = false;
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
    // Drops every texture no node holds; writes a purge trace event. During a scene change,
    // what the old scene still holds goes too once the fade has ended and the old scene is gone
    // (the director sweeps again then; see sweepPending).
    void removeUnusedTextures();
    // The quiet second sweep: drops what no node holds, if a purge was asked for since the
    // last one (true then). The director calls it when no fade is running.
    bool sweepPending();
    void removeAll();
    // The textures something besides the cache holds (a node, an action, the preloader).
    std::vector<Texture*> inUse() const;
    std::size_t size() const { return textures_.size(); }
    // Runs with nothing to draw on: every picture file is checked when first loaded (once per
    // run, however often it is loaded again), so that one the decoder would refuse is reported
    // as a window reports it, drawn or not (see checkPng).
    void setCheckOnLoad(bool on) { checkOnLoad_ = on; }
    // Picture files checked on load so far.
    std::size_t checkedOnLoad() const { return checked_.size(); }

private:
    void dropUnused();

    std::map<std::string, Texture*> textures_;  // the cache holds one reference each
    bool sweepPending_ = false;
    bool checkOnLoad_ = false;
    std::set<std::string> checked_;
};

}  // namespace frost
