#include "frost/sprite.h"

#include <algorithm>
#include <cmath>

#include "frost/director.h"
#include "frost/draw.h"
#include "frost/log.h"

namespace frost {

Sprite* Sprite::create(const std::string& file) { return makeAutoreleased<Sprite>(file); }

Sprite* Sprite::createWithTexture(Texture* tex) {
    auto* s = new (std::nothrow) Sprite;
    if (s && s->initWithTexture(tex)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Sprite::init(const std::string& file) { return initWithTexture(TextureCache::instance().addImage(file)); }

bool Sprite::initWithTexture(Texture* tex) {
    if (!tex || !Node::init()) return false;
    tex->retain();
    if (texture_) texture_->release();
    texture_ = tex;
    setContentSize({static_cast<float>(tex->width()), static_cast<float>(tex->height())});
    Director::instance().preload(tex);
    return true;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
    if (previous_) previous_->release();
}

std::string Sprite::imageFile() const { return texture_ ? texture_->file() : std::string(); }

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::instance().addImage(file)); }

void Sprite::setTexture(Texture* tex) {
    if (!tex) {
        log("sprite '%s': no picture given", getName().c_str());
        return;
    }
    // The content size stays: the sprite keeps the frame it was built with.
    if (tex == texture_) return;
    Director& d = Director::instance();
    tex->retain();
    d.preload(tex);
    Texture* old = texture_;
    texture_ = tex;
    if (!d.isPictureReady(tex)) {
        // The last picture that could be drawn stands in while the new one is on its way.
        if (old && d.isPictureReady(old)) {
            if (previous_) previous_->release();
            previous_ = old;
            old = nullptr;
        }
    } else if (previous_) {
        previous_->release();
        previous_ = nullptr;
    }
    if (old) old->release();
}

void Sprite::draw(DrawList& list, const Affine& world, uint8_t opacity) const {
    if (!texture_ || opacity == 0) return;
    // A picture still on its way is not waited for: the one shown before stands in, and a
    // sprite with nothing to show yet appears a frame or two later.
    const Texture* tex = texture_;
    const Director& d = Director::instance();
    // Wholly off the screen (a pop-up parked aside), nothing of it is drawn: its picture is not
    // asked for (that would want it on its way), and what it showed before stays as it is. The
    // patches lie within the frame.
    bool offScreen = false;
    {
        const Size s = getContentSize();
        const Vec2 c[4] = {world.apply({0, s.height}), world.apply({0, 0}), world.apply({s.width, s.height}),
                           world.apply({s.width, 0})};
        Vertex frame[4];
        for (int i = 0; i < 4; ++i) {
            frame[i].x = c[i].x;
            frame[i].y = c[i].y;
            frame[i].a = opacity;
        }
        offScreen = list.unseen(frame);
    }
    if (!offScreen && !d.isPictureReady(tex)) {
        if (!previous_) return;
        tex = previous_;
    } else if (!offScreen && previous_ && !d.seeingAll()) {
        // Not needed any more; nothing in the list refers to it.
        previous_->release();
        previous_ = nullptr;
    }
    const Size s = getContentSize();
    // What of the picture shows in the frame (a packed one: only what has anything in it).
    Texture::Patch patches[Texture::kMaxPatches];
    const Texture* page = tex->drawnFrom(list.lastTexture());
    const int n = tex->patches(s.width, s.height, patches, page);
    // The frame's pixels (top-left origin) to the node's points (y up), mirrored as asked.
    auto corners = [&](const Texture::Patch& p, Vertex* q) {
        float left = p.x0, right = p.x1, uLeft = p.u0, uRight = p.u1;
        if (isFlippedX()) left = s.width - p.x1, right = s.width - p.x0, uLeft = p.u1, uRight = p.u0;
        float top = s.height - p.y0, bottom = s.height - p.y1, vTop = p.v0, vBottom = p.v1;
        if (isFlippedY()) top = p.y1, bottom = p.y0, vTop = p.v1, vBottom = p.v0;
        const Vec2 tl = world.apply({left, top}), bl = world.apply({left, bottom});
        const Vec2 tr = world.apply({right, top}), br = world.apply({right, bottom});
        q[0].x = tl.x; q[0].y = tl.y; q[0].u = uLeft; q[0].v = vTop;
        q[1].x = bl.x; q[1].y = bl.y; q[1].u = uLeft; q[1].v = vBottom;
        q[2].x = tr.x; q[2].y = tr.y; q[2].u = uRight; q[2].v = vTop;
        q[3].x = br.x; q[3].y = br.y; q[3].u = uRight; q[3].v = vBottom;
    };
    const std::size_t before = list.quadCount();
    for (int i = 0; i < n; ++i) {
        Vertex q[4];
        corners(patches[i], q);
        for (Vertex& v : q) v.a = opacity;
        list.addQuad(page, BlendFunc::alpha(), q);
    }
    // Drawn upright at full opacity over what came before: where it is solid, that does not show.
    Texture::Patch solid;
    if (n > 0 && opacity == 255 && world.b == 0 && world.c == 0 && tex->solidPart(s.width, s.height, solid, page)) {
        Vertex q[4];
        corners(solid, q);
        list.occlude(Rect(std::min(q[0].x, q[2].x), std::min(q[0].y, q[1].y), std::fabs(q[2].x - q[0].x),
                          std::fabs(q[0].y - q[1].y)),
                     before);
    }
}

}  // namespace frost
