// The command line: each option does what its help line says, and a bad one is refused.
#include <gtest/gtest.h>

#include "platform/desktop/Options.h"

namespace {

// EXPECT_TRUE, unlike ASSERT_TRUE, is allowed in a function that returns a value; a refusal
// therefore fails the test with the parser's reason, yet the options still go back to the caller.
Options parsed(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    EXPECT_TRUE(parseOptions(args, o, &error)) << error;
    return o;
}

}  // namespace

TEST(Options, EachOptionSetsWhatItSays) {
    const Options plain = parsed({});
    EXPECT_FALSE(plain.mute);
    EXPECT_FALSE(plain.headless);
    EXPECT_EQ(plain.width, 1024);
    EXPECT_EQ(plain.height, 768);

    // A parent who starts the game without sound gets none.
    EXPECT_TRUE(parsed({"--mute"}).mute);
    EXPECT_TRUE(parsed({"--fullscreen"}).fullscreen);
    const Options sized = parsed({"--size", "1280x720"});
    EXPECT_EQ(sized.width, 1280);
    EXPECT_EQ(sized.height, 720);
    // Values come both ways here, after "=" and as the next argument, and a lone "-" must pass as
    // the script's value although it starts like an option.
    const Options inline_ = parsed({"--size=800x600", "--headless", "--seed=42", "--script", "-"});
    EXPECT_EQ(inline_.width, 800);
    EXPECT_EQ(inline_.height, 600);
    EXPECT_TRUE(inline_.headless && inline_.seedGiven);
    EXPECT_EQ(inline_.seed, 42u);
    EXPECT_EQ(inline_.script, "-");
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
    // Each row must fail by itself: 4294967296, for one, is 2^32, one more than 32 unsigned bits
    // hold.
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "800"},          {"--size", "8193x600"},   {"--size", "800x8193"},
        {"--size", "800x15"},       {"--size", "x600"},       {"--seed", "4294967296"},
        {"--seed", "-1"},           {"--mute=yes"},           {"--wobble"},
        {"--script", "a.txt"},      {"--headless", "--fullscreen"},
        {"--headless", "--interactive", "--script", "a.txt"},
    };
    for (const auto& args : bad) {
        // Fresh for each row, so that a reason left by an earlier row cannot satisfy the check for
        // a non-empty error.
        Options o;
        std::string error;
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_FALSE(parseOptions(args, o, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}
