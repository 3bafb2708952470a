// Runs one of the built programs as a separate process, as a user would.
#pragma once

#include <string>
#include <vector>

namespace facetor::testing {

struct ProgramResult {
    int status = -1;  // exit status, or -1 if the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` in `directory`, with no standard input.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory);

std::string readFile(const std::string& path);
// Equal, but that a '#' in `expected` stands for any digit (random digits).
bool matchesWithDigitWildcards(const std::string& expected, const std::string& actual);
void writeFile(const std::string& path, std::string_view bytes);

// A fresh, empty directory that is removed with the object.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace facetor::testing
