#pragma once
// The script language of headless runs: one command a line, '#' starts a comment.
//
//   wait S | frames N | down [ID] X Y | move [ID] X Y | up [ID] X Y | tap X Y
//   drag X1 Y1 X2 Y2 S | key NAME | background | foreground | shot FILE | dump | quit
//
// Coordinates are design points of the 1024 x 768 frame (y up), placed on the screen exactly as
// the game places design points. Every frame is exactly 1/60 s. ID names a finger, 0 to 9, so
// that several can be down at once; without one (and for tap and drag) it is finger 0.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace frost {
class Director;
}

struct ScriptCommand {
    enum Kind { Wait, Frames, Down, Move, Up, Tap, Drag, Key, Background, Foreground, Shot, Dump, Quit };
    Kind kind = Quit;
    int line = 0;
    long frames = 0;            // wait, frames, drag
    int finger = 0;             // down, move, up
    float args[4] = {0, 0, 0, 0};  // coordinates
    std::string text;           // key name, shot file
};

// Fingers a script can name: 0 to kFingers - 1.
constexpr int kFingers = 10;

// The most a script may hold: far more than any play-through needs, and a bound on what an
// endless input (a device, a pipe that never closes) can take before it is refused.
constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

// Frames that `seconds` take, rounded up to whole frames (a hair over a frame from floating-point
// error does not add one).
long framesFor(double seconds);

// Parses a whole script. False with "script line N: ..." in *error at the first bad line; lines
// are counted from firstLine.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string* error,
                 int firstLine = 1);

class ScriptDriver {
public:
    struct Hooks {
        std::function<void()> background, foreground;
        // Writes a PNG of the current frame; false with a reason.
        std::function<bool(const std::string& file, std::string* error)> shot;
    };
    ScriptDriver(frost::Director& director, Hooks hooks);

    // Runs the commands until the end, a quit, the game ending or the trace failing. False with
    // "script line N: ..." in *error when a command cannot be carried out.
    bool run(const std::vector<ScriptCommand>& commands, std::string* error);

private:
    bool frame();  // one frame; false once the game has ended
    frost::Director& director_;
    Hooks hooks_;
};
