#pragma once
// Where the game's files come down a piece at a time (a web page streams them), a scene change
// waits for the piece its next scene needs: the host holds the game still (no frame runs) and
// shows its loading bar until the piece is in, then makes the change, so the game itself never
// sees the wait. Hosts that have every file at hand install nothing.
//
//   app::setDownloads(&pagePieces);          // in the web host, at start-up
#include <functional>
#include <string>

#include "app/Routes.h"

namespace app {

class Downloads {
public:
    virtual ~Downloads() = default;
    // Whether the piece (and every piece it needs) is in.
    virtual bool arrived(const std::string& piece) = 0;
    // Holds the game until the piece is in, then calls `then` before the next frame.
    virtual void waitFor(const std::string& piece, std::function<void()> then) = 0;
};

// The piece a route's scenes need ("" for none: the title and the map come with the game).
const char* downloadFor(Route route);

void setDownloads(Downloads* downloads);  // not owned; nullptr: every file is at hand
Downloads* downloads();

}  // namespace app
