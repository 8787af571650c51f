// Code kept beside the scene in an .inl file, which includes another destination's scene.
#include "scenes/bodyshop/BodyPartsScene.h"
inline int tasks() { return bodyParts(); }
