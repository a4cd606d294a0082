#include "exchange/ZylAllowance.h"

#include <algorithm>
#include <filesystem>

#include "host/Files.h"
#include "host/Limits.h"

namespace korvu {
namespace {

constexpr double kGibibyte = 1 << 30;
/// The shortest file may claim enough for one mesh of the largest size.
constexpr double kLeast = 2 * kGibibyte / kLimitDivisor;
constexpr double kMost = 8 * kGibibyte / kLimitDivisor;
/// In between it grows fast enough for one shape of the default size on every line of a document.
constexpr double kPerByte = 1000;
/// The first use of a side file is free, unless it unpacks to more than a photograph would.
constexpr double kPerSideFileByte = 100;

}  // namespace

TZylAllowance::TZylAllowance(std::size_t fileSize) : left_(std::min(kLeast + kPerByte * fileSize, kMost)) {}

bool TZylAllowance::Claim(double bytes) {
    if (bytes > std::max(left_, 0.0)) return false;
    left_ -= bytes;
    return true;
}

bool TZylAllowance::LoadFile(const std::string& path, double leastBytes, const TLoadFile& load) {
    const auto size = static_cast<double>(FileSize(path));
    if (size + leastBytes > left_) return false;
    std::error_code error;
    const std::string canonical = std::filesystem::canonical(path, error);
    const auto [file, first] = filesLoaded_.insert(error ? path : canonical);
    const double taken = std::max(size, load(*file));
    left_ -= first ? std::max(0.0, taken - kPerSideFileByte * size) : taken;
    return true;
}

}  // namespace korvu
