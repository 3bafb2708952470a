// The default reading of a drawing checked against the reading pair by
// pair (-g): where the two differ, the drawing fooled the default reading's
// searches (or holds what only -g reads), and the user is told so.
#pragma once

#include <cstddef>
#include <string>

#include "converter/model/conversion.h"

namespace facetor {

// Drawings up to this size are checked: the reading pair by pair costs
// several times the default reading, and larger drawings keep the cheaper
// hint of looksLikeNewerDrawing.
inline constexpr std::size_t kMostCheckedDrawing = std::size_t{4} << 20;

// The warning for standard error when reading `conversion`'s input pair by
// pair (with the same settings and materials list) gives another model than the
// default reading gave, or a model where the default reading failed; empty
// when they agree, or when the reading pair by pair fails too.
std::string misreadingWarning(const Conversion& conversion, ScanText materialsText, bool defaultReadingFailed);

}  // namespace facetor
