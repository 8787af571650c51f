// The desktop's command line read from app/: refused.
#include "platform/desktop/Options.h"
int globals() { return desktopOption(); }
