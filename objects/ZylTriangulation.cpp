// The peeling is run backwards. Taken in order of their distance from a centre, each point lies outside the hull of
// those before it, and the triangles that it would be peeled off with join it to the edges that it sees. This holds
// only if distances and turns are judged exactly, so both fall back on exact sums when rounding could decide.

#include "objects/ZylTriangulation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <set>

namespace korvu {
namespace {

/// A sum of products of finite doubles, held exactly, for its sign.
///
/// A finite double is an integer below 2^53 times 2^(e - 1075), where e is its biased exponent, from 0 to 2046. So
/// every product is an integer times 2^-2150, and the sum is one long integer, kept here in digits of base 2^26: the
/// mantissa shifted by e mod 26 bits is below 2^78 and so fills three digits from the place e div 26 on. A product
/// of two such numbers adds nine products of digits, each below 2^52, at the places that the digits' places add up
/// to. A 64-bit digit can take 2^11 of them before it might overflow, and the turn and distance tests below add no
/// more than 12 products, each putting at most three digit products into one place.
class TExactSum {
public:
    void AddProduct(double a, double b) {
        if (a == 0 || b == 0) return;
        const TDigits left = Digits(a), right = Digits(b);
        const int lowest = left.Place + right.Place;
        for (int i = 0; i < kDigitsPerDouble; ++i)
            for (int j = 0; j < kDigitsPerDouble; ++j) digits_[lowest + i + j] += left.Values[i] * right.Values[j];
        begin_ = std::min(begin_, lowest);
        end_ = std::max(end_, lowest + 2 * kDigitsPerDouble - 1);
    }

    /// The digits are carried upwards with a floor division, which leaves each lower digit from 0 to 2^26 - 1. The
    /// sum is then the last carry times a power of the base plus those digits, which make less than that power; so
    /// it has the sign of the carry, or is positive when the carry is 0 and a digit is not.
    int Sign() const {
        std::int64_t carry = 0;
        bool remainder = false;
        for (int place = begin_; place < end_; ++place) {
            carry += digits_[place];
            remainder |= (carry & kDigitMask) != 0;
            carry >>= kDigitBits;
        }
        return carry < 0 ? -1 : carry > 0 || remainder;
    }

private:
    static constexpr int kDigitBits = 26, kDigitsPerDouble = 3;
    static constexpr std::int64_t kDigitMask = (1 << kDigitBits) - 1;
    static constexpr int kFractionBits = 52, kExponents = 2048;
    static constexpr int kPlaces = 2 * (kExponents / kDigitBits + kDigitsPerDouble);

    /// The value is the sum of Values[i] times 2^(26 (Place + i)), in units of 2^-1075.
    struct TDigits {
        std::array<std::int64_t, kDigitsPerDouble> Values;
        int Place;
    };

    static TDigits Digits(double value) {
        constexpr std::int64_t kLeadingOne = std::int64_t{1} << kFractionBits;
        const auto bits = std::bit_cast<std::int64_t>(std::abs(value));
        const int exponent = static_cast<int>(bits >> kFractionBits);
        // A subnormal number has no leading one, and counts in units twice as large as the smallest normal ones.
        const std::int64_t mantissa = exponent > 0 ? bits % kLeadingOne + kLeadingOne : 2 * bits;
        const int shift = exponent % kDigitBits, sign = value < 0 ? -1 : 1;
        const std::int64_t upper = mantissa >> (kDigitBits - shift);
        return {{sign * (mantissa << shift & kDigitMask), sign * (upper & kDigitMask), sign * (upper >> kDigitBits)},
                exponent / kDigitBits};
    }

    std::array<std::int64_t, kPlaces> digits_{};
    /// The places that products have reached.
    int begin_ = kPlaces, end_ = 0;
};

/// Do two results of a few operations differ by more than rounding, underflow or overflow can explain?
bool ClearlyDiffer(double a, double b) {
    using TLimits = std::numeric_limits<double>;
    return std::abs(a - b) > 4 * TLimits::epsilon() * (std::abs(a) + std::abs(b)) + TLimits::min();
}

struct TSite {
    double X = 0, Y = 0;
    /// From the centre, as rounded.
    double SquaredDistance = 0;
    int Number = 0;

    bool operator==(const TSite& other) const { return X == other.X && Y == other.Y; }
    bool operator<(const TSite& other) const { return X < other.X || (X == other.X && Y < other.Y); }
    bool operator>(const TSite& other) const { return other < *this; }
};

bool TurnsClockwise(const TSite& a, const TSite& b, const TSite& c) {
    const double left = (b.X - a.X) * (c.Y - a.Y), right = (b.Y - a.Y) * (c.X - a.X);
    if (ClearlyDiffer(left, right)) return left < right;

    TExactSum area;
    for (const auto& [from, to] : {std::pair(&a, &b), std::pair(&b, &c), std::pair(&c, &a)}) {
        area.AddProduct(from->X, to->Y);
        area.AddProduct(-from->Y, to->X);
    }
    return area.Sign() < 0;
}

/// Orders by distance; sites at one place end up side by side, the first of them in front.
bool ComesBefore(const TSite& a, const TSite& b, const TSite& centre) {
    if (ClearlyDiffer(a.SquaredDistance, b.SquaredDistance)) return a.SquaredDistance < b.SquaredDistance;
    if (a == b) return a.Number < b.Number;

    TExactSum difference;
    for (const auto axis : {&TSite::X, &TSite::Y}) {
        for (const double factor : {a.*axis, -(centre.*axis), -(centre.*axis)}) difference.AddProduct(a.*axis, factor);
        for (const double factor : {-(b.*axis), centre.*axis, centre.*axis}) difference.AddProduct(b.*axis, factor);
    }
    const int sign = difference.Sign();
    return sign != 0 ? sign < 0 : a < b;
}

TSite Centroid(const std::vector<TSite>& sites) {
    TSite centroid;
    for (const TSite& site : sites) {
        centroid.X += site.X / sites.size();
        centroid.Y += site.Y / sites.size();
    }
    return std::isfinite(centroid.X) && std::isfinite(centroid.Y) ? centroid : TSite();
}

std::vector<TSite> SitesFromTheCentreOut(std::span<const TZylMathVector> points) {
    std::vector<TSite> sites;
    sites.reserve(points.size());
    for (int i = 0; i < std::ssize(points); ++i)
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) sites.push_back({points[i].x, points[i].y, 0, i});

    const TSite centre = Centroid(sites);
    for (TSite& site : sites) {
        const double dx = site.X - centre.X, dy = site.Y - centre.Y;
        site.SquaredDistance = dx * dx + dy * dy;
    }
    std::ranges::sort(sites, [&](const TSite& a, const TSite& b) { return ComesBefore(a, b, centre); });
    sites.erase(std::unique(sites.begin(), sites.end()), sites.end());
    return sites;
}

/// The lower half of a hull from left to right or, with the opposite order, the upper half from right to left:
/// counter-clockwise in both cases. Sites in the middle of a straight edge stay on it.
template <class Order>
class THalfHull {
public:
    explicit THalfHull(iArray& triangles) : triangles_(triangles) {}

    /// `site` must lie outside the whole hull.
    void Add(const TSite& site) {
        auto next = sites_.lower_bound(site);
        if (next != sites_.begin() && next != sites_.end() && !Cover(*std::prev(next), *next, site)) return;

        while (next != sites_.end() && std::next(next) != sites_.end() && Cover(*next, *std::next(next), site))
            next = sites_.erase(next);
        while (next != sites_.begin() && std::prev(next) != sites_.begin() &&
               Cover(*std::prev(next, 2), *std::prev(next), site))
            sites_.erase(std::prev(next));
        sites_.insert(next, site);
    }

private:
    /// Adds a clockwise triangle if the site sees the edge from outside.
    bool Cover(const TSite& from, const TSite& to, const TSite& site) {
        if (!TurnsClockwise(from, to, site)) return false;
        for (const TSite* corner : {&to, &site, &from}) triangles_.push_back(corner->Number);
        return true;
    }

    std::set<TSite, Order> sites_;
    iArray& triangles_;
};

}  // namespace

iArray Triangulate(std::span<const TZylMathVector> points) {
    iArray triangles;
    triangles.reserve(6 * points.size());
    THalfHull<std::less<>> lower(triangles);
    THalfHull<std::greater<>> upper(triangles);
    for (const TSite& site : SitesFromTheCentreOut(points)) {
        lower.Add(site);
        upper.Add(site);
    }
    std::ranges::reverse(triangles);  // outermost first, and counter-clockwise
    return triangles;
}

}  // namespace korvu
