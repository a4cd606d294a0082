#include "exchange/Zyl3DSChunk.h"

#include <algorithm>

#include "exchange/ZylImport.h"
#include "host/Text.h"

namespace korvu {
namespace {

constexpr std::size_t kHeadSize = 6;

}  // namespace

void T3DSFile::PassMarks() {
    for (; nextMark_ <= bytesRead_; nextMark_ += step_) onMark_(nextMark_);
}

std::optional<T3DSChunk> T3DSChunk::Main(std::string_view file, T3DSFile& context) {
    if (file.size() < kHeadSize || TByteReader(file).Read<std::uint16_t>() != ckMain) return std::nullopt;
    return T3DSChunk(ckMain, file, 0, file.size(), context).ReadChunk();
}

std::optional<T3DSChunk> T3DSChunk::ReadChunk() {
    if (Remaining() < kHeadSize) {
        if (Remaining() > 0) NoteDamage(kCutShort);
        return std::nullopt;
    }
    // The heads are not counted as values, nor the bodies, which are counted as they are read.
    const std::size_t start = end_ - Remaining();
    const auto id = static_cast<T3DSChunkID>(TByteReader::Read<std::uint16_t>());
    const std::size_t length = TByteReader::Read<std::uint32_t>();
    const std::string_view body =
        TByteReader::ReadBytes(std::min(std::max(length, kHeadSize) - kHeadSize, Remaining()));
    const T3DSChunk chunk(id, body, start, end_ - Remaining(), *file_);
    if (length < kHeadSize) {
        chunk.NoteDamage("has an impossible length");
        return std::nullopt;
    }
    if (chunk.Length() < length) chunk.NoteDamage(kCutShort);
    return chunk;
}

void T3DSChunk::NoteDamage(std::string_view fault) const {
    if (file_->Damage().empty())
        file_->NoteDamage("chunk $" + IntToHex(id_, 4) + " at byte " + std::to_string(start_) + ' ' +
                          std::string(fault));
}

TZylMathVector T3DSChunk::ReadVector() {
    const float x = ReadFloat(), y = ReadFloat(), z = ReadFloat();
    return {x, z, -y};
}

std::string_view T3DSChunk::ReadName() {
    const std::string_view text = ReadString();
    file_->Count(text.size() + 1);
    return text.substr(0, kLongestImportedName);
}

std::string_view T3DSChunk::ReadFixedString(std::size_t length) {
    const std::string_view field = ReadBytes(length + 1);
    return field.substr(0, std::min(length, field.find('\0')));
}

int T3DSChunk::Fitting(int count, std::size_t recordSize) const {
    const std::size_t room = Remaining() / recordSize;
    if (std::cmp_less_equal(count, room)) return count;
    NoteDamage(kCutShort);
    return static_cast<int>(room);
}

std::optional<TColor> T3DSChunk::ReadColorValue() {
    const bool floats = id_ == ckFloatColor || id_ == ckLinearFloatColor;
    if (!floats && id_ != ckByteColor && id_ != ckLinearByteColor) return std::nullopt;
    const auto channel = [&]() -> int {
        return floats ? std::clamp(Round(ReadFloat() * 255.0), 0, 255) : Read<std::uint8_t>();
    };
    const int red = channel(), green = channel(), blue = channel();
    return RGB(red, green, blue);
}

std::optional<TColor> T3DSChunk::ReadColor() const {
    std::optional<TColor> plain, linear;
    ForEachChunk([&](T3DSChunk& chunk) {
        const bool isLinear = chunk.id_ == ckLinearByteColor || chunk.id_ == ckLinearFloatColor;
        if (const auto color = chunk.ReadColorValue()) (isLinear ? linear : plain) = color;
    });
    return linear ? linear : plain;
}

std::optional<double> T3DSChunk::ReadPercent() {
    std::optional<T3DSChunk> value = ReadChunk();
    if (value && value->id_ == ckWordPercent) return value->ReadWord() / 100.0;
    if (value && value->id_ == ckFloatPercent) return value->ReadFloat();
    return std::nullopt;
}

}  // namespace korvu
