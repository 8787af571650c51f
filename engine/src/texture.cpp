/*
 * Keeps the game's pictures by name and works out which part of which image each one draws. The
 * cache makes a texture from its size alone, taken from atlas.txt or from the PNG header, and the
 * pixels come later: decoded on demand, adopted from a background decoder, or set from memory. A
 * packed picture holds a reference to its atlas page and turns frame sizes into patches of that
 * page. The cache owns one reference to each texture and page, so a count of 1 means that nobody
 * else holds it. Pictures that cannot be loaded become checkerboards, reported once by name.
 */
#include "frost/texture.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

#include "frost/director.h"
#include "frost/files.h"
#include "frost/log.h"
#include "frost/trace.h"

namespace frost {

namespace {
unsigned g_nextTextureId = 1;
// Names already reported as missing or broken: one log line and one trace event each.
std::set<std::string>& reportedNames() {
    // Allocated and never freed, so a report made during exit still finds the set.
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}

void reportMissing(const std::string& file, const std::string& why) {
    if (!reportedNames().insert(file).second) return;
    log("missing picture: %s (%s)", file.c_str(), why.c_str());
    TraceEvent("missing_asset").str("file", file).emit();
}

// Squares of 8 pixels alternate: pixel (0, 0) gives 0 + 0, even, so magenta; pixel (8, 0) gives 1
// + 0, odd, so white. A side of zero or less becomes 1, so the image is never empty.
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

// The renderer is told first, while the object is still whole, since it may hold an uploaded copy
// keyed by this texture. The page is released last and may be destroyed with it.
Texture::~Texture() {
    if (Renderer* r = Director::instance().renderer()) r->textureReleased(this);
    Director::instance().discardPixels(std::move(pixels_));
    if (page_) page_->release();
}

// Retains the new page before releasing the old one, so packing onto the same page again cannot
// destroy it in between. A null page still marks the picture as packed: it has a size but draws
// nothing.
void Texture::pack(Texture* page, const Packing& where) {
    if (page) page->retain();
    if (page_) page_->release();
    page_ = page;
    packed_ = true;
    packing_ = page ? where : Packing{};
}

// Only the page's name is stored, with no reference, so a copy does not keep that page alive.
void Texture::addCopy(const std::string& page, const Packing& where) { copies_.emplace_back(page, where); }

// If the texture drawn last is a page that also carries this picture, it is used again, so
// neighbouring quads can share one texture. Otherwise the picture's own page is the answer.
const Texture* Texture::drawnFrom(const Texture* previous) const {
    if (!previous || previous == page_ || copies_.empty()) return page();
    for (const auto& c : copies_)
        if (c.first == previous->file()) return previous;
    return page();
}

const Texture::Packing* Texture::packingFor(const Texture* from, const Texture** page) const {
    *page = page_;
    // A page that is not among the copies falls through to the picture's own place, so the packing
    // returned always belongs to the page stored in *page.
    if (from && from != page_)
        for (const auto& c : copies_)
            if (c.first == from->file()) {
                *page = from;
                return &c.second;
            }
    return &packing_;
}

// Fills `out`, which needs room for kMaxPatches entries, and returns how many were made. `from`
// should be what drawnFrom() returned, so that the coordinates match the page the quads are drawn
// with.
int Texture::patches(float width, float height, Patch* out, const Texture* from) const {
    // An unpacked picture is cropped, not scaled: a frame 50 wide on a picture 100 wide gives u
    // from 0 to 0.5.
    if (!packed_) {
        // The frame shows the top-left part of the picture, frame-sized.
        out[0] = {0, 0, width, height, 0, 0, width / (width_ > 0 ? width_ : 1), height / (height_ > 0 ? height_ : 1)};
        return width > 0 && height > 0 ? 1 : 0;
    }
    const Texture* page = nullptr;
    const Packing& k = *packingFor(from, &page);
    if (!page || k.w <= 0 || k.h <= 0) return 0;
    const float pw = static_cast<float>(std::max(1, page->width())), ph = static_cast<float>(std::max(1, page->height()));
    const Box whole{k.x, k.y, k.x + k.w, k.y + k.h};
    const std::size_t n = k.parts.empty() ? 1 : std::min<std::size_t>(k.parts.size(), kMaxPatches);
    int made = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Boxes are in the picture's own pixels from its top left, not in the page's.
        const Box& b = k.parts.empty() ? whole : k.parts[i];
        Patch& p = out[made];
        p.x0 = std::max(0.0f, static_cast<float>(b.x0));
        p.y0 = std::max(0.0f, static_cast<float>(b.y0));
        p.x1 = std::min(width, static_cast<float>(b.x1));
        p.y1 = std::min(height, static_cast<float>(b.y1));
        // A part wholly outside the frame is dropped and its slot reused, as `made` does not
        // advance. The negated test also drops a frame size that is not a number.
        if (!(p.x0 < p.x1 && p.y0 < p.y1)) continue;
        // Moves from picture to page: with pageX 100, k.x 10 and a part starting at 30 on a page
        // 1024 wide, u0 is (100 + 30 - 10) / 1024, about 0.117.
        p.u0 = (k.pageX + p.x0 - k.x) / pw;
        p.u1 = (k.pageX + p.x1 - k.x) / pw;
        p.v0 = (k.pageY + p.y0 - k.y) / ph;
        p.v1 = (k.pageY + p.y1 - k.y) / ph;
        ++made;
    }
    return made;
}

// Gives only the first patch, from the picture's own page; a picture drawn in several parts needs
// patches(). `out` is left alone when nothing shows.
bool Texture::patch(float width, float height, Patch& out) const {
    Patch all[kMaxPatches];
    if (patches(width, height, all) == 0) return false;
    out = all[0];
    return true;
}

bool Texture::solidPart(float width, float height, Patch& out, const Texture* from) const {
    const Texture* page = nullptr;
    const Box& s = packingFor(from, &page)->solid;
    // An unpacked picture has no known solid part, so it never hides what lies behind it.
    if (!packed_ || s.x1 <= s.x0 || s.y1 <= s.y0) return false;
    out = {};
    out.x0 = static_cast<float>(s.x0), out.y0 = static_cast<float>(s.y0);
    // Only right and bottom are cut to the frame: boxes read from atlas.txt lie within the packed
    // rectangle, whose x and y are at least 0.
    out.x1 = std::min(width, static_cast<float>(s.x1)), out.y1 = std::min(height, static_cast<float>(s.y1));
    return out.x0 < out.x1 && out.y0 < out.y1;
}

// The reference holds until the pixels are released or replaced. Without pixels yet, the work is
// done here on the calling thread.
const Image& Texture::pixels() const {
    if (!pixels_ && packed_) {
        // Its own pixels, cut out of the page (for whoever asks; drawing uses the page).
        auto img = std::make_unique<Image>();
        img->width = width_;
        img->height = height_;
        // Starts fully transparent, so the margins trimmed off by packing, or a picture without a
        // page, come out empty.
        img->rgba.assign(static_cast<std::size_t>(std::max(0, width_)) * std::max(0, height_) * 4, 0);
        // May decode the whole page, which then keeps its pixels too.
        const Image* from = page_ ? &page_->pixels() : nullptr;
        const Packing& k = packing_;
        if (from && from->isValid() && k.pageX + k.w <= from->width && k.pageY + k.h <= from->height)
            for (int y = 0; y < k.h && k.y + y < height_; ++y)
                std::copy_n(&from->rgba[(static_cast<std::size_t>(k.pageY + y) * from->width + k.pageX) * 4],
                            static_cast<std::size_t>(std::min(k.w, width_ - k.x)) * 4,
                            &img->rgba[(static_cast<std::size_t>(k.y + y) * width_ + k.x) * 4]);
        pixels_ = std::move(img);
    }
    if (!pixels_) {
        auto img = std::make_unique<Image>();
        bool ok = false;
        std::string why;
        // A placeholder has no file worth trying; `ok` stays false and keepDecoded() draws the
        // checkerboard.
        if (!placeholder_) {
            const std::string path = Files::instance().fullPath(file_);
            ok = !path.empty() && Files::instance().exists(file_) && loadPng(path, *img, &why);
            if (why.empty()) why = "bad name, or not a regular file";
        }
        keepDecoded(std::move(img), ok, why);
    }
    return *pixels_;
}

// Both decoding paths end here. Even a failed decode leaves pixels of the expected size, so
// sprites and atlas coordinates stay valid. Placeholders are not reported again, as addImage() did
// that when making them.
void Texture::keepDecoded(std::unique_ptr<Image> img, bool ok, const std::string& why) const {
    if (!ok && !placeholder_) reportMissing(file_, why);
    // A picture that decodes to another size than its header said keeps the header size.
    if (!ok || img->width != width_ || img->height != height_) *img = checker(width_, height_);
    opaque_ = img->opaque;
    pixels_ = std::move(img);
}

void Texture::adoptDecoded(Image img, bool ok, const std::string& why) {
    // Pixels may have been decoded here in the meantime; those stay and the late result is thrown
    // away.
    if (pixels_) return;
    keepDecoded(std::make_unique<Image>(std::move(img)), ok && !placeholder_, why);
}

void Texture::releasePixels() const {
    // Pixels set from memory have no file to be decoded from again, so they are kept.
    if (!inMemory_) Director::instance().discardPixels(std::move(pixels_));
}

// The image decides the size from now on. Bad data gets a checkerboard of the old size, or of
// kPlaceholderSize for a side that is not positive.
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

// Reads atlas.txt at the first call, and again after the asset directory changes or removeAll()
// runs. Without the file the index stays empty and is not looked for at each call. The pointer
// returned is good only until the next reading.
const std::vector<TextureCache::Packed>* TextureCache::packed(const std::string& file) {
    const std::string& dir = Files::instance().assetDir();
    if (!indexRead_ || indexDir_ != dir) {
        indexRead_ = true;
        indexDir_ = dir;
        index_.clear();
        pageSizes_.clear();
        pageScene_.clear();
        std::string text;
        if (Files::instance().exists("atlas.txt") && Files::instance().readAll("atlas.txt", text)) {
            std::istringstream in(text);
            std::string line;
            int lineNo = 0;
            while (std::getline(in, line)) {
                ++lineNo;
                std::istringstream words(line);
                std::string kind, name, page;
                if (!(words >> kind) || kind[0] == '#') continue;
                Packed p;
                Texture::Packing& k = p.where;
                bool ok = false;
                if (kind == "page") {
                    int w = 0, h = 0;
                    std::string scene;
                    ok = static_cast<bool>(words >> name >> w >> h) && w > 0 && h > 0 && w <= 16384 && h <= 16384;
                    if (ok) {
                        pageSizes_[name] = {w, h};
                        // The scene word is optional; a page without one counts as a scene of its
                        // own.
                        pageScene_[name] = words >> scene ? scene : name;
                    }
                } else if ((kind == "pic" || kind == "copy") &&
                           words >> name >> page >> k.pageX >> k.pageY >> k.w >> k.h >> k.x >> k.y >> p.width >> p.height) {
                    // Page lines must come before the pictures that use them, as the bounds are
                    // checked against sizes read so far. For example, "100 50 40 60 10 4 64 80"
                    // after the page name means 40x60 pixels at (100, 50) of the page, placed at
                    // (10, 4) in a 64x80 picture.
                    auto size = pageSizes_.find(page);
                    // A dash for the page marks a picture with nothing visible: it keeps its size
                    // but needs no page.
                    const bool empty = page == "-";
                    const bool fits = !empty && size != pageSizes_.end() && k.w > 0 && k.h > 0 && k.pageX >= 0 &&
                                      k.pageY >= 0 && k.pageX + k.w <= size->second.first &&
                                      k.pageY + k.h <= size->second.second && k.x >= 0 && k.y >= 0 &&
                                      k.x + k.w <= p.width && k.y + k.h <= p.height;
                    ok = p.width > 0 && p.height > 0 && (empty || fits);
                    // Parts drawn, and a part fully opaque, where the build found them.
                    std::string extra;
                    auto inside = [&](const Texture::Box& b) {
                        return b.x0 >= k.x && b.y0 >= k.y && b.x1 <= k.x + k.w && b.y1 <= k.y + k.h && b.x0 < b.x1 &&
                               b.y0 < b.y1;
                    };
                    while (ok && words >> extra) {
                        Texture::Box b;
                        if (extra == "parts") {
                            int n = 0;
                            ok = static_cast<bool>(words >> n) && n > 0 && n <= Texture::kMaxPatches;
                            for (int i = 0; ok && i < n; ++i) {
                                ok = static_cast<bool>(words >> b.x0 >> b.y0 >> b.x1 >> b.y1) && inside(b);
                                // A box that failed the check may be added too, but then `ok` is
                                // false and the whole entry is dropped.
                                k.parts.push_back(b);
                            }
                        } else if (extra == "opaque") {
                            ok = static_cast<bool>(words >> b.x0 >> b.y0 >> b.x1 >> b.y1) && inside(b);
                            k.solid = b;
                        } else {
                            ok = false;
                        }
                    }
                    if (ok) {
                        if (!empty) p.page = page;
                        auto& places = index_[name];
                        // The picture's own place goes to the front and copies to the back, so
                        // place 0 is its own whichever line came first.
                        places.insert(kind == "pic" ? places.begin() : places.end(), p);
                    }
                }
                // Only this line is lost. A picture skipped here is not in the index, so
                // addImage() looks for a file of that name instead.
                if (!ok) log("atlas.txt line %d is not understood; skipped", lineNo);
            }
        }
    }
    auto it = index_.find(file);
    return it == index_.end() ? nullptr : &it->second;
}

Texture* TextureCache::pageTexture(const std::string& file) {
    auto it = pages_.find(file);
    if (it != pages_.end()) return it->second;
    // The lookup cannot fail for a page named in the index: its picture line was accepted only
    // with the page's size known.
    const auto size = pageSizes_.at(file);
    auto* page = new Texture(file, size.first, size.second, false);
    pages_.emplace(file, page);
    // A rising stamp, by which addImage() tells whose pages were made last.
    pageMade_[file] = ++pagesMade_;
    return page;
}

bool TextureCache::has(const std::string& file) {
    return packed(file) != nullptr || Files::instance().exists(file);
}

// The cache owns the result; a caller that keeps it must retain it, or a later sweep may destroy
// it.
Texture* TextureCache::addImage(const std::string& file) {
    if (const std::vector<Packed>* places = packed(file)) {
        // A copy among the pictures of the scene whose pages were last made (the scene being
        // built), else its own place.
        std::size_t pick = 0;
        if (places->size() > 1) {
            // The highest stamp among the held pages of the same scene, or 0 when none is held.
            auto newestOf = [&](const std::string& page) {
                unsigned long long newest = 0;
                const auto scene = pageScene_.find(page);
                if (scene == pageScene_.end()) return newest;
                for (const auto& made : pageMade_)
                    if (pageScene_[made.first] == scene->second) newest = std::max(newest, made.second);
                return newest;
            };
            unsigned long long best = newestOf(places->front().page);
            for (std::size_t i = 1; i < places->size(); ++i) {
                const unsigned long long n = newestOf((*places)[i].page);
                // Strictly greater, so a tie keeps the earlier place. If the own place's scene was
                // last stamped 3 and a copy's scene 7, the copy is picked; with both at 0, the own
                // place is.
                if (n > best) best = n, pick = i;
            }
        }
        const Packed& p = (*places)[pick];
        // A copy gets a key of its own, so the same picture can be cached once for each page it is
        // taken from.
        const std::string key = pick == 0 ? file : file + '\n' + p.page;
        auto it = textures_.find(key);
        if (it != textures_.end()) return it->second;
        auto* tex = new Texture(file, p.width, p.height, false);
        tex->pack(p.page.empty() ? nullptr : pageTexture(p.page), p.where);
        // A run that draws nothing checks the page a picture comes from (once), and reports the
        // picture by the name the game asked for, as it would a picture file of its own.
        if (checkOnLoad_ && !p.page.empty() && checked_.insert(file).second) {
            auto page = pageChecks_.find(p.page);
            if (page == pageChecks_.end()) {
                std::string why;
                const bool ok = checkPng(Files::instance().fullPath(p.page), &why);
                // An empty string records a good page. Each picture on a bad page is still
                // reported, while the page is checked just once.
                page = pageChecks_.emplace(p.page, ok ? std::string() : "atlas page " + p.page + ": " + why).first;
            }
            if (!page->second.empty()) reportMissing(file, page->second);
        }
        // The places not picked are passed on, so that drawnFrom() can switch to them while
        // drawing.
        for (std::size_t i = 0; i < places->size(); ++i)
            if (i != pick && !(*places)[i].page.empty()) tex->addCopy((*places)[i].page, (*places)[i].where);
        textures_.emplace(key, tex);
        return tex;
    }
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
        // The placeholder is cached like any picture, so the file is not looked for again while it
        // is held.
        tex = new Texture(file, Texture::kPlaceholderSize, Texture::kPlaceholderSize, true);
    } else if (!readPngSize(path, w, h, &why)) {
        reportMissing(file, why);
        tex = new Texture(file, Texture::kPlaceholderSize, Texture::kPlaceholderSize, true);
    } else {
        tex = new Texture(file, w, h, false);
        // A failed check only reports; the texture keeps its header size.
        if (checkOnLoad_ && checked_.insert(file).second && !checkPng(path, &why)) reportMissing(file, why);
    }
    textures_.emplace(file, tex);
    return tex;
}

Texture* TextureCache::addImage(const std::string& key, Image pixels) {
    auto it = textures_.find(key);
    // A key already in use wins: the pixels given now are dropped.
    if (it != textures_.end()) return it->second;
    auto* tex = new Texture(key, pixels.width, pixels.height, false);
    tex->setPixels(std::move(pixels));
    textures_.emplace(key, tex);
    return tex;
}

// Looks up the plain name only and loads nothing, so a picture cached from a copy's page is not
// found.
Texture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::dropUnused() {
    // Pictures first: a page goes once none of its pictures is held.
    for (auto* held : {&textures_, &pages_})
        for (auto it = held->begin(); it != held->end();) {
            if (it->second->referenceCount() == 1) {
                // The stamp goes with the page, so a scene no longer held stops attracting copies.
                // This comes before the erase, which ends the iterator's use.
                if (held == &pages_) pageMade_.erase(it->first);
                it->second->release();
                it = held->erase(it);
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
    // Asks for a second sweep, for textures whose last outside holder lets go after this one.
    sweepPending_ = true;
    TraceEvent("purge").emit();
}

// Does the second sweep itself, rather than just telling of it: the first call after a request
// sweeps and returns true, later ones return false.
bool TextureCache::sweepPending() {
    if (!sweepPending_) return false;
    sweepPending_ = false;
    dropUnused();
    return true;
}

// Gives up only the cache's references. A texture held elsewhere lives on, but the next addImage()
// makes a new one. Clearing the records lets atlas.txt be read and missing pictures be reported
// afresh.
void TextureCache::removeAll() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
    for (auto& entry : pages_) entry.second->release();
    pages_.clear();
    pageMade_.clear();
    indexRead_ = false;
    sweepPending_ = false;
    reportedNames().clear();
    checked_.clear();
    pageChecks_.clear();
}

}  // namespace frost
