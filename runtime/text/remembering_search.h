// The word searches of one reading pass, each word's last answer kept.
//
// A pass searches again and again from positions that only move forward,
// often for a match that lies beyond the next few searches (a header
// group, the next VERTEX, a group code that a drawing never writes). Each
// word's last answer is kept and given again while it still holds, so a
// pass costs time in proportion to the text, not to the text times the
// number of searches.
#pragma once

#include <cassert>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/scan_text.h"
#include "runtime/text/text_search.h"
#include "runtime/text/word_index.h"

namespace facetor {

class RememberingSearch {
public:
    // Searches for the words of `index` (of the same text and follow
    // limit), where it is given, are answered from it.
    RememberingSearch(ScanText text, unsigned char followLimit, const WordIndex* index = nullptr)
        : text_(text), followLimit_(followLimit), index_(index) {
        assert(index == nullptr || index->followLimit() == followLimit);
    }

    // findWord with the same results.
    std::optional<std::size_t> find(std::string_view word, std::size_t from, std::size_t end);
    std::optional<std::size_t> find(std::string_view word, std::size_t from) {
        return find(word, from, text_.size());
    }

private:
    struct Answer {
        std::string_view word;
        std::size_t from, end;
        std::optional<std::size_t> match;
        std::size_t stop;  // where a search without a match gave up
    };
    ScanText text_;
    unsigned char followLimit_;
    const WordIndex* index_;
    std::vector<Answer> answers_;
    std::size_t last_ = 0;  // the entry searched for last
};

}  // namespace facetor
