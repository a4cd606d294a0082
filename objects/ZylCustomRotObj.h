#pragma once

#include "objects/ZylCustomSurfaceplot.h"

namespace korvu {

/// A profile revolved about the Z axis. Of the profile's points, which calcz gives, x is the distance from the axis
/// and z the height. The revolution starts from +Y and turns towards +X.
class TZylCustomRotObj : public TZylCustomSurfaceplot {
    KORVU_CLASS
public:
    using TZylCustomSurfaceplot::TZylCustomSurfaceplot;

    // Angles are in degrees and may exceed 360; a negative one is ignored.

    /// The part of the revolution that is built.
    float RotStartAngle() const { return rotStartAngle_; }
    float RotSweepAngle() const { return rotSweepAngle_; }
    void SetRotStartAngle(float value) { SetAngle(rotStartAngle_, value); }
    void SetRotSweepAngle(float value) { SetAngle(rotSweepAngle_, value); }
    /// The same for a round profile, of which 360 is the whole.
    float FuncStartAngle() const { return funcStartAngle_; }
    float FuncSweepAngle() const { return funcSweepAngle_; }
    void SetFuncStartAngle(float value) { SetAngle(funcStartAngle_, value); }
    void SetFuncSweepAngle(float value) { SetAngle(funcSweepAngle_, value); }

    /// The revolution; OnCalcXY is not raised.
    TZylMathVector calcxy(const TZylMathVector& oldpoint, double value) override;

    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylCustomRotObj)

private:
    static void SetAngle(float& angle, float value) {
        if (value >= 0) angle = value;
    }

    float rotStartAngle_ = 0, rotSweepAngle_ = 360;
    float funcStartAngle_ = 0, funcSweepAngle_ = 360;
};

}  // namespace korvu
