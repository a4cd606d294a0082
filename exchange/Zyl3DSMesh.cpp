#include "exchange/Zyl3DSMesh.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "objects/ZylCoincidence.h"

namespace korvu {
namespace {

constexpr std::size_t kWordSize = 2, kFloatSize = 4, kMaskSize = 4;

}  // namespace

T3DSMesh::T3DSMesh(const T3DSChunk& chunk, TZylPrimitivePoints& points) : points_(points) {
    chunk.SeekChunk(ckPoints, [&](T3DSChunk& part) { ReadPoints(part); });
    chunk.SeekChunk(ckTextureCoordinates, [&](T3DSChunk& part) { ReadTextureCoordinates(part); });
    chunk.ForEachChunk(ckFaces, [&](T3DSChunk& part) { ReadFaces(part); });
    skippedFaces_ = static_cast<int>(
        std::erase_if(faces_, [&](const TFace& face) { return std::ranges::max(face.Corners) >= points_.Count(); }));
}

void T3DSMesh::ReadPoints(T3DSChunk& chunk) {
    points_.SetCount(chunk.ReadCount(3 * kFloatSize));
    for (TZylMathVector& position : points_.EditPositions()) position = chunk.ReadVector();
}

void T3DSMesh::ReadTextureCoordinates(T3DSChunk& chunk) {
    points_.Define({daTexture});
    points_.SetRenderArrays(points_.RenderArrays() + TZylArrays{daTexture});
    const int count = std::min(chunk.ReadCount(2 * kFloatSize), points_.Count());
    for (TZylMathVector& coordinate : points_.EditTexCoords().first(count)) {
        coordinate.x = chunk.ReadFloat();
        coordinate.y = chunk.ReadFloat();
    }
}

void T3DSMesh::ReadFaces(T3DSChunk& chunk) {
    const int count = chunk.ReadCount(4 * kWordSize);
    faces_.resize(faces_.size() + count);
    const std::span faces = std::span(faces_).last(count);
    for (TFace& face : faces) {
        for (int& corner : face.Corners) corner = chunk.ReadWord();
        chunk.Skip(kWordSize);  // which edges the editor shows
    }
    chunk.ForEachChunk(ckFaceGroup, [&](T3DSChunk& part) { ReadGroup(part, faces); });
    chunk.SeekChunk(ckSmoothing, [&](T3DSChunk& part) { ReadSmoothing(part, faces); });
}

void T3DSMesh::ReadGroup(T3DSChunk& chunk, std::span<TFace> faces) {
    const int group = static_cast<int>(groups_.size());
    groups_.push_back(chunk.ReadName());
    for (int count = chunk.ReadCount(kWordSize); count > 0; --count)
        if (const int face = chunk.ReadWord(); face < std::ssize(faces)) faces[face].Group = group;
}

void T3DSMesh::ReadSmoothing(T3DSChunk& chunk, std::span<TFace> faces) {
    served_.resize(points_.Count());
    for (TFace& face : faces.first(chunk.Fitting(static_cast<int>(faces.size()), kMaskSize)))
        face.Mask = chunk.Read<std::uint32_t>();
}

void T3DSMesh::SplitSmoothingGroups() {
    if (served_.empty()) return;
    // By point and mask. All the faces of a mesh may meet in one point, each with a mask of its own.
    std::map<std::pair<int, std::uint32_t>, int> copies;
    for (TFace& face : faces_) {
        for (int& corner : face.Corners) {
            if (!served_[corner]) served_[corner] = face.Mask;
            if (served_[corner] == face.Mask) continue;
            const auto [copy, isNew] = copies.try_emplace({corner, face.Mask}, static_cast<int>(served_.size()));
            if (isNew) served_.emplace_back(face.Mask);
            corner = copy->second;
        }
    }
    points_.SetCount(static_cast<int>(served_.size()));
    for (const auto& [source, copy] : copies) {
        points_.CopyPoint(source.first, copy);
        points_.SetFlag(copy, SharedPosition, true);
    }
}

void T3DSMesh::MergeSmoothingGroups() {
    const auto maskOf = [&](int point) { return served_[point]; };
    iArray byMask(served_.size());
    std::iota(byMask.begin(), byMask.end(), 0);
    iArray masters = byMask;
    std::ranges::stable_sort(byMask, {}, maskOf);
    for (auto first = byMask.begin(), last = first; first != byMask.end(); first = last) {
        last = std::ranges::upper_bound(first, byMask.end(), maskOf(*first), {}, maskOf);
        FindMasters(points_.Positions(), {first, last}, masters);
    }
    for (int point = 0; point < std::ssize(masters); ++point) {
        if (masters[point] == point) continue;
        points_.SetFlag(point, SharedNormal, true);
        points_.SetFlag(masters[point], SharedNormal, true);
    }
}

}  // namespace korvu
