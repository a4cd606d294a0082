#include "core/ZylGlyphLists.h"

#include <numeric>

#include "core/ZylDisplayList.h"
#include "core/ZylGL.h"
#include "host/GLContext.h"

namespace korvu {

std::shared_ptr<TGlyphLists> TGlyphLists::Create() {
    const TSharedContextScope context;
    const GLuint base = context ? glGenLists(kGlyphCount) : 0;
    return std::shared_ptr<TGlyphLists>(base != 0 ? new TGlyphLists(base) : nullptr);
}

TGlyphLists::~TGlyphLists() {
    if (const TSharedContextScope context; context) glDeleteLists(base_, kGlyphCount);
}

std::string TGlyphLists::AllCodes() {
    std::string codes(kGlyphCount, '\0');
    std::iota(codes.begin(), codes.end(), 0);
    return codes;
}

void TGlyphLists::Define(std::string_view codes, const std::function<void(int)>& draw) {
    const TZylDisplayList::TPause pause;
    const TSharedContextScope context;
    if (!context) return;
    for (const unsigned char code : codes) {
        if (defined_[code]) continue;
        glNewList(base_ + code, GL_COMPILE);
        const TScopeExit end(glEndList);
        draw(code);
        defined_[code] = true;
    }
}

void TGlyphLists::Call(std::string_view codes) const {
    for (const unsigned char code : codes) glCallList(base_ + code);
}

}  // namespace korvu
