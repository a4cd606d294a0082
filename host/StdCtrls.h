#pragma once

// The plain controls of a form. In a caption, "&" marks the letter that leads to the control together with Alt.

#include <algorithm>

#include "host/Forms.h"
#include "host/Graphics.h"

namespace korvu {

/// A control that shows a caption.
class TCaptionControl : public TControl {
    KORVU_CLASS
public:
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);

protected:
    using TControl::TControl;
    virtual void CaptionChanged();

private:
    std::string caption_;
};

/// A text that takes the size it needs.
class TLabel : public TCaptionControl {
    KORVU_CLASS
public:
    explicit TLabel(TComponent* owner);

    /// Until it is changed, the label has its form's font.
    TFont& Font() { return font_; }
    /// The control that the caption's marked letter leads to. Without one, "&" is shown as it stands.
    TControl* FocusControl() const { return focusControl_.Get(); }
    void SetFocusControl(TControl* value);

private:
    void CaptionChanged() override;
    bool HandleEvent(QEvent& event) override;
    void FitText();

    TFont font_;
    TLink<TControl> focusControl_;
};

class TButton : public TCaptionControl {
    KORVU_CLASS
public:
    explicit TButton(TComponent* owner);

    /// Does Enter click this button, wherever in its form the focus is?
    bool Default() const { return default_; }
    void SetDefault(bool value);
    /// Given to the form at a click.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }

    void Click();

private:
    bool default_ = false;
    TModalResult modalResult_ = mrNone;
};

class TCheckBox : public TCaptionControl {
    KORVU_CLASS
public:
    explicit TCheckBox(TComponent* owner);

    /// Every change raises OnClick.
    bool Checked() const { return checked_; }
    void SetChecked(bool value);

private:
    bool checked_ = false;
};

/// A control with a text that the user can change.
class TCustomEdit : public TControl {
    KORVU_CLASS
public:
    const std::string& Text() const { return text_; }
    void SetText(const std::string& value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

protected:
    TCustomEdit(TComponent* owner, TWidgetFactory makeWidget, int width, int height);

private:
    std::string text_;
    bool readOnly_ = false;
};

/// One line of text.
class TEdit : public TCustomEdit {
    KORVU_CLASS
public:
    explicit TEdit(TComponent* owner);
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

/// Lines of text; in Text, and so in a form file, line feeds ("&#10;") separate them.
class TMemo : public TCustomEdit {
    KORVU_CLASS
public:
    explicit TMemo(TComponent* owner);

    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& value);
    /// Long lines are wrapped unless there is a horizontal bar.
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);

private:
    TScrollStyle scrollBars_ = ssNone;
};

/// A drop-down list to choose from. A form file gives `Items="one,two"` and then ItemIndex.
class TComboBox : public TControl {
    KORVU_CLASS
public:
    explicit TComboBox(TComponent* owner);

    /// Setting them leaves none chosen.
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(const std::vector<std::string>& value);
    /// -1 for none, as is any position outside the list.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    /// The chosen item; empty for none.
    std::string Text() const;

    /// The user has chosen an item.
    TNotifyEvent OnChange;

private:
    std::string ItemsText() const;
    void SetItemsText(const std::string& value);

    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

/// A control with a position between two limits.
class TRangeControl : public TControl {
    KORVU_CLASS
public:
    /// A limit that passes the other one takes it along.
    int Min() const { return min_; }
    void SetMin(int value) { SetRange(value, std::max(value, max_), position_); }
    int Max() const { return max_; }
    void SetMax(int value) { SetRange(std::min(value, min_), value, position_); }
    /// Held within the limits.
    int Position() const { return position_; }
    void SetPosition(int value) { SetRange(min_, max_, value); }

protected:
    TRangeControl(TComponent* owner, TWidgetFactory makeWidget, int width, int height, int max);
    virtual void PositionChanged() {}

private:
    void SetRange(int min, int max, int position);
    void ShowRange();

    int min_ = 0, max_ = 0, position_ = 0;
};

/// A horizontal slider with tick marks below it.
class TTrackBar : public TRangeControl {
    KORVU_CLASS
public:
    explicit TTrackBar(TComponent* owner);

    /// The distance between the tick marks.
    int Frequency() const { return frequency_; }
    void SetFrequency(int value);

    /// Raised at every change of the position.
    TNotifyEvent OnChange;

private:
    void PositionChanged() override { Raise(OnChange, this); }

    int frequency_ = 1;
};

class TProgressBar : public TRangeControl {
    KORVU_CLASS
public:
    explicit TProgressBar(TComponent* owner);
};

/// Two arrows that step the position; OnClick follows each step.
class TUpDown : public TRangeControl {
    KORVU_CLASS
public:
    explicit TUpDown(TComponent* owner);

    /// The edit that shows the position. The arrows place themselves at its right side.
    TEdit* Associate() const { return associate_.Get(); }
    void SetAssociate(TEdit* value);
    /// Does a step beyond one limit lead to the other?
    bool Wrap() const { return wrap_; }
    void SetWrap(bool value) { wrap_ = value; }

    /// What a click on an arrow does.
    void Step(bool up);

private:
    void PositionChanged() override;

    TLink<TEdit> associate_;
    bool wrap_ = false;
};

}  // namespace korvu
