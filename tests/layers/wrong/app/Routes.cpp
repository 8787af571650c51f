// A scene from app/ through a relative path: refused.
#include "../scenes/home/HelloWorld.h"
int routes() { return helloWorld(); }
