#pragma once

// The product's identity, and the dialog that shows it.

#include "host/Forms.h"

namespace korvu {

class TProductInfo {
public:
    /// The major version in the high word, the minor one in the low word.
    int GetVersion() const { return 0x00030002; }
    int GetBuild() const { return 180; }
    /// "Version 3.2, Build 180".
    std::string GetVersionString() const;
    /// The maker's and the product's name, each followed by a blank.
    std::string GetName() const;
    std::string GetCopyright() const;
    /// The primary language identifier of the user's locale.
    int GetLanguage() const;
    /// The product's page for that language, followed by a blank.
    std::string GetInternetaddress() const;
};

inline constexpr TProductInfo ProductInfo;

class TAboutDialog : public TForm {
    KORVU_CLASS
public:
    explicit TAboutDialog(TComponent* owner);

private:
    void LWebClick(TObject* sender);
};

/// Shows the about dialog and waits until it is closed.
void ShowAboutDlg();

}  // namespace korvu
