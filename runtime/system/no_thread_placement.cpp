// Systems whose threads are left where they start.
#include "runtime/system/thread_placement.h"

namespace facetor {

void placeApart(std::thread&) {}

}  // namespace facetor
