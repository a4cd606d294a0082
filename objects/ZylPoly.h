#pragma once

#include "objects/ZylPrimitiveObj.h"

namespace korvu {

/// A polygon or an outline through points that the program gives, before the first render or in OnConstruct. It is
/// not triangulated, so a filled one must be flat and convex.
///
/// The outline is index list 0, and positions count along it. A new point always goes to the end of the store, and
/// a build without OnConstruct makes the outline of all stored points in their order. Nothing here marks the mesh
/// out of date.
class TZylPolygon : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    explicit TZylPolygon(TComponent* owner);

    /// What AddValues and InsertValues give their points.
    TZylNormal& Normal() { return normal_; }
    const TZylNormal& Normal() const { return normal_; }
    void SetNormal(const TZylNormal& value);
    /// Matters only when the polygon is not `Filled`.
    bool Closed() const { return closed_; }
    void SetClosed(bool value);
    bool Filled() const { return filled_; }
    void SetFilled(bool value);
    /// Makes each build start without points. Otherwise those that OnConstruct adds pile up in the store.
    bool InitClearPoints() const { return initClearPoints_; }
    void SetInitClearPoints(bool value) { initClearPoints_ = value; }

    /// Gives the outline the type for `Filled` and `Closed`, after creating it if there is none.
    void ChangePrimitiveType();

    /// The corners of the outline.
    int Count() const;
    void Add(const TZylMathVector& point, const TZylMathVector& normal, const TZylMathVector& texture);
    void Insert(int index, const TZylMathVector& point, const TZylMathVector& normal, const TZylMathVector& texture);
    /// (u, v) is the texture coordinate.
    void AddValues(float x, float y, float z, float u, float v) { InsertValues(Count(), x, y, z, u, v); }
    void InsertValues(int index, float x, float y, float z, float u, float v);
    /// The point stays in the store.
    void Delete(int index);
    /// `kind` is daVertex, daNormal or daTexture. Where there is no such value, reading gives the zero vector and
    /// writing does nothing.
    TZylMathVector GetValues(int index, int kind) const { return Points().GetVector(PointAt(index), kind); }
    void SetValues(int index, int kind, const TZylMathVector& v) { Points().SetVector(PointAt(index), kind, v); }

    /// Only with `InitClearPoints`, and not for the first build after a document has given the points.
    void ClearPoints() override;

    /// Of the polygon's own properties it copies only `Normal`.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

    /// Raised in each build, with an empty outline, for the handler to add the points.
    TNotifyEvent OnConstruct;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylPolygon)
    void InitPrimitives() override;
    /// A polygon that has points but has not been built yet stores them all the same.
    TZylStoreMode StoreModeToWrite() const override;

private:
    /// The number of the point at a position of the outline; -1 when there is none.
    int PointAt(int index) const { return index < Count() && index >= 0 ? GetPrimitive(0)->GetIndices(index) : -1; }

    TZylNormal normal_;
    bool closed_ = true;
    bool filled_ = true;
    bool initClearPoints_ = false;
    /// The points came from a document, and nothing has cleared them since.
    bool pointsRead_ = false;
};

}  // namespace korvu
