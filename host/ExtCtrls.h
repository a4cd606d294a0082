#pragma once

// Controls that group or adorn others.

#include "host/Controls.h"
#include "host/Graphics.h"

namespace korvu {

enum TPanelBevel { bvNone, bvLowered, bvRaised };

/// Holds other controls; aligned ones stay inside its bevel.
class TPanel : public TControl {
    KORVU_CLASS
public:
    explicit TPanel(TComponent* owner);

    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel value);

private:
    int BorderWidth() const override { return bevelOuter_ == bvNone ? 0 : 1; }

    TPanelBevel bevelOuter_ = bvRaised;
};

enum TBevelShape { bsBox, bsTopLine };

/// A sunken frame or line.
class TBevel : public TControl {
    KORVU_CLASS
public:
    explicit TBevel(TComponent* owner);

    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape value);

private:
    bool HandleEvent(QEvent& event) override;

    TBevelShape shape_ = bsBox;
};

/// A rectangle without an outline, filled with its Color.
class TShape : public TControl {
    KORVU_CLASS
public:
    explicit TShape(TComponent* owner);
};

/// Shows a picture, stretched to the control's size.
class TImage : public TControl {
    KORVU_CLASS
public:
    explicit TImage(TComponent* owner);

    TBitmap& Picture() { return picture_; }

private:
    bool HandleEvent(QEvent& event) override;

    TBitmap picture_;
};

}  // namespace korvu
