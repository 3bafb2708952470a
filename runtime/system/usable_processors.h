// How many processors this process may keep busy: the ones its affinity
// mask allows, no more than its control group's CPU quota gives (a
// container's, a service's), where the system says either.
#pragma once

namespace facetor {

// At least 1.
unsigned usableProcessors();

}  // namespace facetor
