// A scene is no closer to the hosts than app/ is: refused.
#include "platform/desktop/Options.h"
int window() { return desktopOption(); }
