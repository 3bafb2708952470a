// Inputs read through a read-only mapping that survives the file shrinking
// under it.
//
// A mapped file that another process truncates makes every later read of
// the lost pages raise SIGBUS. While a mapping is registered here, such a
// fault puts zero pages in place of the rest of the mapping, marks the
// mapping as changed, and lets the read go on: the scan then meets NUL
// bytes, and the tool, asking `changed()` before it keeps its result,
// reports the input's read error instead of dying of the signal.
#pragma once

#include <cstddef>
#include <optional>

#include "runtime/system/file_system.h"

namespace facetor {

// Maps `size` bytes of the open regular file `fd` (kept open by the
// mapping, so that its length can be checked later), the SIGBUS handler
// installed first (once per process). None when the file cannot be mapped,
// or when every slot for guarded mappings is taken: the caller then reads
// the file instead.
std::optional<LoadedFile> mapGuarded(int fd, std::size_t size);

}  // namespace facetor
