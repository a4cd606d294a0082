#include "tutorials/modelgate/Progress.h"

namespace korvu::modelgate {

const TClass& TForm2::Class() {
    static const TClass info = Describe<TForm2, TForm>("TForm2");
    return info;
}

void TForm2::Report(double progress, const std::string& message) {
    label_.SetCaption(message);
    bar_.SetPosition(Round(100 * progress));
    Application()->ProcessMessages();
}

}  // namespace korvu::modelgate
