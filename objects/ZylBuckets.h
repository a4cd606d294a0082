#pragma once

// Private to objects/: the counting sort that keeps the mesh operations linear.

#include <numeric>
#include <span>

#include "core/ZylMath.h"

namespace korvu {

/// The numbers from 0 to `itemCount` - 1, sorted by a small key in linear time. Each bucket is in ascending order.
class TBuckets {
public:
    /// `keyOf(item)` lies below `keyCount`; a negative key leaves the item out.
    template <class KeyOf>
    TBuckets(int keyCount, int itemCount, KeyOf keyOf) : starts_(keyCount + 1) {
        for (int item = 0; item < itemCount; ++item)
            if (const int key = keyOf(item); key >= 0) ++starts_[key];
        std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
        items_.resize(starts_.back());
        for (int item = itemCount - 1; item >= 0; --item)
            if (const int key = keyOf(item); key >= 0) items_[--starts_[key]] = item;
    }

    std::span<int> operator[](int key) {
        return std::span(items_).subspan(starts_[key], starts_[key + 1] - starts_[key]);
    }
    /// All buckets, one after the other.
    std::span<const int> Items() const { return items_; }

private:
    iArray starts_;
    iArray items_;
};

}  // namespace korvu
