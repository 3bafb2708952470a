// How one surface record is split into material head, point ring and
// material tail.
//
// A record is written as head, ring, normal fields and tail with nothing
// between them, and both head and tail are free text from the materials
// list, so a record can sometimes be split in more than one way. The
// reading rules, in order:
// - the head is one or more whole comma-separated fields; it decides the
//   kind: MAP anywhere in it (any case) makes the surface mapped, else SHADE
//   or GLOW makes it shaded;
// - a mapped surface has one point index; any other has a ring of indices
//   that ends with its first index again; a shaded surface has three or
//   more edges (the converter gives a shaded material on a line or a point
//   a plain one) and three normal fields after its ring;
// - the tail is the rest, and may start inside the last number's field;
// - the usual material forms are 1,map,3 and 0,shade,7,colour,1, with a
//   map or colour number after the word: a split whose head ends one field
//   after the word MAP (a mapped surface) or COLOUR (any other) is taken
//   when it fits, and a record that holds the field COLOUR has it and its
//   number in the head;
// - otherwise, among all splits that fit, the one whose ring (with its
//   normal fields) ends latest, and of those the one with the shortest head.
// Counts and indices are in count form, normal fields in normal form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "viewer/object_file.h"

namespace facetor::viewer {

// Why no split fits.
struct RecordFault {
    // Nonzero when a split would fit but for an index above the point
    // count: the first such index.
    std::uint32_t missingPoint = 0;
};

std::variant<Surface, RecordFault> readSurfaceRecord(std::string_view record, std::size_t pointCount);

}  // namespace facetor::viewer
