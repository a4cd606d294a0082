#pragma once

#include "objects/ZylPrimitiveObj.h"

namespace korvu {

/// What the data are: a grid of (x, y, z), a grid of heights, or scattered (x, y, z).
enum TZylPSetMode { mdArray, mdOnlyZ, mdPoints };
inline constexpr std::string_view TZylPSetModeStr[] = {"mdArray", "mdOnlyZ", "mdPoints"};

/// Data stay as they are, or are moved to the origin and scaled: by one factor until they fit `ScaleDims`, or by one
/// for each axis until they fill it.
enum TZylScaleMode { smNoScale, smProportional, smEqualize };
inline constexpr std::string_view TZylScaleModeStr[] = {"smNoScale", "smProportional", "smEqualize"};

/// Measured data, shown as a surface over the XY plane or as points.
///
/// The operations build the mesh at once; Init only empties it. The settings count for the next operation. In a grid
/// the point of column i and row j has the number j · DataWidth + i. An operation that would give more than
/// kMaxMeshPoints points raises EMeshTooLarge and changes nothing.
///
/// The strips of a grid whose columns run along +X and whose rows along +Y face -Z. To light it from above, use
/// attributes with `LightTwoSide`, or call Invert and then CalcNormals.
class TZylPointSet : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    explicit TZylPointSet(TComponent* owner);

    /// Setting it makes new index lists; from mdPoints to a grid it calls CalcGrid.
    TZylPSetMode Mode() const { return mode_; }
    void SetMode(TZylPSetMode value);

    TZylScaleMode ScaleMode() const { return scaleMode_; }
    void SetScaleMode(TZylScaleMode value) { scaleMode_ = value; }
    /// The size of the box that data are scaled into. The setter, which a form goes through, takes only the
    /// components above 0.
    TZylVector& ScaleDims() { return scaleDims_; }
    const TZylVector& ScaleDims() const { return scaleDims_; }
    void SetScaleDims(const TZylVector& value);

    /// The columns and rows that CalcGrid makes; at least 1. Loading a grid sets them to its own.
    int GridSizeX() const { return gridSizeX_; }
    int GridSizeY() const { return gridSizeY_; }
    void SetGridSizeX(int value) { gridSizeX_ = std::max(value, 1); }
    void SetGridSizeY(int value) { gridSizeY_ = std::max(value, 1); }
    /// CalcGrid gives a cell without data a height from those around it, rather than -1.
    bool Interpolate() const { return interpolate_; }
    void SetInterpolate(bool value) { interpolate_ = value; }

    /// The columns and rows of the present points.
    int DataWidth() const { return width_; }
    int DataHeight() const { return height_; }

    /// Loads `b` rows of `a` records: of one number with mdOnlyZ, which spreads them over the unit square, and else
    /// of three. Does nothing unless both counts are above 0. Raises EListError when `data` is too short.
    /// `Number` is int or double.
    template <class Number>
    void InitArray(std::span<const Number> data, int a, int b, TZylPSetMode mode);
    void SetArray(std::span<const double> data, int a, int b, TZylPSetMode mode) { InitArray(data, a, b, mode); }
    void SetIntArray(std::span<const int> data, int a, int b, TZylPSetMode mode) { InitArray(data, a, b, mode); }

    /// Scales the present points by `ScaleMode`.
    void ScaleData();
    /// Replaces the points by a grid of GridSizeX · GridSizeY over their box. The points in a cell give its node their
    /// mean height and draw it towards them.
    void CalcGrid();
    /// Replaces the index lists, if there are three points, by triangles that cover their convex hull in the XY plane
    /// and face +Z.
    void CalcTriangulation();

    /// The position of point i, or of point a · DataHeight + b. Where there is none, it reads as zero and is not set.
    TZylMathVector GetData1d(int i) const;
    void SetData1d(int i, const TZylMathVector& v);
    TZylMathVector GetData2d(int a, int b) const { return GetData1d(PointAt(a, b)); }
    void SetData2d(int a, int b, const TZylMathVector& v) { SetData1d(PointAt(a, b), v); }

    /// Writes a point-data file. Raises EFileError.
    void SavetoFile(const std::string& fileName) const;
    /// Reads one, scaled by `ScaleMode` and with z multiplied by 0.1, and grids the points unless `Mode` is mdPoints.
    /// False, with nothing changed, when it is no sound point-data file; EFileError when it cannot be opened.
    bool LoadfromFile(const std::string& fileName);

    void ClearPoints() override;
    /// The points go into a side file.
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylPointSet)
    void InitPrimitives() override;
    void DoRender(TZylCustomView* view) override;

private:
    int PointAt(int a, int b) const { return Round(static_cast<double>(a) * height_ + b); }
    void CheckGridSize() const { CheckedPointCount(static_cast<double>(gridSizeX_) * gridSizeY_); }
    /// Leaves width · height points at the origin, facing +Z.
    void ResetPoints(int width, int height);
    /// Lays the texture once over the columns and rows.
    void SpreadTexture();
    void ScaleHeights();
    /// Moves the points from the box with that corner and that size as `ScaleMode` says.
    void Normalize(const TZylMathVector& corner, TZylMathVector size);
    void FinishMesh();
    std::string FileBytes() const;
    void ReadSideFile(IZylExchange& exchange);

    TZylPSetMode mode_ = mdArray;
    int width_ = 0, height_ = 0;
    int gridSizeX_ = 10, gridSizeY_ = 10;
    /// The box of the data in the object's frame, which CalcGrid covers and a file records.
    TZylMathVector origin_, extent_;
    TZylVector scaleDims_{{1, 1, 0.1}};
    bool interpolate_ = true;
    TZylScaleMode scaleMode_ = smProportional;
    /// A document gives the texture flags only after the side file has built the mesh.
    bool textureOutOfDate_ = false;
};

}  // namespace korvu
