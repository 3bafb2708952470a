// The options of one conversion, read once by the driver and then only read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/text/number_parse.h"

namespace facetor {

struct Settings {
    // -s, 1.0: a Fixed16 value, held wider for the scale that -f works
    // out for a model smaller than a 32,768th of the size asked for.
    std::int64_t scaleFactor = 65536;
    Fixed16 preOffsetX = 0;       // -x -y -z: added before the scale
    Fixed16 preOffsetY = 0;
    Fixed16 preOffsetZ = 0;
    // -s, -x, -y and -z as the numbers they are written as, for a model
    // moved and scaled from its wide numbers (exact_model.h): where the
    // reading keeps the 16.16 rule, their 16.16 values.
    double scale = 1.0;
    std::array<double, 3> preOffset{};
    // Whether the 16.16 values of -s (or -f's scale), -x, -y and -z are the
    // numbers meant: a model of numbers that fit the 16.16 rule is then
    // rounded from those, as it always has been.
    bool fixedScaleHolds = true;
    bool fixedOffsetsHold = true;
    bool centre = false;           // -c: the middle of the model to the origin first
    std::int32_t postOffsetX = 0;  // -u -v -w: whole numbers added after it
    std::int32_t postOffsetY = 0;
    std::int32_t postOffsetZ = 0;
    bool keepPlaneConstants = false;  // -i
    bool sortBySurfaceNormal = true;  // -b clears it unless -i is given
    bool selectiveLayers = false;     // -l
    bool negateY = true;              // model +Y points down; -q clears it
    bool outputNormals = false;       // -n
    bool groupPairs = false;          // -g: read a drawing as group-code pairs
    std::string namedUpAxis;          // -a: the model's up axis (x, y, z, -x, ...); empty: the file's
    bool reduce = false;              // -r: reduce the model until it fits
    std::uint32_t reduceTo = 0;       // -r#: at most this many surfaces; 0: as many as fit
    std::int32_t fitSize = 0;         // -f#: the largest extent in output units; 0: -s decides
};

}  // namespace facetor
