// What a mesh derives from its positions: coincident points, normals and texture coordinates; and relief.

#include <numeric>

#include "host/Graphics.h"
#include "objects/ZylCoincidence.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu {
namespace {

constexpr TZylMathVector kDefaultNormal{0, 0, 1};

/// Adds the unit normal of each face of a list to the masters of its corners.
class TNormalSum {
public:
    TNormalSum(TZylPrimitivePoints& points, std::span<const int> master, const TZylPrimitiveArray& list)
        : positions_(points.Positions()), sums_(points.EditNormals()), master_(master), indices_(list.Indices()) {}

    void AddFaces(int type) {
        const int n = static_cast<int>(indices_.size());
        switch (type) {
            case GL_TRIANGLES:
                for (int k = 0; k + 2 < n; k += 3) AddTriangle(k, k + 1, k + 2);
                break;
            case GL_TRIANGLE_STRIP:
                for (int k = 0; k + 2 < n; ++k) AddTriangle(k + k % 2, k + 1 - k % 2, k + 2);
                break;
            case GL_TRIANGLE_FAN:
                for (int k = 1; k + 1 < n; ++k) AddTriangle(0, k, k + 1);
                break;
            case GL_QUADS:
                for (int k = 0; k + 3 < n; k += 4) {
                    AddTriangle(k, k + 1, k + 2);
                    AddTriangle(k + 2, k + 3, k);
                }
                break;
            case GL_QUAD_STRIP:
                for (int k = 0; k + 3 < n; k += 2) AddStripQuad(k);
                break;
            case GL_POLYGON:
                for (int k = 0; k < n; ++k) AddTriangle(k, (k + 1) % n, (k + 2) % n);
                break;
            default:
                for (int k = 0; k < n; ++k) Add(kDefaultNormal, {k});
        }
    }

private:
    TZylMathVector NormalOf(int a, int b, int c) const {
        TZylMathVector normal;
        ZylMathNormalVector(positions_[indices_[a]], positions_[indices_[b]], positions_[indices_[c]], true, normal);
        return normal;
    }
    void Add(const TZylMathVector& normal, std::initializer_list<int> corners) {
        for (const int k : corners) sums_[master_[indices_[k]]] += normal;
    }
    void AddTriangle(int a, int b, int c) { Add(NormalOf(a, b, c), {a, b, c}); }
    /// At a pole or at the centre of a disc, two corners of the quad are one.
    void AddStripQuad(int k) {
        TZylMathVector normal = NormalOf(k, k + 1, k + 2);
        if (normal == ZEROVEC) normal = NormalOf(k, k + 3, k + 2);
        if (normal == ZEROVEC) normal = NormalOf(k, k + 1, k + 3);
        Add(normal, {k, k + 1, k + 2, k + 3});
    }

    std::span<const TZylMathVector> positions_;
    std::span<TZylMathVector> sums_;
    std::span<const int> master_;
    std::span<const int> indices_;
};

/// Empty for txStandard.
std::optional<TZylMathVector> TexCoordAt(const TZylMathVector& p, const TZylTextureFlags& flags) {
    const auto banded = [&](double s) { return ToVec(flags.Map(s, 0).x, 0, 0); };
    switch (flags.Mode()) {
        case txLinearX: return banded(p.x);
        case txLinearY: return banded(p.y);
        case txLinearZ: return banded(p.z);
        case txLinearXY: return flags.Map(p.x, p.y);
        case txLinearYZ: return flags.Map(p.y, p.z);
        case txLinearZX: return flags.Map(p.z, p.x);
        case txSphereZ: return banded(ZylMathVectorDist(p, flags.ParamVector().AsMathVector()));
        default: return std::nullopt;
    }
}

/// The nearest pixel in a row of `size` that repeats for ever.
int Tiled(double position, int size) {
    const int pixel = Round(std::fmod(std::nearbyint(position), size));
    return pixel < 0 ? pixel + size : pixel;
}

}  // namespace

iArray TZylPrimitiveObj::CalcMaster(int bit) const {
    iArray master(points_.Count());
    std::iota(master.begin(), master.end(), 0);
    const std::span<const TZylMathVector> positions = points_.Positions();
    iArray candidates;
    candidates.reserve(positions.size());
    for (int i = 0; i < std::ssize(positions); ++i)
        if (points_.GetFlag(i, bit)) candidates.push_back(i);
    FindMasters(positions, candidates, master);
    return master;
}

void TZylPrimitiveObj::CalcNormals() {
    points_.Define({daNormal});
    const iArray master = CalcMaster(SharedNormal);
    points_.ClearArrays({daNormal});
    if (points_.DefineArrays().Contains(daVertex)) {
        for (const auto& list : lists_)
            if (Active(*list)) TNormalSum(points_, master, *list).AddFaces(list->Type());
    }
    // A master comes before the rest of its group.
    const std::span<TZylMathVector> normals = points_.EditNormals();
    for (int i = 0; i < points_.Count(); ++i) {
        if (master[i] != i)
            normals[i] = normals[master[i]];
        else
            normals[i] = normals[i] == ZEROVEC ? kDefaultNormal : Normalized(normals[i]);
    }
}

void TZylPrimitiveObj::CalcTexturePoint(int i) {
    if (i >= points_.Count()) return;
    if (const auto texCoord = TexCoordAt(points_.GetVector(i), textureFlags_))
        points_.SetVector(i, daTexture, *texCoord);
}

void TZylPrimitiveObj::CalcTexture() {
    points_.Define({daTexture});
    if (textureFlags_.Mode() == txStandard) return;
    for (int i = 0; i < points_.Count(); ++i) CalcTexturePoint(i);
}

void TZylPrimitiveObj::SetReliefBitmap(const TBitmap& bitmap, float height, float repeatU, float repeatV) {
    if (bitmap.Empty() || points_.TexCoords().empty() || points_.Positions().empty()) return;
    if (points_.Normals().empty()) CalcNormals();

    const iArray master = CalcMaster(SharedPosition);
    iArray groupSize(master.size());
    for (const int group : master) ++groupSize[group];

    // A group moves as one, by the mean of what its members ask for.
    const std::span<TZylMathVector> positions = points_.EditPositions();
    for (int i = 0; i < points_.Count(); ++i) {
        const TZylMathVector& texCoord = points_.TexCoords()[i];
        const TColor pixel = bitmap.Pixel(Tiled(bitmap.Width() * texCoord.x * repeatU, bitmap.Width()),
                                          Tiled(bitmap.Height() * (1 - texCoord.y) * repeatV, bitmap.Height()));
        const double brightness = (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3.0 / 256;
        positions[master[i]] += points_.Normals()[i] * (brightness * height / groupSize[master[i]]);
    }
    for (int i = 0; i < points_.Count(); ++i) positions[i] = positions[master[i]];
    if (autoCalcNormals_) CalcNormals();
}

}  // namespace korvu
