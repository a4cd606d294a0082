#include "host/Menus.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "host/Forms.h"
#include "host/Native.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterClasses({&TMenuItem::Class(), &TMainMenu::Class()});

}  // namespace

struct TMenuItem::TNative {
    native::TOwned<QMenu> Submenu;
    native::TOwned<QAction> Action;
};

struct TMainMenu::TNative {
    native::TOwned<QMenuBar> Bar;
};

const TClass& TMenu::Class() {
    static const TClass info = Describe<TMenu, TComponent>("TMenu");
    return info;
}

TMenu::~TMenu() {
    for (TMenuItem* item : items_) item->parent_ = nullptr;
}

void TMenu::Add(TMenuItem* item) {
    for (const TComponent* ancestor = this; ancestor; ancestor = ancestor->ParentComponent())
        if (ancestor == item) throw EComponentError("A menu cannot list itself");
    if (item->parent_) item->parent_->Remove(item);
    items_.push_back(item);
    item->parent_ = this;
    QAction* const action = item->native_->Action.Get();
    if (QWidget* const widget = ItemsWidget(); widget && action) widget->addAction(action);
}

void TMenu::Remove(TMenuItem* item) {
    if (std::erase(items_, item) == 0) return;
    item->parent_ = nullptr;
    if (QWidget* const widget = ItemsWidget()) widget->removeAction(item->native_->Action.Get());
}

const TClass& TMenuItem::Class() {
    using T = TMenuItem;
    static const TPublished table[] = {
        Property("Caption", &T::Caption, &T::SetCaption, ""),
        Property("Enabled", &T::Enabled, &T::SetEnabled, true),
        Property("ShortCut", &T::ShortCutText, &T::SetShortCutText, ""),
        Property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex, 0),
        Property("RadioItem", &T::RadioItem, &T::SetRadioItem, false),
        Property("Checked", &T::Checked, &T::SetChecked, false),
        Event("OnClick", &T::OnClick),
    };
    static const TClass info = Describe<T, TMenu>("TMenuItem", table);
    return info;
}

TMenuItem::TMenuItem(TComponent* owner) : TMenu(owner), native_(std::make_unique<TNative>()) {
    if (!native::HasApplication()) return;
    auto* const action = new QAction;
    native_->Action.Reset(action);
    // Qt draws a radio mark for a member of an exclusive group, so each item has a group to itself.
    action->setActionGroup(new QActionGroup(action));
    native::Connect(action, &QAction::triggered, *this, [this] {
        UpdateAction();  // Qt has toggled the mark
        Click();
    });
}

TMenuItem::~TMenuItem() {
    Destroying();
    DestroyComponents();
    if (parent_) parent_->Remove(this);
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    if (auto* const menu = dynamic_cast<TMenu*>(parent))
        menu->Add(this);
    else if (parent)
        throw EComponentError("A menu item can lie only in a menu");
    else if (parent_)
        parent_->Remove(this);
}

void TMenuItem::SetCaption(const std::string& value) {
    caption_ = value;
    UpdateAction();
}

void TMenuItem::SetEnabled(bool value) {
    enabled_ = value;
    UpdateAction();
}

void TMenuItem::SetShortCut(TShortCut value) {
    shortCut_ = value;
    UpdateAction();
}

void TMenuItem::SetShortCutText(const std::string& value) {
    const TShortCut shortCut = TextToShortCut(value);
    if (shortCut == 0 && !value.empty()) throw EConvertError("'" + value + "' is not a shortcut");
    SetShortCut(shortCut);
}

void TMenuItem::SetChecked(bool value) {
    checked_ = value;
    UpdateAction();
    // A form that is being read may not have given the group yet.
    if (!checked_ || !radioItem_ || !parent_ || ComponentState().Contains(csLoading)) return;
    for (TMenuItem* item : parent_->Items())
        if (item != this && item->radioItem_ && item->groupIndex_ == groupIndex_) item->SetChecked(false);
}

void TMenuItem::SetRadioItem(bool value) {
    radioItem_ = value;
    UpdateAction();
}

void TMenuItem::Click() {
    if (enabled_) Raise(OnClick, this);
}

QWidget* TMenuItem::ItemsWidget() {
    if (QAction* const action = native_->Action.Get(); action && !native_->Submenu.Get()) {
        native_->Submenu.Reset(new QMenu);
        action->setMenu(native_->Submenu.Get());
    }
    return native_->Submenu.Get();
}

void TMenuItem::UpdateAction() {
    QAction* const action = native_->Action.Get();
    if (!action) return;
    action->setSeparator(caption_ == "-");
    action->setText(action->isSeparator() ? QString() : DecodeText(caption_));
    action->setEnabled(enabled_);
    action->setShortcut(native::KeySequenceOf(shortCut_));
    action->actionGroup()->setExclusionPolicy(radioItem_ ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                                         : QActionGroup::ExclusionPolicy::None);
    action->setCheckable(checked_ || radioItem_ || action->isCheckable());
    action->setChecked(checked_);
}

const TClass& TMainMenu::Class() {
    static const TClass info = Describe<TMainMenu, TMenu>("TMainMenu");
    return info;
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner), native_(std::make_unique<TNative>()) {
    if (native::HasApplication()) {
        native_->Bar.Reset(new QMenuBar);
        native_->Bar.Get()->setNativeMenuBar(false);
    }
    if (auto* const form = dynamic_cast<TForm*>(owner); form && !form->Menu()) form->SetMenu(this);
}

TMainMenu::~TMainMenu() {
    Destroying();
    DestroyComponents();
}

QWidget* TMainMenu::ItemsWidget() { return native_->Bar.Get(); }

}  // namespace korvu
