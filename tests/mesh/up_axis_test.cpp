// The up axes of the formats, as docs/mesh-files.md tables them.
#include "converter/mesh/up_axis.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace facetor::mesh {
namespace {

// Reads the table out of the document and asks upConventionOf about each extension named in it, so
// a change to either the table or the conventions fails here until the other follows.
TEST(UpAxis, TheDocumentsTableIsTheReadersOwn) {
    std::ifstream file(std::string(FACETOR_SOURCE_DIR) + "/docs/mesh-files.md");
    if (!file) GTEST_SKIP() << "the sources are not at " << FACETOR_SOURCE_DIR;
    std::stringstream text;
    text << file.rdbuf();
    const std::string docs = text.str();
    // The table runs from this marker to the first blank line after it. Without a blank line the
    // count given to substr is huge and is cut to the end of the text.
    const auto start = docs.find("<!-- up axes -->\n");
    ASSERT_NE(start, std::string::npos);
    std::istringstream table(docs.substr(start, docs.find("\n\n", start) - start));
    // Four groups: the extensions, the reason, the signed axis and the optional note. Lines of
    // another shape, such as the table's heading, are skipped.
    const std::regex row(R"(^\| (.*) \| (.*) \| ([+-][XYZ])(, said on standard error)? \|$)");
    const std::regex extension("`\\.([a-z0-9.]+)`");
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        std::smatch cells;
        if (!std::regex_match(line, cells, row)) continue;
        const std::string extensions = cells[1];
        std::vector<std::string> names;
        for (auto it = std::sregex_iterator(extensions.begin(), extensions.end(), extension); it != std::sregex_iterator(); ++it) {
            names.push_back((*it)[1]);
        }
        // This row names no extension in backquotes, so an unlisted one stands in for it.
        if (extensions == "every other") names = {"zzz"};
        ASSERT_FALSE(names.empty()) << line;
        for (const std::string& name : names) {
            const UpConvention convention = upConventionOf(name);
            EXPECT_EQ(convention.why, cells[2].str()) << name;
            EXPECT_EQ(axisText(convention.axis), cells[3].str()) << name;
            EXPECT_EQ(!convention.defined, cells[4].matched) << name;
        }
        ++rows;
    }
    // Without a minimum, a pattern that matched no row would let the test pass with nothing
    // compared.
    EXPECT_GE(rows, 30);
}

TEST(UpAxis, NamedAxes) {
    EXPECT_EQ(axisText(*parseAxis("z")), "+Z");
    EXPECT_EQ(axisText(*parseAxis("-Y")), "-Y");
    EXPECT_EQ(axisText(*parseAxis("+x")), "+X");
    for (const char* bad : {"", "-", "w", "xy", "--z"}) EXPECT_FALSE(parseAxis(bad).has_value()) << bad;
}

}  // namespace
}  // namespace facetor::mesh
