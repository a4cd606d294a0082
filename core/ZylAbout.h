#pragma once

#include "host/Forms.h"

namespace korvu {

/// Shows the product's identity.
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
