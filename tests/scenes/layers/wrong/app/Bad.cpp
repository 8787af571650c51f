// app/ reaching into a scene: refused.
#include "app/GameLayer.h"
#include "scenes/home/HelloWorld.h"
