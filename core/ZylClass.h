#pragma once

// Property objects: the small values that a component owns, such as vectors, colours and transformations.

#include <array>

#include "core/ZylDefs.h"
#include "core/ZylExchangeIntf.h"
#include "core/ZylMath.h"
#include "host/Classes.h"

namespace korvu {

/// The base of all property objects. `Assign` copies values only, never the change link.
class TZylProperty : public TPersistent, public TZylExchangeable {
    KORVU_CLASS
public:
    /// Drops the change link. The vectors and the transformation reset their values instead.
    virtual void Clear() { OnChange = nullptr; }
    /// Fires the change link.
    void Changed();

    /// The change link; the owner sets it.
    TNotifyEvent OnChange;

protected:
    /// Stores a value and, if it is new, calls Changed.
    template <class T>
    void Update(T& field, const std::type_identity_t<T>& value) {
        if (Store(field, value)) Changed();
    }
};

/// A property object that draws itself into the current context.
class TZylRenderProperty : public TZylProperty {
    KORVU_CLASS
public:
    virtual void Render() {}
};

/// Three floats. Each component that changes gives one notice.
class TZylVector : public TZylProperty {
    KORVU_CLASS
public:
    TZylVector() = default;
    /// `initial` is also what Clear returns to.
    explicit TZylVector(const TZylMathVector& initial);

    float X() const { return values_[0]; }
    float Y() const { return values_[1]; }
    float Z() const { return values_[2]; }
    void SetX(float value) { SetComponent(values_[0], value); }
    void SetY(float value) { SetComponent(values_[1], value); }
    void SetZ(float value) { SetComponent(values_[2], value); }
    void SetValues(float x, float y, float z);
    void incX(float step) { SetX(X() + step); }
    void incY(float step) { SetY(Y() + step); }
    void incZ(float step) { SetZ(Z() + step); }

    TZylMathVector AsMathVector() const { return {X(), Y(), Z()}; }
    void SetAsMathVector(const TZylMathVector& v);

    /// Gives no notice.
    void Clear() override { values_ = initial_; }
    /// Takes any vector's components as they are, whatever range this class keeps.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    /// All three setters come here; a class with a range overrides it.
    virtual void SetComponent(float& component, float value) { Update(component, value); }

private:
    std::array<float, 3> initial_{};
    std::array<float, 3> values_{};
};

/// A vector that starts as (0, 0, 1) and ignores components outside -1..1.
class TZylDirection : public TZylVector {
    KORVU_CLASS
public:
    TZylDirection() : TZylVector({0, 0, 1}) {}

protected:
    void SetComponent(float& component, float value) override;
};

class TZylNormal : public TZylVector {
    KORVU_CLASS
public:
    using TZylVector::TZylVector;

    /// The zero vector stays as it is.
    virtual void Normalize() { SetAsMathVector(Normalized(AsMathVector())); }
};

/// Red, green, blue and alpha from 0 to 1, as OpenGL takes them.
using TZylColorParams = std::array<float, 4>;
TZylColorParams ColorParams(TColor color, float alpha = 1);

/// A colour, 0xBBGGRR, with an alpha. It starts as the colour that it is given, at first white, and opaque.
class TZylColor : public TZylProperty {
    KORVU_CLASS
public:
    explicit TZylColor(TColor initial = clWhite) : color_(initial), startsWhite_(initial == clWhite) {}

    TColor Color() const { return color_; }
    void SetColor(TColor value) { Update(color_, value); }
    /// A value outside 0..1 is ignored.
    float Alpha() const { return alpha_; }
    void SetAlpha(float value);

    TZylColorParams GetParams() const { return ColorParams(color_, alpha_); }
    /// Checks no range and gives no notice.
    void SetParams(const TZylColorParams& params);

    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

private:
    TColor color_;
    float alpha_ = 1;
    bool startsWhite_;
};

/// A 4 x 4 matrix for column vectors, stored column by column as OpenGL does. It starts as all zeros.
class TZylMatrix : public TZylProperty {
    KORVU_CLASS
public:
    using TValues = std::array<double, 16>;
    const TValues& Values() const { return values_; }

    /// Outside 0..3 reading gives 0 and writing does nothing.
    double GetValue(int row, int column) const;
    void SetValue(int row, int column, double value);
    /// The i-th four stored values, which are the image of axis i; 3 gives the translation. Raises EListError.
    TZylMathVector4d GetRow(int i) const;
    void SetRow(int i, const TZylMathVector4d& v);

    void SetConstMatrix(double value) { values_.fill(value); }
    void SetIdentityMatrix();
    bool IsIdentityMatrix() const;
    void Assign(const TPersistent* source) override;

    /// this := other · this, so `other` acts after this matrix.
    void MultMatrix(const TZylMatrix& other);
    void Add(const TZylMatrix& other);
    void Mult(double factor);
    void Transpose();
    /// False, with the matrix unchanged, when the elimination meets an exact zero. Tiny values are inverted, also where
    /// they are only what rounding has left of a singular matrix.
    bool Invert();
    TZylMathVector4d MultVector(const TZylMathVector4d& v) const;

    /// These compose like their OpenGL namesakes: the last one called is the first to act on a vertex.
    /// Pass w = 0 to Translate and w = 1 to Scale.
    void Translate(const TZylMathVector4d& v);
    void RotateX(double angle) { Rotate(1, 2, angle); }
    void RotateY(double angle) { Rotate(2, 0, angle); }
    void RotateZ(double angle) { Rotate(0, 1, angle); }
    void Scale(const TZylMathVector4d& v);

    void GLMultMatrix() const;
    void PickGLModelviewMatrix();
    void PickGLProjectionMatrix();

    /// Through this modelview matrix and a projection (by default none) into a viewport (x, y, width, height).
    /// The result's y counts down from the top; z is the depth from 0 to 1.
    TZylMathVector4d Project(const TZylMathVector4d& v, const TZylMathVector4d& viewport,
                             const TZylMatrix& projection) const;
    TZylMathVector4d Project(const TZylMathVector4d& v, const TZylMathVector4d& viewport = {0, 0, 1, 1}) const;
    /// The way back, except that y counts up from the bottom. A point has w = 1.
    TZylMathVector4d UnProject(const TZylMathVector4d& v, const TZylMathVector4d& viewport,
                               const TZylMatrix& projection) const;
    TZylMathVector4d UnProject(const TZylMathVector4d& v, const TZylMathVector4d& viewport = {0, 0, 1, 1}) const;

    /// inverse(this) · other · v: between two modelview matrices, a point of the other's frame in this one's.
    TZylMathVector4d ProjectMatrix(const TZylMatrix& other, const TZylMathVector4d& v) const;
    TZylMathVector ProjectMatrix(const TZylMatrix& other, const TZylMathVector& v) const;

private:
    /// Turns the axis `from` towards the axis `to`.
    void Rotate(int from, int to, double angle);

    TValues values_{};
};

/// One step of a transformation.
class TZylTransform : public TZylVector {
    KORVU_CLASS
public:
    using TZylVector::TZylVector;

    /// Does the step change nothing?
    virtual bool Empty() const { return AsMathVector() == ZEROVEC; }
    /// Multiplies the step onto OpenGL's current matrix.
    virtual void Execute(bool inverse) const = 0;
    void Execute() const { Execute(false); }
    /// Multiplies the step onto `matrix` in the same way.
    virtual void CalcMatrix(TZylMatrix& matrix, bool inverse) const = 0;
};

/// Angles in degrees about the three axes, each kept in [0, 360).
class TZylRotation : public TZylTransform {
    KORVU_CLASS
public:
    TZylRotationOrder Order() const { return order_; }
    void SetOrder(TZylRotationOrder value) { Update(order_, value); }

    /// An infinity or a NaN gives 0.
    static float ModAngle(float angle);

    using TZylTransform::Execute;
    void Execute(bool inverse) const override;
    void CalcMatrix(TZylMatrix& matrix, bool inverse) const override;
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    void SetComponent(float& component, float value) override;

private:
    TZylRotationOrder order_ = roXYZ;
};

/// Factors along the three axes. They apply as they are even in an inverted transformation.
class TZylScale : public TZylTransform {
    KORVU_CLASS
public:
    TZylScale() : TZylTransform(kUnit) {}

    bool Empty() const override { return AsMathVector() == kUnit; }
    using TZylTransform::Execute;
    void Execute(bool inverse) const override;
    void CalcMatrix(TZylMatrix& matrix, bool inverse) const override;
    void WriteValues(IZylExchange& exchange) override;

private:
    static constexpr TZylMathVector kUnit{1, 1, 1};
};

class TZylTranslation : public TZylTransform {
    KORVU_CLASS
public:
    using TZylTransform::Execute;
    void Execute(bool inverse) const override;
    void CalcMatrix(TZylMatrix& matrix, bool inverse) const override;
};

/// A rotation, a scale and a translation in one of six orders.
class TZylTransformation : public TZylProperty {
    KORVU_CLASS
public:
    TZylTransformation();

    TZylRotation& Rotation() { return rotation_; }
    TZylScale& Scale() { return scale_; }
    TZylTranslation& Translation() { return translation_; }
    const TZylRotation& Rotation() const { return rotation_; }
    const TZylScale& Scale() const { return scale_; }
    const TZylTranslation& Translation() const { return translation_; }
    void SetRotation(const TZylRotation& value) { AssignStep(rotation_, value); }
    void SetScale(const TZylScale& value) { AssignStep(scale_, value); }
    void SetTranslation(const TZylTranslation& value) { AssignStep(translation_, value); }
    /// 0 is the rotation, 1 the scale, 2 the translation; null otherwise.
    TZylTransform* GetTransform(int i);

    TZylTransformationOrder Order() const { return order_; }
    void SetOrder(TZylTransformationOrder value) { Update(order_, value); }
    /// Applies the steps backwards, with the rotation and the translation inverted. Gives no notice.
    bool Invert() const { return invert_; }
    void SetInvert(bool value) { invert_ = value; }
    /// A camera's transformation places the eye, so there `Invert` has the opposite sense.
    bool IsCamera() const { return isCamera_; }
    void SetIsCamera(bool value) { isCamera_ = value; }

    bool Empty() const { return rotation_.Empty() && scale_.Empty() && translation_.Empty(); }
    /// Multiplies the transformation onto OpenGL's current matrix.
    void Execute() const;
    /// Multiplies it onto `matrix` in the same way.
    void CalcMatrix(TZylMatrix& matrix) const;
    /// Sets the steps and the orders from an affine matrix, which is used up. Raises Exception for a singular one.
    void GetFromMatrix(TZylMatrix& matrix);

    /// Rewrites the steps as toTraRotSca with roYXZ, unless they are that already or, with `Invert`, toScaRotTra
    /// with roZXY. The placement stays, so one that skews gets toScaTraRot. Every move and turn begins with this.
    void SetDefaultOrder();
    /// The local X, Y or Z axis (0 to 2) of a transformation in its default order. Raises EListError.
    TZylMathVector GetMoveVector(int i) const;

    /// Without `Invert` a positive distance moves against the axis, which for Z is where a camera looks.
    void MoveX(double distance) { MoveAlong(0, distance); }
    void MoveY(double distance) { MoveAlong(1, distance); }
    void MoveZ(double distance) { MoveAlong(2, distance); }
    void MoveVec(double distance, const TZylMathVector& direction);
    /// Pitch, heading and roll: turns about the local axes, in degrees.
    void TurnX(double angle);
    void TurnY(double angle);
    void TurnZ(double angle);
    /// Turns about a unit axis of the surrounding frame.
    void TurnVec(double angle, const TZylMathVector& axis);

    /// Resets the steps without a notice, and the order.
    void Clear() override;
    /// Copies the steps, but neither `Order` nor `Invert` nor `IsCamera`.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

private:
    std::array<const TZylTransform*, 3> Steps(bool inverse) const;
    void AssignStep(TZylTransform& step, const TZylTransform& value);
    void MoveAlong(int axis, double distance);

    TZylRotation rotation_;
    TZylScale scale_;
    TZylTranslation translation_;
    TZylTransformationOrder order_ = toRotTraSca;
    bool invert_ = false;
    bool isCamera_ = false;
};

}  // namespace korvu
