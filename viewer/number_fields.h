// Numbers in an object file, read strictly: a field must be exactly one
// number in the form the converter writes it, so that a damaged field is
// reported instead of read as some other value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace facetor::viewer {

// The length of the longest leading run of a count form (0 to 65535, no
// sign, no leading zero), 0 when `text` does not start with one. A run of
// digits that is not a count form as a whole (a leading zero, six digits,
// more than 65535) gives 0.
std::size_t countFormLength(std::string_view text);
// The same for the normal form: count form with an optional '-' before it,
// -32768 to 32767, no "-0".
std::size_t normalFormLength(std::string_view text);

// The value of a text that is exactly one number in that form.
std::optional<std::uint32_t> readCountForm(std::string_view text);
std::optional<std::int32_t> readNormalForm(std::string_view text);

}  // namespace facetor::viewer
