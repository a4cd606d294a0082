#include "host/StdCtrls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "host/Native.h"

namespace korvu {
namespace {

using native::Connect;
using native::Make;
using native::WidgetOf;

constexpr std::string_view kScrollStyleNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};

const bool registered =
    RegisterClasses({&TLabel::Class(), &TButton::Class(), &TCheckBox::Class(), &TEdit::Class(), &TMemo::Class(),
                     &TComboBox::Class(), &TTrackBar::Class(), &TProgressBar::Class(), &TUpDown::Class()});

std::vector<std::string> Pieces(std::string_view text, char separator) {
    const std::vector<std::string_view> pieces = Split(text, separator);
    return {pieces.begin(), pieces.end()};
}

std::string Joined(const std::vector<std::string>& pieces, char separator) {
    std::string text;
    for (const std::string& piece : pieces) text.append(piece).push_back(separator);
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace

const TClass& TCaptionControl::Class() {
    using T = TCaptionControl;
    static const TPublished table[] = {Property("Caption", &T::Caption, &T::SetCaption, "")};
    static const TClass info = Describe<T, TControl>("TCaptionControl", table);
    return info;
}

void TCaptionControl::SetCaption(const std::string& value) {
    caption_ = value;
    CaptionChanged();
}

void TCaptionControl::CaptionChanged() {
    if (QWidget* const widget = NativeWidget()) widget->setProperty("text", DecodeText(caption_));
}

const TClass& TLabel::Class() {
    using T = TLabel;
    static const TPublished table[] = {
        Nested("Font", &T::Font),
        Reference("FocusControl", &T::FocusControl, &T::SetFocusControl),
    };
    static const TClass info = Describe<T, TCaptionControl>("TLabel", table);
    return info;
}

TLabel::TLabel(TComponent* owner) : TCaptionControl(owner, Make<QLabel>, 0, 13) {
    auto* const label = WidgetOf<QLabel>(*this);
    if (!label) return;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    font_.OnChange = [this](TObject*) { native::ApplyFont(NativeWidget(), font_); };
}

void TLabel::SetFocusControl(TControl* value) {
    focusControl_ = value;
    if (auto* const label = WidgetOf<QLabel>(*this)) label->setBuddy(value ? value->NativeWidget() : nullptr);
    FitText();
}

void TLabel::CaptionChanged() {
    TCaptionControl::CaptionChanged();
    FitText();
}

bool TLabel::HandleEvent(QEvent& event) {
    if (event.type() != QEvent::FontChange) return TCaptionControl::HandleEvent(event);
    FitText();
    return false;
}

void TLabel::FitText() {
    if (!NativeWidget()) return;
    const QSize size = NativeWidget()->fontMetrics().size(0, DecodeText(Caption()));
    // One more for the overhang of the last letter.
    SetBounds(Left(), Top(), size.width() + 1, size.height());
}

const TClass& TButton::Class() {
    using T = TButton;
    static const TPublished table[] = {
        Property("Default", &T::Default, &T::SetDefault, false),
        EnumProperty("ModalResult", &T::ModalResult, &T::SetModalResult, TModalResultStr, mrNone),
    };
    static const TClass info = Describe<T, TCaptionControl>("TButton", table);
    return info;
}

TButton::TButton(TComponent* owner) : TCaptionControl(owner, Make<QPushButton>, 75, 25) {
    auto* const button = WidgetOf<QPushButton>(*this);
    if (button) button->setAutoDefault(true);  // Enter clicks it while it has the focus
    Connect(button, &QPushButton::clicked, *this, [this] { Click(); });
}

void TButton::SetDefault(bool value) {
    default_ = value;
    if (auto* const button = WidgetOf<QPushButton>(*this)) button->setDefault(value);
}

void TButton::Click() {
    if (auto* const form = dynamic_cast<TForm*>(&Root())) form->SetModalResult(modalResult_);
    Raise(OnClick, this);
}

const TClass& TCheckBox::Class() {
    using T = TCheckBox;
    static const TPublished table[] = {Property("Checked", &T::Checked, &T::SetChecked, false)};
    static const TClass info = Describe<T, TCaptionControl>("TCheckBox", table);
    return info;
}

TCheckBox::TCheckBox(TComponent* owner) : TCaptionControl(owner, Make<QCheckBox>, 97, 17) {
    auto* const box = WidgetOf<QCheckBox>(*this);
    Connect(box, &QCheckBox::clicked, *this, [=, this] { SetChecked(box->isChecked()); });
}

void TCheckBox::SetChecked(bool value) {
    if (std::exchange(checked_, value) == value) return;
    if (auto* const box = WidgetOf<QCheckBox>(*this)) box->setChecked(value);
    Raise(OnClick, this);
}

const TClass& TCustomEdit::Class() {
    using T = TCustomEdit;
    static const TPublished table[] = {
        Property("Text", &T::Text, &T::SetText, ""),
        Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly, false),
    };
    static const TClass info = Describe<T, TControl>("TCustomEdit", table);
    return info;
}

TCustomEdit::TCustomEdit(TComponent* owner, TWidgetFactory makeWidget, int width, int height)
    : TControl(owner, makeWidget, width, height) {
    auto* const line = WidgetOf<QLineEdit>(*this);
    Connect(line, &QLineEdit::textEdited, *this, [=, this] { text_ = line->text().toStdString(); });
    auto* const page = WidgetOf<QPlainTextEdit>(*this);
    Connect(page, &QPlainTextEdit::textChanged, *this, [=, this] { text_ = page->toPlainText().toStdString(); });
}

void TCustomEdit::SetText(const std::string& value) {
    text_ = value;
    if (auto* const line = WidgetOf<QLineEdit>(*this)) {
        line->setText(DecodeText(value));
        line->setCursorPosition(0);
    } else if (auto* const page = WidgetOf<QPlainTextEdit>(*this)) {
        const QSignalBlocker quiet(page);
        page->setPlainText(DecodeText(value));
    }
}

void TCustomEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    if (QWidget* const widget = NativeWidget()) widget->setProperty("readOnly", value);
}

const TClass& TEdit::Class() {
    static const TClass info = Describe<TEdit, TCustomEdit>("TEdit");
    return info;
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner, Make<QLineEdit>, 121, 21) {}

const TClass& TMemo::Class() {
    using T = TMemo;
    static const TPublished table[] = {
        EnumProperty("ScrollBars", &T::ScrollBars, &T::SetScrollBars, kScrollStyleNames, ssNone),
    };
    static const TClass info = Describe<T, TCustomEdit>("TMemo", table);
    return info;
}

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner, Make<QPlainTextEdit>, 185, 89) {
    if (auto* const page = WidgetOf<QPlainTextEdit>(*this)) page->setTabChangesFocus(true);
    SetScrollBars(ssNone);
}

std::vector<std::string> TMemo::Lines() const { return Pieces(Text(), '\n'); }

void TMemo::SetLines(const std::vector<std::string>& value) { SetText(Joined(value, '\n')); }

void TMemo::SetScrollBars(TScrollStyle value) {
    scrollBars_ = value;
    auto* const page = WidgetOf<QPlainTextEdit>(*this);
    if (!page) return;
    const bool horizontal = value == ssHorizontal || value == ssBoth, vertical = value == ssVertical || value == ssBoth;
    page->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    page->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    page->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

const TClass& TComboBox::Class() {
    using T = TComboBox;
    static const TPublished table[] = {
        Property("Items", &T::ItemsText, &T::SetItemsText, ""),
        Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex, -1),
        Event("OnChange", &T::OnChange),
    };
    static const TClass info = Describe<T, TControl>("TComboBox", table);
    return info;
}

TComboBox::TComboBox(TComponent* owner) : TControl(owner, Make<QComboBox>, 145, 21) {
    auto* const box = WidgetOf<QComboBox>(*this);
    Connect(box, &QComboBox::activated, *this, [=, this] {
        itemIndex_ = box->currentIndex();
        Raise(OnChange, this);
    });
}

void TComboBox::SetItems(const std::vector<std::string>& value) {
    items_ = value;
    if (auto* const box = WidgetOf<QComboBox>(*this)) {
        box->clear();
        for (const std::string& item : items_) box->addItem(DecodeText(item));
    }
    SetItemIndex(-1);
}

void TComboBox::SetItemIndex(int value) {
    itemIndex_ = value >= 0 && value < std::ssize(items_) ? value : -1;
    if (auto* const box = WidgetOf<QComboBox>(*this)) box->setCurrentIndex(itemIndex_);
}

std::string TComboBox::Text() const { return itemIndex_ < 0 ? "" : items_[static_cast<std::size_t>(itemIndex_)]; }

std::string TComboBox::ItemsText() const { return Joined(items_, ','); }

void TComboBox::SetItemsText(const std::string& value) { SetItems(Pieces(value, ',')); }

const TClass& TRangeControl::Class() {
    using T = TRangeControl;
    static const TPublished table[] = {
        Property("Min", &T::Min, &T::SetMin, 0),
        Property("Max", &T::Max, &T::SetMax),
        Property("Position", &T::Position, &T::SetPosition),
    };
    static const TClass info = Describe<T, TControl>("TRangeControl", table);
    return info;
}

TRangeControl::TRangeControl(TComponent* owner, TWidgetFactory makeWidget, int width, int height, int max)
    : TControl(owner, makeWidget, width, height), max_(max) {
    ShowRange();
}

void TRangeControl::SetRange(int min, int max, int position) {
    min_ = min;
    max_ = max;
    const int former = std::exchange(position_, std::clamp(position, min, max));
    ShowRange();
    if (position_ != former) PositionChanged();
}

void TRangeControl::ShowRange() {
    const auto show = [this](auto* widget) {
        if (!widget) return;
        const QSignalBlocker quiet(widget);
        widget->setRange(min_, max_);
        widget->setValue(position_);
    };
    show(WidgetOf<QSlider>(*this));
    show(WidgetOf<QProgressBar>(*this));
}

const TClass& TTrackBar::Class() {
    using T = TTrackBar;
    static const TPublished table[] = {
        Property("Frequency", &T::Frequency, &T::SetFrequency, 1),
        Event("OnChange", &T::OnChange),
    };
    static const TClass info = Describe<T, TRangeControl>("TTrackBar", table);
    return info;
}

TTrackBar::TTrackBar(TComponent* owner) : TRangeControl(owner, Make<QSlider>, 150, 33, 10) {
    auto* const slider = WidgetOf<QSlider>(*this);
    if (!slider) return;
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    SetFrequency(frequency_);
    Connect(slider, &QSlider::valueChanged, *this, [=, this] { SetPosition(slider->value()); });
}

void TTrackBar::SetFrequency(int value) {
    frequency_ = std::max(value, 1);
    if (auto* const slider = WidgetOf<QSlider>(*this)) slider->setTickInterval(frequency_);
}

const TClass& TProgressBar::Class() {
    static const TClass info = Describe<TProgressBar, TRangeControl>("TProgressBar");
    return info;
}

TProgressBar::TProgressBar(TComponent* owner) : TRangeControl(owner, Make<QProgressBar>, 150, 17, 100) {}

const TClass& TUpDown::Class() {
    using T = TUpDown;
    static const TPublished table[] = {
        Reference("Associate", &T::Associate, &T::SetAssociate),
        Property("Wrap", &T::Wrap, &T::SetWrap, false),
    };
    static const TClass info = Describe<T, TRangeControl>("TUpDown", table);
    return info;
}

TUpDown::TUpDown(TComponent* owner) : TRangeControl(owner, Make<QWidget>, 17, 24, 100) {
    if (!NativeWidget()) return;
    auto* const layout = new QVBoxLayout(NativeWidget());
    layout->setContentsMargins({});
    layout->setSpacing(0);
    for (const bool up : {true, false}) {
        auto* const arrow = new QToolButton;
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        arrow->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(arrow);
        Connect(arrow, &QToolButton::clicked, *this, [=, this] { Step(up); });
    }
}

void TUpDown::SetAssociate(TEdit* value) {
    associate_ = value;
    PositionChanged();
    if (value) SetBounds(value->Left() + value->Width(), value->Top(), Width(), value->Height());
}

void TUpDown::Step(bool up) {
    if (Position() != (up ? Max() : Min()))
        SetPosition(Position() + (up ? 1 : -1));
    else if (wrap_)
        SetPosition(up ? Min() : Max());
    Raise(OnClick, this);
}

void TUpDown::PositionChanged() {
    if (TEdit* const edit = Associate()) edit->SetText(std::to_string(Position()));
}

}  // namespace korvu
