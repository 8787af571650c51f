#include "frost/copies.h"

#include <algorithm>

#include "frost/image.h"
#include "frost/log.h"
#include "frost/texture.h"

namespace frost {

namespace {
constexpr int kZero = 0, kOne = 1, kSrcColor = 768, kDstColor = 774, kSrcAlpha = 770, kOneMinusSrcAlpha = 771;
constexpr int kLastFactor = 775;  // ONE_MINUS_DST_COLOR

bool knownFactor(int f) { return f == kZero || f == kOne || (f >= kSrcColor && f <= kLastFactor); }

long area(int w, int h) { return static_cast<long>(w) * h; }
}  // namespace

BlendFunc CopyingRenderer::drawnFactors(BlendFunc f) {
    if (f.src == kSrcAlpha && f.dst == kOneMinusSrcAlpha) return f;
    if ((f.src == kSrcAlpha || f.src == kOne) && f.dst == kOne) return BlendFunc::additive();
    if ((f.src == kDstColor && f.dst == kZero) || (f.src == kZero && f.dst == kSrcColor)) return {kDstColor, kZero};
    if (knownFactor(f.src) && knownFactor(f.dst)) return f;
    return BlendFunc::alpha();
}

bool CopyingRenderer::hasCopy(const Texture* tex) const { return copies_.count(tex->id()) != 0; }

CopyingRenderer::Held CopyingRenderer::obtain(const Texture& tex, int width, int height) {
    // The newest spare of the size first: the oldest go first when the pool is full.
    for (auto it = spares_.rbegin(); it != spares_.rend(); ++it) {
        if (it->width != width || it->height != height) continue;
        Held h = *it;
        sparePixels_ -= area(h.width, h.height);
        spares_.erase(std::next(it).base());
        ++counts_.reused;
        return h;
    }
    Held h{makeCopy(tex, width, height), width, height};
    ++(h.copy != kNoCopy ? counts_.made : counts_.failed);
    return h;
}

bool CopyingRenderer::prepareCopy(const Texture* tex) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || copies_.count(tex->id()) || partial_.count(tex->id()))
        return false;
    Held h = obtain(*tex, tex->width(), tex->height());
    // One that cannot be made is tried again when it is filled, and says why then.
    if (h.copy == kNoCopy) return false;
    partial_.emplace(tex->id(), h);
    return true;
}

void CopyingRenderer::done(const Texture* tex, const Held& h) {
    // A failed one is remembered too, so it is not retried (and logged) every frame.
    copies_[tex->id()] = h;
    if (h.copy != kNoCopy && releasePixels_) tex->releasePixels();
}

bool CopyingRenderer::upload(const Texture* tex) { return copyFor(tex) != kNoCopy; }

CopyingRenderer::Copy CopyingRenderer::copyFor(const Texture* tex) {
    auto it = copies_.find(tex->id());
    if (it != copies_.end()) return it->second.copy;
    const Image& img = tex->pixels();
    // Needed whole now: a part made so far is filled to the end in one go.
    Held h;
    auto part = partial_.find(tex->id());
    if (part != partial_.end()) {
        h = part->second;
        partial_.erase(part);
    } else if (!img.isValid()) {
        log("cannot make a texture for %s: no pixels", tex->file().c_str());
        ++counts_.failed;
    } else {
        h = obtain(*tex, img.width, img.height);
    }
    // Made ahead at the texture's size; pixels of another size cannot fill it.
    if (h.copy != kNoCopy && (h.width != img.width || h.height != img.height)) {
        keepSpare(h);
        h = img.isValid() ? obtain(*tex, img.width, img.height) : Held{};
    }
    if (h.copy != kNoCopy) fill(h.copy, img, 0, img.height);
    done(tex, h);
    return h.copy;
}

bool CopyingRenderer::uploadRows(const Texture* tex, int from, int to) {
    auto whole = copies_.find(tex->id());
    if (whole != copies_.end()) return whole->second.copy != kNoCopy;
    const Image& img = tex->pixels();
    auto part = partial_.find(tex->id());
    if (part != partial_.end() && (part->second.width != img.width || part->second.height != img.height)) {
        keepSpare(part->second);  // made ahead at a size the pixels do not have
        partial_.erase(part);
        part = partial_.end();
    }
    if (part == partial_.end()) {
        // Nothing made yet: all of it at once is a plain upload; a part starts at the top.
        if (!img.isValid() || to >= img.height) return upload(tex);
        Held h = obtain(*tex, img.width, img.height);
        if (h.copy == kNoCopy) {
            done(tex, h);
            return false;
        }
        part = partial_.emplace(tex->id(), h).first;
        from = 0;
    }
    const Held h = part->second;
    to = std::min(to, img.height);
    if (to > from) fill(h.copy, img, from, to);
    if (to < img.height) return false;
    partial_.erase(part);
    done(tex, h);
    return true;
}

void CopyingRenderer::fill(Copy copy, const Image& img, int from, int to) {
    fillRows(copy, img, from, to);
    ++counts_.fills;
    counts_.filledPixels += area(img.width, to - from);
}

void CopyingRenderer::keepSpare(const Held& h) {
    spares_.push_back(h);
    sparePixels_ += area(h.width, h.height);
    while (sparePixels_ > kSparePixels && !spares_.empty()) {
        sparePixels_ -= area(spares_.front().width, spares_.front().height);
        doomed_.push_back(spares_.front());
        spares_.pop_front();
    }
}

void CopyingRenderer::textureReleased(const Texture* tex) {
    for (auto* held : {&partial_, &copies_}) {
        auto it = held->find(tex->id());
        if (it == held->end()) continue;
        if (it->second.copy != kNoCopy) keepSpare(it->second);
        held->erase(it);
    }
}

void CopyingRenderer::startFrame() {
    if (!idleCalled_) destroySome(kDestroyedPixelsPerFrame);
}

void CopyingRenderer::idle() {
    idleCalled_ = true;
    destroySome(kDestroyedPixelsPerIdle);
}

void CopyingRenderer::destroySome(long most) {
    // Letting a GL driver go of a picture takes a moment (Mesa's: 0.2 ms to 0.7 ms each, and the
    // address-space lock), so a frame lets go of about a screenful.
    long pixels = 0;
    while (!doomed_.empty() && pixels < most) {
        destroyCopy(doomed_.front().copy);
        pixels += area(doomed_.front().width, doomed_.front().height);
        doomed_.pop_front();
        ++counts_.destroyed;
    }
}

void CopyingRenderer::forgetCopies() {
    copies_.clear();
    partial_.clear();
    spares_.clear();
    doomed_.clear();
    sparePixels_ = 0;
}

void CopyingRenderer::destroyAll() {
    for (auto* held : {&copies_, &partial_})
        for (auto& entry : *held)
            if (entry.second.copy != kNoCopy) destroyCopy(entry.second.copy);
    for (auto* list : {&spares_, &doomed_})
        for (const Held& h : *list) destroyCopy(h.copy);
    forgetCopies();
}

}  // namespace frost
