#pragma once

#include "host/Forms.h"

namespace korvu::robot {

/// The window that tells the user what the program shows.
class TForm2 : public TForm {
    KORVU_CLASS
public:
    explicit TForm2(TComponent* owner);
};

}  // namespace korvu::robot
