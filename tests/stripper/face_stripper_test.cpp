#include "stripper/face_stripper.h"

#include "runtime/fatal_error.h"
#include "runtime/scan_text.h"
#include "stripper/kept_stretches.h"
#include "runtime/text/text_search.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace facetor {
namespace {

// Closes each error message the tests expect; a successful run prints nothing.
constexpr char kBye[] = "\n\rBye!\n\r";

std::string errorText(const std::string& message) { return "\n\r" + message + "\r\n" + kBye; }

struct Strip {
    MemoryFileSystem files;
    Console console;
    int status = -1;
    // Strips `input` and gives the output file (or "<none>").
    std::string operator()(const std::string& input) {
        files.files = {{"in.dxf", input}};
        console = Console{};
        status = runStripper({"in.dxf", "out.dxf"}, files, console);
        const auto found = files.files.find("out.dxf");
        return found == files.files.end() ? "<none>" : found->second;
    }
};

std::string lines(const std::vector<std::string>& all) {
    std::string text;
    for (const auto& line : all) text += line + "\r\n";
    return text;
}

// A unit square in the order in which the stripper looks for the codes: layer, then x, y and z of
// one corner after another. The codes keep their leading spaces because the word search needs at
// least one in front of the digits.
const std::vector<std::string> kFaceGroups = {"  8", "0",  " 10", "0", " 20", "0", " 30", "0", " 11", "1",
                                              " 21", "0", " 31", "0", " 12", "1", " 22", "1", " 32", "0",
                                              " 13", "0", " 23", "1", " 33", "0"};

std::vector<std::string> face() {
    std::vector<std::string> text = {"  0", "3DFACE"};
    text.insert(text.end(), kFaceGroups.begin(), kFaceGroups.end());
    return text;
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(Stripper, ConsecutiveFacesVanishTogether) {
    Strip strip;
    const auto line = std::vector<std::string>{"  0", "LINE", "  8", "0", " 10", "1.0"};
    // The cut runs from the first "3DFACE" to the word after the next entity's zero line. The zero
    // line of the first face therefore stays and serves ENDSEC, while the second face starts just
    // where the first cut ends and adds nothing to the output.
    const std::string input = lines(join({line, face(), face(), {"  0", "ENDSEC"}}));
    EXPECT_EQ(strip(input), lines(join({line, {"  0", "ENDSEC"}})));
    EXPECT_EQ(strip.status, 0);
    EXPECT_EQ(strip.console.out, "");
}

TEST(Stripper, InputsWithoutFacesAreCopiedUnchanged) {
    Strip strip;
    EXPECT_EQ(strip(""), "");
    // The last line, 3DFACES, is no face: the 'S' after the word is not below the follow limit.
    const std::string plain = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  0\nENDSEC\n  0\nEOF\n3DFACES\n";
    EXPECT_EQ(strip(plain), plain);
    // The length is given because the text holds a NUL, at which the constructor without a length
    // would stop.
    const std::string binaryish = std::string("a\0b\r\n\xff", 6);
    EXPECT_EQ(strip(binaryish), binaryish);
}

TEST(Stripper, CaseLayerNamesAndLineEnds) {
    Strip strip;
    std::vector<std::string> lower = face();
    lower[1] = "3dface";
    EXPECT_EQ(strip(lines(join({{"  0", "LINE"}, lower, {"  0", "EOF"}}))), lines({"  0", "LINE", "  0", "EOF"}));

    // A layer called X3DFACE: its end is taken for an entity.
    const std::string layered = lines({"  0", "LINE", "  8", "X3DFACE", "  0", "EOF"});
    // The match starts at the second byte of the name, and no " 8" follows it, so the face counts
    // as incomplete and nothing is written.
    EXPECT_EQ(strip(layered), "<none>");
    EXPECT_EQ(strip.console.out, errorText("Incomplete 3DFACE Entity!"));

    // LF-only line ends are kept as they are.
    std::string lf;
    for (const auto& l : join({{"  0", "LINE"}, face(), {"  0", "EOF"}})) lf += l + "\n";
    EXPECT_EQ(strip(lf), "  0\nLINE\n  0\nEOF\n");
}

TEST(Stripper, ValueZeroLineIsTakenForTheNextEntity) {
    Strip strip;
    // Copying resumes with the line after the value: the real zero line.
    const std::string input = lines(join({{"  0", "LINE"}, face(), {" 70", "     0", "  0", "EOF"}}));
    // The leading spaces of the value 0 let it match " 0". Two zero lines come out: the one in
    // front of the face, and the real one after the value.
    EXPECT_EQ(strip(input), lines({"  0", "LINE", "  0", "  0", "EOF"}));
}

TEST(Stripper, FaceAtTheEndOfTheText) {
    Strip strip;
    std::string input = lines(join({{"  0", "LINE"}, face()}));
    // The end of the text reads as NUL, which is below the follow limit, so " 0" still matches
    // here. Nothing is left to copy after it, and the zero line in the output is the face's own.
    input += "  0";  // the last zero line without a line end
    EXPECT_EQ(strip(input), lines({"  0", "LINE", "  0"}));
}

// -g: faces found pair by pair, whatever the spacing of the codes and the
// line ends; every other byte as it stands.
TEST(Stripper, ByPairs) {
    // Here a face goes together with its own zero line and the next entity keeps its own, the
    // reverse of the word search. Spaces around the name and its case do not matter either.
    Strip strip;
    const struct {
        std::string input, output;
    } cases[] = {
        {"0\n3DFACE\n8\n0\n10\n1\n0\nLINE\n8\n0\n0\nEOF\n", "0\nLINE\n8\n0\n0\nEOF\n"},       // no leading spaces
        {"  0\r\nLINE\r\n  0\r\n 3dFace \r\n  8\r\nA\r\n  0\r\nEOF\r\n", "  0\r\nLINE\r\n  0\r\nEOF\r\n"},
        {"0\rLINE\r0\r3DFACE\r8\rA\r0\r3DFACE\r8\rB\r0\rEOF\r", "0\rLINE\r0\rEOF\r"},  // CR only, two in a row
        {"0\nLINE\n0\n3DFACE\n8\nA\n", "0\nLINE\n"},                                           // a face at the end
        {"0\nLINE\n0\n3DFACE\nX\ny\n0\nEOF\n", "0\nLINE\nX\ny\n0\nEOF\n"},                // no code: kept from there
        {"999\nA\n0\nLINE\n", "999\nA\n0\nLINE\n"},                                          // pairs before any entity
        {"", ""},
    };
    for (const auto& row : cases) {
        strip.files.files = {{"in.dxf", row.input}};
        strip.console = Console{};
        EXPECT_EQ(runStripper({"in.dxf", "out.dxf", "-g"}, strip.files, strip.console), 0) << row.input;
        // The index creates an empty entry when out.dxf is missing, so for rows that expect an
        // empty text only the status check above tells a failed run.
        EXPECT_EQ(strip.files.files["out.dxf"], row.output) << row.input;
    }
}

TEST(Stripper, Errors) {
    Strip strip;
    // Group codes without leading spaces: " 8" is never found.
    EXPECT_EQ(strip(lines({"0", "3DFACE", "8", "0", "10", "1", "0", "EOF"})), "<none>");
    EXPECT_EQ(strip.status, 1);
    EXPECT_EQ(strip.console.out, errorText("Incomplete 3DFACE Entity!"));

    Console console;
    MemoryFileSystem files;
    EXPECT_EQ(runStripper({}, files, console), 1);
    EXPECT_EQ(console.out, errorText("Missing Filename!"));
    console = Console{};
    runStripper({"missing.dxf", "out.dxf"}, files, console);
    EXPECT_EQ(console.out, errorText("Error Opening File!"));
    files.files["in.dxf"] = "x";
    console = Console{};
    runStripper({"in.dxf", "-o", "/x"}, files, console);  // options are not file names
    EXPECT_EQ(console.out, errorText("Missing Filename!"));
    files.uncreatable.insert("out.dxf");
    console = Console{};
    runStripper({"in.dxf", "out.dxf"}, files, console);
    EXPECT_EQ(console.out, errorText("Error Creating File!"));
    files.full.insert("full.dxf");
    console = Console{};
    EXPECT_EQ(runStripper({"in.dxf", "full.dxf"}, files, console), 1);
    EXPECT_EQ(console.out, errorText("Error Writing File!"));

    // -g on a binary drawing: its pairs are no lines, and read as text every
    // face would be kept. Refused, and nothing is written.
    files = MemoryFileSystem{};
    files.files["bin.dxf"] = std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\0\0" "3DFACE\0", 9);
    console = Console{};
    EXPECT_EQ(runStripper({"bin.dxf", "out.dxf", "-g"}, files, console), 1);
    EXPECT_EQ(console.out, errorText("Dont Know How To Handle Parts Of This DXF!"));
    EXPECT_EQ(console.err, "facestrip: 'bin.dxf' is a binary DXF drawing; facestrip strips drawings saved as text DXF: "
                           "save it as one\n");
    EXPECT_FALSE(files.files.contains("out.dxf"));
}

// A drawing large enough to be written while it is still searched: a fault
// found late, or a full disk, leaves the old output as it was.
TEST(Stripper, LargeDrawingFailsWithoutAPartialOutput) {
    std::vector<std::string> many;
    for (int k = 0; k < 40000; ++k) many.insert(many.end(), {"  0", "LINE", "  8", "0"});
    for (int k = 0; k < 30000; ++k) {
        const auto one = face();
        many.insert(many.end(), one.begin(), one.end());
    }
    const std::string good = lines(join({many, {"  0", "EOF"}}));
    // A LINE takes 19 bytes and a face 117, so 40000 and 30000 of them make 4270000 bytes, just
    // over the 4194304 asked for here. Fewer entities would fall below the size this test is
    // about.
    ASSERT_GT(good.size(), std::size_t{4} << 20);
    // The last face has a layer but no corners: " 8" is found and " 10" is not, so the fault shows
    // only after all the good faces have been passed.
    const std::string incomplete = lines(join({many, {"  0", "3DFACE", "  8", "0", "  0", "EOF"}}));

    MemoryFileSystem files;
    files.files = {{"in.dxf", incomplete}, {"out.dxf", "old output"}};
    Console console;
    EXPECT_EQ(runStripper({"in.dxf", "out.dxf"}, files, console), 1);
    EXPECT_EQ(console.out, errorText("Incomplete 3DFACE Entity!"));
    EXPECT_EQ(files.files["out.dxf"], "old output");

    files.files["in.dxf"] = good;
    // Now the input is good and the output cannot take the bytes; the old output must outlast this
    // failure too.
    files.full.insert("out.dxf");
    console = Console{};
    EXPECT_EQ(runStripper({"in.dxf", "out.dxf"}, files, console), 1);
    EXPECT_EQ(console.out, errorText("Error Writing File!"));
    EXPECT_EQ(files.files["out.dxf"], "old output");

    files.full.clear();
    console = Console{};
    EXPECT_EQ(runStripper({"in.dxf", "out.dxf"}, files, console), 0);
    // The 40000 lines are four strings each, hence 160000. The 30000 faces shrink to the one zero
    // line of the first, which EOF now uses.
    EXPECT_EQ(files.files["out.dxf"], lines(join({std::vector<std::string>(many.begin(), many.begin() + 160000),
                                                  {"  0", "EOF"}})));
}

}  // namespace
}  // namespace facetor

namespace facetor {
namespace {

// The stripper's words and their searches, as the rules state them.
bool isWordCharacter(unsigned char c) { return (c >= 0x1F && c <= 0x39) || c >= 0x41; }

// Passes separators, one word and the separators after it, so it stops at the start of the next
// word or at the end of the text. Spaces count as word characters here, unlike in skipToken: from
// the start of " 0\r\nLINE" the result is 4, and the leading spaces of a following code line are
// kept.
std::size_t skipWord(const ScanText& text, std::size_t position) {
    while (position < text.size() && !isWordCharacter(text.at(position))) ++position;
    while (position < text.size() && isWordCharacter(text.at(position))) ++position;
    while (position < text.size() && !isWordCharacter(text.at(position))) ++position;
    return position;
}

// With the limit '.', a word followed by '.' or a digit does not match, so the value " 10.5" is
// not taken for the code " 10".
std::optional<std::size_t> findStripWord(const ScanText& text, std::string_view word, std::size_t from) {
    return findWord(text, word, from, text.size(), '.');
}

// The stripping exactly as the rules say it, one search after another.
std::optional<std::vector<std::string_view>> literalKeptStretches(const ScanText& text) {
    // The order matters: each code is looked for from the match of the one before, so a code that
    // stands too early is not seen. The closing " 0" finds the start of the next entity.
    static constexpr std::string_view kCodes[] = {" 8",  " 10", " 20", " 30", " 11", " 21", " 31",
                                                  " 12", " 22", " 32", " 13", " 23", " 33", " 0"};
    std::vector<std::string_view> kept;
    std::size_t position = 0;
    while (true) {
        const std::size_t copyFrom = position;
        const auto face = findStripWord(text, "3DFACE", position);
        if (!face) {
            // Empty stretches are left out, here and before a face, because the comparison below
            // goes stretch by stretch.
            if (copyFrom < text.size()) kept.push_back(text.slice(copyFrom, text.size()));
            return kept;
        }
        if (copyFrom < *face) kept.push_back(text.slice(copyFrom, *face));
        position = *face;
        for (const std::string_view code : kCodes) {
            const auto found = findStripWord(text, code, position);
            // One missing code makes the whole text fail, whatever has been kept so far.
            if (!found) return std::nullopt;
            position = *found;
        }
        position = skipWord(text, position);
    }
}

// Faces found a chunk to a thread, with chunks far smaller than faces so
// that every kind of cut through a face is met, keep what the one-by-one
// searches keep.
TEST(KeptStretches, ChunkedSearchAgreesWithTheLiteralStripping) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(99);
    static constexpr const char* kPieces[] = {
        "  0\r\n3DFACE\r\n", "  0\r\nLINE\r\n", "  8\r\nA\r\n", " 10\r\n1.5\r\n", " 20\r\n2\r\n",
        " 30\r\n3\r\n",       " 11\r\n4\r\n",     " 21\r\n5\r\n", " 31\r\n6\r\n",   " 12\r\n7\r\n",
        " 22\r\n8\r\n",       " 32\r\n9\r\n",     " 13\r\n0\r\n", " 23\r\n1\r\n",   " 33\r\n2\r\n",
        "3DFACE",             " 0",               "3dface\n",      "X3DFACES ",        "\n",
    };
    const Parallelism oneThread{1, std::size_t{1} << 40};
    int incomplete = 0, complete = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const bool ordered = round % 2 == 0;  // whole faces, in order, now and then a piece left out
        for (std::size_t n = random() % 120; n > 0; --n) {
            if (ordered) {
                for (std::size_t k = 0; k < 15; ++k) {
                    if (random() % 20 != 0) text += kPieces[k == 0 ? 0 : k + 1];
                }
                if (random() % 3 == 0) text += kPieces[1];
            } else {
                // Pieces without a line end run into the next one: " 0" before "3dface\n" gives "
                // 03dface", where the code no longer matches because '3' is not below '.'.
                text += kPieces[random() % std::size(kPieces)];
            }
        }
        const ScanText raw(text);
        const auto expected = literalKeptStretches(raw);
        // The result must not depend on how the work is divided, so all three settings are held to
        // the same expectation.
        for (const Parallelism parallelism : {oneThread, Parallelism{7, 1}, Parallelism{3, 100}}) {
            try {
                const auto kept = keptStretches(raw, parallelism);
                ASSERT_TRUE(expected.has_value()) << text;
                // Compares the stretches one by one, so the cuts must fall in the same places;
                // equal joined text would not be enough.
                ASSERT_EQ(kept, *expected) << text;
            } catch (const FatalError& error) {
                // An error is right only where the literal search also missed a code, and a normal
                // return only where it did not.
                ASSERT_FALSE(expected.has_value()) << text;
                ASSERT_STREQ(error.what(), "Incomplete 3DFACE Entity!");
            }
        }
        ++(expected ? complete : incomplete);
    }
    // Both outcomes must come up often, or the rounds could agree while testing only one of them.
    EXPECT_GT(complete, 300);
    EXPECT_GT(incomplete, 300);
}

}  // namespace
}  // namespace facetor
