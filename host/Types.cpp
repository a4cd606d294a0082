#include "host/Types.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace korvu {

void CheckIndex(int index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

int Round(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp<double>(value, INT_MIN, INT_MAX)));
}

}  // namespace korvu
