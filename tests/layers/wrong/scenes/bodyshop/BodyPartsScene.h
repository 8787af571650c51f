/*
 * Includes nothing, so the scene built on it stays within its folder.
 */
#pragma once
inline int bodyParts() { return 9; }
