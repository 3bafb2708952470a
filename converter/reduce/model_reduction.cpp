// The simplifier is meshoptimizer's; everything it is handed and gives back
// is plain index lists over the model's own points, which it only ever
// picks among, so the result stays on the integer grid.
#include "converter/reduce/model_reduction.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "converter/model/ring_shape.h"
#include "converter/model/surface_plane.h"

namespace facetor::reduce {

namespace {

// Triangles of one layer, three point numbers each.
struct LayerTriangles {
    std::uint32_t layer;
    std::vector<std::uint32_t> indices;
};

struct Ring {
    std::uint32_t layer;
    std::vector<std::uint32_t> corners;
};

struct Split {
    std::vector<LayerTriangles> layers;  // in the order the layers are first met
    std::vector<Ring> kept;              // points and lines, as they are
};

// Every surface of three or more corners as a fan of triangles.
Split splitModel(const ModelStore& model) {
    Split split;
    std::unordered_map<std::uint32_t, std::size_t> layerSlot;
    const std::vector<std::uint32_t> firstEdges = model.firstEdges();
    for (const std::uint32_t first : firstEdges) {
        if (first >= model.edges.size()) continue;
        std::vector<std::uint32_t> ring;
        std::uint32_t edge = first;
        do {
            ring.push_back(model.edges[edge].from);
            edge = model.edges[edge].next;
        } while (edge != first && ring.size() <= model.edges.size());
        const std::uint32_t layer = model.edges[first].layer;
        if (ring.size() < 3) {
            split.kept.push_back({layer, std::move(ring)});
            continue;
        }
        auto [slot, added] = layerSlot.try_emplace(layer, split.layers.size());
        if (added) split.layers.push_back({layer, {}});
        std::vector<std::uint32_t>& indices = split.layers[slot->second].indices;
        for (std::size_t k = 1; k + 1 < ring.size(); ++k) indices.insert(indices.end(), {ring[0], ring[k], ring[k + 1]});
    }
    return split;
}

bool hasArea(const std::vector<Point>& points, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return !isZero(cross(difference(points[b], points[a]), difference(points[c], points[a])));
}

// Each layer simplified to `factor` of its triangles (at least one), its
// borders locked; `sloppy` lets the simplifier give up the shape's
// topology where the careful one stops short. Gives the largest error.
float simplifyLayers(const std::vector<Point>& points, const std::vector<float>& positions,
                     std::vector<LayerTriangles>& layers, double factor, bool sloppy) {
    float largest = 0;
    for (LayerTriangles& layer : layers) {
        const std::size_t triangles = layer.indices.size() / 3;
        const std::size_t target = 3 * std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(triangles) * factor));
        if (target >= layer.indices.size()) continue;
        std::vector<std::uint32_t> simplified(layer.indices.size());
        float error = 0;
        const std::size_t count =
            sloppy ? meshopt_simplifySloppy(simplified.data(), layer.indices.data(), layer.indices.size(), positions.data(),
                                            points.size(), 3 * sizeof(float), target, 1.0f, &error)
                   : meshopt_simplify(simplified.data(), layer.indices.data(), layer.indices.size(), positions.data(),
                                      points.size(), 3 * sizeof(float), target, 1.0f, meshopt_SimplifyLockBorder, &error);
        simplified.resize(count);
        layer.indices.clear();
        for (std::size_t k = 0; k + 2 < simplified.size(); k += 3) {
            if (hasArea(points, simplified[k], simplified[k + 1], simplified[k + 2])) {
                layer.indices.insert(layer.indices.end(), simplified.begin() + static_cast<std::ptrdiff_t>(k),
                                     simplified.begin() + static_cast<std::ptrdiff_t>(k + 3));
            }
        }
        largest = std::max(largest, error);
    }
    return largest;
}

// Triangles joined in pairs where the two make a planar, strictly convex
// quadrilateral: (a, b, c) and its neighbour (b, a, q) across a -> b give
// the ring a, q, b, c.
std::vector<Ring> joinPairs(const std::vector<Point>& points, const std::vector<LayerTriangles>& layers) {
    std::vector<Ring> rings;
    for (const LayerTriangles& layer : layers) {
        const std::vector<std::uint32_t>& indices = layer.indices;
        const std::size_t count = indices.size() / 3;
        // Corner e (0 to 2) of triangle k.
        const auto t = [&indices](std::size_t k, std::size_t e) { return indices[3 * k + e % 3]; };
        std::unordered_map<std::uint64_t, std::uint32_t> byEdge;
        const auto key = [](std::uint32_t from, std::uint32_t to) { return std::uint64_t{from} << 32 | to; };
        for (std::uint32_t k = 0; k < count; ++k) {
            for (std::size_t e = 0; e < 3; ++e) byEdge.emplace(key(t(k, e), t(k, e + 1)), k);
        }
        std::vector<bool> used(count, false);
        for (std::uint32_t k = 0; k < count; ++k) {
            if (used[k]) continue;
            used[k] = true;
            Ring ring{layer.layer, {t(k, 0), t(k, 1), t(k, 2)}};
            for (std::size_t e = 0; e < 3; ++e) {
                const std::uint32_t a = t(k, e), b = t(k, e + 1), c = t(k, e + 2);
                const auto neighbour = byEdge.find(key(b, a));
                if (neighbour == byEdge.end() || used[neighbour->second]) continue;
                const std::uint32_t u = neighbour->second;
                std::uint32_t q = t(u, 0);
                for (std::size_t i = 0; i < 3; ++i) {
                    if (t(u, i) != a && t(u, i) != b) q = t(u, i);
                }
                const std::vector<std::uint32_t> quad = {a, q, b, c};
                const GridVector normal = ringNormal(points, quad);
                bool strictlyConvex = !isZero(normal) && isPlanar(points, quad, normal);
                for (std::size_t i = 0; strictlyConvex && i < 4; ++i) strictlyConvex = turnAt(points, quad, i, normal) > 0;
                if (!strictlyConvex) continue;
                used[u] = true;
                ring.corners = quad;
                break;
            }
            rings.push_back(std::move(ring));
        }
    }
    return rings;
}

// Whether every layer that had triangles still has some: a layer that
// simplifies away (all its triangles flat on the grid, say) leaves a
// result that is no longer the model.
bool keepsEveryLayer(const std::vector<LayerTriangles>& layers) {
    return std::all_of(layers.begin(), layers.end(), [](const LayerTriangles& layer) { return !layer.indices.empty(); });
}

std::size_t triangleCount(const std::vector<LayerTriangles>& layers) {
    std::size_t triangles = 0;
    for (const LayerTriangles& layer : layers) triangles += layer.indices.size() / 3;
    return triangles;
}

ModelCounts countRings(const std::vector<Ring>& rings, const std::vector<Ring>& kept, std::size_t pointSlots) {
    std::vector<bool> used(pointSlots, false);
    ModelCounts counts;
    for (const auto* list : {&kept, &rings}) {
        for (const Ring& ring : *list) {
            ++counts.surfaces;
            counts.edges += ring.corners.size();
            for (const std::uint32_t p : ring.corners) {
                if (p != 0 && !used[p]) {
                    used[p] = true;
                    ++counts.points;
                }
            }
        }
    }
    return counts;
}

// The reduced model: its points in the order the surfaces first use them.
ModelStore buildModel(const std::vector<Point>& points, const std::vector<Ring>& kept, const std::vector<Ring>& rings) {
    ModelStore reduced;
    std::vector<std::uint32_t> corners;
    for (const auto* list : {&kept, &rings}) {
        for (const Ring& ring : *list) {
            corners.clear();
            for (const std::uint32_t p : ring.corners) corners.push_back(reduced.findOrAddPoint(points[p].x, points[p].y, points[p].z));
            const Plane plane = ring.corners.size() >= 3
                                    ? computeSurfacePlane(points[ring.corners[0]], points[ring.corners[1]], points[ring.corners[2]])
                                    : Plane{};
            reduced.addSurface(corners, ring.layer, plane);
        }
    }
    return reduced;
}

// Above this many triangles the model is first brought down to it, so that
// the search for the right amount works on a small model.
constexpr std::size_t kSearchTriangles = std::size_t{8} * 1333;
constexpr int kSearchSteps = 12;

}  // namespace

ReduceResult MeshoptReducer::reduce(ModelStore& model, std::uint32_t maxSurfaces) const {
    ReduceResult result;
    result.before = countsOf(model);
    result.after = result.before;
    if (fitsObjectFormat(result.before, maxSurfaces)) {
        result.fits = true;
        return result;
    }
    const std::vector<Point>& points = model.points;
    std::vector<float> positions;
    positions.reserve(3 * points.size());
    for (const Point& p : points) positions.insert(positions.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});

    Split split = splitModel(model);
    const std::size_t triangles = triangleCount(split.layers);
    float firstError = 0;
    if (triangles > kSearchTriangles) {
        firstError = simplifyLayers(points, positions, split.layers, static_cast<double>(kSearchTriangles) / static_cast<double>(triangles), false);
        // Where the careful simplifier cannot get near (a model of separate
        // pieces, whose borders it keeps), the sloppy one brings it down, so
        // that the search never works on the whole model.
        if (const std::size_t left = triangleCount(split.layers); left > 2 * kSearchTriangles) {
            firstError += simplifyLayers(points, positions, split.layers,
                                         static_cast<double>(kSearchTriangles) / static_cast<double>(left), true);
        }
    }

    // The search works on the vertices that are left: the simplifier's
    // tables are as large as the vertices it is handed, at every step.
    // They keep their order (and the origin its slot 0).
    std::vector<Point> leftPoints;
    std::vector<float> leftPositions;
    if (triangles > kSearchTriangles) {
        std::vector<std::uint32_t> renumbered(points.size(), 0);
        std::vector<bool> used(points.size(), false);
        for (const LayerTriangles& layer : split.layers) {
            for (const std::uint32_t k : layer.indices) used[k] = true;
        }
        for (const Ring& ring : split.kept) {
            for (const std::uint32_t k : ring.corners) used[k] = true;
        }
        leftPoints.push_back(points[0]);
        for (std::size_t k = 1; k < points.size(); ++k) {
            if (!used[k]) continue;
            renumbered[k] = static_cast<std::uint32_t>(leftPoints.size());
            leftPoints.push_back(points[k]);
        }
        for (LayerTriangles& layer : split.layers) {
            for (std::uint32_t& k : layer.indices) k = renumbered[k];
        }
        for (Ring& ring : split.kept) {
            for (std::uint32_t& k : ring.corners) k = renumbered[k];
        }
        for (const Point& p : leftPoints) {
            leftPositions.insert(leftPositions.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        }
    }
    const std::vector<Point>& searchPoints = leftPoints.empty() ? points : leftPoints;
    const std::vector<float>& searchPositions = leftPoints.empty() ? positions : leftPositions;

    // The largest amount that fits, halving the interval each step; the
    // careful simplifier first, the sloppy one where it cannot get there.
    std::vector<Ring> best;
    float bestError = 0;
    for (const bool sloppy : {false, true}) {
        double fitting = 0, failing = 1.0 + 1e-9;
        for (int step = 0; step <= kSearchSteps; ++step) {
            const double factor = step == 0 ? 1.0 : (fitting + failing) / 2;
            std::vector<LayerTriangles> layers = split.layers;
            const float error = step == 0 ? 0 : simplifyLayers(searchPoints, searchPositions, layers, factor, sloppy);
            std::vector<Ring> rings = joinPairs(searchPoints, layers);
            if (keepsEveryLayer(layers) &&
                fitsObjectFormat(countRings(rings, split.kept, searchPoints.size()), maxSurfaces)) {
                fitting = factor;
                best = std::move(rings);
                bestError = error;
                result.fits = true;
                if (step == 0) break;
            } else {
                failing = factor;
            }
        }
        if (result.fits) break;
    }
    if (!result.fits) return result;
    model = buildModel(searchPoints, split.kept, best);
    result.after = countsOf(model);
    result.deviation = static_cast<double>(firstError) + static_cast<double>(bestError);
    return result;
}

}  // namespace facetor::reduce
