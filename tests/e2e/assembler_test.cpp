// Every golden and gallery object file assembled as the engine's build
// would: NASM, with a prelude that defines `offset` away and gives each
// word of the material texts a value, into a flat binary. The binary is
// then read back (the header, the counts, the points, each surface record)
// and compared with what faceview reads from the text, so that a file that
// does not assemble, or assembles into other words than it shows, fails
// here with the line NASM names.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "viewer/object_file.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(FACETOR_SOURCE_DIR);

bool haveNasm() { return runProgram("/bin/sh", {"-c", "command -v nasm"}, ".").status == 0; }

std::vector<fs::path> objectFiles() {
    std::vector<fs::path> files;
    for (const fs::path& folder : {kSource / "tests" / "golden", kSource / "examples" / "expected"}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const bool object = name.size() > 4 && (name.ends_with(".inc") || name.ends_with(".INC"));
            if (object && entry.path().parent_path().filename() != "in") files.push_back(entry.path());
        }
    }
    return files;
}

// The items of the surface records, as written after "dw ".
std::vector<std::vector<std::string>> surfaceRecords(const std::string& text, std::size_t points) {
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(text);
    std::size_t dataLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("           dw ", 0) != 0) continue;
        // The counts' second line and the point lines come first.
        if (++dataLines <= 1 + points) continue;
        std::vector<std::string>& items = records.emplace_back();
        std::istringstream fields(line.substr(14));
        for (std::string item; std::getline(fields, item, ',');) items.push_back(item);
    }
    return records;
}

bool isNumber(const std::string& item) {
    std::size_t k = item.size() > 1 && item[0] == '-' ? 1 : 0;
    if (k == item.size()) return false;
    for (; k < item.size(); ++k) {
        if (std::isdigit(static_cast<unsigned char>(item[k])) == 0) return false;
    }
    return true;
}

struct Binary {
    std::string bytes;
    std::size_t at = 0;
    std::uint32_t dword() {
        const std::uint32_t value = static_cast<std::uint32_t>(word()) | static_cast<std::uint32_t>(word()) << 16;
        return value;
    }
    std::uint16_t word() {
        if (at + 2 > bytes.size()) throw std::runtime_error("the binary ends early");
        const auto value = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
        at += 2;
        return value;
    }
};

TEST(Assembler, EveryGoldenAndGalleryObjectAssemblesIntoWhatItShows) {
    if (!haveNasm()) GTEST_SKIP() << "nasm is not installed";
    const std::vector<fs::path> files = objectFiles();
    ASSERT_GE(files.size(), 8u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        // The goldens show the random digits as ###.
        std::string text = readFile(file.string());
        for (std::size_t at; (at = text.find("###")) != std::string::npos;) text.replace(at, 3, "123");
        const viewer::ObjectFile object = viewer::readObjectFile(text);
        const auto records = surfaceRecords(text, object.pointCount());
        ASSERT_EQ(records.size(), object.surfaces.size());

        // Each word of the material texts gets a value of its own.
        std::map<std::string, std::uint16_t> words;
        for (const auto& items : records) {
            for (const std::string& item : items) {
                if (!isNumber(item) && !words.contains(item)) words.emplace(item, static_cast<std::uint16_t>(1000 + words.size()));
            }
        }
        TemporaryDirectory run;
        std::string prelude = "%define offset\n";
        for (const auto& [word, value] : words) prelude += word + " equ " + std::to_string(value) + "\n";
        prelude += "%include \"object.inc\"\n";
        writeFile(run / "object.asm", prelude);
        writeFile(run / "object.inc", text);
        const ProgramResult nasm =
            runProgram("/bin/sh", {"-c", "nasm -f bin -Werror -w-orphan-labels -o object.bin object.asm"}, run.path());
        ASSERT_EQ(nasm.status, 0) << "nasm: " << nasm.out << nasm.err;

        Binary binary{readFile(run / "object.bin")};
        EXPECT_EQ(binary.dword(), 0xFFFFFFFFu);  // dd -1
        EXPECT_EQ(binary.dword(), 0u);           // the object follows the header at once
        EXPECT_EQ(binary.word(), object.pointCount());
        EXPECT_EQ(binary.word(), object.surfaces.size());
        for (int k = 0; k < 25; ++k) EXPECT_EQ(binary.word(), 0u);
        for (std::size_t n = 1; n <= object.pointCount(); ++n) {
            const viewer::Point& p = object.points[n];
            for (const std::int32_t coordinate : {p.x, p.y, p.z}) {
                EXPECT_EQ(static_cast<std::int16_t>(binary.word()), coordinate) << "point " << n;
            }
        }
        for (std::size_t s = 0; s < records.size(); ++s) {
            std::vector<std::uint16_t> assembled;
            for (std::size_t k = 0; k < records[s].size(); ++k) assembled.push_back(binary.word());
            std::vector<std::uint16_t> written;
            for (const std::string& item : records[s]) {
                written.push_back(isNumber(item) ? static_cast<std::uint16_t>(std::stoi(item)) : words.at(item));
            }
            EXPECT_EQ(assembled, written) << "surface " << s;
            // The ring stands right after the material head's items.
            std::size_t head = 1;
            for (const char c : object.surfaces[s].head) head += c == ',' ? 1 : 0;
            const std::vector<std::uint16_t>& ring = object.surfaces[s].ring;
            ASSERT_LE(head + ring.size(), assembled.size()) << "surface " << s;
            EXPECT_EQ(std::vector<std::uint16_t>(assembled.begin() + static_cast<std::ptrdiff_t>(head),
                                                 assembled.begin() + static_cast<std::ptrdiff_t>(head + ring.size())),
                      ring)
                << "surface " << s;
        }
        EXPECT_EQ(binary.at, binary.bytes.size()) << "words after the last surface";
    }
}

// What NASM says of an object file that does not assemble names its line.
TEST(Assembler, AFileThatDoesNotAssembleNamesItsLine) {
    if (!haveNasm()) GTEST_SKIP() << "nasm is not installed";
    TemporaryDirectory run;
    writeFile(run / "object.asm", "%define offset\n%include \"object.inc\"\n");
    writeFile(run / "object.inc", ";FACETOR\r\n\r\nhx-1       dd -1\r\n           dw 70000\r\n");
    const ProgramResult nasm =
        runProgram("/bin/sh", {"-c", "nasm -f bin -Werror -w-orphan-labels -o object.bin object.asm"}, run.path());
    EXPECT_NE(nasm.status, 0);
    EXPECT_TRUE(contains(nasm.err + nasm.out, "object.inc:")) << nasm.err;
}

}  // namespace
}  // namespace facetor::testing
