/*
 * Supplies the 8 that wrapping() adds to giftLayer2(), making 16 together.
 */
#pragma once
inline int girl() { return 8; }
