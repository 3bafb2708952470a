// The default reading of a drawing checked against the reading pair by
// pair (-g): where the two differ, the drawing fooled the default reading's
// searches (or holds what only -g reads), and the user is told so.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "converter/model/conversion.h"

namespace facetor {

// Drawings up to this size are checked: the reading pair by pair costs
// several times the default reading, and larger drawings keep the cheaper
// hint of looksLikeNewerDrawing.
inline constexpr std::size_t kMostCheckedDrawing = std::size_t{4} << 20;

// The reading pair by pair runs on a thread of its own beside the default
// reading and what follows it (on one thread where none can be started),
// so that on a machine of more than one core the check costs little time.
class MisreadingCheck {
public:
    // Starts reading `input` pair by pair, with the settings and materials
    // list of the default reading.
    MisreadingCheck(ScanText input, ScanText materials, const Settings& settings, Capacity capacity);
    ~MisreadingCheck();
    MisreadingCheck(const MisreadingCheck&) = delete;
    MisreadingCheck& operator=(const MisreadingCheck&) = delete;

    // Keeps what the default reading made, to compare with at the end (the
    // passes after the reading change the model; the check may round the
    // exact model again, and gives it back as it was).
    void noteDefaultReading(Conversion& read);
    // The same where the model on the grid is not the reading's whole (-r
    // reduced it): the check rounds the reading itself, if it needs it.
    void noteDefaultExactReading(Conversion& read);
    // The warning for standard error, once the reading pair by pair is done:
    // it gives another model than the default reading did, or a model where
    // the default reading failed (nothing noted). Where it finds no surface
    // either, what it says of the drawing (the solids it left out). Empty
    // when they agree, or when the reading pair by pair fails too.
    std::string warning();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace facetor
