// Audio front end, log, random source and the trace.
#include "fixture.h"

#include <cmath>

#include "headless/HeadlessAudio.h"

using namespace frost;
using frost_test::EngineTest;

namespace {
class ServicesTest : public EngineTest {};

// The number after "key": in a trace line.
double field(const std::string& line, const std::string& key) {
    // The quotes and colon are part of the search, so asking for "x" finds "x": and passes over
    // "sx":. They also account for the 3 added below: for "rot" the number starts 3 + 3 = 6
    // characters after the match.
    std::size_t at = line.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    // strtod stops at the comma or brace after the number, so the line needs no cutting. A key
    // that isn't there has already failed the test above and reads as 0.
    return at == std::string::npos ? 0 : std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}
}  // namespace

TEST_F(ServicesTest, SoundCallsAreTracedAndReachTheBackend) {
    // Both files have to exist, or the calls would stop before the backend, as the missing sound
    // test below shows. Their content is never decoded here, so one letter will do.
    writeFile("tune.mp3", "x");
    writeFile("pop.wav", "x");
    HeadlessAudio audio;
    Audio& a = Audio::instance();
    a.setBackend(&audio);
    a.playBackgroundMusic("tune.mp3");
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.setBackgroundMusicVolume(0.25f);
    int id = a.playEffect("pop.wav");
    a.playEffect("pop.wav", true, 1.5f, -0.5f, 0.8f);
    a.stopEffect(id);
    a.stopAllEffects();
    a.stopBackgroundMusic(true);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0.25f);

    // Seven calls that change something give six trace lines: stopping a single effect by its id
    // leaves none. No frame has run yet, so each line has frame 0 and time 0.
    std::vector<std::string> want = {
        R"({"f":0,"t":0.000,"ev":"music","file":"tune.mp3","loop":true})",
        R"({"f":0,"t":0.000,"ev":"music_volume","value":0.25})",
        R"({"f":0,"t":0.000,"ev":"effect","file":"pop.wav","loop":false,"pitch":1,"pan":0,"gain":1})",
        R"({"f":0,"t":0.000,"ev":"effect","file":"pop.wav","loop":true,"pitch":1.5,"pan":-0.5,"gain":0.8})",
        R"({"f":0,"t":0.000,"ev":"stop_effects"})",
        R"({"f":0,"t":0.000,"ev":"music_stop"})",
    };
    EXPECT_EQ(traceLines(), want);

    std::vector<std::string> ops;
    // The order checked here gives the indexes used below their meaning: 0 is the music, 3 the
    // looping effect, 4 the stop by id and 6 the music stop.
    for (auto& c : audio.calls) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"playMusic", "musicVolume", "playEffect", "playEffect", "stopEffect",
                                             "stopAllEffects", "stopMusic"}));
    // The trace keeps the name the caller gave, while the backend gets the path with the test's
    // directory in front.
    EXPECT_EQ(audio.calls[0].path, dir_ + "/tune.mp3");
    EXPECT_EQ(audio.calls[4].id, id);
    EXPECT_FLOAT_EQ(audio.calls[3].pitch, 1.5f);
    EXPECT_FLOAT_EQ(audio.calls[3].pan, -0.5f);
    EXPECT_TRUE(audio.calls[6].release);
}

TEST_F(ServicesTest, AMissingSoundIsReportedButStillTraced) {
    HeadlessAudio audio;
    Audio::instance().setBackend(&audio);
    EXPECT_EQ(Audio::instance().playEffect("gone.wav"), -1);
    Audio::instance().playEffect("gone.wav");
    Audio::instance().playBackgroundMusic("../../etc/passwd");
    EXPECT_EQ(events("effect").size(), 2u);
    EXPECT_EQ(events("music").size(), 1u);
    auto missing = events("missing_asset");
    // Three requests leave three sound events, but only two missing_asset events and two log
    // lines, and none of them gets to the backend.
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_NE(missing[0].find(R"("file":"gone.wav")"), std::string::npos);
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(logs.size(), 2u);
}

TEST_F(ServicesTest, VolumeIsKeptInRange) {
    // Values outside 0 to 1 are pulled to the nearer end rather than refused: 3 reads back as 1,
    // and -1 as 0.
    Audio::instance().setBackgroundMusicVolume(3);
    EXPECT_FLOAT_EQ(Audio::instance().getBackgroundMusicVolume(), 1);
    Audio::instance().setBackgroundMusicVolume(-1);
    EXPECT_FLOAT_EQ(Audio::instance().getBackgroundMusicVolume(), 0);
}

TEST_F(ServicesTest, LogFormatsLikePrintfAndKeepsLongLines) {
    log("onTouchBegan x = %f, y = %f", 1.5, 2.0);
    log("bolt_no_done=%d", 2);
    // With the "!" the message is 2001 characters long, so formatting through a short fixed buffer
    // would cut it and fail the comparison.
    std::string big(2000, 'z');
    log("%s!", big.c_str());
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0], "onTouchBegan x = 1.500000, y = 2.000000");
    EXPECT_EQ(logs[1], "bolt_no_done=2");
    EXPECT_EQ(logs[2], big + "!");
    EXPECT_EQ(events("log").size(), 3u);
}

TEST_F(ServicesTest, TraceValuesAreValidJson) {
    TraceEvent e("x");
    // The inputs are the awkward cases. A quote, a backslash, a newline and a control character
    // need escapes. Numbers keep at most four decimals, so 1/3 becomes 0.3333 and -0.00001 becomes
    // 0 without a minus sign. JSON has no infinity, so HUGE_VAL is written as null.
    e.str("s", "a\"b\\c\nd\x01")
        .num("n1", 0.5)
        .num("n2", 1.0 / 3)
        .num("n3", -0.00001)
        .num("n4", HUGE_VAL)
        .integer("i", -7)
        .boolean("b", false)
        .null("z")
        .nums("v", {1, 2.25, -3});
    EXPECT_EQ(e.body(),
              R"("ev":"x","s":"a\"b\\c\nd\u0001","n1":0.5,"n2":0.3333,"n3":0,"n4":null,"i":-7,"b":false,"z":null,"v":[1,2.25,-3])");
}

TEST_F(ServicesTest, NothingIsWrittenWithoutATrace) {
    Trace::instance().open(nullptr);
    log("quiet");
    Trace::instance().dump();
    Trace::instance().open(traceFile_);
    EXPECT_TRUE(traceLines().empty());
}

TEST_F(ServicesTest, TheRandomSourceRepeatsWithASeed) {
    seedRandom(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(random32());
    seedRandom(42);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(random32(), first[i]);
    seedRandom(43);
    EXPECT_NE(random32(), first[0]);
    // Floats stay in range and are spread over it.
    float lo = 1, hi = 0;
    // lo starts at 1 and hi at 0, so the first draw replaces both. With 2000 even draws, the
    // chance that none falls below 0.01 is about 2 in a billion.
    for (int i = 0; i < 2000; ++i) {
        float f = random0To1();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        float g = randomMinus1To1();
        // Unlike random0To1, which must stay below 1, this range may include its upper end.
        ASSERT_GE(g, -1.0f);
        ASSERT_LE(g, 1.0f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

TEST_F(ServicesTest, DumpWritesEveryNodeInDrawingOrderThenTheGlobals) {
    writePng("bus.png", 100, 40);
    Director::instance().setVisibleRect({0, 0}, {1280, 720});
    Layer* layer = startScene();
    Director::instance().getRunningScene()->setName("scene");
    // The two factors differ so that a mix-up of the axes shows. The layer's box becomes 1280 *
    // 1.25 = 1600 by 720 * 0.9375 = 675, while its w and h stay unscaled.
    layer->setScale(1.25f, 0.9375f);
    Sprite* bus = Sprite::create("bus.png");
    bus->setName("bus");
    bus->setPosition(400, 300);
    bus->setScale(2);
    bus->setRotation(10);
    layer->addChild(bus, 3);
    Sprite* wheel = Sprite::create("bus.png");
    wheel->setName("wheel");
    wheel->setAnchorPoint({0, 0});
    wheel->setPosition(10, 0);
    wheel->setVisible(false);
    wheel->setOpacity(100);
    bus->addChild(wheel, -1);
    Trace::instance().setGlobalsWriter([](TraceEvent& e) { e.integer("MUSIC", 1).integer("selectLayer", 2); });
    // Two frames at 60 a second give "f":2 and t = 2/60, written as 0.033.
    frames(2);
    Trace::instance().dump();
    auto nodes = events("node");
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0],
              R"({"f":2,"t":0.033,"ev":"node","name":"scene","type":"scene","image":null,"parent":null,)"
              R"("x":0,"y":0,"sx":1,"sy":1,"rot":0,"opacity":255,"visible":true,"z":0,"w":1280,"h":720,"box":[0,0,1280,720]})");
    EXPECT_EQ(nodes[1],
              R"({"f":2,"t":0.033,"ev":"node","name":"layer","type":"layer","image":null,"parent":"scene",)"
              R"("x":0,"y":0,"sx":1.25,"sy":0.9375,"rot":0,"opacity":255,"visible":true,"z":0,"w":1280,"h":720,"box":[0,0,1600,675]})");
    // The wheel has z -1: it comes before its parent. Its anchor is at bus-local (10, 0).
    EXPECT_NE(nodes[2].find(R"("name":"wheel","type":"sprite","image":"bus.png","parent":"bus")"), std::string::npos);
    // Scale and turn are totals down the tree: 2 * 1.25 = 2.5, 2 * 0.9375 = 1.875, and the 10
    // degrees come from the bus. Opacity and z are the wheel's own, and w and h are the unscaled
    // size.
    EXPECT_NE(nodes[2].find(R"("sx":2.5,"sy":1.875,"rot":10,"opacity":100,"visible":false,"z":-1,"w":100,"h":40)"),
              std::string::npos)
        << nodes[2];
    // The wheel's anchor is its lower left corner, so its local origin in world space is the point
    // the dump gives as x and y.
    Vec2 wheelAt = wheel->convertToWorldSpace({0, 0});
    EXPECT_NEAR(field(nodes[2], "x"), wheelAt.x, 0.001);
    EXPECT_NEAR(field(nodes[2], "y"), wheelAt.y, 0.001);
    // The position is in world units: 400 * 1.25 = 500 and 300 * 0.9375 = 281.25.
    EXPECT_NE(nodes[3].find(R"("name":"bus","type":"sprite","image":"bus.png","parent":"layer","x":500,"y":281.25,)"),
              std::string::npos)
        << nodes[3];
    Rect box = bus->nodeToWorldTransform().applyRect({0, 0, 100, 40});
    // Half extents of the turned bus in the layer, then the layer's stretch.
    const double turn = 10 * 3.14159265358979 / 180;
    // At scale 2 the half sizes are 100 and 40. Turned by 10 degrees, the half width is 98.481 +
    // 6.946 = 105.427, stretched to 131.783, which puts the left edge at 368.2166, the number
    // looked for in the dump below.
    EXPECT_NEAR(box.minX(), 500 - 1.25 * (100 * std::cos(turn) + 40 * std::sin(turn)), 0.01);
    EXPECT_NEAR(box.maxY(), 281.25 + 0.9375 * (100 * std::sin(turn) + 40 * std::cos(turn)), 0.01);
    EXPECT_NE(nodes[3].find(R"("box":[368.2166,)"), std::string::npos) << nodes[3];
    auto globals = events("globals");
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0], R"({"f":2,"t":0.033,"ev":"globals","MUSIC":1,"selectLayer":2})");
}

// A dump says what the screen shows: a node under a hidden parent is not seen whatever its own
// flag, and a node turns with its parents (the tests read both from it).
TEST_F(ServicesTest, DumpSeesNodesThroughTheirParents) {
    writePng("box.png", 20, 20);
    Layer* layer = startScene();
    struct Case {
        const char* name;
        bool parentShown, shown;
        float parentTurn, turn;
        bool seen;
        float rot;
    };
    // Each row gets its own parent and child under the layer. A child is seen only if both flags
    // are true, and its turn is the sum of the two, as in 30 + 15 = 45.
    const std::vector<Case> cases = {
        {"shown", true, true, 0, 0, true, 0},
        {"hiddenParent", false, true, 0, 0, false, 0},
        {"hiddenSelf", true, false, 0, 0, false, 0},
        {"turnedParent", true, true, 30, 0, true, 30},
        {"bothTurned", true, true, 30, 15, true, 45},
    };
    for (const Case& c : cases) {
        Sprite* parent = Sprite::create("box.png");
        parent->setName(std::string(c.name) + "Parent");
        parent->setVisible(c.parentShown);
        parent->setRotation(c.parentTurn);
        layer->addChild(parent);
        Sprite* child = Sprite::create("box.png");
        child->setName(c.name);
        child->setVisible(c.shown);
        child->setRotation(c.turn);
        parent->addChild(child);
    }
    frames(1);
    Trace::instance().dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The closing quote matters: without it "shown" would also match its parent,
        // "shownParent".
        const std::string key = std::string(R"("name":")") + c.name + R"(",)";
        std::string node;
        for (const std::string& n : events("node"))
            if (n.find(key) != std::string::npos) node = n;
        // An empty string means no line matched. The assertion then leaves the whole test, so
        // later rows are not checked.
        ASSERT_FALSE(node.empty());
        EXPECT_NE(node.find(c.seen ? R"("visible":true)" : R"("visible":false)"), std::string::npos) << node;
        EXPECT_NEAR(field(node, "rot"), c.rot, 1e-4) << node;
    }
}
