// Its own folder and app/: allowed. The next scene is called by hand, with no include the
// compiler could refuse: the scene's own link has nothing that defines it.
#include "scenes/home/HelloWorld.h"
void openWrapping();
int title() {
    openWrapping();
    return helloWorld();
}
