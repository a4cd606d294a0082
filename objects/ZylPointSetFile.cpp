// The point-data file, little-endian:
//
//      0  "PGRD"        8  int32 size of the header, 48      16  int32 origin and extent of x, then of y, then of z
//      4  int32 0      12  int32 version, 1                  40  int32 number of records
//     44  "INT4" or "DBL8"                                   48  the records: x, y and z as int32 or as double
//
// With "DBL8" the origins and extents are in hundredths.

#include <bit>
#include <filesystem>
#include <utility>

#include "host/ByteReader.h"
#include "host/Files.h"
#include "objects/ZylPointSet.h"

namespace korvu {
namespace {

constexpr std::string_view kMagic = "PGRD", kIntegerRecords = "INT4", kDoubleRecords = "DBL8";
constexpr std::int32_t kHeaderSize = 48, kVersion = 1;
constexpr std::size_t kLargestFile = kHeaderSize + kMaxMeshPoints * sizeof(TZylMathVector);
constexpr double kBoxStepsPerUnit = 100;
/// Every z is read as a tenth of what it is. The writer makes up for that in the extent, but not in the records.
constexpr double kHeightFactor = 0.1, kHeightStepsPerUnit = 10;

template <class Number>
void Append(std::string& bytes, Number value) {
    static_assert(std::endian::native == std::endian::little);
    const auto raw = std::bit_cast<std::array<char, sizeof value>>(value);
    bytes.append(raw.begin(), raw.end());
}

struct THeader {
    TZylMathVector Origin, Extent;
    int Count = 0;
    bool Doubles = false;
};

/// Nothing unless the header is sound and the records that it announces are there.
std::optional<THeader> ReadHeader(TByteReader& reader) {
    if (reader.Remaining() < kHeaderSize || reader.ReadBytes(kMagic.size()) != kMagic) return std::nullopt;
    reader.Skip(2 * sizeof(std::int32_t));
    if (reader.Read<std::int32_t>() != kVersion) return std::nullopt;

    THeader header;
    auto &origin = header.Origin, &extent = header.Extent;
    for (double* value : {&origin.x, &extent.x, &origin.y, &extent.y, &origin.z, &extent.z})
        *value = reader.Read<std::int32_t>();
    header.Count = reader.Read<std::int32_t>();
    const std::string_view type = reader.ReadBytes(kDoubleRecords.size());
    header.Doubles = type == kDoubleRecords;
    if (header.Doubles) {
        origin = origin / kBoxStepsPerUnit;
        extent = extent / kBoxStepsPerUnit;
    } else if (type != kIntegerRecords) {
        return std::nullopt;
    }
    const std::size_t records = reader.Remaining() / (3 * (header.Doubles ? sizeof(double) : sizeof(std::int32_t)));
    if (header.Count < 0 || header.Count > kMaxMeshPoints || std::cmp_greater(header.Count, records))
        return std::nullopt;
    return header;
}

template <class Number>
void ReadRecords(TByteReader& reader, std::span<TZylMathVector> points) {
    for (TZylMathVector& point : points)
        for (double* coordinate : {&point.x, &point.y, &point.z}) *coordinate = reader.Read<Number>();
}

}  // namespace

void TZylPointSet::SavetoFile(const std::string& fileName) const { ReplaceFile(fileName, FileBytes()); }

std::string TZylPointSet::FileBytes() const {
    const auto points = Points().Positions();
    std::string bytes(kMagic);
    bytes.reserve(kHeaderSize + points.size_bytes());
    for (const std::int32_t value : {0, kHeaderSize, kVersion}) Append(bytes, value);
    for (const double value : {origin_.x, extent_.x, origin_.y, extent_.y, origin_.z})
        Append<std::int32_t>(bytes, Round(value * kBoxStepsPerUnit));
    Append<std::int32_t>(bytes, Round(extent_.z * kHeightStepsPerUnit));
    Append(bytes, static_cast<std::int32_t>(points.size()));
    bytes += kDoubleRecords;
    for (const auto& [x, y, z] : points)
        for (const double coordinate : {x, y, z}) Append(bytes, coordinate);
    return bytes;
}

bool TZylPointSet::LoadfromFile(const std::string& fileName) {
    // A document may name any file, however large.
    std::error_code noSize;
    if (std::filesystem::file_size(fileName, noSize) > kLargestFile && !noSize) return false;
    const std::string bytes = ReadFile(fileName);
    TByteReader reader(bytes);
    const std::optional<THeader> header = ReadHeader(reader);
    if (!header) return false;
    if (mode_ != mdPoints) CheckGridSize();

    ResetPoints(header->Count, 1);
    (header->Doubles ? ReadRecords<double> : ReadRecords<std::int32_t>)(reader, Points().EditPositions());
    Normalize(header->Origin, header->Extent);
    Points().ScalePoints(1, 1, kHeightFactor);
    if (mode_ == mdPoints)
        InitPrimitives();
    else
        CalcGrid();
    SetInited(true);
    return true;
}

}  // namespace korvu
