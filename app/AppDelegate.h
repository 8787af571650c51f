#pragma once
// The game's application delegate: the host calls it at launch and on background / foreground.
#include "frost/director.h"

class AppDelegate : public frost::Application {
public:
    AppDelegate();
    ~AppDelegate() override;
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
