// The object format's tables: what one object may hold, for every tool
// that writes, reads or exports one. Point index 0 is the origin and is
// never stored, so at most kMaxPoints - 1 points fit.
#pragma once

#include <cstdint>

namespace facetor {

inline constexpr std::uint32_t kMaxPoints = 3000;
inline constexpr std::uint32_t kMaxEdges = 4000;
inline constexpr std::uint32_t kMaxSurfaces = 3000;

}  // namespace facetor
