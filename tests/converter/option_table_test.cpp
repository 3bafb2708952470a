// The option table against what the user reads of it: --help, README's
// table, the manual page and the page's legend list the same options.
#include "converter/option_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "converter/driver.h"

namespace facetor {
namespace {

std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(FACETOR_SOURCE_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::set<char> tableLetters() {
    std::set<char> letters;
    for (const OptionEntry& entry : optionTable()) letters.insert(entry.letter);
    return letters;
}

// The letters that `option`'s first group takes, in the lines that `line` matches.
std::set<char> lettersIn(const std::string& text, const std::regex& line, const std::regex& option) {
    std::set<char> letters;
    std::istringstream lines(text);
    for (std::string each; std::getline(lines, each);) {
        if (!std::regex_search(each, line)) continue;
        for (std::sregex_iterator it(each.begin(), each.end(), option), end; it != end; ++it) letters.insert((*it)[1].str()[0]);
    }
    return letters;
}

TEST(OptionTable, ReadmeManualPageAndHelpListEveryOption) {
    const std::string readme = sourceFile("README.md");
    if (readme.empty()) GTEST_SKIP() << "the sources are not at " << FACETOR_SOURCE_DIR;
    const std::size_t start = readme.find("| option | meaning | default |");
    ASSERT_NE(start, std::string::npos);
    const std::string table = readme.substr(start, readme.find("\n\n", start) - start);
    EXPECT_EQ(lettersIn(table, std::regex("^\\| `-"), std::regex("`-([a-z])")), tableLetters()) << "README's option table";

    const std::string manual = sourceFile("man/facetor.1");
    const std::size_t options = manual.find(".SH OPTIONS");
    ASSERT_NE(options, std::string::npos);
    const std::string section = manual.substr(options, manual.find("\n.SH ", options + 1) - options);
    // The option lines follow .TP: .B, .BI or .BR with \-LETTER (not \-\-).
    std::set<char> listed;
    std::istringstream lines(section);
    bool tagged = false;
    for (std::string line; std::getline(lines, line); tagged = line == ".TP") {
        if (!tagged) continue;
        const std::regex option("\\\\-([a-z])");
        for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) listed.insert((*it)[1].str()[0]);
    }
    EXPECT_EQ(listed, tableLetters()) << "the manual page's OPTIONS";

    const std::string help = helpText();
    for (const OptionEntry& entry : optionTable()) {
        EXPECT_NE(help.find(std::string(entry.form)), std::string::npos) << entry.letter;
        EXPECT_NE(help.find(std::string(entry.help)), std::string::npos) << entry.letter;
    }
}

TEST(OptionTable, ThePagesLegendNamesOnlyOptionsOfTheTable) {
    const std::string page = sourceFile("web/index.html");
    if (page.empty()) GTEST_SKIP() << "the sources are not at " << FACETOR_SOURCE_DIR;
    const std::set<char> legend = lettersIn(page, std::regex("<dt>-"), std::regex("-([a-z])#?[^a-z]"));
    ASSERT_FALSE(legend.empty());
    for (const char letter : legend) EXPECT_TRUE(tableLetters().contains(letter)) << letter;
}

TEST(OptionTable, ValueLettersExactlyFlagsInEitherCase) {
    ASSERT_NE(findOption('s'), nullptr);
    EXPECT_EQ(findOption('S'), nullptr);  // -S2 is no option: values are read in lower case only
    ASSERT_NE(findOption('L'), nullptr);
    EXPECT_EQ(findOption('L')->letter, 'l');
    EXPECT_EQ(findOption('k'), nullptr);
    // One entry a letter.
    EXPECT_EQ(tableLetters().size(), optionTable().size());
}

}  // namespace
}  // namespace facetor
