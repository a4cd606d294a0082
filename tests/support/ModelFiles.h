#pragma once

// Writers of the pieces of 3DS and DXF files, for tests and benchmarks. They know nothing of the importers.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ZylMath.h"
#include "host/Text.h"

namespace korvu {

template <class Number>
std::string Packed(const std::vector<Number>& values) {
    std::string bytes;
    for (const Number& value : values) bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return bytes;
}
inline std::string Words(const std::vector<int>& values) {
    return Packed<std::uint16_t>({values.begin(), values.end()});
}
inline std::string Floats(const std::vector<float>& values) { return Packed(values); }
inline std::string Terminated(const std::string& text) { return text + '\0'; }

inline std::string Chunk(int id, const std::string& body = {}) {
    return Words({id}) + Packed<std::uint32_t>({static_cast<std::uint32_t>(body.size() + 6)}) + body;
}
inline std::string Model3DS(const std::string& editor) { return Chunk(0x4D4D, Chunk(0x3D3D, editor)); }
inline std::string Material3DS(const std::string& name, const std::string& parts = {}) {
    return Chunk(0xAFFF, Chunk(0xA000, Terminated(name)) + parts);
}
inline std::string Object3DS(const std::string& name, const std::string& parts) {
    return Chunk(0x4000, Terminated(name) + parts);
}
inline std::string Group3DS(const std::string& material, const std::vector<int>& faces) {
    return Chunk(0x4130, Terminated(material) + Words({static_cast<int>(faces.size())}) + Words(faces));
}
inline std::string Smoothing3DS(const std::vector<std::uint32_t>& masks) { return Chunk(0x4150, Packed(masks)); }
inline std::string TexCoords3DS(const std::vector<float>& pairs) {
    return Chunk(0x4140, Words({static_cast<int>(pairs.size() / 2)}) + Floats(pairs));
}
/// Three coordinates to a point, and three corners to a face.
inline std::string Mesh3DS(const std::vector<float>& points, const std::vector<int>& corners,
                           const std::string& faceParts = {}, const std::string& meshParts = {}) {
    std::string faces = Words({static_cast<int>(corners.size() / 3)});
    for (std::size_t i = 0; i < corners.size(); i += 3) faces += Words({corners[i], corners[i + 1], corners[i + 2], 0});
    return Chunk(0x4100, Chunk(0x4110, Words({static_cast<int>(points.size() / 3)}) + Floats(points)) + meshParts +
                             Chunk(0x4120, faces + faceParts));
}

inline std::string Group(int code, const std::string& value) { return std::to_string(code) + '\n' + value + '\n'; }
inline std::string Group(int code, double value) { return Group(code, FloatToStr(value)); }
inline std::string Xyz(int code, const TZylMathVector& v) {
    return Group(code, v.x) + Group(code + 10, v.y) + Group(code + 20, v.z);
}
/// An entity with points in the groups 10, 11 and so on.
inline std::string Entity(const std::string& name, const std::vector<TZylMathVector>& points,
                          const std::string& groups = {}) {
    std::string text = Group(0, name) + groups;
    for (int code = 10; const TZylMathVector& point : points) text += Xyz(code++, point);
    return text;
}
inline std::string Section(const std::string& name, const std::string& content) {
    return Group(0, "SECTION") + Group(2, name) + content + Group(0, "ENDSEC");
}

}  // namespace korvu
