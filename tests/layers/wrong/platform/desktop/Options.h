/*
 * Supplies the constant read by app/Globals.cpp and scenes/busstop/Window.cpp alike.
 */
#pragma once
inline int desktopOption() { return 3; }
