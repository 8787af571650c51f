#pragma once
// The browser's stand-in for the host activity: banner calls are recorded (there is no ad
// network on the web); the store page opens in a new tab after the game's grown-up gate.
namespace web {
void installWebHost();
}
