#pragma once
// Shared set-up for engine tests: a fresh director on the 1/60 s clock, a temporary asset
// directory, the trace captured in memory and log lines collected.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "frost/frost.h"

namespace frost_test {

constexpr float kFrame = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/frost-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        frost::Files::instance().setAssetDir(dir_);
        auto& d = frost::Director::instance();
        d.reset();
        d.setVisibleRect({0, 0}, {1024, 768});
        d.setWinSize({1024, 768});
        d.setRenderer(nullptr);
        frost::Audio::instance().setBackend(nullptr);
        traceFile_ = std::tmpfile();
        ASSERT_NE(traceFile_, nullptr);
        frost::Trace::instance().open(traceFile_);
        frost::Trace::instance().setGlobalsWriter(nullptr);
        frost::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }

    void TearDown() override {
        frost::Director::instance().reset();
        frost::Trace::instance().open(nullptr);
        if (traceFile_) std::fclose(traceFile_);
        frost::setLogSink(nullptr);
        frost::Audio::instance().setBackend(nullptr);
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
    }

    // Runs n frames of the fixed clock.
    void frames(int n) {
        for (int i = 0; i < n; ++i) frost::Director::instance().mainLoop(kFrame);
    }
    // Frames until the decoding threads have caught up. They run on real time, so on a loaded
    // machine they may still be busy after the frames a test needs; this only waits for them.
    void settle() {
        for (int i = 0; i < 2000 && frost::Director::instance().preloadsPending() != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frames(1);
        }
    }

    // Writes a PNG of the given size into the asset directory.
    void writePng(const std::string& name, int w, int h) {
        frost::Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 200);
        std::string err;
        ASSERT_TRUE(frost::savePng(dir_ + "/" + name, img, &err)) << err;
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        std::FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Every trace line written so far.
    std::vector<std::string> traceLines() {
        std::vector<std::string> out;
        std::fflush(traceFile_);
        long end = std::ftell(traceFile_);
        std::rewind(traceFile_);
        std::string cur;
        for (long i = 0; i < end; ++i) {
            int c = std::fgetc(traceFile_);
            if (c == EOF) break;
            if (c == '\n') {
                out.push_back(cur);
                cur.clear();
            } else {
                cur += static_cast<char>(c);
            }
        }
        std::fseek(traceFile_, 0, SEEK_END);
        return out;
    }
    // Trace lines of one event kind.
    std::vector<std::string> events(const std::string& ev) {
        std::vector<std::string> out;
        for (auto& l : traceLines())
            if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(l);
        return out;
    }

    // A running scene with one plain layer named "layer".
    frost::Layer* startScene() {
        auto* scene = frost::Scene::create();
        auto* layer = frost::Layer::create();
        layer->setName("layer");
        scene->addChild(layer);
        frost::Director::instance().runWithScene(scene);
        return layer;
    }

    std::string dir_;
    std::FILE* traceFile_ = nullptr;
    std::vector<std::string> logs;
};

}  // namespace frost_test
