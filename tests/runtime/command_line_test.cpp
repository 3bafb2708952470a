#include "runtime/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace facetor {
namespace {

std::optional<std::string> word(std::string_view text, unsigned n) {
    return CommandTail::fromText(text).getArgument(n);
}
std::optional<std::string> value(std::string_view text, char letter) {
    return CommandTail::fromText(text).getOptionValue(letter);
}
bool flag(std::string_view text, char letter) { return CommandTail::fromText(text).hasOption(letter); }

TEST(CommandTailText, Words) {
    EXPECT_EQ(word(" in.dxf out.inc", 0), "in.dxf");
    EXPECT_EQ(word(" in.dxf out.inc", 1), "out.inc");
    EXPECT_EQ(word(" in.dxf out.inc", 2), std::nullopt);
    EXPECT_EQ(word(" in.dxf out.inc ", 2), std::nullopt);  // the space is the last character
    EXPECT_EQ(word("  in.dxf out.inc", 0), "");            // two leading spaces: an empty word
    EXPECT_EQ(word("  in.dxf out.inc", 1), "in.dxf");
    EXPECT_EQ(word("in.dxf out.inc", 0), "out.inc");  // a word needs a space in front
    EXPECT_EQ(word(" -mmat.txt in.dxf", 0), "in.dxf");
    EXPECT_EQ(word(" in.dxf /s2 out.inc -l", 1), "out.inc");
    EXPECT_EQ(word(" ", 0), std::nullopt);
    EXPECT_EQ(word("x", 0), std::nullopt);  // too short to look at
}

TEST(CommandTailText, OptionValues) {
    EXPECT_EQ(value(" -mmat.txt in.dxf", 'm'), "mat.txt");
    EXPECT_EQ(value(" in.dxf out.inc -m", 'm'), std::nullopt);  // last on the line
    EXPECT_EQ(value(" in.dxf -m out.inc", 'm'), std::nullopt);  // followed by a space
    EXPECT_EQ(value(" -s2", 's'), "2");
    EXPECT_EQ(value(" -S2", 's'), std::nullopt);  // value letters match in the case given
    EXPECT_EQ(value(" /s3 -s2", 's'), "3");
    EXPECT_EQ(value(" -s2 /s3", 's'), "3");  // the '/' form wins wherever it stands
    EXPECT_EQ(value(" -s2 -s4", 's'), "2");  // the first match decides
    EXPECT_EQ(value(" --s2", 's'), std::nullopt);
    EXPECT_EQ(value(" //s2", 's'), std::nullopt);
    EXPECT_EQ(value(" -x-5", 'x'), "-5");
    EXPECT_EQ(value(" -s", 's'), std::nullopt);
    EXPECT_EQ(value("-s2", 's'), std::nullopt);  // three characters: too short
}

TEST(CommandTailText, Flags) {
    for (const char* text : {" -l", " -L", " /l", " /L", " MY-LIST.DXF"}) {
        EXPECT_TRUE(flag(text, 'l')) << text;
    }
    EXPECT_FALSE(flag(" --l", 'l'));
    EXPECT_FALSE(flag(" //l", 'l'));
    EXPECT_FALSE(flag(" in.dxf", 'l'));
    EXPECT_FALSE(flag("-l", 'l'));  // two characters: too short
    EXPECT_TRUE(flag(" -?", '?'));  // a non-letter is tried once, unchanged
}

CommandTail tailOf(std::vector<std::string> arguments) { return CommandTail::fromArguments(arguments); }

TEST(CommandTailArguments, OnlyTheFirstCharacterMarksAnOption) {
    const CommandTail tail = tailOf({"x-wing.dxf", "/home/u/3d-models/ship.inc", "-x-5", "/s3", "My Ship.txt"});
    EXPECT_EQ(tail.getArgument(0), "x-wing.dxf");
    EXPECT_EQ(tail.getArgument(1), "/home/u/3d-models/ship.inc");
    EXPECT_EQ(tail.getArgument(2), "My Ship.txt");
    EXPECT_EQ(tail.getArgument(3), std::nullopt);
    EXPECT_EQ(tail.getOptionValue('x'), "-5");
    EXPECT_EQ(tail.getOptionValue('s'), "3");
    EXPECT_FALSE(tail.hasOption('w'));  // the -w inside x-wing is literal
    EXPECT_FALSE(tail.hasOption('m'));  // and so is the -m of 3d-models
}

TEST(CommandTailArguments, EmptyAndLongArguments) {
    const std::string longName(300, 'a');
    const CommandTail tail = tailOf({"", longName, "-m" + longName});
    EXPECT_EQ(tail.getArgument(0), "");
    EXPECT_EQ(tail.getArgument(1), longName);
    EXPECT_EQ(tail.getOptionValue('m'), longName);
    EXPECT_EQ(tailOf({}).getArgument(0), std::nullopt);
}

TEST(CommandTailArguments, SlashWithFurtherSlashIsAPath) {
    const CommandTail tail = tailOf({"/n", "/tmp/in.dxf", "/tmp/out.inc"});
    EXPECT_TRUE(tail.hasOption('n'));
    EXPECT_FALSE(tail.hasOption('t'));
    EXPECT_EQ(tail.getArgument(0), "/tmp/in.dxf");
}

}  // namespace
}  // namespace facetor
