// Which way is up in a model, and what a file says of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace facetor {

// An axis of the file and its direction: 0 = X, 1 = Y, 2 = Z.
struct Axis {
    int index;
    bool negative;
    friend bool operator==(const Axis&, const Axis&) = default;
};

// "x", "y", "z", each with an optional sign.
std::optional<Axis> parseAxis(std::string_view text);

// "+Y", "-Z", ...
std::string axisText(Axis axis);

// The up axis of a file as its reader found it: named by the file, defined
// by its format, or only the one that the format's files have most often.
struct StatedUp {
    Axis axis;
    std::string description;  // for --info: "+Y, as the file names it", "+Y: glTF defines +Y", ...
    // For standard error where neither the file nor its format says (and
    // -a chooses none): which axis is taken; empty where one says.
    std::string unsaid;
};

}  // namespace facetor
