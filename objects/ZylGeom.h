#pragma once

// The simplest meshes. Changing a size rebuilds the mesh at the next render; any size is taken, and a negative one
// mirrors the shape.

#include "objects/ZylPrimitiveObj.h"

namespace korvu {

/// One point at the origin.
class TZylPoint : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    double PointsToBuild() const override { return 1; }

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylPoint)
    void InitPoints() override;
    void InitPrimitives() override;
};

/// A line from the origin along +Z.
class TZylLine : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    float Length() const { return length_; }
    void SetLength(float value) { Reshape(length_, value); }

    double PointsToBuild() const override { return 2; }
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylLine)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    float length_ = 1;
};

/// An isosceles triangle in the XZ plane, facing +Y. Its apex is the origin, its base lies at z = `Height`.
class TZylTriangle : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    float Base() const { return base_; }
    void SetBase(float value) { Reshape(base_, value); }
    float Height() const { return height_; }
    void SetHeight(float value) { Reshape(height_, value); }

    double PointsToBuild() const override { return 3; }
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylTriangle)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    float base_ = 1;
    float height_ = 1;
};

/// A rectangle in the XZ plane, facing +Y: centred in x, and from 0 to `Height` in z. Its points run row by row
/// towards +X, starting with the row at z = `Height`; each index list joins two rows.
class TZylRectangle : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    float Width() const { return width_; }
    void SetWidth(float value) { Reshape(width_, value); }
    float Height() const { return height_; }
    void SetHeight(float value) { Reshape(height_, value); }
    /// The quads along the width and the height; a value below 1 is ignored.
    int DetailX() const { return detailX_; }
    void SetDetailX(int value);
    int DetailY() const { return detailY_; }
    void SetDetailY(int value);

    double PointsToBuild() const override { return GridPoints(detailX_, detailY_); }
    double ListsToBuild() const override { return detailY_; }
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylRectangle)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    float width_ = 1;
    float height_ = 1;
    int detailX_ = 1;
    int detailY_ = 1;
};

}  // namespace korvu
