#pragma once

// Message boxes and the system's dialogs.

#include "host/Classes.h"

namespace korvu {

/// Shows a text with an OK button and waits for it. Without an application the text goes to the error stream.
void MessageBox(const std::string& text, const std::string& caption);
/// While it is set, it takes the place of every message box.
extern std::function<void(const std::string& text, const std::string& caption)> MessageBoxStandIn;

/// Asks for a file that exists.
class TOpenDialog : public TComponent {
    KORVU_CLASS
public:
    using TComponent::TComponent;

    /// The file that is offered, and after Execute the full path of the chosen one.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value) { fileName_ = value; }
    /// Pairs of a description and its patterns: "Models|*.3ds;*.dxf|Any file|*.*".
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& value) { filter_ = value; }
    /// Added to a name that is typed without an extension: "xml" or "*.xml".
    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const std::string& value) { defaultExt_ = value; }

    /// False when the user cancels. Otherwise the chosen file's folder becomes the current directory.
    bool Execute();

private:
    virtual bool Saves() const { return false; }

    std::string fileName_, filter_, defaultExt_;
};

/// Asks for a file to write, and whether one that exists may be replaced.
class TSaveDialog : public TOpenDialog {
    KORVU_CLASS
public:
    using TOpenDialog::TOpenDialog;

private:
    bool Saves() const override { return true; }
};

class TColorDialog : public TComponent {
    KORVU_CLASS
public:
    using TComponent::TComponent;

    /// The colour that is offered, and after Execute the chosen one.
    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }

    /// False when the user cancels.
    bool Execute();

private:
    TColor color_ = clBlack;
};

}  // namespace korvu
