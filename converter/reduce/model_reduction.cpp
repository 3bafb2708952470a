// The simplifier is meshoptimizer's. It is handed the model's vertices where
// they stand before the grid and gives back index lists over them, which it
// only ever picks among; each candidate is then rounded (every vertex to its
// grid point), cleared of what the grid flattens and counted on the grid.
#include "converter/reduce/model_reduction.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "converter/model/ring_shape.h"
#include "converter/model/surface_plane.h"

namespace facetor::reduce {

namespace {

using LayerTriangles = ReducibleModel::Triangles;
using Ring = ReducibleModel::Ring;

bool hasArea(const std::vector<Point>& points, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return !isZero(cross(difference(points[b], points[a]), difference(points[c], points[a])));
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

// The grid points of the vertices, each place once and the origin at 0 (a
// point the object format does not list): gridOf gives a vertex's number.
struct GridPlaces {
    std::vector<Point> points{Point{}};
    std::vector<std::uint32_t> gridOf;

    explicit GridPlaces(const std::vector<Point>& grid) {
        ModelStore pooled(Capacity{UINT32_MAX, 0, 0});
        gridOf.reserve(grid.size());
        for (const Point& p : grid) gridOf.push_back(pooled.findOrAddPoint(p.x, p.y, p.z));
        points = pooled.points;
    }
};

// The model as the simplifier takes it: all its triangles in one list, over
// one vertex for each place on the grid and layer that uses it, where the
// first point read there stands before the rounding. Points that the grid
// joins are joined here already (a fan of slivers round a pole, which the
// grid makes lines, would otherwise keep its corners from the simplifier
// and leave a hole); the simplifier weighs the places the file gave them.
// Where two layers meet, their vertices stand at one place: a seam, which
// the simplifier keeps closed while it simplifies along it, as it does a
// texture's seams; where more meet, it keeps the vertex. A triangle's
// vertices are of its layer; one that the grid makes a line or a point is
// left out.
struct SeamedMesh {
    std::vector<float> positions;        // three a copy
    std::vector<std::uint32_t> gridOf;   // the grid point of a copy
    std::vector<std::uint32_t> layerOf;  // a copy's layer, by its place in the list of layers
    std::vector<unsigned char> locked;   // a copy of a vertex that a kept point or line uses
    std::vector<std::uint32_t> indices;

    SeamedMesh(const ReducibleModel& model, const std::vector<std::uint32_t>& vertexGrid, std::size_t placeCount) {
        std::vector<unsigned char> keptVertex(model.grid.size(), 0);
        for (const Ring& ring : model.kept) {
            for (const std::uint32_t k : ring.corners) keptVertex[k] = 1;
        }
        std::vector<std::uint32_t> copyOf(placeCount, UINT32_MAX);
        for (std::uint32_t n = 0; n < model.layers.size(); ++n) {
            const std::vector<std::uint32_t>& layer = model.layers[n].indices;
            for (std::size_t t = 0; t + 2 < layer.size(); t += 3) {
                std::uint32_t c[3];
                for (std::size_t q = 0; q < 3; ++q) {
                    const std::uint32_t k = layer[t + q];
                    const std::uint32_t key = vertexGrid[k];
                    if (copyOf[key] == UINT32_MAX) {
                        copyOf[key] = static_cast<std::uint32_t>(gridOf.size());
                        gridOf.push_back(vertexGrid[k]);
                        layerOf.push_back(n);
                        locked.push_back(keptVertex[k]);
                        positions.insert(positions.end(), model.positions.begin() + 3 * static_cast<std::ptrdiff_t>(k),
                                         model.positions.begin() + 3 * static_cast<std::ptrdiff_t>(k) + 3);
                    }
                    c[q] = copyOf[key];
                }
                if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
                indices.insert(indices.end(), {c[0], c[1], c[2]});
            }
            for (const std::uint32_t k : layer) copyOf[vertexGrid[k]] = UINT32_MAX;
        }
    }

    // Only the copies that `indices` uses, renumbered in their order, so
    // that the simplifier's tables are as large as what is left.
    void compact() {
        std::vector<std::uint32_t> renumbered(gridOf.size(), UINT32_MAX);
        std::vector<float> leftPositions;
        std::vector<std::uint32_t> leftGrid, leftLayer;
        std::vector<unsigned char> leftLocked;
        for (std::uint32_t& k : indices) {
            if (renumbered[k] == UINT32_MAX) {
                renumbered[k] = static_cast<std::uint32_t>(leftGrid.size());
                leftGrid.push_back(gridOf[k]);
                leftLayer.push_back(layerOf[k]);
                leftLocked.push_back(locked[k]);
                leftPositions.insert(leftPositions.end(), positions.begin() + 3 * static_cast<std::ptrdiff_t>(k),
                                     positions.begin() + 3 * static_cast<std::ptrdiff_t>(k) + 3);
            }
            k = renumbered[k];
        }
        positions = std::move(leftPositions);
        gridOf = std::move(leftGrid);
        layerOf = std::move(leftLayer);
        locked = std::move(leftLocked);
    }

    // `from` simplified to `factor` of its triangles; `sloppy` lets the
    // simplifier give up the shape's topology where the careful one stops
    // short. Gives the error, a fraction of the model's size.
    float simplify(std::vector<std::uint32_t>& from, double factor, bool sloppy) const {
        const std::size_t triangles = from.size() / 3;
        const std::size_t target = 3 * std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(triangles) * factor));
        if (target >= from.size()) return 0;
        std::vector<std::uint32_t> simplified(from.size());
        float error = 0;
        const std::size_t vertices = gridOf.size();
        const std::size_t count =
            sloppy ? meshopt_simplifySloppy(simplified.data(), from.data(), from.size(), positions.data(), vertices,
                                            3 * sizeof(float), target, 1.0f, &error)
                   : meshopt_simplifyWithAttributes(simplified.data(), from.data(), from.size(), positions.data(), vertices,
                                                    3 * sizeof(float), nullptr, 0, nullptr, 0, locked.data(), target, 1.0f,
                                                    meshopt_SimplifyPrune, &error);
        simplified.resize(count);
        from = std::move(simplified);
        return error;
    }

    // The triangles on the grid, a list to each layer: each copy its grid
    // point's number, a triangle that the grid makes a line or a point
    // left out.
    std::vector<LayerTriangles> onGrid(const std::vector<std::uint32_t>& triangles, const ReducibleModel& model,
                                       const std::vector<Point>& points) const {
        std::vector<LayerTriangles> layers;
        layers.reserve(model.layers.size());
        for (const LayerTriangles& layer : model.layers) layers.push_back({layer.layer, {}});
        for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) {
            const std::uint32_t a = gridOf[triangles[k]], b = gridOf[triangles[k + 1]], c = gridOf[triangles[k + 2]];
            if (hasArea(points, a, b, c)) layers[layerOf[triangles[k]]].indices.insert(layers[layerOf[triangles[k]]].indices.end(), {a, b, c});
        }
        return layers;
    }
};

}  // namespace

ReduceResult MeshoptReducer::reduce(ReducibleModel&& model, std::uint32_t maxSurfaces, ModelStore& reduced) const {
    ReduceResult result;
    result.before = model.counts;
    const GridPlaces places(model.grid);
    const std::vector<Point>& points = places.points;
    std::vector<Ring> kept = model.kept;
    for (Ring& ring : kept) {
        for (std::uint32_t& k : ring.corners) k = places.gridOf[k];
    }

    SeamedMesh mesh(model, places.gridOf, places.points.size());
    // The seamed mesh holds the triangles now.
    for (LayerTriangles& layer : model.layers) layer.indices = {};
    model.positions = {};
    const std::size_t triangles = mesh.indices.size() / 3;
    float firstError = 0;
    if (triangles > kSearchTriangles) {
        firstError = mesh.simplify(mesh.indices, static_cast<double>(kSearchTriangles) / static_cast<double>(triangles), false);
        // Where the careful simplifier cannot get near (a model of separate
        // pieces, whose borders it keeps), the sloppy one brings it down, so
        // that the search never works on the whole model.
        if (const std::size_t left = mesh.indices.size() / 3; left > 2 * kSearchTriangles) {
            firstError += mesh.simplify(mesh.indices, static_cast<double>(kSearchTriangles) / static_cast<double>(left), true);
        }
        mesh.compact();
    }

    // The largest amount that fits, halving the interval each step; the
    // careful simplifier first, the sloppy one where it cannot get there.
    std::vector<Ring> best;
    float bestError = 0;
    for (const bool sloppy : {false, true}) {
        double fitting = 0, failing = 1.0 + 1e-9;
        for (int step = 0; step <= kSearchSteps; ++step) {
            const double factor = step == 0 ? 1.0 : (fitting + failing) / 2;
            std::vector<std::uint32_t> candidate = mesh.indices;
            const float error = step == 0 ? 0 : mesh.simplify(candidate, factor, sloppy);
            const std::vector<LayerTriangles> rounded = mesh.onGrid(candidate, model, points);
            std::vector<Ring> rings = joinPairs(points, rounded);
            if (keepsEveryLayer(rounded) && fitsObjectFormat(countRings(rings, kept, points.size()), maxSurfaces)) {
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
    reduced = buildModel(points, kept, best);
    result.after = countsOf(reduced);
    result.deviation = static_cast<double>(firstError) + static_cast<double>(bestError);
    // The coordinates that did not fit, of the places kept.
    std::vector<bool> keptPlace(points.size(), false);
    for (const auto* list : {&kept, &best}) {
        for (const Ring& ring : *list) {
            for (const std::uint32_t k : ring.corners) keptPlace[k] = true;
        }
    }
    std::vector<bool> counted(points.size(), false);
    for (std::size_t v = 0; v < model.grid.size(); ++v) {
        const std::uint32_t k = places.gridOf[v];
        if (!keptPlace[k] || counted[k]) continue;
        counted[k] = true;
        result.wrappedCoordinates += model.wrapped[v];
    }
    return result;
}

std::string MeshoptReducer::library() const {
    return "meshoptimizer " + std::to_string(MESHOPTIMIZER_VERSION / 1000) + "." + std::to_string(MESHOPTIMIZER_VERSION % 1000 / 10);
}

}  // namespace facetor::reduce
