// Reading a DXF text in place, by forward searches from a cursor rather
// than by parsing it into records. Keywords and group codes are found
// wherever their characters stand with a byte below '0' behind them: the
// search is not anchored to line or token starts.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/text/number_parse.h"
#include "runtime/scan_text.h"
#include "runtime/text/remembering_search.h"
#include "runtime/text/text_search.h"
#include "runtime/text/word_index.h"

namespace facetor {

// A keyword or group code counts where a byte below '0' follows it.
inline constexpr unsigned char kKeywordFollowLimit = '0';

// Where `keyword` (upper case; compared without regard to case) first
// matches at or after `from` and before `end`.
inline std::optional<std::size_t> findKeyword(const ScanText& text, std::string_view keyword, std::size_t from,
                                              std::size_t end) {
    return findWord(text, keyword, from, end, kKeywordFollowLimit);
}

// The shared reading position of a reader pass, with the searches it
// makes, each keyword's last answer remembered.
class DxfScanner {
public:
    // Searches for the keywords of `index` are answered from it.
    explicit DxfScanner(ScanText scanText, const WordIndex* index = nullptr)
        : text(scanText), search_(scanText, kKeywordFollowLimit, index) {}

    ScanText text;
    std::size_t cursor = 0;

    // findKeyword with the same results, remembering answers.
    std::optional<std::size_t> find(std::string_view keyword, std::size_t from, std::size_t end);
    std::optional<std::size_t> find(std::string_view keyword, std::size_t from) {
        return find(keyword, from, text.size());
    }

    // Finds `code` from the cursor and reads the value token after it as
    // Fixed16, leaving the cursor on the token after the value. When the
    // code is not found before `end` (default: the end of the text), the
    // cursor stays where it was.
    std::optional<Fixed16> readGroupValue(std::string_view code);
    std::optional<Fixed16> readGroupValue(std::string_view code, std::size_t end);

private:
    RememberingSearch search_;
};

}  // namespace facetor
