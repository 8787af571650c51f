/*
 * Follows particle systems from a property list or a ParticleConfig through emission and movement
 * to the quads they draw. The tests that simulate create a system, retain it or add it to a layer,
 * run frames of 1/60 s and then look at its counters or a DrawList; without an owner the first
 * frame would empty the pool and free it. Particles come out at maxParticles / life a second, and
 * many expected numbers build on that rate.
 */
#include <zlib.h>

#include <cmath>
#include <map>

#include "fixture.h"

using namespace frost;
using frost_test::EngineTest;

namespace {

// A property list with the given key -> value elements, e.g. {"speed", "<real>3</real>"}.
std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Values go in as raw markup without escaping, so a caller can pass a wrong type or a broken
    // value as easily as a good one.
    for (const auto& [k, v] : entries) s += "\t<key>" + k + "</key>\n\t" + v + "\n";
    return s + "</dict>\n</plist>\n";
}

std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }

// A still, simple config: one kind of particle that stays where it is born.
ParticleConfig stillConfig(int max = 10, float life = 1.0f) {
    ParticleConfig c;
    c.maxParticles = max;
    c.life = life;
    c.speed = 0;
    c.startSize = c.endSize = 10;
    c.startColor = c.endColor = {1, 1, 1, 1};
    return c;
}

// Averages the four corners, which gives the centre for rotated quads too. q must be less than
// list.quadCount().
Vec2 quadCentre(const DrawList& list, std::size_t q) {
    const auto& v = list.vertices();
    float x = 0, y = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        x += v[q * 4 + k].x;
        y += v[q * 4 + k].y;
    }
    return {x / 4, y / 4};
}

// Three bytes make 24 bits, written as four 6-bit letters from the top down. One or two bytes left
// at the end are filled up with zero bits and = signs: the single byte 0xFF gives 63 and 48, so
// /w==.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int k = 3; k >= 0; --k) out += abc[(n >> (6 * k)) & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t n = bytes[i] << 16;
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += abc[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<uint8_t> gzip(const std::string& in) {
    z_stream zs{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer in place of its
    // own.
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can end the stream
    // and return Z_STREAM_END. It has to follow deflateInit2, whose settings it reads.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

class ParticlesTest : public EngineTest {
protected:
    std::string readBack(const std::string& name) {
        std::string s;
        EXPECT_TRUE(Files::instance().readAll(name, s));
        return s;
    }
    // Draws the system alone with its own world transform.
    DrawList drawn(const ParticleSystem* s) {
        DrawList list;
        s->draw(list, s->nodeToWorldTransform(), 255);
        return list;
    }
};

}  // namespace

TEST_F(ParticlesTest, ReadsEveryKindOfValue) {
    // The entries go through the spellings a number may take: blanks round it in a string, a
    // leading plus, an exponent, and true or false as 1 and 0. Entries the config has no use for,
    // such as the nested array, must be skipped whole without failing the parse.
    const std::string xml = plist({
        {"maxParticles", "<integer>220</integer>"},
        {"duration", "<real>-1</real>"},
        {"angle", "<string> 45.5 </string>"},  // numbers as strings too
        {"speed", "<integer>+12</integer>"},
        {"gravityx", "<real>1e2</real>"},
        {"gravityy", "<real>-160</real>"},
        {"startColorRed", "<true/>"},
        {"startColorGreen", "<false/>"},
        {"finishColorAlpha", "<real>0.25</real>"},
        {"finishParticleSize", "<real>-1</real>"},
        {"sourcePositionVariancex", "<real>7</real>"},
        {"particleLifespan", "<real>1.3</real>"},
        {"emitterType", "<integer>1</integer>"},
        {"minRadius", "<real>3</real>"},
        {"rotationEndVariance", "<real>9</real>"},
        {"blendFuncSource", "<integer>1</integer>"},
        {"blendFuncDestination", "<integer>771</integer>"},
        {"configName", "<string>ignored</string>"},
        {"someArray", "<array><dict><key>x</key><real>1</real></dict></array>"},
        {"textureFileName", "<string>spark &amp; star&#46;png</string>"},
        {"textureImageData", "<string/>"},
    });
    ParticleConfig c;
    std::string err;
    ASSERT_TRUE(parseParticlePlist(xml, c, &err)) << err;
    EXPECT_EQ(c.maxParticles, 220);
    EXPECT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.angle, 45.5f);
    EXPECT_FLOAT_EQ(c.speed, 12);
    EXPECT_FLOAT_EQ(c.gravity.x, 100);
    EXPECT_FLOAT_EQ(c.gravity.y, -160);
    EXPECT_EQ(c.startColor.r, 1);
    EXPECT_EQ(c.startColor.g, 0);
    EXPECT_FLOAT_EQ(c.endColor.a, 0.25f);
    // A negative end size comes through as it stands, unlike a negative life, which
    // ClampsAbsurdValues expects to become 0.
    EXPECT_EQ(c.endSize, -1);
    EXPECT_FLOAT_EQ(c.posVar.x, 7);
    EXPECT_FLOAT_EQ(c.life, 1.3f);
    EXPECT_EQ(c.emitterType, 1);
    EXPECT_FLOAT_EQ(c.minRadius, 3);
    EXPECT_FLOAT_EQ(c.rotationEndVar, 9);
    EXPECT_EQ(c.blend, (BlendFunc{1, 771}));
    EXPECT_EQ(c.textureFile, "spark & star.png");
    EXPECT_EQ(c.textureImageData, "");
    // Keys the file does not name keep what the config had.
    EXPECT_EQ(c.speedVar, ParticleConfig().speedVar);
}

TEST_F(ParticlesTest, ReadsTheShippedParticleFiles) {
    std::string here = __FILE__;
    // Cuts the path of this source file at its last /tests/, so /a/tests/engine/x.cpp leads to
    // /a/assets/particles. The build has to pass a path that contains /tests/ with something
    // before it.
    const std::string dir = here.substr(0, here.rfind("/tests/")) + "/assets/particles";
    for (const char* name : {"fw_0.plist", "back_dusty_particles.plist", "cloth_stars.plist"}) {
        std::string xml;
        std::FILE* f = std::fopen((dir + "/" + name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) xml.append(buf, n);
        std::fclose(f);
        ParticleConfig c;
        std::string err;
        EXPECT_TRUE(parseParticlePlist(xml, c, &err)) << name << ": " << err;
        EXPECT_GT(c.maxParticles, 0) << name;
        EXPECT_FALSE(c.textureFile.empty()) << name;
    }
}

TEST_F(ParticlesTest, RejectsBrokenListsWithAReasonAndLeavesTheConfigAlone) {
    struct Case {
        const char* what;
        std::string xml;
    };
    // plist writes a value after every key, so the lone key is spliced in before the closing dict
    // tag. The two keys case passes a second key where the value belongs.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"not XML", "hello"},
        {"no dict", "<plist version=\"1.0\"><array/></plist>"},
        {"unclosed", "<plist><dict><key>speed</key><real>3</real>"},
        {"mismatched", "<plist><dict><key>speed</real></dict></plist>"},
        {"unterminated tag", "<plist><dict"},
        {"unterminated comment", "<plist><!-- <dict></dict></plist>"},
        {"key without value", plist({}).replace(plist({}).find("</dict>"), 0, "<key>speed</key>")},
        {"two keys", plist({{"speed", "<key>angle</key>"}})},
        {"value without key", "<plist><dict><real>3</real></dict></plist>"},
        {"number is a dict", plist({{"maxParticles", "<dict/>"}})},
        {"number is text", plist({{"speed", "<string>fast</string>"}})},
        {"number is not finite", plist({{"speed", "<real>nan</real>"}})},
        {"name is a number", plist({{"textureFileName", "<integer>3</integer>"}})},
    };
    for (const auto& c : cases) {
        ParticleConfig cfg;
        // A mark to recognise: the unclosed case gives a proper speed of 3 before it breaks off,
        // so finding 1234 afterwards shows that nothing is written until the whole list has been
        // accepted.
        cfg.speed = 1234;
        std::string err;
        EXPECT_FALSE(parseParticlePlist(c.xml, cfg, &err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
        EXPECT_EQ(cfg.speed, 1234) << c.what;
    }
}

// Out-of-range numbers do not fail the parse but are pulled into range: maxParticles to 0 or
// 10000, emitterType to 0 or 1, a duration of -7 to -1. A blend factor of 12345 becomes 770.
// Limiting has to come before narrowing, because 999999999999 does not fit a 32-bit int and 1e300
// fits no float.
TEST_F(ParticlesTest, ClampsAbsurdValues) {
    struct Case {
        std::string key, value;
        std::function<bool(const ParticleConfig&)> ok;
    };
    const std::vector<Case> cases = {
        {"maxParticles", "<integer>999999999999</integer>", [](auto& c) { return c.maxParticles == 10000; }},
        {"maxParticles", "<integer>-5</integer>", [](auto& c) { return c.maxParticles == 0; }},
        {"maxParticles", "<real>1e300</real>", [](auto& c) { return c.maxParticles == 10000; }},
        {"particleLifespan", "<real>-3</real>", [](auto& c) { return c.life == 0; }},
        {"particleLifespan", "<real>1e30</real>", [](auto& c) { return c.life <= 86400; }},
        {"duration", "<real>-7</real>", [](auto& c) { return c.duration == -1; }},
        {"emitterType", "<integer>5</integer>", [](auto& c) { return c.emitterType == 1; }},
        {"emitterType", "<integer>-5</integer>", [](auto& c) { return c.emitterType == 0; }},
        {"blendFuncSource", "<integer>12345</integer>", [](auto& c) { return c.blend.src == 770; }},
        {"speed", "<real>1e38</real>", [](auto& c) { return std::isfinite(c.speed) && c.speed <= 1e6f; }},
        {"gravityy", "<real>-1e300</real>", [](auto& c) { return c.gravity.y >= -1e6f; }},
    };
    for (const auto& c : cases) {
        ParticleConfig cfg;
        std::string err;
        ASSERT_TRUE(parseParticlePlist(plist({{c.key, c.value}}), cfg, &err)) << c.key << ": " << err;
        EXPECT_TRUE(c.ok(cfg)) << c.key << " = " << c.value;
    }
}

TEST_F(ParticlesTest, SurvivesHostileInput) {
    ParticleConfig c;
    std::string err;
    // Deep nesting must not exhaust the stack.
    std::string deep = "<plist><dict><key>a</key>";
    // Nothing is closed, so the list must be refused; a parser that called itself once per level
    // would go 200000 calls deep.
    for (int i = 0; i < 200000; ++i) deep += "<array>";
    EXPECT_FALSE(parseParticlePlist(deep, c, &err));
    // Every prefix of a valid list (a file cut short).
    const std::string whole = plist({{"speed", real(3)}, {"textureFileName", "<string>a.png</string>"}});
    // Returning is enough here, with no error string to write to. The result is not checked,
    // because the longest prefix lacks only the final line break and still holds the whole list.
    for (std::size_t n = 0; n < whole.size(); ++n) parseParticlePlist(whole.substr(0, n), c, nullptr);
    // Noise made of XML-ish bytes.
    seedRandom(1);
    // The zero byte belongs to the alphabet, so the length comes from sizeof less the literal's
    // own terminator; strlen would stop early and lose the last two bytes. The fixed seed makes a
    // failing round repeatable.
    const char alphabet[] = "<>/!?-[]&#;=\"' abcdikeyrlstn\x00\xff";
    for (int round = 0; round < 300; ++round) {
        std::string s;
        for (int i = 0; i < 200; ++i) s += alphabet[random32() % (sizeof alphabet - 1)];
        parseParticlePlist(s, c, nullptr);
    }
    SUCCEED();  // the sanitizers check the rest
}

TEST_F(ParticlesTest, EmitsMaxOverLifePerSecondAndNeverMoreThanMax) {
    ParticleSystem* s = ParticleSystem::createWithConfig(stillConfig(60, 2.0f));  // 30 a second
    s->retain();
    frames(30);
    // Half a second at 30 a second, with one particle of slack for rounding in the emission count.
    EXPECT_NEAR(static_cast<double>(s->particleCount()), 15.0, 1.0);
    frames(90);  // 2 s: the first ones die as new ones come
    EXPECT_LE(s->particleCount(), 60u);
    EXPECT_GE(s->particleCount(), 58u);
    // A lower limit takes effect at once on living particles, and emission afterwards must respect
    // it.
    s->setTotalParticles(5);
    EXPECT_LE(s->particleCount(), 5u);
    frames(10);
    EXPECT_LE(s->particleCount(), 5u);
    s->release();
}

// At 60 a second for 0.5 s, emission ends near frame 30 and the last particle dies about 30 frames
// later; the checks at frames 29, 31 and 62 lie round those two points. A system stays on the
// update list until its last particle is gone, not just until emission ends.
TEST_F(ParticlesTest, AFinishedSystemLeavesTheUpdateListUntilReset) {
    const std::size_t before = ParticleSystem::liveSystemCount();
    ParticleConfig c = stillConfig(30, 0.5f);
    c.duration = 0.5f;
    ParticleSystem* s = ParticleSystem::createWithConfig(c);
    s->retain();
    EXPECT_EQ(ParticleSystem::liveSystemCount(), before + 1);
    frames(29);
    EXPECT_TRUE(s->isActive());
    frames(2);
    EXPECT_FALSE(s->isActive()) << "still emitting after its duration";
    EXPECT_GT(s->particleCount(), 0u);
    EXPECT_EQ(ParticleSystem::liveSystemCount(), before + 1);  // particles still alive
    frames(31);
    EXPECT_EQ(s->particleCount(), 0u);
    EXPECT_FALSE(s->isLive());
    EXPECT_EQ(ParticleSystem::liveSystemCount(), before);
    // Reset has to put the system back on the update list, or the frames below would not emit
    // anything.
    s->resetSystem();
    EXPECT_EQ(ParticleSystem::liveSystemCount(), before + 1);
    frames(10);
    EXPECT_GT(s->particleCount(), 0u);
    s->release();  // a destroyed system leaves the list too
    EXPECT_EQ(ParticleSystem::liveSystemCount(), before);
    // Runs the updater after the system is destroyed; an entry left behind in the list would be
    // used here.
    frames(2);
}

TEST_F(ParticlesTest, EndlessSystemsKeepEmitting) {
    ParticleSystem* s = ParticleSystem::createSmoke();
    s->retain();
    EXPECT_EQ(s->getDuration(), -1);
    frames(600);
    EXPECT_TRUE(s->isActive());
    EXPECT_GT(s->particleCount(), 0u);
    // Stopping ends emission but leaves the living particles to die in their own time, for which
    // 600 frames give them 10 s.
    s->stopSystem();
    frames(600);
    EXPECT_EQ(s->particleCount(), 0u);
    EXPECT_FALSE(s->isLive());
    s->release();
}

TEST_F(ParticlesTest, EmittedParticlesStayPutWhenTheSystemMoves) {
    Layer* layer = startScene();
    ParticleSystem* s = ParticleSystem::createWithConfig(stillConfig(5, 1.0f));
    s->setPosition(100, 200);
    s->setScale(2);
    layer->addChild(s);
    frames(60);
    const std::size_t n = s->particleCount();
    ASSERT_GT(n, 0u);
    // The list is drawn with the transform of the new place, so the quads stay at (100, 200) only
    // if what each particle remembers of its birthplace makes up for the move.
    s->setPosition(400, 300);
    DrawList list = drawn(s);
    ASSERT_EQ(list.quadCount(), n);
    for (std::size_t q = 0; q < n; ++q) {
        EXPECT_NEAR(quadCentre(list, q).x, 100, 1e-3);
        EXPECT_NEAR(quadCentre(list, q).y, 200, 1e-3);
    }
    frames(30);  // new ones come out at the new place
    list = drawn(s);
    bool newPlace = false;
    for (std::size_t q = 0; q < list.quadCount(); ++q)
        newPlace = newPlace || std::fabs(quadCentre(list, q).x - 400) < 1e-3;
    EXPECT_TRUE(newPlace);
}

TEST_F(ParticlesTest, DrawsOneColouredScaledQuadPerParticleInOneBatch) {
    ParticleConfig c = stillConfig(8, 1.0f);
    c.startColor = c.endColor = {1, 0.5f, 0, 1};
    c.blend = BlendFunc::additive();
    c.sourcePosition = {10, 0};
    ParticleSystem* s = ParticleSystem::createWithConfig(c);
    s->retain();
    s->setScale(3, 2);
    frames(60);
    ASSERT_GT(s->particleCount(), 1u);
    DrawList list;
    s->draw(list, s->nodeToWorldTransform(), 128);
    ASSERT_EQ(list.quadCount(), s->particleCount());
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].blend, BlendFunc::additive());
    // No texture is named in the config, so a built-in one must stand in.
    EXPECT_NE(list.batches()[0].texture, nullptr);
    const auto& v = list.vertices();
    EXPECT_NEAR(v[2].x - v[0].x, 30, 1e-3);  // 10 points wide, x scale 3
    EXPECT_NEAR(v[0].y - v[1].y, 20, 1e-3);
    EXPECT_NEAR(quadCentre(list, 0).x, 30, 1e-3);  // the source position is in the system's space
    EXPECT_EQ(v[0].r, 255);
    // 0.5 x 255 = 127.5 is rounded up.
    EXPECT_EQ(v[0].g, 128);
    EXPECT_EQ(v[0].b, 0);
    EXPECT_EQ(v[0].a, 128);  // the node's opacity
    s->release();
}

TEST_F(ParticlesTest, ParticlesFollowTheirModeOverTheirLife) {
    struct Case {
        const char* what;
        std::function<void(ParticleConfig&)> set;
        int frames;  // after frame 1, which emits the particle and moves it once
        std::function<void(const DrawList&)> check;
    };
    // The checks look at the particle after 30 frames, half of its 1 s life, so values that run
    // from start to end should be halfway: size (10 + 30) / 2 = 20, colour about 128. Steady speed
    // gives 60 x 0.5 = 30.
    const std::vector<Case> cases = {
        {"speed along the angle", [](ParticleConfig& c) { c.angle = 0; c.speed = 60; }, 29,
         [](const DrawList& l) { EXPECT_NEAR(quadCentre(l, 0).x, 30, 0.01); }},
        // Speed gains 1 a step, position the speed / 60: -(1 + 2 + ... + 30) / 60.
        {"gravity", [](ParticleConfig& c) { c.gravity = {0, -60}; }, 29,
         [](const DrawList& l) { EXPECT_NEAR(quadCentre(l, 0).y, -7.75, 0.01); }},
        {"size and colour over life",
         [](ParticleConfig& c) {
             c.startSize = 10;
             c.endSize = 30;
             c.startColor = {1, 0, 0, 1};
             c.endColor = {0, 0, 1, 0};
         },
         29,
         [](const DrawList& l) {
             EXPECT_NEAR(l.vertices()[2].x - l.vertices()[0].x, 20, 0.5);
             EXPECT_NEAR(l.vertices()[0].r, 128, 3);
             EXPECT_NEAR(l.vertices()[0].b, 128, 3);
             EXPECT_NEAR(l.vertices()[0].a, 128, 3);
         }},
        {"rotation over life", [](ParticleConfig& c) { c.rotationStart = 0; c.rotationEnd = 90; }, 29,
         [](const DrawList& l) {
             // Rotated by 45 degrees the top-left corner is straight above the centre.
             Vec2 ctr = quadCentre(l, 0);
             // The turn is 45 degrees by now, and the corner of a 10 point square lies 5 x
             // sqrt(2), about 7.07, from its centre.
             EXPECT_NEAR(l.vertices()[0].x, ctr.x, 0.3);
             EXPECT_NEAR(l.vertices()[0].y - ctr.y, 5 * std::sqrt(2.0), 0.3);
         }},
        {"radial: from max to min radius",
         [](ParticleConfig& c) {
             c.emitterType = 1;
             c.angle = 0;
             c.maxRadius = 100;
             c.minRadius = 0;
             c.rotatePerSecond = 180;
         },
         29,
         [](const DrawList& l) {
             // The radius has shrunk from 100 halfway to 0, and 180 degrees a second for half a
             // second has brought the particle to 90 degrees, straight above the system.
             Vec2 p = quadCentre(l, 0);
             EXPECT_NEAR(std::hypot(p.x, p.y), 50, 1.0);
             EXPECT_NEAR(std::atan2(p.y, p.x) * 180 / 3.14159265, 90, 2.0);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ParticleConfig c = stillConfig(100, 1.0f);
        c.duration = 0.01f;  // one particle: 100 a second, for less than a frame
        k.set(c);
        ParticleSystem* s = ParticleSystem::createWithConfig(c);
        s->retain();
        frames(1 + k.frames);
        // The checks read quad 0, which must exist; more than one particle would leave open which
        // of them it is.
        ASSERT_EQ(s->particleCount(), 1u);
        k.check(drawn(s));
        s->release();
    }
}

// Variances are drawn from the global random generator, so seeding it again inside run gives both
// runs the same numbers. Coordinates are compared without slack, since the same steps on the same
// inputs give the same floats. At 50 a second, 40 frames leave about 33 particles to compare.
TEST_F(ParticlesTest, SameSeedSameParticles) {
    auto run = [this] {
        seedRandom(42);
        ParticleConfig c = stillConfig(50, 1.0f);
        c.speed = 80;
        c.speedVar = 40;
        c.angleVar = 180;
        c.posVar = {30, 30};
        ParticleSystem* s = ParticleSystem::createWithConfig(c);
        s->retain();
        frames(40);
        DrawList l = drawn(s);
        s->release();
        return l.vertices();
    };
    auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Without this, two empty lists would pass.
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
}

// Both files must lead to the same fallback: a system that runs and ends by itself, with a log
// line and a missing_asset event that name the file.
TEST_F(ParticlesTest, AMissingOrBrokenFileGivesALogLineASmallDefaultAndAMissingAsset) {
    writeFile("broken.plist", "<plist><dict><key>speed</key>");
    for (const char* file : {"nowhere.plist", "broken.plist"}) {
        SCOPED_TRACE(file);
        logs.clear();
        ParticleSystem* s = ParticleSystem::create(file);
        ASSERT_NE(s, nullptr);
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs.back().find(file), std::string::npos) << logs.back();
        EXPECT_GT(s->getDuration(), 0);  // finite
        EXPECT_LE(s->config().maxParticles, 20);
        bool event = false;
        for (const auto& e : events("missing_asset")) event = event || e.find(file) != std::string::npos;
        EXPECT_TRUE(event);
        s->retain();
        frames(120);
        EXPECT_FALSE(s->isLive());
        s->release();
    }
}

TEST_F(ParticlesTest, AFileOverTheLimitIsRefusedAsMissingAndOneAtTheLimitIsRead) {
    // The same good list, padded with spaces to the limit and to one byte past it.
    const std::string list = "<plist><dict><key>maxParticles</key><integer>7</integer></dict></plist>";
    const std::size_t limit = ParticleSystem::kMaxFileBytes;
    // The padding comes after the closing plist tag, so the content stays a good list and the
    // length alone differs between the two files.
    writeFile("at_limit.plist", list + std::string(limit - list.size(), ' '));
    writeFile("over_limit.plist", list + std::string(limit - list.size() + 1, ' '));
    ParticleSystem* fits = ParticleSystem::create("at_limit.plist");
    EXPECT_EQ(fits->config().maxParticles, 7);
    EXPECT_TRUE(events("missing_asset").empty());

    logs.clear();
    ParticleSystem* big = ParticleSystem::create("over_limit.plist");
    ASSERT_NE(big, nullptr);
    EXPECT_NE(big->config().maxParticles, 7);  // the small default, not the file
    ASSERT_EQ(events("missing_asset").size(), 1u);
    EXPECT_NE(events("missing_asset")[0].find("over_limit.plist"), std::string::npos);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("larger than 256 KB"), std::string::npos) << logs.back();
}

TEST_F(ParticlesTest, AFinishedSystemThatIsToLeaveLeavesItsParent) {
    Layer* layer = startScene();
    ParticleConfig c = stillConfig(20, 0.3f);
    // Emission ends after 12 frames and particles live 18, so the last one dies near frame 30.
    // Frame 18 lies between the two, frame 48 after both.
    c.duration = 0.2f;
    ParticleSystem* goes = ParticleSystem::createWithConfig(c);
    goes->setName("goes");
    goes->setAutoRemoveOnFinish(true);
    layer->addChild(goes);
    ParticleSystem* stays = ParticleSystem::createWithConfig(c);
    stays->setName("stays");
    layer->addChild(stays);
    frames(18);  // emitting over, particles still alive
    // Lookups go by name, as goes may be freed once the layer drops it.
    EXPECT_NE(layer->getChildByName("goes"), nullptr);
    frames(30);
    EXPECT_EQ(layer->getChildByName("goes"), nullptr);
    EXPECT_NE(layer->getChildByName("stays"), nullptr);
    // Asked of one that has finished already: it goes in the next frame, not at once.
    stays->setAutoRemoveOnFinish(true);
    EXPECT_NE(layer->getChildByName("stays"), nullptr);
    frames(1);
    EXPECT_EQ(layer->getChildByName("stays"), nullptr);
}

TEST_F(ParticlesTest, TexturesFromFileEmbeddedDataOrASoftDot) {
    writePng("spark.png", 16, 8);
    // 5 by 7 differs from the 16 by 8 file and the 32 wide dot, so the size tells which source was
    // used.
    Image img;
    img.width = 5;
    img.height = 7;
    img.rgba.assign(5 * 7 * 4, 255);
    ASSERT_TRUE(savePng(dir_ + "/embed_src.png", img));
    const std::string png = readBack("embed_src.png");
    const std::vector<uint8_t> pngBytes(png.begin(), png.end());
    const std::vector<uint8_t> zipped = gzip(png);
    // A gzip header takes 10 bytes, so 20 bytes cut the stream off inside the compressed data.
    const std::vector<uint8_t> cut(zipped.begin(), zipped.begin() + 20);

    struct Case {
        const char* what;
        std::string file, data;
        int w, h;  // 0: the built-in soft dot
        bool logged;
    };
    // The file comes first, then the embedded data, then the soft dot. A missing file is not
    // logged when the data steps in, nor is naming no texture; unusable data is logged and still
    // gives a dot.
    const std::vector<Case> cases = {
        {"file", "spark.png", "", 16, 8, false},
        {"gzip PNG", "", base64(zipped), 5, 7, false},
        {"plain PNG", "", base64(pngBytes), 5, 7, false},
        {"a file that exists wins", "spark.png", base64(pngBytes), 16, 8, false},
        {"data when the file is not there", "gone.png", base64(zipped), 5, 7, false},
        {"not base64", "", "%%%%", 0, 0, true},
        {"gzip of junk", "", base64(gzip("definitely not a png")), 0, 0, true},
        {"truncated gzip", "", base64(cut), 0, 0, true},
        {"nothing named", "", "", 0, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        logs.clear();
        ParticleConfig c = stillConfig(100, 1);
        c.textureFile = k.file;
        c.textureImageData = k.data;
        ParticleSystem* s = ParticleSystem::createWithConfig(c);
        s->retain();
        // A batch appears once a particle lives; at 100 a second two frames give about three.
        frames(2);
        DrawList l = drawn(s);
        ASSERT_EQ(l.batches().size(), 1u);
        const Texture* t = l.batches()[0].texture;
        ASSERT_NE(t, nullptr);
        if (k.w) {
            EXPECT_EQ(t->width(), k.w);
            EXPECT_EQ(t->height(), k.h);
            EXPECT_FALSE(t->isPlaceholder());
        } else {
            EXPECT_EQ(t->width(), 32);  // the soft dot
            EXPECT_EQ(t->pixels().rgba[3], 0) << "the dot's corner is clear";
            // Four bytes a pixel with alpha last, so this is the alpha of pixel (16, 16) in a 32
            // wide image: (16 x 32 + 16) x 4 + 3 = 2115.
            EXPECT_EQ(t->pixels().rgba[(16 * 32 + 16) * 4 + 3] > 200, true) << "its middle is solid";
        }
        EXPECT_EQ(!logs.empty(), k.logged);
        s->release();
    }
}

// With a file named but absent and no embedded data, the texture is the placeholder and not the
// soft dot. imageFile still gives the name that was asked for.
TEST_F(ParticlesTest, AMissingTextureFileGivesThePlaceholder) {
    ParticleConfig c = stillConfig(100, 1);
    c.textureFile = "no_such_spark.png";
    ParticleSystem* s = ParticleSystem::createWithConfig(c);
    s->retain();
    frames(2);
    DrawList l = drawn(s);
    ASSERT_EQ(l.batches().size(), 1u);
    EXPECT_TRUE(l.batches()[0].texture->isPlaceholder());
    EXPECT_FALSE(events("missing_asset").empty());
    EXPECT_EQ(s->imageFile(), "no_such_spark.png");
    s->release();
}
