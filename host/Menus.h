#pragma once

// A form's menu bar. In a form file the items are nested as they appear:
//
//     <TMainMenu Name="MainMenu">
//       <TMenuItem Caption="&amp;File">
//         <TMenuItem Caption="&amp;Load" ShortCut="Ctrl+O" OnClick="LoadClick"/>

#include "host/Classes.h"
#include "host/Keys.h"

class QWidget;

namespace korvu {

class TMenuItem;

/// Something that lists menu items. It does not own them.
class TMenu : public TComponent {
    KORVU_CLASS
public:
    ~TMenu() override;

    const std::vector<TMenuItem*>& Items() const { return items_; }
    /// Appends an item, taking it from its present menu. Raises EComponentError for one that this menu lies in.
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);

protected:
    explicit TMenu(TComponent* owner) : TComponent(owner) {}

private:
    /// The widget that shows the items; null when there is none.
    virtual QWidget* ItemsWidget() = 0;

    std::vector<TMenuItem*> items_;
};

/// A command, a separator, or the title of the items that it lists.
class TMenuItem : public TMenu {
    KORVU_CLASS
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    TComponent* ParentComponent() const override { return parent_; }
    void SetParentComponent(TComponent* parent) override;

    /// "&" marks the letter that chooses the item; "-" makes it a separator.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut value);

    /// A click does not change it. Checking a radio item unchecks the others of its group in the same menu.
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value) { groupIndex_ = value; }

    /// Raises OnClick if the item is enabled.
    void Click();

    TNotifyEvent OnClick;

private:
    friend class TMenu;
    struct TNative;

    QWidget* ItemsWidget() override;
    void UpdateAction();
    std::string ShortCutText() const { return ShortCutToText(shortCut_); }
    void SetShortCutText(const std::string& value);

    std::unique_ptr<TNative> native_;
    TMenu* parent_ = nullptr;
    std::string caption_;
    TShortCut shortCut_ = 0;
    int groupIndex_ = 0;
    bool enabled_ = true, checked_ = false, radioItem_ = false;
};

/// The first one that a form owns becomes its Menu.
class TMainMenu : public TMenu {
    KORVU_CLASS
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;

private:
    friend class TForm;
    struct TNative;

    QWidget* ItemsWidget() override;

    std::unique_ptr<TNative> native_;
};

}  // namespace korvu
