#include "objects/ZylRotObj.h"

#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterComponents(kObjectsPage, {&TZylRotObj::Class()});

}  // namespace

const TClass& TZylRotObj::Class() {
    static const TPublished table[] = {Event("OnCalcZ", &TZylRotObj::OnCalcZ)};
    static const TClass info = Describe<TZylRotObj, TZylCustomRotObj>("TZylRotObj", table);
    return info;
}

}  // namespace korvu
