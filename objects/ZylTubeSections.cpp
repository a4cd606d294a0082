#include "host/Published.h"
#include "objects/ZylTube.h"

namespace korvu {

const TClass& TZylCustomTubeSegment::Class() {
    static const TClass info = Describe<TZylCustomTubeSegment, TZylProperty>("TZylCustomTubeSegment");
    return info;
}

TZylMathVector TZylCustomTubeSegment::GetSegmentPoint(int, int) const { return ZEROVEC; }

void TZylCustomTubeSegment::WriteValues(IZylExchange& exchange) {
    vecX_.WriteComp(exchange, "VecX");
    vecY_.WriteComp(exchange, "VecY");
    startPos_.WriteComp(exchange, "StartPos");
}

TZylExchangeable* TZylCustomTubeSegment::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    return ReadPart(exchange, tag, {{"VecX", &vecX_}, {"VecY", &vecY_}, {"StartPos", &startPos_}});
}

const TClass& TZylTubeSegment::Class() {
    static const TClass info = Describe<TZylTubeSegment, TZylCustomTubeSegment>("TZylTubeSegment");
    return info;
}

TZylMathVector TZylTubeSegment::GetSegmentPoint(int i, int n) const {
    const double angle = 2 * std::numbers::pi * i / n;
    return radius_ * (std::sin(angle) * VecX().AsMathVector() + std::cos(angle) * VecY().AsMathVector());
}

void TZylTubeSegment::WriteValues(IZylExchange& exchange) {
    TZylCustomTubeSegment::WriteValues(exchange);
    exchange.addtag("Radius", radius_, 0.0);
    exchange.KeepTag();
}

void TZylTubeSegment::ReadValues(IZylExchange& exchange) { radius_ = exchange.getvalue("Radius", 0.0); }

const TClass& TZylTubeSection::Class() {
    static const TClass info = Describe<TZylTubeSection, TZylProperty>("TZylTubeSection");
    return info;
}

void TZylTubeSection::SetValues(double x, double y, double z, double radius, int stacks, TRadChange radChange,
                                TZylTubeSectionType sectionType, double endAngleX, double endAngleY) {
    shape_ = {sectionType, {x, y, z}, radius, radChange, stacks, endAngleX, endAngleY};
}

void TZylTubeSection::Assign(const TPersistent* source) {
    if (const auto* section = dynamic_cast<const TZylTubeSection*>(source)) shape_ = section->shape_;
}

void TZylTubeSection::WriteValues(IZylExchange& exchange) {
    constexpr double kNoRadius = -1e10;  // so the radius, and with it the tag, is never left out
    exchange.addtag("SectionType", SectionType(), ZylTubeSectionTypeStr);
    exchange.addtag("Radius", Radius(), kNoRadius);
    exchange.addtag("EndPos", EndPos(), ZEROVEC);
    exchange.addtag("Stacks", Stacks(), 0);
    exchange.addtag("EndAngleX", EndAngleX(), double{eaNoChange});
    exchange.addtag("EndAngleY", EndAngleY(), double{eaNoChange});
    exchange.addtag("RadChange", RadChange(), RadChangeStr);
}

void TZylTubeSection::ReadValues(IZylExchange& exchange) {
    Mark() = {.Type = exchange.getenums<TZylTubeSectionType>("SectionType", ZylTubeSectionTypeStr),
              .EndPos = exchange.getvalue("EndPos", EndPos()),
              .Radius = exchange.getvalue("Radius", Radius()),
              .RadChange = exchange.getenums<TRadChange>("RadChange", RadChangeStr),
              .Stacks = exchange.getvalue("Stacks", Stacks()),
              .EndAngleX = exchange.getvalue("EndAngleX", EndAngleX()),
              .EndAngleY = exchange.getvalue("EndAngleY", EndAngleY())};
}

}  // namespace korvu
