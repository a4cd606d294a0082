#pragma once

#include "objects/ZylCustomRotObj.h"

namespace korvu {

/// The surface of revolution whose profile the handler of OnCalcZ gives. Documents hold it, but cannot create it.
class TZylRotObj : public TZylCustomRotObj {
    KORVU_CLASS
public:
    using TZylCustomRotObj::TZylCustomRotObj;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylRotObj)
};

}  // namespace korvu
