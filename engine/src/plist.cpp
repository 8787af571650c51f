// Reader for the XML property lists particle editors export. It must accept any bytes without
// crashing: no recursion, bounded nesting, every number checked before it is used.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frost/particles.h"
#include "plist_internal.h"

namespace frost {

namespace {

// Turns the XML text of a property list into a ParticleConfig. XmlReader first reads the whole
// text into a flat arena of elements linked by index; parseParticlePlist then finds the dict in it
// and walks its children as key and value pairs. Float keys go through one table, kFloatKeys,
// which clampParticleConfig walks too, so reading and clamping cover the same fields. The work is
// done on a copy of the caller's config, clamped and moved out last, so a failed read leaves the
// caller's values alone. The limit below is enforced in XmlReader::parse.
constexpr int kMaxDepth = 64;

// Children are indices rather than pointers because the arena is a vector that may move its
// elements whenever one is added.
struct Element {
    std::string name;
    std::string text;       // character data directly inside, entities decoded
    std::vector<int> kids;  // indices into the arena
};

// ASCII only: a byte above 0x7F ends a name, so a tag that starts with one is refused as
// malformed.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '.' || c == '-';
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Writes one code point as one to four bytes, the lead byte first, then six bits in each following
// byte. 0x20AC, for example, becomes E2 82 AC. The caller has already limited cp to 0x10FFFF, so
// four bytes are enough.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Appends character data, decoding the XML entities. Unknown entities stay as they are.
void appendText(std::string& out, std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        // Entities are short: look for the ';' a few bytes ahead only, so that text full of
        // stray '&' is read in linear time.
        std::size_t semi = s.substr(i, 13).find(';');
        // find counted from the start of the window; from here on semi is a position in s.
        if (semi != std::string_view::npos) semi += i;
        if (semi == std::string_view::npos) {
            out += c;
            ++i;
            continue;
        }
        std::string_view ent = s.substr(i + 1, semi - i - 1);
        bool ok = true;
        if (ent == "amp") out += '&';
        else if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            int base = 10;
            std::string_view digits = ent.substr(1);
            if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
                base = 16;
                digits = digits.substr(1);
            }
            unsigned long cp = 0;
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, base);
            // The whole of the digits must be consumed, so &#12z; is refused, as are &#x; with no
            // digits, a number that overflows, and zero, which would put a NUL in the text.
            ok = !digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size() && cp > 0 &&
                 cp <= 0x10FFFF;
            if (ok) appendUtf8(out, cp);
        } else {
            ok = false;
        }
        if (ok) {
            i = semi + 1;
        } else {
            // Only the '&' is copied and reading resumes right after it, so a real entity further
            // on is still decoded: in "&foo &lt;" the ';' found belongs to "foo &lt", which is
            // unknown, yet the result is "&foo <".
            out += c;
            ++i;
        }
    }
}

// A single forward pass over the text with an explicit stack of open elements. It keeps a
// reference to the string, which must outlive the reader.
class XmlReader {
public:
    explicit XmlReader(const std::string& s) : s_(s) {}

    // Builds the element arena; element 0 is the document.
    bool parse(std::string& error) {
        arena_.clear();
        arena_.push_back(Element{"#document", {}, {}});
        // Indices of the elements still open, innermost last. The document at the bottom is never
        // popped, so back() is valid throughout.
        std::vector<int> open{0};
        std::size_t i = 0;
        const std::size_t n = s_.size();
        while (i < n) {
            std::size_t lt = s_.find('<', i);
            std::size_t textEnd = lt == std::string::npos ? n : lt;
            // Text belongs to the innermost open element. Pieces separated by child elements or
            // comments are joined into one string.
            if (textEnd > i) appendText(arena_[static_cast<std::size_t>(open.back())].text,
                                        std::string_view(s_).substr(i, textEnd - i));
            if (lt == std::string::npos) break;
            i = lt;
            if (startsWith(i, "<?")) {
                std::size_t e = s_.find("?>", i + 2);
                if (e == std::string::npos) return fail(error, "unterminated <? ... ?>");
                i = e + 2;
            } else if (startsWith(i, "<!--")) {
                // The search starts after the opening four characters, so "<!-->" does not count
                // as its own end. This test and the CDATA one must come before the plain "<!"
                // case, which would match both.
                std::size_t e = s_.find("-->", i + 4);
                if (e == std::string::npos) return fail(error, "unterminated comment");
                i = e + 3;
            } else if (startsWith(i, "<![CDATA[")) {
                std::size_t e = s_.find("]]>", i + 9);
                if (e == std::string::npos) return fail(error, "unterminated CDATA section");
                // Copied raw, without appendText: an "&amp;" inside CDATA stays five characters.
                arena_[static_cast<std::size_t>(open.back())].text.append(s_, i + 9, e - (i + 9));
                i = e + 3;
            } else if (startsWith(i, "<!")) {
                // DOCTYPE and the like, possibly with an internal subset in brackets.
                int brackets = 0;
                std::size_t j = i + 2;
                for (; j < n; ++j) {
                    // A '>' inside the brackets belongs to an inner declaration, as in <!DOCTYPE a
                    // [ <!ENTITY b "c"> ]>, where only the last one ends the whole.
                    if (s_[j] == '[') ++brackets;
                    else if (s_[j] == ']') --brackets;
                    else if (s_[j] == '>' && brackets <= 0) break;
                }
                if (j >= n) return fail(error, "unterminated <! declaration");
                i = j + 1;
            } else if (startsWith(i, "</")) {
                std::size_t j = i + 2;
                std::size_t nameStart = j;
                while (j < n && isNameChar(s_[j])) ++j;
                std::string name = s_.substr(nameStart, j - nameStart);
                while (j < n && isSpace(s_[j])) ++j;
                if (j >= n || s_[j] != '>') return fail(error, "malformed end tag");
                // With only the document open there is nothing to close; popping it would leave
                // the stack empty.
                if (open.size() < 2) return fail(error, "unexpected </" + name + ">");
                const std::string& expected = arena_[static_cast<std::size_t>(open.back())].name;
                if (name != expected) return fail(error, "</" + name + "> where </" + expected + "> was expected");
                open.pop_back();
                i = j + 1;
            } else {
                std::size_t j = i + 1;
                std::size_t nameStart = j;
                while (j < n && isNameChar(s_[j])) ++j;
                if (j == nameStart) return fail(error, "malformed tag");
                std::string name = s_.substr(nameStart, j - nameStart);
                // Skip attributes, minding quoted values.
                char quote = 0;
                for (; j < n; ++j) {
                    char c = s_[j];
                    // Inside quotes just the matching quote counts, so the '>' in <a b="x>y"> does
                    // not end the tag. A '<' outside quotes stops the scan and is reported as an
                    // unterminated tag.
                    if (quote) {
                        if (c == quote) quote = 0;
                    } else if (c == '"' || c == '\'') {
                        quote = c;
                    } else if (c == '>' || c == '<') {
                        break;
                    }
                }
                if (j >= n || s_[j] != '>') return fail(error, "unterminated <" + name + "> tag");
                // At least one name character stands before j, so j - 1 stays inside the tag. For
                // <true/> the name ends at the '/', which is then the character before '>'.
                bool empty = s_[j - 1] == '/';
                int idx = static_cast<int>(arena_.size());
                arena_.push_back(Element{std::move(name), {}, {}});
                // Linked to its parent even when self-closing, since <true/> and <string/> are
                // values too; such an element is just never opened.
                arena_[static_cast<std::size_t>(open.back())].kids.push_back(idx);
                if (!empty) {
                    // The stack counts the document as well, so 64 elements may be open at once
                    // and a 65th inside them is refused. A self-closing one at that depth is still
                    // accepted, as it adds no level.
                    if (static_cast<int>(open.size()) > kMaxDepth) return fail(error, "nested too deeply");
                    open.push_back(idx);
                }
                i = j + 1;
            }
        }
        if (open.size() > 1)
            return fail(error, "<" + arena_[static_cast<std::size_t>(open.back())].name + "> is not closed");
        return true;
    }

    // i must be 0 or come from a kids list, as it is not checked. The reference holds until the
    // next parse.
    const Element& at(int i) const { return arena_[static_cast<std::size_t>(i)]; }

private:
    // compare cuts the range off at the end of the string, so a tail shorter than p compares
    // unequal instead of being read past.
    bool startsWith(std::size_t i, const char* p) const { return s_.compare(i, std::strlen(p), p) == 0; }
    static bool fail(std::string& error, std::string why) {
        error = std::move(why);
        return false;
    }

    const std::string& s_;
    std::vector<Element> arena_;
};

// Returns a view into the caller's characters, which must stay alive; text that is all space gives
// an empty view.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be one finite number: "12px", "nan" and an empty string are refused.
// On failure out is left as it was.
bool parseNumber(std::string_view s, double& out) {
    s = trimmed(s);
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double v = 0;
#if defined(__cpp_lib_to_chars)
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
#else
    // A standard library without floating-point from_chars (the browser build's): strtod on a
    // terminated copy, refusing what from_chars would refuse (space, hex).
    if (s.size() > 64 || isSpace(s.front()) || s.find_first_of("xX") != std::string_view::npos) return false;
    // Holds the 64 characters allowed above plus the terminator strtod needs.
    char buf[65];
    s.copy(buf, s.size());
    buf[s.size()] = '\0';
    char* end = nullptr;
    v = std::strtod(buf, &end);
    // strtod stops at the first character it cannot use, so end falls short of the text for
    // "12px". Overflow gives an infinity, which the second test refuses.
    if (end != buf + s.size() || !std::isfinite(v)) return false;
#endif
    out = v;
    return true;
}

// Keys holding one float each; the whole-number and text keys are handled by name below.
struct FloatKey {
    const char* name;
    // A function returning a reference, because fields such as gravity.x lie inside a nested
    // struct, where a plain pointer to member of ParticleConfig cannot reach.
    float& (*field)(ParticleConfig&);
};

// A float field without a row here is neither read from a file nor made finite by
// clampParticleConfig, so a new one needs its row. Names in the file and fields can differ:
// finishColorRed fills endColor.r.
const FloatKey kFloatKeys[] = {
    {"duration", [](ParticleConfig& c) -> float& { return c.duration; }},
    {"angle", [](ParticleConfig& c) -> float& { return c.angle; }},
    {"angleVariance", [](ParticleConfig& c) -> float& { return c.angleVar; }},
    {"speed", [](ParticleConfig& c) -> float& { return c.speed; }},
    {"speedVariance", [](ParticleConfig& c) -> float& { return c.speedVar; }},
    {"gravityx", [](ParticleConfig& c) -> float& { return c.gravity.x; }},
    {"gravityy", [](ParticleConfig& c) -> float& { return c.gravity.y; }},
    {"radialAcceleration", [](ParticleConfig& c) -> float& { return c.radialAccel; }},
    {"radialAccelVariance", [](ParticleConfig& c) -> float& { return c.radialAccelVar; }},
    {"tangentialAcceleration", [](ParticleConfig& c) -> float& { return c.tangentialAccel; }},
    {"tangentialAccelVariance", [](ParticleConfig& c) -> float& { return c.tangentialAccelVar; }},
    {"startColorRed", [](ParticleConfig& c) -> float& { return c.startColor.r; }},
    {"startColorGreen", [](ParticleConfig& c) -> float& { return c.startColor.g; }},
    {"startColorBlue", [](ParticleConfig& c) -> float& { return c.startColor.b; }},
    {"startColorAlpha", [](ParticleConfig& c) -> float& { return c.startColor.a; }},
    {"startColorVarianceRed", [](ParticleConfig& c) -> float& { return c.startColorVar.r; }},
    {"startColorVarianceGreen", [](ParticleConfig& c) -> float& { return c.startColorVar.g; }},
    {"startColorVarianceBlue", [](ParticleConfig& c) -> float& { return c.startColorVar.b; }},
    {"startColorVarianceAlpha", [](ParticleConfig& c) -> float& { return c.startColorVar.a; }},
    {"finishColorRed", [](ParticleConfig& c) -> float& { return c.endColor.r; }},
    {"finishColorGreen", [](ParticleConfig& c) -> float& { return c.endColor.g; }},
    {"finishColorBlue", [](ParticleConfig& c) -> float& { return c.endColor.b; }},
    {"finishColorAlpha", [](ParticleConfig& c) -> float& { return c.endColor.a; }},
    {"finishColorVarianceRed", [](ParticleConfig& c) -> float& { return c.endColorVar.r; }},
    {"finishColorVarianceGreen", [](ParticleConfig& c) -> float& { return c.endColorVar.g; }},
    {"finishColorVarianceBlue", [](ParticleConfig& c) -> float& { return c.endColorVar.b; }},
    {"finishColorVarianceAlpha", [](ParticleConfig& c) -> float& { return c.endColorVar.a; }},
    {"startParticleSize", [](ParticleConfig& c) -> float& { return c.startSize; }},
    {"startParticleSizeVariance", [](ParticleConfig& c) -> float& { return c.startSizeVar; }},
    {"finishParticleSize", [](ParticleConfig& c) -> float& { return c.endSize; }},
    {"finishParticleSizeVariance", [](ParticleConfig& c) -> float& { return c.endSizeVar; }},
    {"sourcePositionx", [](ParticleConfig& c) -> float& { return c.sourcePosition.x; }},
    {"sourcePositiony", [](ParticleConfig& c) -> float& { return c.sourcePosition.y; }},
    {"sourcePositionVariancex", [](ParticleConfig& c) -> float& { return c.posVar.x; }},
    {"sourcePositionVariancey", [](ParticleConfig& c) -> float& { return c.posVar.y; }},
    {"particleLifespan", [](ParticleConfig& c) -> float& { return c.life; }},
    {"particleLifespanVariance", [](ParticleConfig& c) -> float& { return c.lifeVar; }},
    {"maxRadius", [](ParticleConfig& c) -> float& { return c.maxRadius; }},
    {"maxRadiusVariance", [](ParticleConfig& c) -> float& { return c.maxRadiusVar; }},
    {"minRadius", [](ParticleConfig& c) -> float& { return c.minRadius; }},
    {"minRadiusVariance", [](ParticleConfig& c) -> float& { return c.minRadiusVar; }},
    {"rotatePerSecond", [](ParticleConfig& c) -> float& { return c.rotatePerSecond; }},
    {"rotatePerSecondVariance", [](ParticleConfig& c) -> float& { return c.rotatePerSecondVar; }},
    {"rotationStart", [](ParticleConfig& c) -> float& { return c.rotationStart; }},
    {"rotationStartVariance", [](ParticleConfig& c) -> float& { return c.rotationStartVar; }},
    {"rotationEnd", [](ParticleConfig& c) -> float& { return c.rotationEnd; }},
    {"rotationEndVariance", [](ParticleConfig& c) -> float& { return c.rotationEndVar; }},
};

// Every key a file can hold, looked up by name in constant time.
const std::unordered_map<std::string_view, const FloatKey*>& floatKeysByName() {
    // Built once, on the first call, and never freed, so it stays usable while other statics are
    // destroyed at exit. Its keys and values point at the literals and rows of kFloatKeys, which
    // live as long as the program.
    static const auto* byName = [] {
        auto* m = new std::unordered_map<std::string_view, const FloatKey*>;
        for (const auto& k : kFloatKeys) m->emplace(k.name, &k);
        return m;
    }();
    return *byName;
}

// The pointer leads into c itself, so writing through it changes the config; null means the name
// is not a float key.
float* floatField(ParticleConfig& c, const std::string& name) {
    const auto& byName = floatKeysByName();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &it->second->field(c);
}

// Clamping comes before the cast because converting a double outside the range of int is
// undefined. With the limits for maxParticles, 3e9 gives 10000 and 2.5 gives 3. v must not be NaN,
// which the clamp would let through.
int roundedInt(double v, double lo, double hi) { return static_cast<int>(std::clamp(std::round(v), lo, hi)); }

// error may be null when the caller does not want the reason. Returning false lets a caller report
// and leave in one statement.
bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// An infinity becomes the fallback, not the limit: finiteOr(inf, 0) is 0, while 5e7 becomes 1e6.
float finiteOr(float v, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, -1e6f, 1e6f);
}

bool knownBlendFactor(int v) {
    switch (v) {
        case 0: case 1: case 768: case 769: case 770: case 771: case 772: case 773: case 774: case 775: case 776:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Works in place on a config from any source, so it does not rely on the checks the reader makes.
void clampParticleConfig(ParticleConfig& c) {
    // A default config, the source of the blend factors that replace unknown ones.
    const ParticleConfig d;
    c.maxParticles = std::clamp(c.maxParticles, 0, kMaxParticlesPerSystem);
    // Every float field has a key in the table.
    for (const auto& k : kFloatKeys) {
        float& f = k.field(c);
        // This must run before the clamps below: std::clamp returns a NaN unchanged, so life and
        // lifeVar have to be finite by then.
        f = finiteOr(f, 0);
    }
    // Any negative duration becomes exactly -1, so -0.3 and -50 end up the same.
    if (c.duration < 0) c.duration = -1;
    // A particle outliving a day is nonsense; a negative life is none.
    c.life = std::clamp(c.life, 0.0f, 86400.0f);
    c.lifeVar = std::clamp(c.lifeVar, -86400.0f, 86400.0f);
    c.emitterType = c.emitterType == 1 ? 1 : 0;
    if (!knownBlendFactor(c.blend.src)) c.blend.src = d.blend.src;
    if (!knownBlendFactor(c.blend.dst)) c.blend.dst = d.blend.dst;
}

// out is input as well as output: keys the file does not hold keep the values it came with. It
// changes only on success.
bool parseParticlePlist(const std::string& xml, ParticleConfig& out, std::string* error) {
    XmlReader reader(xml);
    std::string why;
    if (!reader.parse(why)) return fail(error, "malformed XML: " + why);

    // <plist><dict>...</dict></plist>, or a bare <dict>.
    int dict = -1;
    // Takes the first dict found, at the top level or directly inside a plist; a plist without one
    // is passed over and the search goes on.
    for (int k : reader.at(0).kids) {
        const Element& e = reader.at(k);
        if (e.name == "dict") {
            dict = k;
        } else if (e.name == "plist") {
            for (int kk : e.kids) {
                if (reader.at(kk).name == "dict") {
                    dict = kk;
                    break;
                }
            }
        }
        if (dict >= 0) break;
    }
    if (dict < 0) return fail(error, "no <dict> in the property list");

    ParticleConfig c = out;
    const std::vector<int>& kids = reader.at(dict).kids;
    // Children alternate between key and value, so each step takes two. If a key repeats, the
    // later value wins.
    for (std::size_t i = 0; i < kids.size(); i += 2) {
        const Element& key = reader.at(kids[i]);
        if (key.name != "key") return fail(error, "<" + key.name + "> where a <key> was expected");
        if (i + 1 >= kids.size()) return fail(error, "key \"" + key.text + "\" has no value");
        const Element& value = reader.at(kids[i + 1]);
        // Two keys in a row mean the first lost its value; reading on would pair every later key
        // with the wrong element.
        if (value.name == "key") return fail(error, "key \"" + key.text + "\" has no value");
        std::string name(trimmed(key.text));
        if (name == "textureFileName" || name == "textureImageData") {
            if (value.name != "string") return fail(error, "key \"" + name + "\" needs a <string>");
            (name == "textureFileName" ? c.textureFile : c.textureImageData) = value.text;
            continue;
        }
        float* field = floatField(c, name);
        bool whole = name == "maxParticles" || name == "emitterType" || name == "blendFuncSource" ||
                     name == "blendFuncDestination";
        // The value is skipped along with its key. Even a nested dict or array is a single child
        // here, so the pairs stay aligned.
        if (!field && !whole) continue;  // other editors' keys
        double v = 0;
        if (value.name == "real" || value.name == "integer" || value.name == "string") {
            if (!parseNumber(value.text, v))
                return fail(error, "key \"" + name + "\" has a value that is not a number");
        } else if (value.name == "true") {
            v = 1;
        } else if (value.name == "false") {
            v = 0;
        } else {
            return fail(error, "key \"" + name + "\" needs a number, not <" + value.name + ">");
        }
        // Clamped while still a double, as converting one beyond the range of float is undefined.
        // For the blend factors, roundedInt's limits of -1 and 1e6 are both unknown values, so an
        // out-of-range number stays unknown and is replaced by the default in clampParticleConfig.
        if (field) *field = static_cast<float>(std::clamp(v, -1e6, 1e6));
        else if (name == "maxParticles") c.maxParticles = roundedInt(v, 0, kMaxParticlesPerSystem);
        else if (name == "emitterType") c.emitterType = roundedInt(v, 0, 1);
        else if (name == "blendFuncSource") c.blend.src = roundedInt(v, -1, 1e6);
        else c.blend.dst = roundedInt(v, -1, 1e6);
    }
    // Also covers the values that came in through out and that no key replaced.
    clampParticleConfig(c);
    out = std::move(c);
    return true;
}

}  // namespace frost
