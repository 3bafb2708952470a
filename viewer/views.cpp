#include "viewer/views.h"

namespace facetor::viewer {

namespace {

constexpr double kHalfRoot2 = 0.70710678118654752;  // 1/sqrt(2)
constexpr double kRoot6th = 0.40824829046386302;    // 1/sqrt(6)
constexpr double kRoot3rd = 0.57735026918962576;    // 1/sqrt(3)

}  // namespace

// Each view's right, down and forward form a right-handed frame in the
// object's axes, so no panel is mirrored.
const std::array<View, 4> kViews = {{
    {"top", "Top", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {"isometric", "Isometric", {kHalfRoot2, 0, kHalfRoot2}, {kRoot6th, 2 * kRoot6th, -kRoot6th},
     {-kRoot3rd, kRoot3rd, kRoot3rd}},
    {"front", "Front", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"side", "Side", {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
}};

}  // namespace facetor::viewer
