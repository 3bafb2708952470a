// Words on standard error for a command line that is probably not what its
// user meant: the run itself reads it exactly as it always has.
#pragma once

#include <string>
#include <vector>

namespace facetor {

// One line for each: an option letter that facetor does not know; a value
// option with no value; a value that is not a plain number, or has more
// after the number; a file name beyond the second; a scale of 0. Each says
// what is read instead, and how to write what was probably meant.
std::vector<std::string> optionWarnings(const std::vector<std::string>& arguments);

}  // namespace facetor
