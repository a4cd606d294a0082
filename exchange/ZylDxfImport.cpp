#include "exchange/ZylDxfImport.h"

#include <algorithm>
#include <charconv>

#include "exchange/ZylDxfImportScene.h"
#include "host/Files.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterComponents(kCorePage, {&TZylDXFImport::Class()});

/// The three components, each after a blank and with two decimals.
std::string SizeToText(const TZylMathVector& size) {
    std::string text;
    for (const double component : {size.x, size.y, size.z}) {
        std::array<char, 64> digits{};
        const auto value = static_cast<float>(component);
        text += ' ';
        text.append(digits.begin(),
                    std::to_chars(digits.begin(), digits.end(), value, std::chars_format::fixed, 2).ptr);
    }
    return text;
}

/// Scales a node so that the largest side of a box becomes 1. False, with the scale 1, when no scale does that.
bool FitToUnit(TZylNode& node, const TZylMathVector& size) {
    const auto factor = static_cast<float>(1 / std::max({size.x, size.y, size.z}));
    const bool fits = factor > 0 && std::isnormal(factor);
    node.Transformation().Scale().SetAsMathVector(ToVec(1, 1, 1) * (fits ? factor : 1));
    return fits;
}

}  // namespace

TZylDXFImport::TZylDXFImport(TComponent* owner) : TZylCustomExchange(owner), table_(std::make_unique<TTable>()) {}

TZylDXFImport::~TZylDXFImport() = default;

const TClass& TZylDXFImport::Class() {
    static const TClass info = Describe<TZylDXFImport, TZylCustomExchange>("TZylDXFImport");
    return info;
}

void TZylDXFImport::LoadFromFile(const std::string& fileName) {
    RunImport(*this, busy_, [&] {
        const TLink<TZylDXFImport> self(this);
        // However the load ends, the next one finds no table. A handler may have destroyed the importer.
        const TScopeExit freeTable([&] {
            if (self) cleararrays();
        });
        Clear();
        BeginSteps(2);
        cleararrays();
        table_->Pool = ReadFile(fileName);
        const std::string quoted = '"' + fileName + '"';
        if (!IsDxfText(table_->Pool)) return Error(mlCritical, "File " + quoted + " is no DXF text file");
        Parse();
        const bool whole = EndsWhole(table_->Pool, table_->Structure);

        const TLink<TZylNode> node(ObjectNode());
        const bool build = node && getcount() > 0;
        ProgressStep();
        Alive(self).setoptimalsize();
        Error(mlInformation, std::to_string(2 * getcount()) + " Key(s) found");
        if (!whole) Error(mlError, "File " + quoted + " is cut short: it ends before its EOF.");
        if (build) execute(Alive(node));
    });
}

void TZylDXFImport::Clear() {
    TZylCustomExchange::Clear();
    foundIndex_ = 0;
    rangeStart_ = 0;
}

void TZylDXFImport::ParseStructure(std::string_view text) {
    cleararrays();
    table_->Pool = text;
    Parse();
}

void TZylDXFImport::Parse() {
    table_->Structure = korvu::ParseStructure(table_->Pool, [&](std::size_t entries) {
        Error(mlError, "Invalid Line " + std::to_string(entries) + " ; Number expected->Ignored.");
    });
    table_->PendingCode.reset();
}

bool TZylDXFImport::AddKey(int value, bool force) {
    if (value < 0 && !force) return false;
    if (!table_->PendingCode) {
        table_->PendingCode = value;
    } else {
        if (std::cmp_greater_equal(value, table_->Pool.size())) return false;
        table_->Structure.Groups.push_back({*table_->PendingCode, static_cast<std::uint32_t>(value)});
        table_->PendingCode.reset();
    }
    return true;
}

std::size_t TZylDXFImport::addstr(std::string_view text, std::size_t length) {
    const std::size_t start = table_->Pool.size();
    length = std::min(length, text.size());
    if (start + length >= kLongestDxfText) throw Exception("The values of the groups would be too long.");
    table_->Pool.append(text.substr(0, length)).push_back('\0');
    AddKey(static_cast<int>(start), true);
    return table_->Pool.size();
}

void TZylDXFImport::setoptimalsize() {
    table_->Pool.shrink_to_fit();
    table_->Structure.Groups.shrink_to_fit();
}

void TZylDXFImport::cleararrays() {
    scene_.reset();
    *table_ = {};
}

int TZylDXFImport::getcount() const { return static_cast<int>(table_->Structure.Groups.size()); }

int TZylDXFImport::getkey(int index) const { return table_->Structure.Groups.at(index).Code; }

std::string_view TZylDXFImport::getstr(int index) const { return Table().ValueOf(table_->Structure.Groups.at(index)); }

TDxfRange TZylDXFImport::Table() const { return {table_->Pool, table_->Structure.Groups}; }

TDxfRange TZylDXFImport::Range() const { return Table().Part(std::max(rangeStart_, 0), std::max(rangeEnd_, 0)); }

bool TZylDXFImport::Search(int code, int start, int count, const std::function<bool(std::size_t)>& accept) {
    const auto size = static_cast<std::int64_t>(table_->Structure.Groups.size());
    const std::int64_t end = count < 0 ? size : std::clamp<std::int64_t>(std::int64_t{start} + count, 0, size);
    const TDxfRange range = Table().Part(0, end);
    for (std::size_t at = range.findnr(code, std::clamp<std::int64_t>(start, 0, end)); at < range.Size();
         at = range.findnr(code, at + 1)) {
        if (!accept(at)) continue;
        foundIndex_ = static_cast<int>(at);
        return true;
    }
    return false;
}

bool TZylDXFImport::findnr(int code, int start, int count) {
    return Search(code, start, count, [](std::size_t) { return true; });
}

bool TZylDXFImport::FindnrbyValue(std::string_view text, int code, int start, int count) {
    return Search(-1, start, count, [&](std::size_t at) {
        const TDxfGroup& group = table_->Structure.Groups[at];
        return Table().ValueOf(group) == text && (std::cmp_equal(at, start) || code < 0 || group.Code == code);
    });
}

void TZylDXFImport::SetRange(int start, int end) {
    rangeStart_ = start;
    rangeEnd_ = end;
}

bool TZylDXFImport::findnrIn(int code) {
    const int end = rangeEnd_ == 0 || rangeEnd_ > getcount() ? getcount() : rangeEnd_;
    const std::int64_t start = std::max<std::int64_t>(std::int64_t{rangeStart_} + 1, 0);
    return start < end && findnr(code, static_cast<int>(start), static_cast<int>(end - start));
}

std::string_view TZylDXFImport::ValueIn(int code) { return findnrIn(code) ? getstr(foundIndex_) : std::string_view(); }

int TZylDXFImport::GetValue(int code, int byDefault) {
    return findnrIn(code) ? Table().IntegerOf(foundIndex_, byDefault) : byDefault;
}

double TZylDXFImport::GetValue(int code, double byDefault) {
    return findnrIn(code) ? Table().NumberOf(foundIndex_, byDefault) : byDefault;
}

bool TZylDXFImport::GetValue(int code, bool byDefault) {
    const std::string_view value = ValueIn(code);
    return value.empty() ? byDefault : value != "0";
}

std::string TZylDXFImport::GetValue(int code, std::string_view byDefault) {
    const std::string_view value = ValueIn(code);
    return std::string(value.empty() ? byDefault : value);
}

int TZylDXFImport::Findxyz(int start, int count, int offset) {
    const int oldStart = rangeStart_, oldEnd = rangeEnd_;
    SetRange(start, start + count);
    const TDxfRange range = Range();
    coordinates_ = {};
    int found = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t position = range.findnr(gcPoint + offset + 10 * axis, 0);
        if (position == range.Size()) continue;
        const double value = range.NumberOf(position, 0);
        (&coordinates_.x)[axis] = value;
        (&min_.x)[axis] = std::min((&min_.x)[axis], value);
        (&max_.x)[axis] = std::max((&max_.x)[axis], value);
        ++found;
    }
    SetRange(oldStart, oldEnd);
    return found;
}

int TZylDXFImport::Findxyz(int offset) { return Findxyz(rangeStart_, rangeEnd_ - rangeStart_, offset); }

int TZylDXFImport::FindVertex(int start, int count, int offset, int& flags) {
    const int found = Findxyz(start, count, offset);
    if (found > 0) {
        const TDxfRange vertex = Table().Part(std::max(start, 0), std::max(start + count, 0));
        flags = vertex.IntegerOf(vertex.findnr(gcFlags, 0), flags);
    }
    return found;
}

int TZylDXFImport::FindVertex(int offset, int& flags) {
    return FindVertex(rangeStart_ + 1, rangeEnd_ - rangeStart_ - 1, offset, flags);
}

void TZylDXFImport::FindScales(TZylNode& node) {
    // The extents of an empty drawing run from 1e20 to -1e20, so they are measured apart from the points.
    const auto variable = [&](std::string_view name) {
        const TDxfRange extent = Table().Variable(name);
        if (extent.Size() == 0) return std::pair(0, ZEROVEC);
        const int found = Findxyz(static_cast<int>(extent.StartIn(Table())), static_cast<int>(extent.Size()), 0);
        return std::pair(found, coordinates_);
    };
    const auto [minFound, min] = variable("$EXTMIN");
    const auto [maxFound, max] = variable("$EXTMAX");
    min_ = max_ = {};
    const TZylMathVector size = maxFound > 0 ? max - min : min;
    Error(mlInformation, "Dimensions:" + SizeToText(size));
    scaled_ = FitToUnit(node, size);
}

void TZylDXFImport::SetOptimalScale() {
    Error(mlInformation, "SetOptimalScale to" + SizeToText(max_ - min_));
    if (TZylNode* const node = ObjectNode()) FitToUnit(*node, max_ - min_);
}

}  // namespace korvu
