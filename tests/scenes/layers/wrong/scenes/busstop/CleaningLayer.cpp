// One destination including another's scene: refused. Its own folder and app/ are fine.
#include "scenes/busstop/CleaningLayer.h"
#include "app/activity/Finish.h"
#include "scenes/bodyshop/BodyPartsScene.h"
