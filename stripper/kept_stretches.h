// Which stretches of a drawing's text facestrip keeps.
//
// After each "3DFACE" the group codes of a face are searched in order,
// ending with the zero line of the next entity, and copying resumes at that
// entity's name. With group codes right-aligned in three columns this
// leaves out everything from "3DFACE" up to and including the next zero
// line, so consecutive 3DFACEs vanish together.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/system/chunk_threads.h"
#include "runtime/scan_text.h"

namespace facetor {

// The kept stretches in order, as views of `text`. Throws FatalError with
// "Incomplete 3DFACE Entity!" when a face's group codes run out.
std::vector<std::string_view> keptStretches(const ScanText& text, const Parallelism& parallelism);

// The same stretches handed to `take` a batch at a time, on this thread,
// while the text further on is still being searched on others: a run can
// write the first stretches before the last are known. Throws as
// keptStretches does, after the batches before the failing face.
void forEachKeptStretches(const ScanText& text, const Parallelism& parallelism,
                          const std::function<void(std::span<const std::string_view>)>& take);

// -g: the kept stretches of a drawing read pair by pair: every entity whose
// name is 3DFACE (any case, blanks around it allowed) is left out, from its
// group-0 pair up to the next group-0 pair; every other byte is kept as it
// stands, the text after the last pair that can be read too.
std::vector<std::string_view> keptStretchesByPairs(const ScanText& text);

}  // namespace facetor
