// Finding the next byte of one of two values, or the next pair of bytes,
// as fast as the machine allows: the first step of the tools' searches.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace facetor {

// The first position in [from, end) whose byte is `a` or `b`, or `end`.
std::size_t findEitherByte(const unsigned char* bytes, std::size_t from, std::size_t end, unsigned char a,
                           unsigned char b);

// The first position p in [from, end) where `first` stands and, after it,
// `second` or `otherSecond`; `end` when there is none. Reads the byte at
// `end` too, so `end` must lie inside the text.
std::size_t findBytePair(const unsigned char* bytes, std::size_t from, std::size_t end, unsigned char first,
                         unsigned char second, unsigned char otherSecond);

// The first position p in [from, end) where the letters `first` and then
// `second` stand, each in either case; `end` when there is none. Reads the
// byte at `end` too.
std::size_t findLetterPair(const unsigned char* bytes, std::size_t from, std::size_t end, unsigned char first,
                           unsigned char second);

// The first position p in [from, end) where `word` can begin, as far as
// one byte search can tell: a word with a letter after its first byte is
// looked for by the byte before that letter and the letter in either case;
// a word without letters (a group code) by its first two bytes; a word that
// begins with two letters by them, in either case; a word that begins with
// one letter, or has one byte only, by that byte (a letter in either case). `end` when there is none. Reads up to
// end + word.size() - 1, which must lie inside the text.
std::size_t findWordCandidate(const unsigned char* bytes, std::size_t from, std::size_t end, std::string_view word);

// findWordCandidate's rule for one word as one test of two bytes: the
// word can begin at p where the bytes at p + offset and the one after it,
// each OR-ed with its mask (0x20 folds a letter's case; 0xFF makes any byte
// agree), are `first` and `second`.
struct CandidateTest {
    std::size_t offset = 0;
    unsigned char firstMask = 0, first = 0, secondMask = 0, second = 0;

    bool at(const unsigned char* bytes, std::size_t p) const {
        return (bytes[p + offset] | firstMask) == first && (bytes[p + offset + 1] | secondMask) == second;
    }
};
CandidateTest candidateTestOf(std::string_view word);

// The first position p in [from, end) where any of the tests (at most
// four) says that its word can begin; `end` when none does. Reads up to
// end + offset + 1 of each test, which must lie inside the text.
std::size_t findAnyCandidate(const unsigned char* bytes, std::size_t from, std::size_t end,
                             std::span<const CandidateTest> tests);

}  // namespace facetor
