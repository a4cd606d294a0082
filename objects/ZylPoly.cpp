#include "objects/ZylPoly.h"

#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kObjectsPage, {&TZylPolygon::Class()});

}  // namespace

const TClass& TZylPolygon::Class() {
    using T = TZylPolygon;
    static const TPublished table[] = {
        Nested("Normal", &T::Normal),
        Property("Closed", &T::Closed, &T::SetClosed, true),
        Property("Filled", &T::Filled, &T::SetFilled, true),
        Property("InitClearPoints", &T::InitClearPoints, &T::SetInitClearPoints, false),
        Event("OnConstruct", &T::OnConstruct),
        Property("AutoCalcNormals", &T::AutoCalcNormals, &T::SetAutoCalcNormals, true),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylPolygon", table);
    return info;
}

TZylPolygon::TZylPolygon(TComponent* owner) : TZylPrimitiveObj(owner) { ChangePrimitiveType(); }

void TZylPolygon::SetNormal(const TZylNormal& value) {
    normal_.Assign(&value);
    Changed();
}

void TZylPolygon::SetClosed(bool value) {
    closed_ = value;
    ChangePrimitiveType();
}

void TZylPolygon::SetFilled(bool value) {
    filled_ = value;
    ChangePrimitiveType();
}

void TZylPolygon::ChangePrimitiveType() {
    if (PrimitiveCount() == 0) AddPrimitiveArray(GL_POLYGON);
    GetPrimitive(0)->SetType(filled_ ? GL_POLYGON : closed_ ? GL_LINE_LOOP : GL_LINE_STRIP);
}

int TZylPolygon::Count() const { return PrimitiveCount() > 0 ? GetPrimitive(0)->Count() : 0; }

void TZylPolygon::Add(const TZylMathVector& point, const TZylMathVector& normal, const TZylMathVector& texture) {
    Insert(Count(), point, normal, texture);
}

void TZylPolygon::Insert(int index, const TZylMathVector& point, const TZylMathVector& normal,
                         const TZylMathVector& texture) {
    const int number = Points().Add(point, normal, texture);
    Points().SetShared(number, true, false);
    if (TZylPrimitiveArray* outline = GetPrimitive(0)) outline->Insert(index, number);
}

void TZylPolygon::InsertValues(int index, float x, float y, float z, float u, float v) {
    Insert(index, {x, y, z}, normal_.AsMathVector(), {u, v, 0});
}

void TZylPolygon::Delete(int index) {
    if (TZylPrimitiveArray* outline = GetPrimitive(0)) outline->Delete(index, 1);
}

void TZylPolygon::ClearPoints() {
    // Points that a document brought stand in for the handler that made them, and nothing could make them again. So
    // the first call after the load, in the first build, keeps them even with InitClearPoints; later ones clear.
    const bool keepReadPoints = pointsRead_ && !OnConstruct;
    pointsRead_ = false;
    if (initClearPoints_ && !keepReadPoints) TZylPrimitiveObj::ClearPoints();
}

void TZylPolygon::InitPrimitives() {
    SetStoreMode(smPoints);
    ChangePrimitiveType();
    const TLink<TZylPolygon> self(this);
    if (OnConstruct)
        Raise(OnConstruct, this);
    else
        GetPrimitive(0)->AddRange(0, Points().Count());
    if (self && AutoCalcNormals()) CalcNormals();
}

void TZylPolygon::Assign(const TPersistent* source) {
    if (const auto* polygon = dynamic_cast<const TZylPolygon*>(source)) SetNormal(polygon->normal_);
    TZylPrimitiveObj::Assign(source);
}

TZylStoreMode TZylPolygon::StoreModeToWrite() const {
    // Before the first build the points are nowhere but in the store.
    return StoreMode() == smDefault && Points().Count() > 0 ? smPoints : StoreMode();
}

void TZylPolygon::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    normal_.WriteComp(exchange, "Normal");
    exchange.addtag("Closed", closed_, true);
    exchange.addtag("Filled", filled_, true);
    exchange.addtag("InitClearPoints", initClearPoints_, false);
}

void TZylPolygon::ReadValues(IZylExchange& exchange) {
    SetClosed(exchange.getvalue("Closed", closed_));
    SetFilled(exchange.getvalue("Filled", filled_));
    SetInitClearPoints(exchange.getvalue("InitClearPoints", initClearPoints_));
    TZylPrimitiveObj::ReadValues(exchange);
    pointsRead_ = StoreMode() == smPoints;
    // A mesh that is stored whole brings its own list 0.
    if (StoreMode() == smAll && Count() == 0) DeletePrimitiveArray(0);
}

TZylExchangeable* TZylPolygon::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    auto* const part = ReadPart(exchange, tag, {{"Normal", &normal_}});
    return part ? part : TZylPrimitiveObj::ReadComp(exchange, tag);
}

}  // namespace korvu
