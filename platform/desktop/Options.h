#pragma once
// The command line of the desktop program.
#include <cstdint>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    int width = 1024, height = 768;
    bool fullscreen = false;
    bool mute = false;
    bool seedGiven = false;
    uint32_t seed = 0;
    std::string script;  // empty: none; "-": standard input
    bool interactive = false;  // the script from standard input, each line run as it comes
    std::string trace;   // empty: none; "-": standard output
    std::string assets;  // empty: "assets" next to the program
    bool help = false;
};

// Parses argv. False with a reason in *error for a bad command line.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string* error);
const char* usageText();
