// The desktop program: a window, or --headless for scripts and tests.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/desktop/Headless.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/Windowed.h"

int main(int argc, char** argv) {
    // Skips the program name, so args[0] is the first option.
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!parseOptions(args, options, &error)) {
        std::fprintf(stderr, "snowbus: %s\n%s", error.c_str(), usageText());
        // 2 marks a bad command line, apart from the 1 that a failed run returns.
        return 2;
    }
    // Parsing errors come first, so --help beside an unknown option still reports the error.
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    return options.headless ? runHeadless(options) : runWindowed(options);
}
