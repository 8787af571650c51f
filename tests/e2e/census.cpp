// The game played headless like `snowbus --headless`, with one more script line: `census LABEL`
// prints, as one JSON line on standard output, what the running scene holds at that moment:
// its nodes, its particle systems, the systems that still need updates, the running actions and
// the pending timers. The motion test reads it to see that nothing piles up while a child waits
// or chooses again and again.
//
//   snowbus_census [--size WxH] [--seed N] [--assets DIR] --script FILE
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frost/audio.h"
#include "frost/director.h"
#include "frost/particles.h"
#include "frost/scene.h"
#include "headless/HeadlessAudio.h"
#include "platform/desktop/Launch.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/ScriptDriver.h"
#include "app/AppDelegate.h"

namespace {

struct Count {
    std::size_t nodes = 0, systems = 0;
};

void countTree(const frost::Node* node, Count& c) {
    ++c.nodes;
    if (std::string(node->kind()) == "particles") ++c.systems;
    for (const frost::Node* child : node->getChildren()) countTree(child, c);
}

void census(const std::string& label) {
    auto& director = frost::Director::instance();
    Count c;
    std::string scene;
    if (frost::Scene* running = director.getRunningScene()) {
        countTree(running, c);
        scene = running->traceName();
    }
    std::printf("{\"label\":\"%s\",\"t\":%.3f,\"scene\":\"%s\",\"fading\":%s,\"nodes\":%zu,"
                "\"systems\":%zu,\"live\":%zu,\"actions\":%zu,\"timers\":%zu}\n",
                label.c_str(), director.timeSinceLaunch(), scene.c_str(),
                director.isFading() ? "true" : "false", c.nodes, c.systems,
                frost::ParticleSystem::liveSystemCount(), director.actionManager().count(),
                director.scheduler().count());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    args.push_back("--headless");
    Options options;
    std::string error;
    if (!parseOptions(args, options, &error) || options.script.empty()) {
        std::fprintf(stderr, "snowbus_census: %s\n", error.empty() ? "--script is needed" : error.c_str());
        return 2;
    }
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "snowbus_census: cannot read %s\n", options.script.c_str());
        return 2;
    }
    // The script in pieces, a census after each.
    std::vector<std::pair<std::string, std::string>> pieces(1);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("census ", 0) == 0) {
            pieces.back().second = line.substr(7);
            pieces.emplace_back();
        } else {
            pieces.back().first += line + "\n";
        }
    }

    desktop::configureEngine(options);
    frost::HeadlessAudio audio;
    frost::Audio::instance().setBackend(&audio);
    AppDelegate* app = desktop::makeApp();
    if (!desktop::launch(*app, true)) {
        std::fprintf(stderr, "snowbus_census: the game failed to start\n");
        return 1;
    }
    ScriptDriver driver(frost::Director::instance(), {});
    int code = 0;
    for (const auto& [text, label] : pieces) {
        std::vector<ScriptCommand> commands;
        if (!parseScript(text, commands, &error) || !driver.run(commands, &error)) {
            std::fprintf(stderr, "snowbus_census: %s\n", error.c_str());
            code = 1;
            break;
        }
        if (!label.empty()) census(label);
    }
    desktop::shutdown();
    return code;
}
