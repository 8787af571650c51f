/*
 * Turns the command line into an Options value, or into one message saying why it was refused.
 * parseOptions walks the words once, with parseSize and parseSeed checking the numbers, and then
 * looks at combinations of options that cannot go together. It fills the caller's Options as it
 * goes, so after a false return some fields may already have changed.
 */
#include "platform/desktop/Options.h"

#include <cerrno>
#include <cstdlib>

namespace {

// The largest picture the renderers are known to draw (a window and `shot` alike), and the
// smallest that still shows the game.
constexpr int kMinSide = 16, kMaxSide = 8192;

// Accepts digits, one "x" and digits. For "1024x768" the x is at 4, which leaves 8 - 4 - 1 = 3
// digits for the height.
bool parseSize(const std::string& s, int& w, int& h) {
    std::size_t x = s.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == s.size()) return false;
    // Only the first x is skipped, so a second one, as in "8x8x8", fails as a non-digit. Signs and
    // spaces fail too.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != x && (s[i] < '0' || s[i] > '9')) return false;
    // At most five digits a side keeps atoi within int, since 99999 fits; the range test below
    // does the rest.
    if (x > 5 || s.size() - x - 1 > 5) return false;
    w = std::atoi(s.substr(0, x).c_str());
    h = std::atoi(s.substr(x + 1).c_str());
    return w >= kMinSide && h >= kMinSide && w <= kMaxSide && h <= kMaxSide;
}

bool parseSeed(const std::string& s, uint32_t& out) {
    // Ten digits are enough for 4294967295, and even 9999999999 fits in unsigned long long, so the
    // conversion cannot overflow before the range test.
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (v > 0xffffffffULL) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

// The limits 16 and 8192 are typed out here, while the --size error builds them from kMinSide and
// kMaxSide, so a change to those must be made here as well.
const char* usageText() {
    return "usage: snowbus [--size WxH] [--fullscreen] [--mute] [--assets DIR]\n"
           "       snowbus --headless [--size WxH] [--seed N] [--script FILE|-] [--trace FILE|-]"
           " [--assets DIR]\n"
           "       snowbus --headless --interactive [--size WxH] [--seed N] [--trace FILE|-] [--assets DIR]\n"
           "\n"
           "  --size WxH      game size in points (default 1024x768; 16 to 8192 on a side)\n"
           "  --fullscreen    start in full screen (F11 or Alt+Enter toggles it)\n"
           "  --mute          start without sound\n"
           "  --assets DIR    where the pictures and sounds are (default: assets next to the program)\n"
           "  --headless      no window, no sound device, a virtual clock of 1/60 s a frame\n"
           "  --seed N        seed of the game's random choices (default: from the clock)\n"
           "  --script FILE   script to play, - for standard input\n"
           "  --interactive   the script from standard input, each line run as soon as it comes\n"
           "                  (a program can drive the game and read the trace as it goes)\n"
           "  --trace FILE    JSON Lines trace of what the game does, - for standard output\n";
}

// Fields without an option keep what the caller put in them, and a repeated option overwrites the
// earlier value. error may be null. --help does not stop the walk, so a bad option after it still
// fails.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], value;
        bool hasInline = false;
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first "=", so "--trace=a=b" gives the value "a=b".
            std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
        }
        // Takes the part after "=" or else the next word, whatever it looks like, which is how a
        // lone "-" gets through. Moving i on here keeps the loop from reading that word as an
        // option.
        auto takeValue = [&]() -> bool {
            if (hasInline) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        // Tests hasInline rather than the value, so "--mute=" is refused just like "--mute=1".
        auto flag = [&]() -> bool { return !hasInline; };

        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            if (!flag()) return fail("--headless takes no value");
            out.headless = true;
        } else if (arg == "--fullscreen") {
            if (!flag()) return fail("--fullscreen takes no value");
            out.fullscreen = true;
        } else if (arg == "--mute") {
            if (!flag()) return fail("--mute takes no value");
            out.mute = true;
        } else if (arg == "--size") {
            if (!takeValue() || !parseSize(value, out.width, out.height))
                return fail("--size needs WIDTHxHEIGHT, for example 1280x720, each from " +
                            std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) +
                            " (larger pictures cannot be drawn)");
        } else if (arg == "--seed") {
            if (!takeValue() || !parseSeed(value, out.seed))
                return fail("--seed needs a whole number from 0 to 4294967295");
            // Lets a given seed of 0 be told from no seed at all.
            out.seedGiven = true;
        } else if (arg == "--interactive") {
            if (!flag()) return fail("--interactive takes no value");
            out.interactive = true;
        } else if (arg == "--script") {
            // "--script=" counts as having a value, so the empty name needs its own test; the
            // headless run takes an empty script as none given.
            if (!takeValue() || value.empty()) return fail("--script needs a file name or -");
            out.script = value;
        } else if (arg == "--trace") {
            if (!takeValue() || value.empty()) return fail("--trace needs a file name or -");
            out.trace = value;
        } else if (arg == "--assets") {
            if (!takeValue() || value.empty()) return fail("--assets needs a directory");
            out.assets = value;
        } else {
            // Quotes the word as typed, because arg has already lost any "=value" part.
            return fail("unknown option: " + args[i]);
        }
    }
    // These checks wait until all words are read, so the order of the options does not matter.
    if (out.headless && out.fullscreen) return fail("--fullscreen needs a window (drop --headless)");
    if (!out.headless && (!out.script.empty() || !out.trace.empty() || out.interactive))
        return fail("--script, --interactive and --trace need --headless");
    // Even "--script -" is refused, since both would read standard input.
    if (out.interactive && !out.script.empty())
        return fail("--interactive reads its script from standard input: drop --script");
    return true;
}
