#pragma once

#include "core/ZylView.h"
#include "host/Forms.h"
#include "objects/ZylSurfaceplot.h"

namespace korvu::surfaceplot {

/// The graph of a function: the saddle z = x² − y², as a turning wire frame. The surface asks two handlers for its
/// points, so another formula in SurfaceplotCalcXY gives another surface.
class TForm1 : public TForm {
    KORVU_CLASS
public:
    explicit TForm1(TComponent* owner) : TForm(owner, Class(), "surfaceplot.xml") {}

private:
    /// Where a row of the grid begins, and a point of that row. Both values run from 0 to 1.
    TZylMathVector SurfaceplotCalcZ(const TZylMathVector& oldpoint, double value);
    TZylMathVector SurfaceplotCalcXY(const TZylMathVector& oldpoint, double value);

    void ViewRender(TZylView* view);
    void timTimer(TObject* sender, int lagCount);
    void Exit1Click(TObject* sender);
    void About1Click(TObject* sender);

    TZylView& view_ = Find<TZylView>("View");
    TZylSurfaceplot& surface_ = Find<TZylSurfaceplot>("Surfaceplot");
};

}  // namespace korvu::surfaceplot
