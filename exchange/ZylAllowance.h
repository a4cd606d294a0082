#pragma once

// Private to exchange/: what keeps a small file from taking all the memory.

#include <unordered_set>

#include "core/ZylExchangeIntf.h"

namespace korvu {

/// The memory that one file may claim beyond its own length. A few bytes can ask for a mesh of millions of points or
/// name a huge picture once more, so whoever reads the file adds such claims up, and skips what goes over.
class TZylAllowance {
public:
    explicit TZylAllowance(std::size_t fileSize = 0);

    /// False, with nothing taken, when less is left.
    bool Claim(double bytes);
    /// Calls `load` with the canonical path of a file, if its size and `leastBytes` are left, and takes the bytes
    /// that `load` returns.
    bool LoadFile(const std::string& path, double leastBytes, const TLoadFile& load);

private:
    double left_;
    std::unordered_set<std::string> filesLoaded_;
};

}  // namespace korvu
