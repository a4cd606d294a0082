#include "core/ZylAbout.h"

#include "core/ZylDefs.h"
#include "host/StdCtrls.h"
#include "host/System.h"

namespace korvu {

const TClass& TAboutDialog::Class() {
    using T = TAboutDialog;
    static const TPublished table[] = {Method("LWebClick", &T::LWebClick)};
    static const TClass info = Describe<T, TForm>("TAboutDialog", table);
    return info;
}

TAboutDialog::TAboutDialog(TComponent* owner) : TForm(owner, Class(), "ZylAbout.xml") {
    SetCaption(ProductInfo.GetName());
    Find<TLabel>("LProduct").SetCaption(ProductInfo.GetName());
    Find<TLabel>("LVersion").SetCaption(ProductInfo.GetVersionString());
    Find<TLabel>("LCopyright").SetCaption(ProductInfo.GetCopyright());
    Find<TLabel>("LWeb").SetCaption(ProductInfo.GetInternetaddress());
}

void TAboutDialog::LWebClick(TObject*) {
    try {
        OpenWebAddress(Find<TLabel>("LWeb").Caption());
    } catch (const std::exception&) {
        // The address is there to be read, so a browser that does not start is not worth a message.
    }
}

void ShowAboutDlg() {
    TAboutDialog dialog(Application());
    dialog.ShowModal();
}

}  // namespace korvu
