#include <algorithm>

#include "core/ZylClass.h"
#include "core/ZylGL.h"
#include "host/Published.h"

namespace korvu {
namespace {

constexpr std::string_view kRotationOrderNames[] = {"roXYZ", "roXZY", "roYXZ", "roZYX", "roYZX", "roZXY"};
constexpr std::string_view kOrderNames[] = {"toRotTraSca", "toRotScaTra", "toTraRotSca",
                                            "toScaTraRot", "toTraScaRot", "toScaRotTra"};

/// The sequence that an order stands for: of the axes X, Y and Z, or of rotation, translation and scale.
const std::array<int, 3>& Sequence(int order, bool backwards) {
    static constexpr std::array<int, 3> kSequences[] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                        {2, 1, 0}, {1, 2, 0}, {2, 0, 1}};
    if (!InTable(kSequences, order)) order = 0;  // a value cast from beyond the orders
    return kSequences[(order + (backwards ? 3 : 0)) % 6];
}

/// Calls turn(axis, angle) for each turn that the rotation makes.
template <class Turn>
void ForEachTurn(const TZylRotation& rotation, bool inverse, Turn turn) {
    const std::array angles{rotation.X(), rotation.Y(), rotation.Z()};
    for (const int axis : Sequence(rotation.Order(), inverse))
        if (angles[axis] != 0) turn(axis, inverse ? -angles[axis] : angles[axis]);
}

std::array<TZylMathVector, 3> AxesOf(const TZylMatrix& matrix) {
    return {ToVec(matrix.GetRow(0)), ToVec(matrix.GetRow(1)), ToVec(matrix.GetRow(2))};
}

bool Orthogonal(const std::array<TZylMathVector, 3>& axes) {
    // Cosines rather than plain products, so that the answer does not depend on the scale.
    const auto skew = [&](int a, int b) {
        return std::abs(ZylMathDotProduct(Normalized(axes[a]), Normalized(axes[b])));
    };
    return skew(0, 1) + skew(1, 2) + skew(2, 0) < 1e-10;
}

/// Scales the matrix's axes to unit length and returns the lengths they had; a mirror image counts as negative z.
TZylMathVector TakeOutScale(TZylMatrix& matrix) {
    const auto [x, y, z] = AxesOf(matrix);
    const bool mirrored = ZylMathDotProduct(z, ZylMathCrossProduct(x, y)) < 0;
    const TZylMathVector scale{ZylMathVectorLength(x), ZylMathVectorLength(y),
                               (mirrored ? -1 : 1) * ZylMathVectorLength(z)};
    const auto shrink = [](double length) { return length == 0 ? 1 : 1 / length; };
    matrix.Scale({shrink(scale.x), shrink(scale.y), shrink(scale.z), 1});
    // An axis that is flattened to nothing has lost its direction; the other two give it back, so that the angles
    // of the turn can still be read.
    for (int axis = 0; axis < 3; ++axis) {
        if (scale.*kAxes[axis] != 0) continue;
        const std::array<TZylMathVector, 3> unit = AxesOf(matrix);
        matrix.SetRow(axis, ToVec4D(ZylMathCrossProduct(unit[(axis + 1) % 3], unit[(axis + 2) % 3]), 0));
    }
    return scale;
}

/// The angles of a pure rotation Ry · Rx · Rz.
TZylMathVector AnglesOf(const TZylMatrix& matrix) {
    const auto m = [&](int row, int column) { return matrix.GetValue(row, column); };
    const double pitch = -std::asin(std::clamp(m(1, 2), -1.0, 1.0));
    // Straight up or down, heading and roll are one turn, and it is counted as roll.
    if (std::cos(pitch) <= 0.001) return {Degrees(pitch), 0, Degrees(std::atan2(-m(0, 1), m(0, 0)))};
    return {Degrees(pitch), Degrees(std::atan2(m(0, 2), m(2, 2))), Degrees(std::atan2(m(1, 0), m(1, 1)))};
}

}  // namespace

const TClass& TZylTransform::Class() {
    static const TClass info = Describe<TZylTransform, TZylVector>("TZylTransform");
    return info;
}

const TClass& TZylRotation::Class() {
    using T = TZylRotation;
    static const TPublished table[] = {
        EnumProperty("Order", &T::Order, &T::SetOrder, kRotationOrderNames, roXYZ),
    };
    static const TClass info = Describe<T, TZylTransform>("TZylRotation", table);
    return info;
}

float TZylRotation::ModAngle(float angle) {
    float rest = std::fmod(angle, 360.0F);
    if (rest < 0) rest += 360;
    // A tiny negative angle has now been rounded to 360, and a NaN fails both comparisons.
    return rest > 0 && rest < 360 ? rest : 0;
}

void TZylRotation::SetComponent(float& component, float value) {
    if (value == component) return;
    component = ModAngle(value);
    Changed();
}

void TZylRotation::Execute(bool inverse) const {
    ForEachTurn(*this, inverse, [](int axis, float angle) { glRotatef(angle, axis == 0, axis == 1, axis == 2); });
}

void TZylRotation::CalcMatrix(TZylMatrix& matrix, bool inverse) const {
    constexpr std::array kRotate{&TZylMatrix::RotateX, &TZylMatrix::RotateY, &TZylMatrix::RotateZ};
    ForEachTurn(*this, inverse, [&](int axis, float angle) { (matrix.*kRotate[axis])(angle); });
}

void TZylRotation::Assign(const TPersistent* source) {
    TZylTransform::Assign(source);
    if (const auto* rotation = dynamic_cast<const TZylRotation*>(source)) SetOrder(rotation->order_);
}

void TZylRotation::WriteValues(IZylExchange& exchange) {
    TZylTransform::WriteValues(exchange);
    exchange.addtag("Order", order_, TZylRotationOrderStr);
}

void TZylRotation::ReadValues(IZylExchange& exchange) {
    TZylTransform::ReadValues(exchange);
    SetOrder(exchange.getenums<TZylRotationOrder>("Order", TZylRotationOrderStr));
}

const TClass& TZylScale::Class() {
    static const TClass info = Describe<TZylScale, TZylTransform>("TZylScale");
    return info;
}

void TZylScale::Execute(bool) const {
    if (!Empty()) glScalef(X(), Y(), Z());
}

void TZylScale::CalcMatrix(TZylMatrix& matrix, bool) const { matrix.Scale(ToVec4D(AsMathVector(), 1)); }

void TZylScale::WriteValues(IZylExchange& exchange) { exchange.addtag("P", AsMathVector(), kUnit); }

const TClass& TZylTranslation::Class() {
    static const TClass info = Describe<TZylTranslation, TZylTransform>("TZylTranslation");
    return info;
}

void TZylTranslation::Execute(bool inverse) const {
    const float sign = inverse ? -1 : 1;
    if (!Empty()) glTranslatef(sign * X(), sign * Y(), sign * Z());
}

void TZylTranslation::CalcMatrix(TZylMatrix& matrix, bool inverse) const {
    matrix.Translate(ToVec4D(inverse ? -AsMathVector() : AsMathVector(), 0));
}

const TClass& TZylTransformation::Class() {
    using T = TZylTransformation;
    static const TPublished table[] = {
        Nested("Rotation", &T::Rotation),
        Nested("Scale", &T::Scale),
        Nested("Translation", &T::Translation),
        EnumProperty("Order", &T::Order, &T::SetOrder, kOrderNames),
        Property("Invert", &T::Invert, &T::SetInvert),
    };
    static const TClass info = Describe<T, TZylProperty>("TZylTransformation", table);
    return info;
}

TZylTransformation::TZylTransformation() {
    rotation_.OnChange = scale_.OnChange = translation_.OnChange = [this](TObject*) { Changed(); };
}

TZylTransform* TZylTransformation::GetTransform(int i) {
    switch (i) {
        case 0: return &rotation_;
        case 1: return &scale_;
        case 2: return &translation_;
        default: return nullptr;
    }
}

void TZylTransformation::AssignStep(TZylTransform& step, const TZylTransform& value) {
    step.Assign(&value);
    Changed();
}

std::array<const TZylTransform*, 3> TZylTransformation::Steps(bool inverse) const {
    const std::array<const TZylTransform*, 3> steps{&rotation_, &translation_, &scale_};
    const auto [first, second, third] = Sequence(order_, inverse);
    return {steps[first], steps[second], steps[third]};
}

void TZylTransformation::Execute() const {
    const bool inverse = isCamera_ != invert_;
    for (const TZylTransform* step : Steps(inverse)) step->Execute(inverse);
}

void TZylTransformation::CalcMatrix(TZylMatrix& matrix) const {
    const bool inverse = isCamera_ != invert_;
    for (const TZylTransform* step : Steps(inverse)) step->CalcMatrix(matrix, inverse);
}

void TZylTransformation::GetFromMatrix(TZylMatrix& matrix) {
    invert_ = false;
    if (Orthogonal(AxesOf(matrix))) {
        translation_.SetAsMathVector(ToVec(matrix.GetRow(3)));
        scale_.SetAsMathVector(TakeOutScale(matrix));
        rotation_.SetAsMathVector(AnglesOf(matrix));
        rotation_.SetOrder(roYXZ);
        SetOrder(toTraRotSca);
        return;
    }

    // Skewed axes come from a scale that acts after the rotation. In the inverse it acts first again.
    if (!matrix.Invert()) throw Exception("Couldnot invert Matrix!");
    translation_.SetAsMathVector(-ToVec(matrix.GetRow(3)));
    const TZylMathVector shrink = TakeOutScale(matrix);
    scale_.SetAsMathVector({1 / shrink.x, 1 / shrink.y, 1 / shrink.z});
    rotation_.SetAsMathVector(-AnglesOf(matrix));
    rotation_.SetOrder(roZXY);
    SetOrder(toScaRotTra);
}

void TZylTransformation::SetDefaultOrder() {
    if (order_ == (invert_ ? toScaRotTra : toTraRotSca) && rotation_.Order() == (invert_ ? roZXY : roYXZ)) return;

    TZylMatrix placement;
    placement.SetIdentityMatrix();
    for (const TZylTransform* step : Steps(invert_)) step->CalcMatrix(placement, invert_);
    GetFromMatrix(placement);
    if (order_ == toTraRotSca) return;

    // The axes skew, so the matrix came back as S · R · T(t), the calls scale, rotation, translation: the scale acts
    // last, on turned axes, and no default order can say that. But a move by t before the turn is a move by R t after
    // it, R · T(t) = T(R t) · R, so S · T(R t) · R places everything alike. Inside its scale it is the call sequence
    // of the default order, a translation and then a rotation about Y, X and Z, on which the moves and turns work as
    // they do there.
    TZylMatrix rotation;
    rotation.SetIdentityMatrix();
    rotation_.CalcMatrix(rotation, false);
    translation_.SetAsMathVector(ToVec(rotation.MultVector(ToVec4D(translation_.AsMathVector(), 0))));
    rotation_.SetAsMathVector(AnglesOf(rotation));
    rotation_.SetOrder(roYXZ);
    SetOrder(toScaTraRot);
}

TZylMathVector TZylTransformation::GetMoveVector(int i) const {
    CheckIndex(i, 3);
    const TZylMathVector angles = invert_ ? -rotation_.AsMathVector() : rotation_.AsMathVector();
    TZylMatrix frame;
    frame.SetIdentityMatrix();
    frame.RotateY(angles.y);
    frame.RotateX(angles.x);
    frame.RotateZ(angles.z);
    return ToVec(frame.GetRow(i));
}

void TZylTransformation::MoveAlong(int axis, double distance) {
    SetDefaultOrder();
    MoveVec(distance, GetMoveVector(axis));
}

void TZylTransformation::MoveVec(double distance, const TZylMathVector& direction) {
    SetDefaultOrder();
    translation_.SetAsMathVector(translation_.AsMathVector() + direction * (invert_ ? distance : -distance));
}

void TZylTransformation::TurnX(double angle) {
    SetDefaultOrder();
    TurnVec(-angle, GetMoveVector(0));
}

void TZylTransformation::TurnY(double angle) {
    SetDefaultOrder();
    TurnVec(angle, GetMoveVector(1));
}

void TZylTransformation::TurnZ(double angle) {
    SetDefaultOrder();
    rotation_.incZ(static_cast<float>(angle));
}

void TZylTransformation::TurnVec(double angle, const TZylMathVector& axis) {
    SetDefaultOrder();
    const TZylMathVector xAxis = ZylMathRotateVec(GetMoveVector(0), axis, angle);
    const TZylMathVector zAxis = ZylMathRotateVec(GetMoveVector(2), axis, angle);
    rotation_.SetAsMathVector(ZylMathAxisToAngles(xAxis, zAxis, invert_));
}

void TZylTransformation::Clear() {
    rotation_.Clear();
    translation_.Clear();
    scale_.Clear();
    SetOrder(toRotTraSca);
}

void TZylTransformation::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TZylTransformation*>(source)) {
        rotation_.Assign(&other->rotation_);
        scale_.Assign(&other->scale_);
        translation_.Assign(&other->translation_);
    }
}

void TZylTransformation::WriteValues(IZylExchange& exchange) {
    exchange.addtag("Order", order_, TZylTransformationOrderStr);
    translation_.WriteComp(exchange, "Translation");
    rotation_.WriteComp(exchange, "Rotation");
    scale_.WriteComp(exchange, "Scale");
}

void TZylTransformation::ReadValues(IZylExchange& exchange) {
    SetOrder(exchange.getenums<TZylTransformationOrder>("Order", TZylTransformationOrderStr));
}

TZylExchangeable* TZylTransformation::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    return ReadPart(exchange, tag, {{"Translation", &translation_}, {"Rotation", &rotation_}, {"Scale", &scale_}});
}

}  // namespace korvu
