#pragma once

#include "objects/ZylPrimitiveObj.h"

namespace korvu {

/// Makes a point of another point and a parameter.
using Tfunction = std::function<TZylMathVector(const TZylMathVector& oldpoint, double value)>;

/// Whether the normals wrap round from the last row to the first (X), from the last column to the first (Y), or both.
enum TConnectMode { cmConnectNone, cmConnectX, cmConnectY, cmConnectBoth };
inline constexpr std::string_view TConnectModeStr[] = {"cmConnectNone", "cmConnectX", "cmConnectY", "cmConnectBoth"};

/// A surface of two parameters, sampled on a grid and drawn as one quad strip for each row.
///
/// The point of row i and column j has the number i · (Slices + 1) + j. A count of zero or less gives an empty mesh.
/// Once the mesh is built, a changed property shows only after Init.
class TZylCustomSurfaceplot : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    /// The quads of a row.
    int Slices() const { return slices_; }
    void SetSlices(int value) { slices_ = value; }
    /// The rows of quads for each unit of the row parameter.
    int Stacks() const { return stacks_; }
    void SetStacks(int value) { stacks_ = value; }
    /// The row parameter runs from 0 to this.
    int OverDraw() const { return overDraw_; }
    void SetOverDraw(int value) { overDraw_ = value; }
    TConnectMode ConnectMode() const { return connectMode_; }
    void SetConnectMode(TConnectMode value) { connectMode_ = value; }

    /// The base point of a row, from that of the row before and the row parameter. By default OnCalcZ answers.
    virtual TZylMathVector calcz(const TZylMathVector& oldpoint, double value);
    /// The point of a row, from its base point and the column parameter, 0 to 1. By default OnCalcXY answers.
    virtual TZylMathVector calcxy(const TZylMathVector& oldpoint, double value);

    /// The texture coordinate that txStandard gives the point `v` at (s, t); zero in the other modes.
    TZylMathVector TextureIt(const TZylMathVector& v, double s, double t) const;
    /// The normal at row i and column j of a grid with these counts, taken from the quad that begins there. It is
    /// zero where the quad has collapsed.
    TZylMathVector CalcNormal(int i, int stacks, int j, int slices);

    double PointsToBuild() const override;
    double ListsToBuild() const override { return slices_ > 0 ? PointsToBuild() / (slices_ + 1.0) : 0; }
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

    /// Raised several times for each point of a build. Without a handler, or when it raises, `oldpoint` is taken.
    Tfunction OnCalcXY;
    Tfunction OnCalcZ;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylCustomSurfaceplot)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    int overDraw_ = 1;
    int stacks_ = 10;
    int slices_ = 10;
    TConnectMode connectMode_ = cmConnectNone;
    /// As InitPoints laid the points out; a handler may have changed the counts since.
    TZylStripGrid strips_;
};

}  // namespace korvu
