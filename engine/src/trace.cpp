/*
 * Writes a trace of one JSON object a line, stamped with the Director's frame count. A TraceEvent
 * gathers its members as text in body_, and emit hands that text to the shared Trace, whose write
 * adds the braces, frame and time. dump sends the running scene and the overlay down the same
 * path, node by node, then a closing globals event. Nothing is written without an open file or
 * after a failed write.
 */
#include "frost/trace.h"

#include <cerrno>
#include <cmath>

#include "frost/director.h"
#include "frost/node.h"
#include "frost/particles.h"
#include "frost/scene.h"

namespace frost {

namespace {
// Length of the well-formed UTF-8 sequence starting at s[i] (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    // The bounds test comes first, so a sequence cut off by the end of the string gives 0 instead
    // of reading past it.
    const auto tail = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms.
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!tail(1) || !tail(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
        if (c == 0xED && b(1) > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!tail(1) || !tail(2) || !tail(3)) return 0;
        if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
        if (c == 0xF4 && b(1) > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}
}  // namespace

std::string jsonEscape(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            const std::size_t n = utf8Length(s, i);
            if (n == 0) {
                // Only the one bad byte is replaced and scanning resumes at the next, so a stray
                // E2 before "a" gives the replacement character and then "a".
                out += "\\ufffd";
            } else {
                out.append(s, i, n);
                // The loop's own ++i steps over the last byte of the sequence.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

namespace {
// Up to four decimals (enough for scale factors such as 0.9375), no trailing zeros;
// JSON has no NaN or infinity.
std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[64];
    // 2.5 prints as 2.5000 and is trimmed to 2.5; 3 prints as 3.0000 and loses its point too.
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.00001 rounds to -0.0000 and is trimmed to -0.
    if (s == "-0") s = "0";
    return s;
}
}  // namespace

// The first member carries no comma, so each method below puts one before its own. A null name
// becomes an empty string.
TraceEvent::TraceEvent(const char* ev) { body_ = "\"ev\":\"" + jsonEscape(ev ? ev : "") + "\""; }

TraceEvent& TraceEvent::str(const char* key, const std::string& v) {
    body_ += ",\"" + jsonEscape(key) + "\":\"" + jsonEscape(v) + "\"";
    return *this;
}

TraceEvent& TraceEvent::num(const char* key, double v) {
    body_ += ",\"" + jsonEscape(key) + "\":" + number(v);
    return *this;
}

TraceEvent& TraceEvent::integer(const char* key, long long v) {
    // Keeps all digits, where num would go through a double, which is exact for whole numbers only
    // up to 2^53.
    body_ += ",\"" + jsonEscape(key) + "\":" + std::to_string(v);
    return *this;
}

TraceEvent& TraceEvent::boolean(const char* key, bool v) {
    body_ += ",\"" + jsonEscape(key) + "\":" + (v ? "true" : "false");
    return *this;
}

TraceEvent& TraceEvent::null(const char* key) {
    body_ += ",\"" + jsonEscape(key) + "\":null";
    return *this;
}

TraceEvent& TraceEvent::nums(const char* key, const std::vector<double>& v) {
    body_ += ",\"" + jsonEscape(key) + "\":[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) body_ += ",";
        body_ += number(v[i]);
    }
    body_ += "]";
    return *this;
}

void TraceEvent::emit() { Trace::instance().write(body_); }

Trace& Trace::instance() {
    // Never deleted, so the object stays valid for static destructors that run at exit.
    static Trace* trace = new Trace;
    return *trace;
}

// A failure sets failed_, which turns later calls into no-ops and so keeps error_ at the cause.
// Frame 90 gives "t":1.500.
void Trace::write(const std::string& eventBody) {
    if (!out_ || failed_) return;
    const unsigned long long f = Director::instance().frameCount();
    // Cleared so that error_ cannot pick up a value left by an earlier call.
    errno = 0;
    const bool ok = std::fprintf(out_, "{\"f\":%llu,\"t\":%.3f,%s}\n", f, static_cast<double>(f) / 60.0,
                                 eventBody.c_str()) >= 0 &&
                    std::fflush(out_) == 0 && !std::ferror(out_);
    if (!ok) {
        failed_ = true;
        error_ = errno;
    }
}

namespace {
// What a node inherits from its ancestors. Scale and rotation are carried beside the matrix as
// plain products and sums, and the defaults leave a root's own values unchanged.
struct WorldState {
    Affine world;
    float sx = 1, sy = 1, rot = 0;
    bool visible = true;
};

// Writes the subtree with negative z children first, then the node, then the rest: children at z
// -1, 0 and 2 give -1, the node, 0, 2. The first loop stops at the first child that is not
// negative, so this order relies on the children being sorted by z.
void dumpNode(const Node* n, const WorldState& parent) {
    WorldState me;
    me.world = parent.world * n->nodeToParentTransform();
    me.sx = parent.sx * n->getScaleX();
    me.sy = parent.sy * n->getScaleY();
    me.rot = parent.rot + n->getRotation();
    me.visible = parent.visible && n->isVisible();

    const auto& kids = n->getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) dumpNode(kids[i], me);

    const Size s = n->getContentSize();
    Vec2 anchor;
    // A size of 200x100 with anchor (0.5, 0.5) gives the local point (100, 50). When the anchor is
    // ignored, the reported x and y come from the default point instead.
    if (!n->isIgnoreAnchorForPosition())
        anchor = {n->getAnchorPoint().x * s.width, n->getAnchorPoint().y * s.height};
    const Vec2 at = me.world.apply(anchor);
    const Rect box = me.world.applyRect({0, 0, s.width, s.height});
    TraceEvent e("node");
    e.str("name", n->getName()).str("type", n->kind());
    const std::string image = n->imageFile();
    if (image.empty()) e.null("image"); else e.str("image", image);
    if (n->getParent()) e.str("parent", n->getParent()->getName()); else e.null("parent");
    // Scale, rotation and visibility include the ancestors, but opacity and z are the node's own.
    e.num("x", at.x).num("y", at.y).num("sx", me.sx).num("sy", me.sy).num("rot", me.rot)
        .integer("opacity", n->getOpacity()).boolean("visible", me.visible).integer("z", n->getLocalZOrder())
        .num("w", s.width).num("h", s.height)
        .nums("box", {box.minX(), box.minY(), box.maxX(), box.maxY()});
    // Where a particle system emits, on the screen: its particles spread from there.
    if (const auto* ps = dynamic_cast<const ParticleSystem*>(n)) {
        const Vec2 source = me.world.apply(ps->getSourcePosition());
        e.nums("source", {source.x, source.y});
    }
    e.emit();

    // i carries on from the first loop, so no child is written twice.
    for (; i < kids.size(); ++i) dumpNode(kids[i], me);
}
}  // namespace

void Trace::dump() {
    if (!out_) return;
    if (const Scene* scene = Director::instance().getRunningScene()) dumpNode(scene, WorldState{});
    if (const Scene* overlay = Director::instance().getOverlay()) dumpNode(overlay, WorldState{});
    TraceEvent g("globals");
    // The callback may add members to the event; without one, a bare globals event still closes
    // the dump.
    if (globals_) globals_(g);
    g.emit();
}

}  // namespace frost
