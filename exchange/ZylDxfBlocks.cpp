#include "exchange/ZylDxfBlocks.h"

#include <algorithm>
#include <unordered_set>

#include "exchange/ZylDxfLayer.h"

namespace korvu {
namespace {

constexpr TZylMathVector kYAxis{0, 1, 0}, kZAxis{0, 0, 1};

/// Three unit vectors at right angles.
struct TAxes {
    TZylMathVector ToWorld(const TZylMathVector& v) const { return X * v.x + Y * v.y + Z * v.z; }

    TZylMathVector X, Y, Z;
};

/// The coordinate system that belongs to an extrusion direction, by the format's arbitrary axis rule.
TAxes ArbitraryAxes(const TZylMathVector& extrusion) {
    const double largest = std::max({std::abs(extrusion.x), std::abs(extrusion.y), std::abs(extrusion.z)});
    const TZylMathVector z = largest > 0 ? Normalized(extrusion / largest) : kZAxis;
    const bool nearPole = std::abs(z.x) < 1.0 / 64 && std::abs(z.y) < 1.0 / 64;
    const TZylMathVector x = Normalized(ZylMathCrossProduct(nearPole ? kYAxis : kZAxis, z));
    return {x, ZylMathCrossProduct(z, x), z};
}

/// The angles, in the order roXYZ, that turn the world's axes onto these. The first two bring Z into place, and the
/// third turns about it from wherever they have left X and Y.
TZylMathVector RotationOf(const TAxes& axes) {
    const double aboutX = std::atan2(-axes.Z.y, axes.Z.z);
    const double aboutY = std::atan2(axes.Z.x, std::hypot(axes.Z.y, axes.Z.z));
    const TZylMathVector y{0, std::cos(aboutX), std::sin(aboutX)};
    const TZylMathVector x = ZylMathCrossProduct(y, axes.Z);
    const double aboutZ = std::atan2(ZylMathDotProduct(axes.X, y), ZylMathDotProduct(axes.X, x));
    return {Degrees(aboutX), Degrees(aboutY), Degrees(aboutZ)};
}

}  // namespace

TZylMathVector ExtrusionRotation(const TZylMathVector& extrusion) { return RotationOf(ArbitraryAxes(extrusion)); }

void TDxfPlacement::ApplyTo(TZylTransformation& transformation) const {
    const TAxes axes = ArbitraryAxes(Extrusion);
    const TZylMathVector base = ZylMathRotateVec({Base.x * Scale.x, Base.y * Scale.y, Base.z * Scale.z}, kZAxis, Angle);
    transformation.SetOrder(toTraRotSca);
    transformation.Translation().SetAsMathVector(axes.ToWorld(Point - base));
    transformation.Rotation().SetOrder(roXYZ);
    transformation.Rotation().SetAsMathVector(RotationOf(axes) + kZAxis * Angle);
    transformation.Scale().SetAsMathVector(Scale);
}

struct TDxfBlocks::TSize {
    std::int64_t Items = 0, Points = 0;
};

/// What a block comes to with all that it inserts.
struct TDxfBlocks::TExpansion {
    explicit TExpansion(const TDxfRange& range) {
        std::unordered_set<std::string_view> layers;
        range.ForEachEntity([&](const TDxfRange& entity) {
            if (entity.Name() == "INSERT") {
                Inserts.push_back(entity);
            } else {
                layers.insert(entity.GetValue(gcLayer));
                Size.Points += TDxfLayer::MostPoints(entity);
            }
        });
        Size.Items = std::ssize(layers);
    }

    bool Complete() const { return Judged == Inserts.size(); }

    std::vector<TDxfRange> Inserts;
    std::size_t Judged = 0;
    bool Started = false;
    TSize Size;
    int Levels = 0;
    /// A block that had to be cut down is not inserted anywhere, so a drawing shows all of a block or nothing.
    TVerdict Excess = TVerdict::Accepted;
};

TDxfBlocks::TDxfBlocks(const TDxfRange& blocksSection, const TDxfRange& entitiesSection)
    : blocks_(blocksSection.Blocks()) {
    std::vector<TExpansion> expansions(blocks_.begin(), blocks_.end());
    const int count = static_cast<int>(blocks_.size());
    for (int i = 0; i < count; ++i) positions_[blocks_[i].GetValue(gcName)] = i;

    TSize room{kMostItems, kMostPoints};
    for (int i = 0; i < count; ++i) Expand(i, expansions, room);

    // The drawing is like a block that nothing inserts.
    expansions.emplace_back(entitiesSection);
    room = {kMostItems, kMostPoints};
    Expand(count, expansions, room);
}

/// Depth first, on a stack of its own: the file decides how deep it goes.
void TDxfBlocks::Expand(int block, std::vector<TExpansion>& expansions, TSize& room) {
    std::vector<TExpansion*> path{&expansions[block]};
    while (!path.empty()) {
        TExpansion& holder = *path.back();
        holder.Started = true;
        if (holder.Complete()) {
            path.pop_back();
            continue;
        }
        const TDxfRange& insert = holder.Inserts[holder.Judged];
        const int inserted = BlockOf(insert);
        if (inserted >= 0 && !expansions[inserted].Started) {
            path.push_back(&expansions[inserted]);
            continue;
        }
        if (inserted >= 0) Judge(insert, expansions[inserted], holder, room);
        ++holder.Judged;
    }
}

void TDxfBlocks::Judge(const TDxfRange& insert, const TExpansion& block, TExpansion& holder, TSize& room) {
    const auto refuseExcess = [&](TVerdict verdict) { refusals_[&insert.Head()] = holder.Excess = verdict; };
    if (!block.Complete()) {
        refusals_[&insert.Head()] = TVerdict::Recursive;
    } else if (block.Excess != TVerdict::Accepted) {
        refuseExcess(block.Excess);
    } else if (block.Levels >= kMostLevels) {
        refuseExcess(TVerdict::TooDeep);
    } else if (block.Size.Items >= room.Items) {
        refuseExcess(TVerdict::TooLarge);
    } else if (block.Size.Points > room.Points) {
        refuseExcess(TVerdict::TooManyPoints);
    } else {
        room.Items -= block.Size.Items + 1;
        room.Points -= block.Size.Points;
        holder.Size.Items += block.Size.Items + 1;
        holder.Size.Points += block.Size.Points;
        holder.Levels = std::max(holder.Levels, block.Levels + 1);
    }
}

int TDxfBlocks::BlockOf(const TDxfRange& insert) const {
    const auto found = positions_.find(insert.GetValue(gcName));
    return found == positions_.end() ? -1 : found->second;
}

TDxfBlocks::TVerdict TDxfBlocks::Verdict(const TDxfRange& insert) const {
    const auto found = refusals_.find(&insert.Head());
    return found == refusals_.end() ? TVerdict::Accepted : found->second;
}

}  // namespace korvu
