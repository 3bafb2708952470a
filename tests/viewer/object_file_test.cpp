// Reading object files back, and the line each fault is reported on.
#include "viewer/object_file.h"

#include <gtest/gtest.h>

#include <string>

namespace facetor::viewer {
namespace {

// The converter's WEDGE example, one line per element.
const std::vector<std::string> kWedge = {
    ";FACETOR Converter V0.4 - This conversion conforms to version POLYKIT35",
    "",
    "hWEDGE     dd -1",
    "           dd offset oWEDGE - offset $ - 4",
    "",
    "oWEDGE     dw 3,2",
    "           dw 25 dup (0)",
    "",
    "           dw    100,     0,     0  ; point 1",
    "           dw      0,   100,     0  ; point 2",
    "           dw      0,     0,   -50  ; point 3",
    "",
    "           dw 0,shade,0,colour,0,1,2,3,1,0,0,0",
    "           dw 0,0,0,colour,0,1,3,1",
    "",
};

// Puts `end` after every line, the last one included; no lines give an empty text.
std::string joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

TEST(ObjectFile, ReadsTheWedge) {
    // The same lines must read alike with either line end.
    for (const std::string end : {"\r\n", "\n"}) {
        const ObjectFile object = readObjectFile(joined(kWedge, end));
        EXPECT_EQ(object.name, "WEDGE");
        ASSERT_EQ(object.pointCount(), 3u);
        // Points are indexed by their own number; index 0 lies before point 1 and is not in
        // pointCount().
        EXPECT_EQ(object.points[3].z, -50);
        ASSERT_EQ(object.surfaces.size(), 2u);
        EXPECT_EQ(object.surfaces[0].kind, SurfaceKind::shaded);
        // The closing repeat of the first point stays in the ring.
        EXPECT_EQ(object.surfaces[1].ring, (std::vector<std::uint16_t>{1, 3, 1}));
    }
}

TEST(ObjectFile, NamesMayBeEmptyOrHoldBlanks) {
    std::vector<std::string> lines = kWedge;
    // The name stands in the header, the offset and the object line, so all three change together.
    // The blanks that pad the label up to `dd` or `dw` are not part of the name, while the one
    // inside "my obj" is.
    lines[2] = "hmy obj    dd -1";
    lines[3] = "           dd offset omy obj - offset $ - 4";
    lines[5] = "omy obj    dw 3,2";
    EXPECT_EQ(readObjectFile(joined(lines)).name, "my obj");
    lines[2] = "h          dd -1";
    lines[3] = "           dd offset o - offset $ - 4";
    lines[5] = "o          dw 3,2";
    EXPECT_EQ(readObjectFile(joined(lines)).name, "");
}

TEST(ObjectFile, FaultsNameTheirLine) {
    // The commas alone are 1,048,576 bytes, so with the text before them the line passes 1 MiB.
    // The string has a name because the table keeps only its c_str().
    const std::string kLongRecord = "           dw 0,0,0,colour,0" + std::string(1 << 20, ',');
    const struct {
        std::size_t line;  // of kWedge, from 1, replaced by `text`
        const char* text;
        std::size_t reported;
        const char* message;
    } cases[] = {
        {3, "WEDGE      dd -1", 3, "expected the header \"h<name> dd -1\""},
        {3, "hWEDGE     dw -1", 3, "expected the header \"h<name> dd -1\""},
        {4, "           dd offset oWEDGX - offset $ - 4", 4, "expected \"dd offset oWEDGE - offset $ - 4\""},
        {6, "oWEDGX     dw 3,2", 6, "the object label \"oWEDGX\" does not match the header label \"hWEDGE\""},
        {6, "oWEDGE     dw 3", 6, "expected the object line \"oWEDGE dw <points>,<surfaces>\""},
        {6, "oWEDGE     dw 3,70000", 6, "expected the object line \"oWEDGE dw <points>,<surfaces>\""},
        {7, "           dw 24 dup (0)", 7, "expected \"dw 25 dup (0)\""},
        {10, "           dw      0,   100", 10, "expected point 2 of 3 as \"dw x,y,z\""},
        {10, "           dw      0, 40000,     0", 10, "expected point 2 of 3 as \"dw x,y,z\""},
        {10, "x          dw      0,   100,     0", 10, "expected point 2 of 3 as \"dw x,y,z\""},
        {13, "           dw 0,shade,0,colour,0,1,2,4,1,0,0,0", 13,
         "surface record 1 names point 4, but the object has 3 points"},
        {14, "           dw 0,0,0,colour,0,1,3", 14,
         "surface record 2 holds no closed ring of point numbers after its material"},
        {14, "           dw", 14, "expected surface record 2 of 2 as \"dw <material>,<points>\""},
        {15, "           dw 0,0,0,colour,0,1,3,1", 15, "text after the last surface record"},
        {14, kLongRecord.c_str(), 14, "surface record 2 is longer than 1 MiB"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = kWedge;
        lines[c.line - 1] = c.text;
        try {
            readObjectFile(joined(lines));
            // ADD_FAILURE does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.text << ": read without fault";
        } catch (const ObjectFileError& error) {
            EXPECT_EQ(error.line, c.reported) << c.text;
            EXPECT_STREQ(error.what(), c.message) << c.text;
        }
    }
}

TEST(ObjectFile, TruncatedFilesSayWhatIsMissing) {
    const struct {
        std::size_t lines;  // kept from the start of kWedge
        std::size_t reported;
        const char* message;
    } cases[] = {
        {0, 1, "the file ends before the header \"h<name> dd -1\""},
        {2, 2, "the file ends before the header \"h<name> dd -1\""},
        {5, 5, "the file ends before the object line \"oWEDGE dw <points>,<surfaces>\""},
        {10, 10, "the file ends before point 3 of 3"},
        {13, 13, "the file ends before surface record 2 of 2"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines(kWedge.begin(), kWedge.begin() + static_cast<long>(c.lines));
        try {
            readObjectFile(joined(lines));
            ADD_FAILURE() << c.lines << " lines: read without fault";
        } catch (const ObjectFileError& error) {
            EXPECT_EQ(error.line, c.reported) << c.lines << " lines";
            EXPECT_STREQ(error.what(), c.message) << c.lines << " lines";
        }
    }
    // A last line cut short, without its line end.
    std::string text = joined(kWedge);
    // The first "1,3,1" is in the last record. Keeping three characters of it leaves
    // `0,0,0,colour,0,1,3`, whose ring does not close.
    text.resize(text.find("1,3,1") + 3);
    EXPECT_THROW(readObjectFile(text), ObjectFileError);
}

}  // namespace
}  // namespace facetor::viewer
