/*
 * Follows a picture from PNG bytes on disk to the quad a sprite draws. Files are written into the
 * fixture's directory and loaded by name through the sprite and the texture cache; sizes come from
 * the header, while pixels are decoded when first asked for. A picture that cannot be read becomes
 * a checker with one report, which the tests count in the fixture's logs and events. The cache and
 * the file reader are shared instances, so a test that changes a setting on them puts it back.
 */
#include "fixture.h"

#include <sys/stat.h>
#include <unistd.h>


using namespace frost;
using frost_test::EngineTest;

namespace {
class TextureTest : public EngineTest {};

// Returns the encoded bytes of a w by h picture with every channel at 90. It goes through a
// temporary file because savePng writes to a path; callers then cut or overwrite the string to
// make damaged files.
std::string pngBytes(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    // The cast comes first so that the whole product is worked out in size_t rather than int.
    img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 90);
    char path[] = "/tmp/frost-png-XXXXXX";
    // mkstemp fills in the X's in place, which is why path is a writable array. It also creates
    // the file, so only the name is needed from here on.
    int fd = mkstemp(path);
    close(fd);
    EXPECT_TRUE(savePng(path, img));
    std::FILE* f = std::fopen(path, "rb");
    std::string bytes;
    // An int, because EOF must stay distinct from a real 0xff byte, which arrives as 255.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes += static_cast<char>(c);
    std::fclose(f);
    std::remove(path);
    return bytes;
}
}  // namespace

TEST_F(TextureTest, SpriteTakesItsSizeFromThePngHeader) {
    writePng("bus.png", 120, 45);
    Sprite* s = Sprite::create("bus.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{120, 45}));
    EXPECT_EQ(s->imageFile(), "bus.png");
    EXPECT_FALSE(s->getTexture()->isPlaceholder());
    EXPECT_TRUE(logs.empty());
}

TEST_F(TextureTest, PngRoundTrip) {
    Image img;
    img.width = 3;
    img.height = 2;
    // Red, green and alpha change from pixel to pixel, so a swapped channel or row would show.
    // Pixel 0 is {0, 255, 7, 0}: its green must survive although the pixel is fully clear, so
    // colour may not be multiplied by alpha on the way.
    for (int i = 0; i < 6; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 40), uint8_t(255 - i), 7, uint8_t(i * 50)});
    ASSERT_TRUE(savePng(dir_ + "/rt.png", img));
    Image back;
    std::string err;
    ASSERT_TRUE(loadPng(dir_ + "/rt.png", back, &err)) << err;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, img.rgba);
    int w = 0, h = 0;
    EXPECT_TRUE(readPngSize(dir_ + "/rt.png", w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
}

TEST_F(TextureTest, DecodingTellsWhetherAPictureIsOpaque) {
    struct Case {
        const char* what;
        uint8_t lastAlpha;
        bool opaque;
    };
    for (const Case& c : {Case{"every pixel full", 255, true}, Case{"one pixel at 254", 254, false},
                          Case{"one pixel clear", 0, false}}) {
        Image img;
        img.width = 4;
        img.height = 3;
        img.rgba.assign(4 * 3 * 4, 255);
        // The last byte of rgba is the last pixel's alpha. Only that one differs, so a scan for
        // opacity has to reach the very end to get this right.
        img.rgba.back() = c.lastAlpha;
        ASSERT_TRUE(savePng(dir_ + "/o.png", img));
        Image back;
        ASSERT_TRUE(loadPng(dir_ + "/o.png", back));
        EXPECT_EQ(back.opaque, c.opaque) << c.what;
    }
}

TEST_F(TextureTest, AFailedSaveReportsWhyAndLeavesThePathAlone) {
    Image img;
    img.width = img.height = 4;
    img.rgba.assign(4 * 4 * 4, 200);
    std::string err;
    // A directory cannot be written as a file; it must still be there afterwards.
    EXPECT_FALSE(savePng(dir_, img, &err));
    EXPECT_NE(err.find("cannot"), std::string::npos) << err;
    EXPECT_EQ(access(dir_.c_str(), F_OK), 0);
    // A device that takes no bytes: the write fails and the device is not removed.
    struct stat st {};
    // /dev/full is a Linux device on which writes fail for lack of space. Where it does not exist
    // this half is skipped.
    if (stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) {
        // Cleared so that the message from the directory case cannot satisfy the check below.
        err.clear();
        EXPECT_FALSE(savePng("/dev/full", img, &err));
        EXPECT_FALSE(err.empty());
        // Asked afresh, so the next check sees what is at the path now: still a device, not a
        // regular file put in its place.
        EXPECT_EQ(stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST_F(TextureTest, TheCacheLoadsOnceAndDropsUnusedTextures) {
    writePng("a.png", 10, 10);
    writePng("b.png", 20, 20);
    auto& cache = TextureCache::instance();
    Layer* layer = startScene();
    Sprite* a1 = Sprite::create("a.png");
    Sprite* a2 = Sprite::create("a.png");
    Sprite* b = Sprite::create("b.png");
    EXPECT_EQ(a1->getTexture(), a2->getTexture());
    // Three sprites but two names, so two entries.
    EXPECT_EQ(cache.size(), 2u);
    layer->addChild(a1);
    layer->addChild(b);
    frames(1);  // a2 was never added: gone with the pool
    b->removeFromParent();
    frames(1);
    // The cache itself keeps b.png after its sprite has gone; this call is what drops it. a.png
    // stays because a1 is still on the layer.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_NE(cache.find("a.png"), nullptr);
    EXPECT_EQ(cache.find("b.png"), nullptr);
    EXPECT_EQ(events("purge").size(), 1u);
}

TEST_F(TextureTest, ANewTextureKeepsTheFrameSize) {
    writePng("small.png", 30, 20);
    writePng("big.png", 90, 60);
    Sprite* s = Sprite::create("small.png");
    s->setTexture("big.png");
    EXPECT_EQ(s->getContentSize(), (Size{30, 20}));
    EXPECT_EQ(s->imageFile(), "big.png");
    // The frame shows the top-left 30 x 20 of the bigger picture.
    DrawList list;
    s->draw(list, Affine{}, 255);
    ASSERT_EQ(list.quadCount(), 1u);
    const auto& v = list.vertices();
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[0].v, 0);
    // 30 of 90 across and 20 of 60 down are both one third. Vertex 0 is the top-left corner and
    // vertex 3 the bottom-right; y grows upwards while v grows downwards, so v = 0 goes with y =
    // 20.
    EXPECT_NEAR(v[3].u, 1.0f / 3, 1e-6);
    EXPECT_NEAR(v[3].v, 1.0f / 3, 1e-6);
    EXPECT_FLOAT_EQ(v[3].x, 30);
    EXPECT_FLOAT_EQ(v[0].y, 20);
    // Built from a texture directly, it takes that texture's size.
    Sprite* t = Sprite::createWithTexture(TextureCache::instance().addImage("big.png"));
    EXPECT_EQ(t->getContentSize(), (Size{90, 60}));
    // No texture gives no sprite, unlike an unreadable name, which still gives a sprite with the
    // checker.
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(TextureTest, MirroringFlipsOnlyTextureCoordinates) {
    writePng("p.png", 8, 4);
    Sprite* s = Sprite::create("p.png");
    s->setFlippedX(true);
    Rect before = s->getBoundingBox();
    DrawList list;
    s->draw(list, Affine{}, 255);
    const auto& v = list.vertices();
    EXPECT_FLOAT_EQ(v[0].u, 1);  // top-left corner shows the right edge
    EXPECT_FLOAT_EQ(v[2].u, 0);
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_EQ(s->getBoundingBox().size, before.size);
    s->setFlippedY(true);
    // Emptied so that vertex 0 below belongs to the second draw.
    list.clear();
    s->draw(list, Affine{}, 255);
    EXPECT_FLOAT_EQ(list.vertices()[0].v, 1);
}

TEST_F(TextureTest, BadPicturesGiveAPlaceholderAndOneReport) {
    writeFile("text.png", "this is not a picture");
    std::string good = pngBytes(16, 16);
    // Twenty bytes are the 8-byte signature, the chunk's length and type, and the width. The
    // height is cut off, so no size can be read and the checker takes its own 64 x 64.
    writeFile("truncated.png", good.substr(0, 20));
    writeFile("empty.png", "");
    const char* names[] = {"nothing.png", "text.png", "truncated.png", "empty.png", "../escape.png", "/etc/passwd"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the count of one below covers both create calls for this name
        // alone.
        logs.clear();
        Sprite* s = Sprite::create(name);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->getTexture()->isPlaceholder());
        EXPECT_EQ(s->getContentSize(), (Size{64, 64}));
        Sprite::create(name);  // asked again: no second report
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(std::string("missing picture: ") + name), std::string::npos) << logs[0];
        // The placeholder still draws: a checker of its own size.
        const Image& px = s->getTexture()->pixels();
        EXPECT_EQ(px.width, 64);
        EXPECT_EQ(px.rgba.size(), 64u * 64 * 4);
    }
    // Events are not cleared in the loop, so they add up to one for each name.
    EXPECT_EQ(events("missing_asset").size(), std::size(names));
}

TEST_F(TextureTest, ABrokenBodyIsFoundWhenDecoding) {
    // A valid header with damaged pixel data: sized from the header, drawn as a checker.
    std::string bytes = pngBytes(32, 16);
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the 8 bytes before it,
    // while the header stays whole.
    std::string damaged = bytes.substr(0, bytes.size() - 20);
    writeFile("damaged.png", damaged);
    Sprite* s = Sprite::create("damaged.png");
    EXPECT_EQ(s->getContentSize(), (Size{32, 16}));
    EXPECT_TRUE(logs.empty());
    // Asking for the pixels is what starts the decode, so the report appears only now. The checker
    // takes the 32 x 16 from the header, which keeps the sprite's size true.
    const Image& px = s->getTexture()->pixels();
    EXPECT_EQ(px.width, 32);
    EXPECT_EQ(px.height, 16);
    EXPECT_EQ(logs.size(), 1u);
    Image out;
    std::string err;
    EXPECT_FALSE(decodePng(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), out, &err));
    EXPECT_FALSE(err.empty());
}

// With nothing to draw on, a picture is checked when first loaded: a broken body is reported at
// once, drawn or not, and a file is checked once however often it is loaded again.
TEST_F(TextureTest, CheckOnLoadFindsABrokenBodyWithoutADraw) {
    std::string bytes = pngBytes(32, 16);
    // The first 33 bytes are the signature (8) and the whole IHDR chunk (4 + 4 + 13 + 4). The rest
    // becomes zeros of the same length, so the size can be read but the picture cannot.
    writeFile("damaged.png", bytes.substr(0, 33) + std::string(bytes.size() - 33, '\0'));
    writeFile("good.png", bytes);
    auto& cache = TextureCache::instance();
    cache.setCheckOnLoad(true);
    // Switches the setting back in its destructor, so this happens even when an ASSERT leaves the
    // test early.
    struct Off {
        ~Off() { TextureCache::instance().setCheckOnLoad(false); }
    } off;
    Texture* good = cache.addImage("good.png");
    EXPECT_FALSE(good->hasPixels());  // checked, not kept
    EXPECT_TRUE(logs.empty());
    Sprite* s = Sprite::create("damaged.png");
    EXPECT_EQ(s->getContentSize(), (Size{32, 16}));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("missing picture: damaged.png (corrupt PNG)"), std::string::npos) << logs[0];
    EXPECT_EQ(events("missing_asset").size(), 1u);
    cache.removeUnusedTextures();
    cache.addImage("good.png");
    cache.addImage("damaged.png");
    // Two files, one check each: loading both again after the purge adds nothing.
    EXPECT_EQ(cache.checkedOnLoad(), 2u);
    EXPECT_EQ(events("missing_asset").size(), 1u);
}

// The quick check says what a full decode says, on good pictures and on mangled ones.
TEST_F(TextureTest, CheckingAgreesWithDecoding) {
    Image noise;
    noise.width = 23;
    noise.height = 17;
    // The seed of this xorshift generator must not be zero, or it would give zeros for ever. A
    // fixed seed makes each run the same, so a failing round can be repeated.
    uint32_t x = 777;
    for (int i = 0; i < noise.width * noise.height * 4; ++i) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        noise.rgba.push_back(static_cast<uint8_t>(x));
    }
    ASSERT_TRUE(savePng(dir_ + "/noise.png", noise));
    std::string good;
    ASSERT_TRUE(Files::instance().readAll("noise.png", good));
    const std::string path = dir_ + "/mangled.png";
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        std::string b = good;
        // Round 0 leaves the file whole, so agreement is also tested on a good picture.
        if (round > 0) {
            // Overwrites one to three bytes: round 5 gives 1 + 5 % 3 = 3.
            for (int k = 0; k < 1 + round % 3; ++k) {
                x ^= x << 13; x ^= x >> 17; x ^= x << 5;
                b[33 + x % (b.size() - 33)] = static_cast<char>(x >> 24);  // past the header
            }
            // x has not moved on since the last overwrite, so the cut falls exactly at that byte
            // and removes it with all that follows. At least the 33 header bytes remain.
            if (round % 4 == 0) b.resize(33 + x % (b.size() - 33));
        }
        writeFile("mangled.png", b);
        Image out;
        std::string why;
        const bool decodes = loadPng(path, out);
        EXPECT_EQ(checkPng(path, &why), decodes) << "round " << round;
        if (!decodes) {
            ++failures;
            EXPECT_FALSE(why.empty());
        }
    }
    EXPECT_GT(failures, 100);  // the mangling breaks most of them
}

TEST_F(TextureTest, DecodingNeverCrashesOnMangledInput) {
    std::string good = pngBytes(8, 8);
    uint32_t x = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string b = good;
        for (int k = 0; k < 4; ++k) {
            x ^= x << 13; x ^= x >> 17; x ^= x << 5;
            // Positions start at 0 here, so the signature and header are damaged too, including
            // the stated width and height.
            b[x % b.size()] = static_cast<char>(x >> 24);
        }
        // The remainder can be 0, so an empty input is possible.
        if (round % 3 == 0) b.resize(x % b.size());
        Image out;
        // Success is allowed, since a change may do no harm; then the buffer must match the size
        // the decoder reports.
        if (decodePng(reinterpret_cast<const uint8_t*>(b.data()), b.size(), out)) {
            EXPECT_EQ(out.rgba.size(), static_cast<std::size_t>(out.width) * out.height * 4);
        }
    }
    Image none;
    EXPECT_FALSE(decodePng(nullptr, 0, none));
}

// A chunk of a PNG file: length, type, data and the CRC of type and data.
std::string pngChunk(const char* type, const std::string& data) {
    // PNG stores its numbers with the highest byte first: 13 becomes 00 00 00 0d.
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string body = std::string(type, 4) + data;
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : body) {
        crc ^= byte;
        // One bit at a time: 0 - (crc & 1) is all ones when the low bit is set and zero otherwise,
        // so the polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The length counts the data alone, so an empty chunk is still 12 bytes: length, type and CRC.
    return be32(static_cast<uint32_t>(data.size())) + body + be32(~crc);
}

TEST_F(TextureTest, EmptyDataChunksAreAllowedAndDecodeToThePicture) {
    // An empty IDAT chunk is valid PNG and holds nothing; ahead of the others it once made the
    // decoder copy from a null pointer (the sanitizer build stopped there).
    Image img;
    img.width = 5;
    img.height = 3;
    for (int i = 0; i < 15; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 17), 40, uint8_t(255 - i), 255});
    ASSERT_TRUE(savePng(dir_ + "/plain.png", img));
    std::FILE* f = std::fopen((dir_ + "/plain.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(f);
    const std::size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk begins with its 4-byte length, just ahead of the type that was found.
    const std::size_t chunkStart = idat - 4;
    const std::string empty = pngChunk("IDAT", "");
    // Cutting 12 bytes from the end lands right before IEND, so the last variant puts the empty
    // chunk after the real data.
    for (const std::string& file : {
             bytes.substr(0, chunkStart) + empty + bytes.substr(chunkStart),                 // first
             bytes.substr(0, chunkStart) + empty + empty + bytes.substr(chunkStart),         // two
             bytes.substr(0, bytes.size() - 12) + empty + bytes.substr(bytes.size() - 12),  // last
         }) {
        Image out;
        std::string err;
        ASSERT_TRUE(decodePng(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out, &err)) << err;
        EXPECT_EQ(out.width, 5);
        EXPECT_EQ(out.height, 3);
        EXPECT_EQ(out.rgba, img.rgba);
    }
    // And from a file, as sprites load them.
    writeFile("empty_first.png", bytes.substr(0, chunkStart) + empty + bytes.substr(chunkStart));
    Sprite* s = Sprite::create("empty_first.png");
    // The pixels are fetched before the logs are checked, because a decoding failure would be
    // reported only at this point.
    EXPECT_EQ(s->getTexture()->pixels().rgba, img.rgba);
    EXPECT_TRUE(logs.empty());
}

TEST_F(TextureTest, TexturesFromMemory) {
    Image img;
    img.width = 4;
    img.height = 2;
    img.rgba.assign(32, 255);
    Texture* t = TextureCache::instance().addImage("embedded:fire", img);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->pixels().rgba.size(), 32u);
    // The name is the key: a second call returns the first texture and ignores the picture passed
    // with it, here an empty one.
    EXPECT_EQ(TextureCache::instance().addImage("embedded:fire", Image{}), t);
}

TEST_F(TextureTest, AssetNamesCannotLeaveTheAssetDirectory) {
    Files& f = Files::instance();
    f.setAssetDir("/data/assets");
    // An empty want means the name is refused. Two dots count only as a whole path part, so
    // "..name.png" passes while ".." and "fx/../../secret" do not.
    struct Case {
        const char* name;
        const char* want;
    } cases[] = {
        {"bus_1.png", "/data/assets/bus_1.png"},
        {"fx/fw_1.plist", "/data/assets/fx/fw_1.plist"},
        {"", ""},
        {"/etc/passwd", ""},
        {"../secret", ""},
        {"fx/../../secret", ""},
        {"..", ""},
        {"a\\..\\b", ""},
        {"..name.png", "/data/assets/..name.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.fullPath(c.name), c.want) << c.name;
    // Back to the fixture's directory, where writeFile puts x.txt, before real files are read.
    f.setAssetDir(dir_);
    writeFile("x.txt", "hello");
    std::string out;
    EXPECT_TRUE(f.readAll("x.txt", out));
    EXPECT_EQ(out, "hello");
    EXPECT_FALSE(f.readAll("y.txt", out));
    EXPECT_FALSE(f.exists("../x.txt"));
}
