// How much a mesh file holds once the library inflates it: a zip archive's
// entries (3MF, a Collada .zae, a .pk3) by the sizes its central directory
// declares, which the library allocates and inflates up to; a compressed
// file (.zgl, a gzip-compressed .blend) by inflating it here and counting,
// since the library inflates such a file whole without a bound.
//
// The archive is read as the library's zip reader reads it: the end record
// nearest the end of the file, its zip64 record where it has one, the
// central directory's entries in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace facetor::mesh {

// The most a mesh file may hold once inflated, as a file it names may.
inline constexpr std::uint64_t kMostInflatedBytes = std::uint64_t{1} << 30;

// Why the file holds more than `most` bytes once inflated, or none.
// `extension` is the input name's, lower case.
std::optional<std::string> inflationFault(std::string_view file, std::string_view extension,
                                          std::uint64_t most = kMostInflatedBytes);

}  // namespace facetor::mesh
