/*
 * Supplies the constant that app/Host.cpp reaches by an angle-bracket include.
 */
#pragma once
inline int desktopHost() { return 4; }
