#pragma once

// Private to exchange/: the structure of a 3DS file. Chunks hold values and, after them, further chunks.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/ZylMath.h"
#include "host/ByteReader.h"

namespace korvu {

/// The chunks that the importer reads.
enum T3DSChunkID : std::uint16_t {
    ckFloatColor = 0x0010,
    ckByteColor = 0x0011,
    ckLinearByteColor = 0x0012,
    ckLinearFloatColor = 0x0013,
    ckWordPercent = 0x0030,
    ckFloatPercent = 0x0031,

    ckMain = 0x4D4D,
    ckEditor = 0x3D3D,

    ckMaterial = 0xAFFF,
    ckMaterialName = 0xA000,
    ckAmbient = 0xA010,
    ckDiffuse = 0xA020,
    ckSpecular = 0xA030,
    ckShininess = 0xA040,
    ckShininessStrength = 0xA041,
    ckTransparency = 0xA050,
    ckWireFrame = 0xA085,
    ckTextureMap = 0xA200,
    ckMapName = 0xA300,
    ckMapScaleU = 0xA354,
    ckMapScaleV = 0xA356,
    ckMapOffsetU = 0xA358,
    ckMapOffsetV = 0xA35A,
    ckMapAngle = 0xA35C,

    ckObject = 0x4000,
    ckMesh = 0x4100,
    ckPoints = 0x4110,
    ckFaces = 0x4120,
    ckFaceGroup = 0x4130,
    ckTextureCoordinates = 0x4140,
    ckSmoothing = 0x4150,
    ckLight = 0x4600,
    ckSpot = 0x4610,
    ckLightOff = 0x4620,
    ckCamera = 0x4700,
    ckCameraRanges = 0x4720,

    ckViewportLayout = 0x7001,
    ckOldViewport = 0x7011,
    ckViewport = 0x7012,
};

/// What the chunks of one file share: the first damage found, and the bytes of values read so far.
class T3DSFile {
public:
    /// `onMark` is called with each multiple of `step` that the count of bytes reaches.
    T3DSFile(std::size_t step, std::function<void(std::size_t)> onMark)
        : step_(step), nextMark_(step), onMark_(std::move(onMark)) {}

    /// Empty while the file has shown no damage.
    const std::string& Damage() const { return damage_; }
    void NoteDamage(const std::string& place) {
        if (damage_.empty()) damage_ = place;
    }

    std::size_t BytesRead() const { return bytesRead_; }
    void Count(std::size_t bytes) {
        bytesRead_ += bytes;
        if (bytesRead_ >= nextMark_) PassMarks();
    }
    /// Counts what a reader passes over, so that the count reaches `total`.
    void CountUpTo(std::size_t total) { Count(total - std::min(total, bytesRead_)); }

private:
    void PassMarks();

    std::string damage_;
    std::size_t bytesRead_ = 0, step_, nextMark_;
    std::function<void(std::size_t)> onMark_;
};

/// Reads the body of one chunk, and never beyond it. Damage does not end the reading: a chunk or a list that is cut
/// short gives what is there, and the first such place in the file is noted. Every value read is counted.
class T3DSChunk : private TByteReader {
public:
    /// The first chunk of a file, if that is the main chunk. The file and `context` must outlive all of its chunks.
    static std::optional<T3DSChunk> Main(std::string_view file, T3DSFile& context);

    T3DSChunkID ID() const { return id_; }
    /// In bytes, with the head.
    std::size_t Length() const { return end_ - start_; }

    /// Calls `read` with each chunk in the rest of this one. When a value is missing, it goes on with the next.
    template <class Read>
    void ForEachChunk(Read read) const {
        T3DSChunk rest = *this;
        while (std::optional<T3DSChunk> chunk = rest.ReadChunk()) chunk->ReadWith(read);
    }
    /// The same for the chunks of one kind.
    template <class Read>
    void ForEachChunk(T3DSChunkID id, Read read) const {
        ForEachChunk([&](T3DSChunk& chunk) {
            if (chunk.ID() == id) read(chunk);
        });
    }
    /// The same for the first chunk of one kind. False when there is none.
    template <class Read>
    bool SeekChunk(T3DSChunkID id, Read read) const {
        bool found = false;
        ForEachChunk(id, [&](T3DSChunk& chunk) {
            if (!std::exchange(found, true)) read(chunk);
        });
        return found;
    }

    using TByteReader::Remaining;
    std::string_view ReadBytes(std::size_t count) {
        const std::string_view bytes = TByteReader::ReadBytes(count);
        file_->Count(count);
        return bytes;
    }
    void Skip(std::size_t count) { ReadBytes(count); }
    template <class Number>
    Number Read() {
        const Number value = TByteReader::Read<Number>();
        file_->Count(sizeof value);
        return value;
    }
    int ReadWord() { return Read<std::uint16_t>(); }
    float ReadFloat() { return Read<float>(); }
    /// The file's Z axis points up and becomes Y.
    TZylMathVector ReadVector();
    /// A string, cut to kLongestImportedName.
    std::string_view ReadName();
    /// The string in a field of `length` characters and a terminator.
    std::string_view ReadFixedString(std::size_t length);

    /// As many of `count` records as the rest of the chunk holds.
    int Fitting(int count, std::size_t recordSize) const;
    /// The same for the count that comes before a list.
    int ReadCount(std::size_t recordSize) { return Fitting(ReadWord(), recordSize); }

    /// The value of this chunk, if it is one of the four kinds of colour.
    std::optional<TColor> ReadColorValue();
    /// The colour among the chunks inside. A linear one wins over a plain one.
    std::optional<TColor> ReadColor() const;
    /// The percentage in the first chunk inside, as a fraction.
    std::optional<double> ReadPercent();

private:
    T3DSChunk(T3DSChunkID id, std::string_view body, std::size_t start, std::size_t end, T3DSFile& file)
        : TByteReader(body), id_(id), start_(start), end_(end), file_(&file) {}

    /// Nothing at the end, and after a head that does not tell where the next one is.
    std::optional<T3DSChunk> ReadChunk();
    template <class Read>
    void ReadWith(Read& read) {
        try {
            read(*this);
        } catch (const EEndOfData&) {
            NoteDamage(kCutShort);
        }
    }
    void NoteDamage(std::string_view fault) const;

    static constexpr std::string_view kCutShort = "is cut short";

    T3DSChunkID id_;
    /// Positions in the file.
    std::size_t start_, end_;
    T3DSFile* file_;
};

}  // namespace korvu
