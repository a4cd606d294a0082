#pragma once

#include <string>

#include "host/StdCtrls.h"

namespace korvu::modelgate {

/// The small window that tells how far a load or a save has come.
class TForm2 : public TForm {
    KORVU_CLASS
public:
    explicit TForm2(TComponent* owner) : TForm(owner, Class(), "Progress.xml") {}

    /// `progress` runs from 0 to 1. The program is busy meanwhile, so this also handles the waiting events.
    void Report(double progress, const std::string& message);

private:
    TLabel& label_ = Find<TLabel>("Label1");
    TProgressBar& bar_ = Find<TProgressBar>("ProgressBar1");
};

}  // namespace korvu::modelgate
