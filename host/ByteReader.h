#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "host/Types.h"

namespace korvu {

/// Binary data ends before a value that it should hold.
struct EEndOfData : Exception {
    EEndOfData() : Exception("Unexpected end of data.") {}
};

/// Reads little-endian values from bytes that it does not own. A read that would pass the end raises EEndOfData
/// and consumes nothing. A copy reads on by itself.
class TByteReader {
public:
    TByteReader() = default;
    explicit TByteReader(std::string_view bytes) : rest_(bytes) {}

    /// The bytes not yet read. Hold a count from a file against this before making room for it.
    std::size_t Remaining() const { return rest_.size(); }

    std::string_view ReadBytes(std::size_t count) {
        if (count > rest_.size()) throw EEndOfData();
        const std::string_view bytes = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return bytes;
    }
    void Skip(std::size_t count) { ReadBytes(count); }

    /// An integer of a fixed width, or an IEEE float or double.
    template <class Number>
    Number Read() {
        static_assert(std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>);
        static_assert(std::endian::native == std::endian::little);
        Number value;
        std::memcpy(&value, ReadBytes(sizeof value).data(), sizeof value);
        return value;
    }

    /// The text before the next zero byte, which is consumed too.
    std::string_view ReadString() {
        const std::string_view text = ReadBytes(rest_.find('\0'));
        Skip(1);
        return text;
    }

private:
    std::string_view rest_;
};

}  // namespace korvu
