// Searches with remembered answers.
#include "runtime/text/remembering_search.h"

#include <algorithm>

namespace facetor {

std::optional<std::size_t> RememberingSearch::find(std::string_view word, std::size_t from, std::size_t end) {
    // Many searches start on the word they look for (a reader's next group
    // code after a value): that is the first match, whatever was remembered.
    if (from < end && matchesWordAt(text_, word, from, followLimit_)) return from;
    // An indexed word to the end of the text: its first match from `from`,
    // or, where none lies below the index's limit, a search from there.
    if (index_ != nullptr && end >= text_.size()) {
        if (const WordIndex::Matches* matches = index_->matchesOf(word); matches != nullptr && from < matches->limit) {
            const auto next = std::lower_bound(matches->positions.begin(), matches->positions.end(), from);
            if (next != matches->positions.end()) return *next;
            from = matches->limit;
        }
    }
    // Callers pass literals: the same text at the same address, found
    // without comparing bytes. Each word has one entry, so the first that
    // matches is the one. Words are mostly asked for in the same order
    // again and again (a face's group codes, one after another): the entry
    // after the last one asked for is looked at first.
    Answer* answer = nullptr;
    const auto sameLiteral = [&word](const Answer& known) {
        return known.word.data() == word.data() && known.word.size() == word.size();
    };
    if (const std::size_t hint = last_ + 1 < answers_.size() ? last_ + 1 : 0;
        hint < answers_.size() && sameLiteral(answers_[hint])) {
        answer = &answers_[hint];
    } else {
        for (Answer& known : answers_) {
            if (sameLiteral(known)) {
                answer = &known;
                break;
            }
        }
    }
    if (answer == nullptr) {
        for (Answer& known : answers_) {
            if (known.word == word) {
                answer = &known;
                break;
            }
        }
    }
    if (answer != nullptr) last_ = static_cast<std::size_t>(answer - answers_.data());
    if (answer != nullptr && from >= answer->from) {
        // A match found from an earlier position is the first one from any
        // position up to it, for the same end or a later one, or for any end
        // that the comparisons before it could not reach.
        if (answer->match && from <= *answer->match &&
            (end >= answer->end || *answer->match + word.size() + 1 < end)) {
            return answer->match;
        }
        // A search that gave up did so at the same place from any position
        // up to it, for the same end.
        if (!answer->match && end == answer->end && from <= answer->stop) return std::nullopt;
    }
    const WordSearch result = searchWord(text_, word, from, end, followLimit_);
    // Field by field: a whole new entry built and copied in costs more than
    // the search itself on short hops.
    if (answer == nullptr) answer = &answers_.emplace_back();
    last_ = static_cast<std::size_t>(answer - answers_.data());
    answer->word = word;
    answer->from = from;
    answer->end = end;
    answer->match = result.match;
    answer->stop = result.stop;
    // The answer is given from the result, not read back from the entry
    // just written.
    return result.match;
}

}  // namespace facetor
