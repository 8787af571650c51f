/*
 * Depends on nothing but its own folder's header; bodyShop() gives 9.
 */
#include "scenes/bodyshop/BodyPartsScene.h"
int bodyShop() { return bodyParts(); }
