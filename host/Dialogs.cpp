#include "host/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <iostream>

#include "host/Native.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterClasses({&TOpenDialog::Class(), &TSaveDialog::Class(), &TColorDialog::Class()});

/// Runs a dialog above the active window. That window is not made its Qt parent, which would delete it.
bool RunDialog(QDialog& dialog) {
    native::KeepAbove(dialog, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

QStringList NameFilters(std::string_view filter) {
    const std::vector<std::string_view> pieces = Split(filter, '|');
    QStringList filters;
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const QString description = DecodeText(pieces[i]).section('(', 0, 0).trimmed();
        const QString patterns = DecodeText(pieces[i + 1]).replace(';', ' ').replace("*.*", "*");
        filters << description + " (" + patterns + ")";
    }
    return filters;
}

}  // namespace

std::function<void(const std::string&, const std::string&)> MessageBoxStandIn;

void MessageBox(const std::string& text, const std::string& caption) {
    if (MessageBoxStandIn) {
        MessageBoxStandIn(text, caption);
    } else if (native::HasApplication()) {
        QMessageBox box(QMessageBox::Warning, DecodeText(caption), DecodeText(text), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        RunDialog(box);
    } else {
        std::cerr << caption << ": " << text << '\n';
    }
}

const TClass& TOpenDialog::Class() {
    using T = TOpenDialog;
    static const TPublished table[] = {
        Property("FileName", &T::FileName, &T::SetFileName, ""),
        Property("Filter", &T::Filter, &T::SetFilter, ""),
        Property("DefaultExt", &T::DefaultExt, &T::SetDefaultExt, ""),
    };
    static const TClass info = Describe<T, TComponent>("TOpenDialog", table);
    return info;
}

bool TOpenDialog::Execute() {
    if (!native::HasApplication()) return false;
    QFileDialog dialog(nullptr, {}, QDir::currentPath());
    dialog.setAcceptMode(Saves() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Saves() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filter_.empty()) dialog.setNameFilters(NameFilters(filter_));
    dialog.setDefaultSuffix(DecodeText(defaultExt_).section('.', -1).remove('*'));
    dialog.selectFile(QFile::decodeName(fileName_.c_str()));

    const TLink self(this);
    if (!RunDialog(dialog) || !self) return false;
    const QFileInfo file(dialog.selectedFiles().value(0));
    fileName_ = QFile::encodeName(file.absoluteFilePath()).toStdString();
    QDir::setCurrent(file.absolutePath());
    return true;
}

const TClass& TSaveDialog::Class() {
    static const TClass info = Describe<TSaveDialog, TOpenDialog>("TSaveDialog");
    return info;
}

const TClass& TColorDialog::Class() {
    using T = TColorDialog;
    static const TPublished table[] = {Property("Color", &T::Color, &T::SetColor, clBlack)};
    static const TClass info = Describe<T, TComponent>("TColorDialog", table);
    return info;
}

bool TColorDialog::Execute() {
    if (!native::HasApplication()) return false;
    QColorDialog dialog(native::ToQt(color_));
    const TLink self(this);
    if (!RunDialog(dialog) || !self) return false;
    const QColor chosen = dialog.selectedColor();
    color_ = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

}  // namespace korvu
