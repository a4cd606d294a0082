#pragma once

#include <bitset>

#include "host/Graphics.h"

namespace korvu {

/// A block of display lists, one for each glyph code, that serves every view. A recording calls them in a live step
/// that shares in their ownership, so it never meets a list that has been freed.
class TGlyphLists {
public:
    /// Null when OpenGL has no such block to give.
    static std::shared_ptr<TGlyphLists> Create();
    TGlyphLists(const TGlyphLists&) = delete;
    TGlyphLists& operator=(const TGlyphLists&) = delete;
    /// Frees the lists, inside a frame or outside.
    ~TGlyphLists();

    static std::string AllCodes();

    int Base() const { return static_cast<int>(base_); }
    bool Complete() const { return defined_.all(); }

    /// Compiles what `draw` draws as the glyph of each code that has none yet.
    void Define(std::string_view codes, const std::function<void(int code)>& draw);
    /// Draws one glyph after the other; a code that has none draws nothing.
    void Call(std::string_view codes) const;

private:
    explicit TGlyphLists(unsigned base) : base_(base) {}

    unsigned base_;
    std::bitset<kGlyphCount> defined_;
};

}  // namespace korvu
