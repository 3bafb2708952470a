// The exact model moved, scaled and rounded onto the whole-number grid,
// once, and made into the object format's surfaces.
//
// The points are pooled in the order the reader met them, so that the point
// numbers come out as they always have; each surface follows the rule of
// its reader (exact_model.h), which looks at which corners the grid has made
// one. Each layer is named as its reader met it, among the pooling, so that
// a capacity error comes after the names met before it. A mesh file's
// surfaces are made and checked against the capacities all together before
// any is stored, with what was passed on standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "converter/model/exact_model.h"
#include "converter/model/model_store.h"
#include "converter/model/settings.h"

namespace facetor {

// The range of the coordinates read, in the file's units before any move
// or scale (for -f, -c and --info): as the file means them, and as 16.16
// counts.
struct Extent {
    std::array<double, 3> low{}, high{};
    std::array<std::int64_t, 3> fixedLow{}, fixedHigh{};
    bool any = false;

    // The largest of the three extents.
    double largest() const;
    std::int64_t largestFixed() const;
};
Extent extentOf(const ExactModel& exact);

struct GridReport {
    std::uint32_t wrappedCoordinates = 0;  // coordinates that did not fit 16 bits
};

// The rounding in steps, while a drawing or a PLG file is still being
// read: advance() rounds what has been read so far, so that a model that
// does not fit ends as soon as the store is full, as it always has;
// finish() rounds the rest. After advance() has failed, neither does more.
class GridRounding {
public:
    GridRounding(const ExactModel& exact, const Settings& settings, ModelStore& model,
                 std::function<void(std::string_view)> onLayer, std::string& warnings);
    ~GridRounding();
    GridRounding(const GridRounding&) = delete;
    GridRounding& operator=(const GridRounding&) = delete;

    void advance();
    GridReport finish();
    bool failed() const { return failed_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    bool failed_ = false;
};

// `model` must be empty. `onLayer` is given each layer name in turn;
// `warnings` gets what is said on standard error. Capacity errors are fatal
// as the model store raises them.
GridReport roundModel(const ExactModel& exact, const Settings& settings, ModelStore& model,
                      const std::function<void(std::string_view)>& onLayer, std::string& warnings);

}  // namespace facetor
