#pragma once
// What every renderer that keeps its own copy of each picture (an SDL texture, a GL texture) does
// the same way, whatever holds the copies:
//
// - blending: the few blend modes a batch is drawn with, and opaque pictures drawn unblended;
// - copies are made a few rows at a time (the preloader spreads a big picture over frames), and
//   count only with their last row;
// - a copy that cannot be made is remembered, so it is neither retried nor logged every frame;
// - copies let go of are kept for reuse by a picture of the same size (a small pool): making a
//   copy costs the driver a clear of the whole picture and fresh memory, and destroying one gives
//   that memory back, both on the game thread and both behind the process's address-space lock;
//   what the pool cannot keep is destroyed about a screenful a frame;
// - when the drawing context is lost with every copy in it (a WebGL context, an Android surface),
//   forgetCopies() drops them all without touching the context, and the next uploads make them
//   again (Director::reloadTextures() hands every picture in use back to the preloader).
//
// A backend gives the three primitives (make, fill rows, destroy) and draws; it calls
// startFrame() before drawing, copyFor() for each batch's texture and destroyAll() in its
// destructor, while its context is still current.
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "frost/draw.h"

namespace frost {

struct Image;
class Texture;

class CopyingRenderer : public Renderer {
public:
    void textureReleased(const Texture* tex) final;
    bool upload(const Texture* tex) final;
    bool uploadsInParts() const final { return true; }
    bool uploadRows(const Texture* tex, int from, int to) final;
    bool hasCopy(const Texture* tex) const final;
    int lastDrawCalls() const final { return drawCalls_; }
    // Making a copy costs the driver a clear of all of it, and letting one go gives memory back:
    // both are done here, between frames, where the host calls idle() (the desktop window does,
    // after its present); elsewhere copies are made when first filled and let go of as a frame
    // starts.
    bool prepareCopy(const Texture* tex) final;
    void idle() final;

    // Whether a picture's decoded pixels are freed once its copy is whole (the game's renderer:
    // yes; a canvas for screenshots or a test that reads pixels back: no).
    void setReleasePixels(bool on) { releasePixels_ = on; }
    // The context went away and took every copy with it: forget them, delete nothing.
    void forgetCopies();

    // The blend factors a batch is drawn with, for the colour: particle files may name any pair
    // of GL factors, and every renderer draws the same few (alpha, additive, multiply, the rest as
    // given where the renderer can, else alpha). The alpha channel always takes ONE,
    // ONE_MINUS_SRC_ALPHA, that of an opaque screen.
    static BlendFunc drawnFactors(BlendFunc f);

    // What happened to copies so far (for the benches).
    struct Counts {
        long made = 0;       // copies made afresh
        long reused = 0;     // copies taken from the pool
        long destroyed = 0;  // copies destroyed
        long failed = 0;     // copies that could not be made
        long fills = 0;      // calls filling rows of a copy, and the pixels they filled
        long filledPixels = 0;
    };
    const Counts& counts() const { return counts_; }
    // Pixels of the copies kept for reuse now.
    long sparePixels() const { return sparePixels_; }

    // The pool keeps up to this many pixels of copies no picture uses (about 4 MB): where copies
    // are made between frames, reuse saves the clear and the memory, not the frame's time.
    static constexpr long kSparePixels = 1024L * 1024;
    // What is destroyed in one frame, at most (more when one copy alone is bigger).
    static constexpr long kDestroyedPixelsPerFrame = 1024L * 768;
    // And between frames, where the host calls idle(): the old scene's pages, let go of as a
    // scene change ends, go at once rather than sit beside the new scene's while it decodes.
    static constexpr long kDestroyedPixelsPerIdle = 4L * 1024 * 1024;

protected:
    // A backend's copy: an SDL_Texture*, a GL texture name; 0 is none.
    using Copy = std::uintptr_t;
    static constexpr Copy kNoCopy = 0;

    // A new copy of `width` x `height` for `tex` (its contents do not matter yet); kNoCopy, with a
    // log line, when it cannot be made.
    virtual Copy makeCopy(const Texture& tex, int width, int height) = 0;
    // Rows [from, to) of the picture into the copy.
    virtual void fillRows(Copy copy, const Image& img, int from, int to) = 0;
    virtual void destroyCopy(Copy copy) = 0;

    // Before drawing a frame: destroys a few copies the pool cannot keep, where no host calls
    // idle() to do it between frames.
    void startFrame();
    // The copy to draw `tex` with, made whole now if need be (it was not preloaded); kNoCopy when
    // it cannot be made.
    Copy copyFor(const Texture* tex);
    // Whether a batch is drawn with blending off: it covers what lies under it as if it were
    // (DrawList::coversOpaquely), so a GPU (or Mesa's software GL) need not read back what lies
    // underneath. Off where nothing gains from it (setUnblendedOpaque).
    bool drawnUnblended(const DrawList& list, const DrawBatch& batch) const {
        return unblendedOpaque_ && list.coversOpaquely(batch);
    }
    void setUnblendedOpaque(bool on) { unblendedOpaque_ = on; }
    // Destroys every copy, spare or not; for the backend's destructor.
    void destroyAll();

    int drawCalls_ = 0;

private:
    struct Held {
        Copy copy = kNoCopy;  // kNoCopy in copies_: it could not be made
        int width = 0, height = 0;
    };
    // A copy for `tex` at its picture's size: a spare one of that size, or a new one.
    Held obtain(const Texture& tex, int width, int height);
    void fill(Copy copy, const Image& img, int from, int to);  // fillRows, counted
    void destroySome(long pixels);
    void keepSpare(const Held& h);
    void done(const Texture* tex, const Held& h);

    std::unordered_map<unsigned, Held> copies_;  // by Texture::id(), whole
    std::unordered_map<unsigned, Held> partial_;  // still being filled a few rows a frame
    std::deque<Held> spares_;  // the pool, oldest first
    std::deque<Held> doomed_;  // to destroy, a few a frame
    long sparePixels_ = 0;
    bool releasePixels_ = false;
    bool unblendedOpaque_ = true;
    bool idleCalled_ = false;
    Counts counts_;
};

}  // namespace frost
