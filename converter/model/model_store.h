// The object being converted: a pool of points and a table of edges.
//
// A surface has no record of its own: it is a closed ring of edges that all
// carry the surface's number, layer, normal and plane constant. The readers
// fill the store, the clean-up and ordering passes rewrite it in place, and
// the writer reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/object_format.h"

namespace facetor {

// How much a store takes before it refuses more, counted as the object
// format counts (points including the origin's slot).
struct Capacity {
    std::uint32_t points, edges, surfaces;
    friend bool operator==(const Capacity&, const Capacity&) = default;
};
inline constexpr Capacity kObjectFormat{kMaxPoints, kMaxEdges, kMaxSurfaces};
// A model read to be reduced (-r): any model that fits in memory, up to
// this many (about 1 GiB at most while it is read and reduced).
inline constexpr Capacity kReducible{4u << 20, 8u << 20, 2u << 20};

struct Point {
    std::int32_t x = 0, y = 0, z = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A surface's normal (length about 1024) and plane constant; all zero where
// none was computed.
struct Plane {
    std::int32_t normalX = 0, normalY = 0, normalZ = 0;
    std::int32_t constant = 0;
    friend bool operator==(const Plane&, const Plane&) = default;
};

struct Edge {
    std::uint32_t surface = 0;  // surface number
    std::uint32_t from = 0;     // point index at which the edge starts
    std::uint32_t to = 0;       // point index at which it ends
    std::uint32_t next = 0;     // next edge of the same ring
    Plane plane;                // the same on every edge of a ring
    std::uint32_t layer = 0;    // index into the layer table
};

class ModelStore {
public:
    explicit ModelStore(Capacity capacity = kObjectFormat);

    const Capacity& capacity() const { return capacity_; }

    // points[0] is the origin; stored points are 1 to pointCount(), no gaps.
    std::vector<Point> points;
    // The edges of one surface are consecutive, in the order of its corners.
    std::vector<Edge> edges;
    std::uint32_t surfaceCount = 0;

    std::uint32_t pointCount() const { return static_cast<std::uint32_t>(points.size() - 1); }
    std::uint32_t edgeCount() const { return static_cast<std::uint32_t>(edges.size()); }

    // The index of the point (x, y, z), stored if new; 0 for the origin.
    // A new point beyond the capacity is fatal.
    std::uint32_t findOrAddPoint(std::int32_t x, std::int32_t y, std::int32_t z);

    // Records one surface, numbered surfaceCount, as the ring of edges
    // corners[0] -> corners[1] -> ... -> corners[0]. A surface that does not
    // fit the edge or surface tables is fatal, and nothing is stored.
    void addSurface(std::span<const std::uint32_t> corners, std::uint32_t layer, const Plane& plane);
    // Takes back the surface recorded last.
    void removeLastSurface();
    // Keeps the points whose entry in `keep` is set (entry 0, the origin,
    // is ignored), closing the gaps in their order, and renumbers the edges
    // to match.
    void keepPoints(const std::vector<bool>& keep);

    // The first edge of every surface 0 to surfaceCount - 1 in one pass,
    // for surfaces numbered without gaps (as after the clean-up): entry s is
    // what findSurfaceFrom(s) gives.
    std::vector<std::uint32_t> firstEdges() const;
    // Gives every edge of surface n the number newNumbers[n], for surfaces
    // numbered 0 to newNumbers.size() - 1.
    void renumberSurfaces(const std::vector<std::uint32_t>& newNumbers);

private:
    // An open-addressing index over the stored points (slot value 0 is
    // empty), beside the plain order that the point numbers must keep. It
    // holds at most half as many points as slots, and doubles beyond that.
    // It starts small: most runs are short, and a large index cleared at
    // the start is new memory that the system provides a page at a time.
    static constexpr std::uint32_t kFirstIndexSlots = 64;
    std::uint32_t& indexSlot(const Point& point);
    void rebuildIndex(std::size_t slots);
    Capacity capacity_;
    std::vector<std::uint32_t> pointIndex_;
};

}  // namespace facetor
