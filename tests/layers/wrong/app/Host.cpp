// The desktop host from app/, in angle brackets: refused.
#include <platform/desktop/DesktopHost.h>
int host() { return desktopHost(); }
