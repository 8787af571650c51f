#pragma once
// The browser's stand-in for the host activity: banner calls are recorded (there is no ad
// network on the web); the store page opens in a new tab after the game's grown-up gate. Where
// the browser keeps the tab from opening, the page lays a link to it over the gate's card for a
// few seconds (the page calls snowbus_store_link_followed when it is followed).
namespace web {
void installWebHost();
}
