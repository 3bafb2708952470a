// How far a reduced model lies from the model it was reduced from, both
// ways: points sampled on each surface in proportion to its area, each
// measured to the nearest triangle of the other model exactly (closest
// point on a triangle), through a uniform grid of the triangles.
//
//   deviation REFERENCE TEST [--scale S] [--negate-y] [--negate-z] [--samples N]
//
// REFERENCE and TEST are mesh files (read by assimp) or object include
// files (.inc, read as faceview reads them). An object file's points are
// divided by S and, with --negate-y or --negate-z, have that coordinate
// negated, to put them back into the reference's units and axes (a Y-up
// mesh file converted with -q: --negate-z). Prints the symmetric Hausdorff
// distance and the RMS distance as percentages of the reference's bounding
// box diagonal, and each model's triangle count.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "viewer/object_file.h"

namespace {

using Vec = std::array<double, 3>;
using Triangle = std::array<Vec, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec mul(const Vec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Half the length of the cross product of two edges: edges (2,0,0) and (0,3,0) give (0,0,6), so 3.
// A triangle whose corners lie on one line has area 0 and so gets no sample points in distances().
double area(const Triangle& t) {
    const Vec n = cross(sub(t[1], t[0]), sub(t[2], t[0]));
    return 0.5 * std::sqrt(dot(n, n));
}

// The closest point of triangle abc to p (Ericson, Real-Time Collision
// Detection, 5.1.5).
Vec closestPoint(const Vec& p, const Triangle& t) {
    const Vec &a = t[0], &b = t[1], &c = t[2];
    const Vec ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    // p lies behind a along both edges, so the corner itself is closest. The corner tests for b
    // and c below work the same way, from their own ends.
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec bp = sub(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, and later vb and va, are the unscaled weights of c, b and a at p's projection on the
    // plane. A weight of 0 or less puts p beyond the opposite edge. With a (0,0,0), b (4,0,0), c
    // (0,4,0) and p (1,-2,0), d1 is 4, d3 is -12 and vc is -128, so the answer lies 4/16 of the
    // way along ab, at (1,0,0).
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return add(a, mul(ab, d1 / (d1 - d3)));
    const Vec cp = sub(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return add(a, mul(ac, d2 / (d2 - d6)));
    const double va = d3 * d6 - d5 * d4;
    // Along bc, d4 - d3 measures how far p has come from b and d5 - d6 how far it still is from c,
    // so their share gives the fraction of the way from b to c.
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return add(b, mul(sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    // The projection falls inside the triangle. The weights are scaled to add up to 1, and a's
    // share needs no term of its own because the sum starts from a.
    const double denominator = 1 / (va + vb + vc);
    return add(a, add(mul(ab, vb * denominator), mul(ac, vc * denominator)));
}

std::vector<Triangle> readMesh(const std::string& name, double scale, bool negateY, bool negateZ) {
    std::vector<Triangle> triangles;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".inc") {
        std::ifstream in(name, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const facetor::viewer::ObjectFile object = facetor::viewer::readObjectFile(text);
        const auto place = [&](std::uint16_t k) {
            const facetor::viewer::Point& p = object.points.at(k);
            return Vec{p.x / scale, (negateY ? -p.y : p.y) / scale, (negateZ ? -p.z : p.z) / scale};
        };
        for (const facetor::viewer::Surface& surface : object.surfaces) {
            // The ring repeats its first corner at the end, so it has one corner fewer than
            // entries. The test for an empty ring keeps the unsigned subtraction from wrapping
            // round.
            const std::size_t corners = surface.ring.empty() ? 0 : surface.ring.size() - 1;  // closed ring
            // A fan from the first corner: the ring 0 1 2 3 0 has 4 corners and gives the
            // triangles 0 1 2 and 0 2 3. Fewer than three corners give none.
            for (std::size_t k = 1; k + 1 < corners; ++k) {
                triangles.push_back({place(surface.ring[0]), place(surface.ring[k]), place(surface.ring[k + 1])});
            }
        }
        return triangles;
    }
    Assimp::Importer importer;
    // Pre-transforming applies the node transforms to the vertices, so the loops below can walk
    // the flat list of meshes and ignore the node tree. The importer owns the scene, which is why
    // the corners are copied out before it goes out of scope.
    const aiScene* scene = importer.ReadFile(name, aiProcess_Triangulate | aiProcess_PreTransformVertices);
    if (scene == nullptr) {
        std::fprintf(stderr, "deviation: cannot read %s: %s\n", name.c_str(), importer.GetErrorString());
        std::exit(1);
    }
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // Triangulating splits polygons but leaves points and lines as they are; these have no
            // area and are passed over.
            if (face.mNumIndices != 3) continue;
            Triangle t;
            for (unsigned k = 0; k < 3; ++k) {
                const aiVector3D& v = mesh.mVertices[face.mIndices[k]];
                t[k] = {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
            }
            triangles.push_back(t);
        }
    }
    return triangles;
}

// Triangles bucketed in cells of a uniform grid over their bounds.
class TriangleGrid {
public:
    explicit TriangleGrid(const std::vector<Triangle>& triangles) : triangles_(triangles) {
        low_ = {1e300, 1e300, 1e300};
        Vec high = {-1e300, -1e300, -1e300};
        for (const Triangle& t : triangles) {
            for (const Vec& v : t) {
                for (std::size_t k = 0; k < 3; ++k) low_[k] = std::min(low_[k], v[k]), high[k] = std::max(high[k], v[k]);
            }
        }
        const Vec size = sub(high, low_);
        // The lower limit on each side keeps a flat model from having volume 0, which would make
        // the cell size below 0 as well.
        const double volume = std::max(size[0], 1e-9) * std::max(size[1], 1e-9) * std::max(size[2], 1e-9);
        // Aims at about two triangles for each cell of the box: 16 triangles in a 2 by 2 by 2 box
        // give a volume of 8 over 8, so cells of side 1.
        cell_ = std::cbrt(volume / std::max<double>(1, static_cast<double>(triangles.size()) / 2));
        // Holds the longest side to about 256 cells, and so bounds the memory. This matters most
        // for flat models, whose tiny volume asks for very small cells: a 100 by 100 by 0 model
        // gets cells of at least 100/256.
        cell_ = std::max(cell_, std::max({size[0], size[1], size[2]}) / 256);
        for (std::size_t k = 0; k < 3; ++k) count_[k] = std::max(1, static_cast<int>(size[k] / cell_) + 1);
        cells_.resize(static_cast<std::size_t>(count_[0]) * static_cast<std::size_t>(count_[1]) * static_cast<std::size_t>(count_[2]));
        for (std::size_t n = 0; n < triangles.size(); ++n) {
            std::array<int, 3> from{}, to{};
            for (std::size_t k = 0; k < 3; ++k) {
                const double a = std::min({triangles[n][0][k], triangles[n][1][k], triangles[n][2][k]});
                const double b = std::max({triangles[n][0][k], triangles[n][1][k], triangles[n][2][k]});
                from[k] = index(a, k);
                to[k] = index(b, k);
            }
            // A triangle is entered in every cell that its bounding box touches, even those the
            // triangle itself misses. That costs some repeated tests in distance() but means no
            // cell lacks a triangle that passes through it.
            for (int x = from[0]; x <= to[0]; ++x)
                for (int y = from[1]; y <= to[1]; ++y)
                    for (int z = from[2]; z <= to[2]; ++z) cells_[cellOf(x, y, z)].push_back(static_cast<std::uint32_t>(n));
        }
    }

    // The distance from p to the nearest triangle: the cells in shells
    // around p's cell, until no nearer triangle can lie in the next shell.
    double distance(const Vec& p) const {
        // A point outside the grid starts from the nearest border cell, because index() clamps.
        std::array<int, 3> centre{};
        for (std::size_t k = 0; k < 3; ++k) centre[k] = index(p[k], k);
        double best = std::numeric_limits<double>::infinity();
        const int most = std::max({count_[0], count_[1], count_[2]});
        // No cell is more than most - 1 steps from another, so even a search that never breaks off
        // has covered the whole grid by the last shell.
        for (int shell = 0; shell <= most; ++shell) {
            // p may lie at the very edge of its own cell, so a shell is only sure to be shell - 1
            // whole cells away. With cells of side 1 and a best of 1.5, shell 2 is still searched
            // and shell 3 is not. While nothing has been found, best is infinite and the search
            // goes on.
            if ((shell - 1) * cell_ > best) break;
            for (int x = centre[0] - shell; x <= centre[0] + shell; ++x)
                for (int y = centre[1] - shell; y <= centre[1] + shell; ++y)
                    for (int z = centre[2] - shell; z <= centre[2] + shell; ++z) {
                        // Only the outer layer of the cube is new; the cells within it were
                        // searched in earlier shells.
                        if (std::max({std::abs(x - centre[0]), std::abs(y - centre[1]), std::abs(z - centre[2])}) != shell) continue;
                        if (x < 0 || y < 0 || z < 0 || x >= count_[0] || y >= count_[1] || z >= count_[2]) continue;
                        for (const std::uint32_t n : cells_[cellOf(x, y, z)]) {
                            const Vec d = sub(p, closestPoint(p, triangles_[n]));
                            best = std::min(best, std::sqrt(dot(d, d)));
                        }
                    }
        }
        // Stays infinite if the grid holds no triangles, which main() rules out before it builds
        // one.
        return best;
    }

private:
    // Filling and searching must both go through this mapping, since the shells count steps
    // between its cells. The clamp also keeps a value on the upper bound in the last cell if
    // rounding would carry it past.
    int index(double v, std::size_t k) const { return std::clamp(static_cast<int>((v - low_[k]) / cell_), 0, count_[k] - 1); }
    // z runs fastest, then y, then x: with counts 3, 4 and 5, cell (1,2,3) is (1 * 4 + 2) * 5 + 3
    // = 33. The arguments are not checked here, so callers must keep them within count_.
    std::size_t cellOf(int x, int y, int z) const {
        return (static_cast<std::size_t>(x) * static_cast<std::size_t>(count_[1]) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(count_[2]) +
               static_cast<std::size_t>(z);
    }

    // Held by reference, with the cells storing positions in it: the vector must outlive the grid
    // and must not change meanwhile.
    const std::vector<Triangle>& triangles_;
    Vec low_{};
    double cell_ = 1;
    std::array<int, 3> count_{};
    std::vector<std::vector<std::uint32_t>> cells_;
};

// Distances from `samples` points spread by area over `from` to `to`.
std::vector<double> distances(const std::vector<Triangle>& from, const TriangleGrid& to, std::size_t samples) {
    double total = 0;
    for (const Triangle& t : from) total += area(t);
    // The fixed seed makes each call draw the same sequence, so repeated runs on the same models
    // print the same figures.
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> result;
    // Enough for the largest outcome: rounding adds at most one point for each triangle.
    result.reserve(samples + from.size());
    for (const Triangle& t : from) {
        const double expected = static_cast<double>(samples) * area(t) / total;
        // The whole part is certain and the fraction is drawn by chance: 2.3 expected points give
        // 2, and a third in 30% of cases. Small triangles thus keep their fair share instead of
        // always rounding to none, and the total comes only near `samples`.
        auto count = static_cast<std::size_t>(expected);
        if (unit(random) < expected - static_cast<double>(count)) ++count;
        for (std::size_t k = 0; k < count; ++k) {
            double u = unit(random), v = unit(random);
            // u and v spread evenly over the parallelogram on the two edges. Its far half is
            // turned back onto the triangle, so 0.8 and 0.6 become 0.2 and 0.4, and the spread
            // stays even.
            if (u + v > 1) u = 1 - u, v = 1 - v;
            const Vec p = add(t[0], add(mul(sub(t[1], t[0]), u), mul(sub(t[2], t[0]), v)));
            result.push_back(to.distance(p));
        }
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: deviation REFERENCE TEST [--scale S] [--negate-y] [--negate-z] [--samples N]\n");
        return 2;
    }
    double scale = 1;
    bool negateY = false, negateZ = false;
    std::size_t samples = 200000;
    for (int k = 3; k < argc; ++k) {
        const std::string option = argv[k];
        if (option == "--scale" && k + 1 < argc) scale = std::atof(argv[++k]);
        else if (option == "--negate-y") negateY = true;
        else if (option == "--negate-z") negateZ = true;
        else if (option == "--samples" && k + 1 < argc) samples = static_cast<std::size_t>(std::atol(argv[++k]));
    }
    // The reference is read with neutral settings: the scale and the negations apply to the test
    // model only.
    const std::vector<Triangle> reference = readMesh(argv[1], 1, false, false);
    const std::vector<Triangle> test = readMesh(argv[2], scale, negateY, negateZ);
    if (reference.empty() || test.empty()) {
        std::fprintf(stderr, "deviation: a model without triangles\n");
        return 1;
    }
    Vec low = {1e300, 1e300, 1e300}, high = {-1e300, -1e300, -1e300};
    for (const Triangle& t : reference)
        for (const Vec& v : t)
            for (std::size_t k = 0; k < 3; ++k) low[k] = std::min(low[k], v[k]), high[k] = std::max(high[k], v[k]);
    // Only the reference sets the diagonal, so the percentages of several reductions of one model
    // can be compared.
    const double diagonal = std::sqrt(dot(sub(high, low), sub(high, low)));
    const TriangleGrid referenceGrid(reference), testGrid(test);
    // Both directions are needed: a part missing from the test model shows only from the
    // reference's points, a part it has too much only from its own.
    const std::vector<double> there = distances(test, referenceGrid, samples);
    const std::vector<double> back = distances(reference, testGrid, samples);
    // The largest distance is taken over the sampled points, so it can fall short of the true
    // Hausdorff distance but, rounding aside, not exceed it. More samples narrow the gap.
    double most = 0, squares = 0;
    for (const auto* list : {&there, &back}) {
        for (const double d : *list) {
            most = std::max(most, d);
            squares += d * d;
        }
    }
    // One mean over both lists together; as each holds about `samples` distances, the two
    // directions weigh about the same.
    const double rms = std::sqrt(squares / static_cast<double>(there.size() + back.size()));
    std::printf("hausdorff %.3f %% rms %.3f %% triangles %zu of %zu\n", 100 * most / diagonal, 100 * rms / diagonal,
                test.size(), reference.size());
    return 0;
}
