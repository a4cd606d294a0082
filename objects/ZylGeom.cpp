#include "objects/ZylGeom.h"

#include "host/Published.h"
#include "objects/ZylGrid.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(
    kObjectsPage, {&TZylPoint::Class(), &TZylLine::Class(), &TZylTriangle::Class(), &TZylRectangle::Class()});

constexpr TZylMathVector kAlongY{0, 1, 0};
constexpr TZylMathVector kAlongZ{0, 0, 1};

}  // namespace

const TClass& TZylPoint::Class() {
    static const TClass info = Describe<TZylPoint, TZylPrimitiveObj>("TZylPoint");
    return info;
}

void TZylPoint::InitPoints() { Points().Add(ZEROVEC, kAlongZ, ZEROVEC); }

void TZylPoint::InitPrimitives() { NewPrimitiveArray(GL_POINTS).AddIndex(0); }

const TClass& TZylLine::Class() {
    using T = TZylLine;
    static const TPublished table[] = {Property("Length", &T::Length, &T::SetLength)};
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylLine", table);
    return info;
}

void TZylLine::InitPoints() {
    Points().Add(ZEROVEC, kAlongZ, ZEROVEC);
    Points().Add({0, 0, length_}, kAlongZ, {0, 1, 0});
}

void TZylLine::InitPrimitives() { NewPrimitiveArray(GL_LINES).AddRange(0, 2); }

void TZylLine::Assign(const TPersistent* source) {
    if (const auto* line = dynamic_cast<const TZylLine*>(source)) length_ = line->length_;
    TZylPrimitiveObj::Assign(source);
}

void TZylLine::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    exchange.addtag("Length", length_, 1.0);
}

void TZylLine::ReadValues(IZylExchange& exchange) {
    SetLength(exchange.getvalue("Length", length_));
    TZylPrimitiveObj::ReadValues(exchange);
}

const TClass& TZylTriangle::Class() {
    using T = TZylTriangle;
    static const TPublished table[] = {
        Property("Base", &T::Base, &T::SetBase),
        Property("Height", &T::Height, &T::SetHeight),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylTriangle", table);
    return info;
}

void TZylTriangle::InitPoints() {
    Points().Add(ZEROVEC, kAlongY, TextureFlags().Map(0.5, 1));
    Points().Add({-base_ / 2, 0, height_}, kAlongY, TextureFlags().Map(0, 0));
    Points().Add({base_ / 2, 0, height_}, kAlongY, TextureFlags().Map(1, 0));
}

void TZylTriangle::InitPrimitives() { NewPrimitiveArray(GL_TRIANGLES).AddRange(0, 3); }

void TZylTriangle::Assign(const TPersistent* source) {
    if (const auto* triangle = dynamic_cast<const TZylTriangle*>(source)) {
        base_ = triangle->base_;
        height_ = triangle->height_;
    }
    TZylPrimitiveObj::Assign(source);
}

void TZylTriangle::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    exchange.addtag("Base", base_, 1.0);
    exchange.addtag("Height", height_, 1.0);
}

void TZylTriangle::ReadValues(IZylExchange& exchange) {
    SetBase(exchange.getvalue("Base", base_));
    SetHeight(exchange.getvalue("Height", height_));
    TZylPrimitiveObj::ReadValues(exchange);
}

const TClass& TZylRectangle::Class() {
    using T = TZylRectangle;
    static const TPublished table[] = {
        Property("Width", &T::Width, &T::SetWidth),
        Property("Height", &T::Height, &T::SetHeight),
        Property("DetailX", &T::DetailX, &T::SetDetailX, 1),
        Property("DetailY", &T::DetailY, &T::SetDetailY, 1),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylRectangle", table);
    return info;
}

void TZylRectangle::SetDetailX(int value) {
    if (value > 0) Reshape(detailX_, value);
}

void TZylRectangle::SetDetailY(int value) {
    if (value > 0) Reshape(detailY_, value);
}

void TZylRectangle::InitPoints() {
    Points().SetSize(CheckedPointCount(PointsToBuild()));
    ForEachGridPoint(detailY_, detailX_, [this](TGridStep row, TGridStep column) {
        const double s = column.Fraction(), t = row.Fraction();
        Points().Add({(s - 0.5) * width_, 0, (1 - t) * height_}, kAlongY, TextureFlags().Map(s, t));
    });
}

void TZylRectangle::InitPrimitives() {
    AddStrips(GL_QUAD_STRIP, {.Strips = detailY_, .Pairs = detailX_ + 1, .StripStep = detailX_ + 1, .Reversed = true});
}

void TZylRectangle::Assign(const TPersistent* source) {
    if (const auto* rectangle = dynamic_cast<const TZylRectangle*>(source)) {
        width_ = rectangle->width_;
        height_ = rectangle->height_;
        detailX_ = rectangle->detailX_;
        detailY_ = rectangle->detailY_;
    }
    TZylPrimitiveObj::Assign(source);
}

void TZylRectangle::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    exchange.addtag("Width", width_, 1.0);
    exchange.addtag("Height", height_, 1.0);
    exchange.addtag("DetailX", detailX_, 1);
    exchange.addtag("DetailY", detailY_, 1);
}

void TZylRectangle::ReadValues(IZylExchange& exchange) {
    SetWidth(exchange.getvalue("Width", width_));
    SetHeight(exchange.getvalue("Height", height_));
    SetDetailX(exchange.getvalue("DetailX", detailX_));
    SetDetailY(exchange.getvalue("DetailY", detailY_));
    TZylPrimitiveObj::ReadValues(exchange);
}

}  // namespace korvu
