/*
 * Reads the visible size and origin from the director afresh on each call.
 */
#include "app/Screen.h"

#include "frost/director.h"

namespace app {

Screen Screen::current() {
    auto& director = frost::Director::instance();
    return {director.getVisibleSize(), director.getVisibleOrigin()};
}

}  // namespace app
