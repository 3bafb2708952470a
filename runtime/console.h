// What a run prints. Standard output holds the console texts exactly as the
// tools have always printed them (CR LF line ends included); warnings that
// were added later go to standard error so that scripts reading standard
// output see no change.
#pragma once

#include <string>
#include <string_view>

namespace facetor {

struct Console {
    std::string out;
    std::string err;

    void print(std::string_view text) { out.append(text); }
    void warn(std::string_view text) { err.append(text); }
};

}  // namespace facetor
