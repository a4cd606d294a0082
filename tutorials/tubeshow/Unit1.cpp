#include "tutorials/tubeshow/Unit1.h"

#include <string>

#include "core/ZylAbout.h"

namespace korvu::tubeshow {

const TClass& TForm1::Class() {
    using T = TForm1;
    static const TPublished table[] = {
        Method("ZylView1Render", &T::ZylView1Render), Method("ZylTimer1Timer", &T::ZylTimer1Timer),
        Method("MenuCupClick", &T::MenuCupClick),     Method("Load1Click", &T::Load1Click),
        Method("Save1Click", &T::Save1Click),         Method("Exit1Click", &T::Exit1Click),
        Method("About1Click", &T::About1Click),
    };
    static const TClass info = Describe<T, TForm>("TForm1", table);
    return info;
}

void TForm1::ZylView1Render(TZylView* view) { scene_.Render(view); }

void TForm1::ZylTimer1Timer(TObject*, int) {
    turntable_.Transformation().Rotation().incZ(4);
    view_.InvalidateGL();
}

void TForm1::MenuCupClick(TObject* sender) {
    auto& item = dynamic_cast<TMenuItem&>(*sender);
    item.SetChecked(true);
    if (item.Tag() > 0) shape_ = static_cast<TTubeShape>(item.Tag());
    if (item.Tag() < 0) detail_ = -item.Tag();

    EmptyTurntable();
    tube_.SetNode(&turntable_);
    InitTube();
}

void TForm1::Load1Click(TObject*) {
    if (!openDialog_.Execute()) return;
    // What is shown stays until the file has proved to be a scene document. The document's items come behind it.
    const int shown = turntable_.Count();
    try {
        exchange_.LoadFromFile(openDialog_.FileName());
    } catch (...) {
        DeleteItemsFrom(shown);
        throw;
    }
    if (const std::string failure = CriticalMessages(); !failure.empty()) {
        DeleteItemsFrom(shown);
        throw Exception("Nothing is loaded from " + openDialog_.FileName() + ":\n" + failure);
    }
    for (int i = 0; i < shown; ++i) turntable_.Delete(0);
}

void TForm1::Save1Click(TObject*) {
    if (saveDialog_.Execute()) exchange_.SaveToFile(saveDialog_.FileName());
}

void TForm1::Exit1Click(TObject*) { Close(); }

void TForm1::About1Click(TObject*) { ShowAboutDlg(); }

void TForm1::InitTube() {
    tube_.Clear();
    tube_.SetSlices(10 * detail_);
    AddSections(tube_, shape_);

    // A cached object keeps its look until it is recorded anew.
    tube_.SetCached(false);
    tube_.SetCached(true);
}

void TForm1::EmptyTurntable() { DeleteItemsFrom(0); }

void TForm1::DeleteItemsFrom(int index) {
    // This frees what was loaded, which the node owns. The tube belongs to the form, and only leaves the list.
    while (turntable_.Count() > index) turntable_.Delete(index);
}

std::string TForm1::CriticalMessages() const {
    std::string text;
    for (const std::string& message : exchange_.Messages())
        if (message.starts_with("Critical:")) text.append(text.empty() ? "" : "\n").append(message);
    return text;
}

}  // namespace korvu::tubeshow
