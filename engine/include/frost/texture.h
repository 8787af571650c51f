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

    // A picture the asset build packed into an atlas page: the page holds its pixels (renderers
    // and the preloader only ever see pages), and only the part with anything in it is drawn.
    // width() and height() stay the picture's own, so nodes, hit tests and dumps are as they were.
    bool isPacked() const { return packed_; }
    // The texture whose pixels are drawn: the page of a packed picture, else this one; nullptr
    // for a picture with nothing in it.
    Texture* page() const { return packed_ ? page_ : const_cast<Texture*>(this); }
    // What quads draw of the picture in a frame of `width` x `height` pixels (top-left origin,
    // from the picture's top-left corner): parts of the frame, and where their corners are in
    // page() (0..1, v down). A frame bigger than a picture that is not packed shows its edges
    // stretched, as texture clamping does; a packed picture is transparent past its edges, as the
    // asset build leaves them, and a sparse one is drawn as its few separate parts.
    struct Patch {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    static constexpr int kMaxPatches = 24;
    // The patches (at most kMaxPatches) written to `out`; how many (0: nothing of it shows).
    // `from` is the page to draw from (drawnFrom()); null: page().
    int patches(float width, float height, Patch* out, const Texture* from = nullptr) const;
    // One patch: the first (for a picture in one part, all of it). False when nothing shows.
    bool patch(float width, float height, Patch& out) const;
    // The part of the frame (x0..y1 of `out`) the picture covers fully opaque, a pixel in from
    // the edges of that part; false where the asset build found none worth saying.
    bool solidPart(float width, float height, Patch& out, const Texture* from = nullptr) const;
    // The page to draw from when `previous` is the page drawn just before: a copy of the picture
    // there (the build packs one beside the pictures some scene draws it with), so the draw goes
    // on in one call; else page(). That page is in use, since it is being drawn.
    const Texture* drawnFrom(const Texture* previous) const;
    // The part shown: `w` x `h` pixels at (x, y) of the picture, found at (pageX, pageY) of the
    // page (retained); nullptr and no part for a picture with nothing in it. `parts`, when there
    // are any, are the separate rectangles of the picture that are drawn (within the part shown);
    // `solid` one it covers fully opaque.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct Packing {
        int x = 0, y = 0, w = 0, h = 0, pageX = 0, pageY = 0;
        std::vector<Box> parts;
        Box solid;
    };
    void pack(Texture* page, const Packing& where);
    // A copy of the picture on another page (named; not held: drawnFrom() takes it only from a
    // page being drawn).
    void addCopy(const std::string& page, const Packing& where);

private:
    void keepDecoded(std::unique_ptr<Image> img, bool ok, const std::string& why) const;

    std::string file_;
    int width_, height_;
    bool placeholder_;
    bool inMemory_ = false;
    unsigned id_;
    mutable std::unique_ptr<Image> pixels_;
    mutable bool opaque_ = false;
    const Packing* packingFor(const Texture* from, const Texture** page) const;

    bool packed_ = false;
    Texture* page_ = nullptr;  // retained
    Packing packing_;
    std::vector<std::pair<std::string, Packing>> copies_;  // by page name
};

// Loads each picture once and hands out the same texture while any node uses it.
class TextureCache {
public:
    static TextureCache& instance();
    // Never nullptr: a missing or broken file gives a placeholder texture (logged once per name,
    // with a missing_asset trace event). A picture packed into an atlas (the asset folder's
    // atlas.txt says where) is found by its own name too; one packed into several (copies, for the
    // scenes that draw it among their own pictures) comes from the newest of those pages in use,
    // else from its own. Pages say which scene's they are (atlas groups named alike up to a "_"),
    // so a copy among a scene's pictures is taken once any of that scene's pages is in use.
    Texture* addImage(const std::string& file);
    // Whether a picture of this name is there, as a file or packed.
    bool has(const std::string& file);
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
    struct Packed {
        std::string page;  // empty: nothing in it
        Texture::Packing where;
        int width = 0, height = 0;
    };
    // The atlas index of the asset folder, read the first time a picture is asked for there:
    // where a picture is, its own place first, then its copies.
    const std::vector<Packed>* packed(const std::string& file);
    Texture* pageTexture(const std::string& file);

    // The cache holds one reference each; a picture's copy in another page is under its name, a
    // line break and the page's name.
    std::map<std::string, Texture*> textures_;
    std::map<std::string, Texture*> pages_;  // atlas pages made so far, one reference each
    std::map<std::string, unsigned long long> pageMade_;  // when each was made, in the order made
    unsigned long long pagesMade_ = 0;
    std::map<std::string, std::vector<Packed>> index_;
    std::map<std::string, std::pair<int, int>> pageSizes_;
    std::map<std::string, std::string> pageScene_;  // page: the scene its group is for
    std::string indexDir_;  // the asset folder index_ was read from
    bool indexRead_ = false;
    bool sweepPending_ = false;
    bool checkOnLoad_ = false;
    std::set<std::string> checked_;
    std::map<std::string, std::string> pageChecks_;  // page checked on load: empty, or what is wrong
};

}  // namespace frost
