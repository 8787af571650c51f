/*
 * Turns script text into a list of commands and plays that list on a director, frame by frame.
 * parseScript does the checks of form, count and range, and converts seconds to whole frames, so
 * run can use each command's fields as they are. Commands that take game time go through frame(),
 * which advances the director by one fixed step and reports whether the run may go on. Touches and
 * keys are queued before that call, and design coordinates become screen points only at that
 * moment. An end of the game or a failed trace stops the run as a success; a shot that cannot be
 * written makes it fail.
 */
#include "platform/desktop/ScriptDriver.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "frost/design.h"
#include "frost/director.h"
#include "frost/event.h"
#include "frost/log.h"
#include "frost/trace.h"

namespace {

// Both framesFor and frame() use this step, so a scripted second is 60 main loops. The limit of
// the frames command has its own 60 written out and must change along with it.
constexpr double kFrame = 1.0 / 60.0;
// A day of frames: more than any script needs, few enough that a typo cannot hang a test.
constexpr double kMaxSeconds = 24 * 3600;

// Plain decimal numbers only ("12", "-0.5", "2.5e-1"): strtod alone would also take hex,
// "inf" and "nan". Finite as a float too: coordinates are floats, and 1e300 would land at infinity.
bool toNumber(const std::string& s, double& out) {
    std::size_t i = 0;
    // Moves i past a run of digits and returns how many there were, possibly none.
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-"
    // do not.
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (digits() == 0) return false;
    }
    // Anything left over refuses the word: "0x10" stops at the x with i at 1 of 4, and "12px" at
    // the p.
    if (i != s.size()) return false;
    out = std::strtod(s.c_str(), nullptr);
    // out has been written by now even when the answer is false, so callers use it only after
    // true.
    return std::isfinite(static_cast<float>(out));
}

// A byte no script line should hold (NUL and the other control characters but the tab, and a
// carriage return ending the line), or -1.
int badByte(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Unsigned, because bytes of UTF-8 characters above 0x7f may be negative as plain char and
        // would then pass for control characters.
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\t' || (c == '\r' && i + 1 == line.size())) continue;
        // The result can be 0 for a NUL, which is why the caller tests for >= 0 and not for
        // nonzero.
        if (c < 0x20 || c == 0x7f) return c;
    }
    return -1;
}

// What an error message quotes of a line: its first kQuoted characters (UTF-8 ones), and "..."
// when there is more.
constexpr std::size_t kQuoted = 80;
std::string clipped(const std::string& text) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte that starts a character (not a continuation byte 10xxxxxx).
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && chars++ == kQuoted)
            return text.substr(0, i) + "...";
    }
    return text;
}

// Only the command word goes through this; key names and file names keep their case. The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

long framesFor(double seconds) {
    // Written as a negation so that NaN gives 0 frames too.
    if (!(seconds > 0)) return 0;
    // 0.11 s is 6.6 frames and becomes 7; a quotient a hair above 6 stays 6 thanks to the
    // subtracted 1e-6.
    return static_cast<long>(std::ceil(seconds / kFrame - 1e-6));
}

// Commands are appended to out, which is not cleared; after a failure it still holds those of the
// lines before the bad one.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string* error, int firstLine) {
    // A byte-order mark, as some editors write at the start of a UTF-8 file, is no command.
    static const std::string kBom = "\xef\xbb\xbf";
    const bool bom = firstLine == 1 && text.compare(0, kBom.size(), kBom) == 0;
    std::istringstream in(bom ? text.substr(kBom.size()) : text);
    std::string raw;
    int lineNo = firstLine - 1;
    while (std::getline(in, raw)) {
        ++lineNo;
        auto fail = [&](const std::string& why) {
            if (error) *error = "script line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        // Looks at the raw line, so a control character inside a comment is refused as well.
        if (int c = badByte(raw); c >= 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%02x", c);
            return fail(std::string("control character ") + hex + " in the line");
        }
        // The first '#' cuts the line wherever it stands, even inside a word: "shot a#1.png" names
        // the file "a". Without one, find gives npos and the whole line stays.
        std::string line = raw.substr(0, raw.find('#'));
        auto got = [&] { return ", got \"" + clipped(line) + "\""; };
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting at whitespace also drops the carriage return of a CRLF line.
        for (std::string word; words >> word;) w.push_back(word);
        // Blank and comment lines yield no command but have been counted, so line numbers in
        // messages match the text.
        if (w.empty()) continue;

        ScriptCommand c;
        c.line = lineNo;
        const std::string name = lower(w[0]);
        const std::size_t argc = w.size() - 1;
        auto numbers = [&](std::size_t n) -> bool {
            if (argc != n) return false;
            for (std::size_t i = 0; i < n; ++i) {
                double v;
                if (!toNumber(w[i + 1], v)) return false;
                if (i < 4) c.args[i] = static_cast<float>(v);
            }
            return true;
        };
        auto seconds = [&](const std::string& s, long& frames) -> bool {
            double v;
            // The upper limit keeps the count at 5184000 frames or fewer, which fits a 32-bit
            // long.
            if (!toNumber(s, v) || v < 0 || v > kMaxSeconds) return false;
            frames = framesFor(v);
            return true;
        };

        if (name == "wait") {
            c.kind = ScriptCommand::Wait;
            if (argc != 1 || !seconds(w[1], c.frames))
                return fail("wait needs one number of seconds (0 to 86400)" + got());
        } else if (name == "frames") {
            c.kind = ScriptCommand::Frames;
            double v;
            // The value is compared with its floor, so "1e2" is accepted as 100 and "2.5" is
            // refused.
            if (argc != 1 || !toNumber(w[1], v) || v < 0 || v != std::floor(v) || v > kMaxSeconds * 60)
                return fail("frames needs one whole number of frames" + got());
            c.frames = static_cast<long>(v);
        } else if (name == "down" || name == "move" || name == "up" || name == "tap") {
            c.kind = name == "down"   ? ScriptCommand::Down
                     : name == "move" ? ScriptCommand::Move
                     : name == "up"   ? ScriptCommand::Up
                                      : ScriptCommand::Tap;
            // down, move and up may name a finger first (down ID X Y); without one it is finger 0.
            if (c.kind != ScriptCommand::Tap && argc == 3) {
                // The word count picks the form: "down 2 100 200" is finger 2 at (100, 200), "down
                // 100 200" is finger 0. The ID is checked as a double before it is cast.
                double id = 0, x = 0, y = 0;
                if (!toNumber(w[1], id) || id < 0 || id >= kFingers || id != std::floor(id))
                    return fail(name + " ID X Y needs a finger ID of 0 to " + std::to_string(kFingers - 1) + got());
                if (!toNumber(w[2], x) || !toNumber(w[3], y)) return fail(name + " ID X Y needs two numbers X Y" + got());
                c.finger = static_cast<int>(id);
                c.args[0] = static_cast<float>(x);
                c.args[1] = static_cast<float>(y);
            } else if (!numbers(2)) {
                return fail(name + " needs two numbers X Y" + (c.kind == ScriptCommand::Tap ? "" : " (or ID X Y)") + got());
            }
        } else if (name == "drag") {
            c.kind = ScriptCommand::Drag;
            bool ok = argc == 5;
            for (std::size_t i = 0; ok && i < 4; ++i) {
                double v = 0;
                ok = toNumber(w[i + 1], v);
                c.args[i] = static_cast<float>(v);
            }
            // Testing ok first matters: with too few words there is no w[5] to read.
            if (!ok || !seconds(w[5], c.frames))
                return fail("drag needs X1 Y1 X2 Y2 SECONDS" + got());
        } else if (name == "key") {
            c.kind = ScriptCommand::Key;
            if (argc != 1) return fail("key needs one key name (for example: key back)" + got());
            // The name is not checked here; run looks it up, and an unknown one is logged there
            // without failing the script.
            c.text = w[1];
        } else if (name == "background" || name == "foreground" || name == "dump" || name == "quit") {
            c.kind = name == "background"   ? ScriptCommand::Background
                     : name == "foreground" ? ScriptCommand::Foreground
                     : name == "dump"       ? ScriptCommand::Dump
                                            : ScriptCommand::Quit;
            if (argc != 0) return fail(name + " takes nothing after it" + got());
        } else if (name == "shot") {
            c.kind = ScriptCommand::Shot;
            // Quotes are not taken off: `shot ""` or `shot "a.png"` would name a file of quotes.
            if (argc != 1 || w[1].find('"') != std::string::npos)
                return fail("shot needs one file name, without quotes" + got());
            c.text = w[1];
        } else {
            return fail("unknown command \"" + clipped(w[0]) + "\"");
        }
        out.push_back(c);
    }
    return true;
}

// Holds the director by reference, so it must outlive the driver.
ScriptDriver::ScriptDriver(frost::Director& director, Hooks hooks)
    : director_(director), hooks_(std::move(hooks)) {}

bool ScriptDriver::frame() {
    director_.mainLoop(static_cast<float>(kFrame));
    // A trace nobody can read any more (a closed pipe, a full disk): the run is over.
    return !director_.hasEnded() && !frost::Trace::instance().failed();
}

bool ScriptDriver::run(const std::vector<ScriptCommand>& commands, std::string* error) {
    for (const ScriptCommand& c : commands) {
        // Checked before each command because hooks and dump do not go through frame(), and
        // because the game may have ended before run was called.
        if (director_.hasEnded() || frost::Trace::instance().failed()) return true;
        // Asks for the visible area on each call, so a change of it between frames, even during a
        // drag, is followed.
        auto point = [&](float x, float y) {
            return frost::designToScreen(director_.getVisibleOrigin(), director_.getVisibleSize(), x, y);
        };
        bool going = true;
        switch (c.kind) {
            case ScriptCommand::Wait:
            case ScriptCommand::Frames:
                for (long i = 0; i < c.frames && going; ++i) going = frame();
                break;
            case ScriptCommand::Down:
                director_.queueTouchBegan(c.finger, point(c.args[0], c.args[1]));
                going = frame();
                break;
            case ScriptCommand::Move:
                director_.queueTouchMoved(c.finger, point(c.args[0], c.args[1]));
                going = frame();
                break;
            case ScriptCommand::Up:
                director_.queueTouchEnded(c.finger, point(c.args[0], c.args[1]));
                going = frame();
                break;
            case ScriptCommand::Tap:
                director_.queueTouchBegan(0, point(c.args[0], c.args[1]));
                // The press gets a frame of its own before the lift is queued, so a tap takes two
                // frames.
                going = frame();
                if (!going) break;
                director_.queueTouchEnded(0, point(c.args[0], c.args[1]));
                going = frame();
                break;
            case ScriptCommand::Drag: {
                const float x1 = c.args[0], y1 = c.args[1], x2 = c.args[2], y2 = c.args[3];
                director_.queueTouchBegan(0, point(x1, y1));
                going = frame();
                // Starts at 1, so the last step has k = 1 and lands exactly on the end point: x
                // from 100 to 400 in 3 frames moves to 200, 300, 400. With 0 frames the loop and
                // its division are skipped. Press and lift add one frame each, so half a second
                // takes 32 frames.
                for (long i = 1; i <= c.frames && going; ++i) {
                    float k = static_cast<float>(i) / static_cast<float>(c.frames);
                    director_.queueTouchMoved(0, point(x1 + (x2 - x1) * k, y1 + (y2 - y1) * k));
                    going = frame();
                }
                if (!going) break;
                director_.queueTouchEnded(0, point(x2, y2));
                going = frame();
                break;
            }
            case ScriptCommand::Key: {
                bool known = true;
                frost::KeyCode key = frost::keyCodeFromName(c.text, &known);
                if (!known)
                    frost::log("script line %d: unknown key name \"%s\", sent as an unknown key",
                               c.line, clipped(c.text).c_str());
                director_.queueKeyReleased(key);
                going = frame();
                break;
            }
            case ScriptCommand::Background:
                if (hooks_.background) hooks_.background();
                break;
            case ScriptCommand::Foreground:
                if (hooks_.foreground) hooks_.foreground();
                break;
            case ScriptCommand::Shot: {
                std::string why;
                // Having no shot hook counts as a failure, with no reason added to the message.
                if (!hooks_.shot || !hooks_.shot(c.text, &why)) {
                    if (error)
                        *error = "script line " + std::to_string(c.line) + ": cannot write " + c.text +
                                 (why.empty() ? "" : ": " + why);
                    return false;
                }
                break;
            }
            case ScriptCommand::Dump: frost::Trace::instance().dump(); break;
            // Skips the remaining commands and counts as success, just like reaching the end of
            // the list.
            case ScriptCommand::Quit: return true;
        }
        if (!going) return true;
    }
    return true;
}
