// Standard output pointed at standard error for a while: the libraries
// that read mesh files and reduce models may print, and standard output
// carries only the console text and, where the output is named
// /dev/stdout, the object file, both written outside such a while.
#pragma once

namespace facetor {

class OutputToErrors {
public:
    OutputToErrors();
    ~OutputToErrors();
    OutputToErrors(const OutputToErrors&) = delete;
    OutputToErrors& operator=(const OutputToErrors&) = delete;

private:
    int saved_;  // standard output as it was, or -1 where it is not moved
};

}  // namespace facetor
