// The reason a file operation failed, as the system words it.
#include <cstring>
#include <string>

#include "runtime/system/file_system.h"

namespace facetor {

std::string reasonOf(int error) { return error == 0 ? "failed" : std::strerror(error); }

}  // namespace facetor
