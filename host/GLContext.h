#pragma once

// OpenGL contexts. All of them share display lists and textures with one hidden context, so those live as long
// as the application, whatever windows come and go.

#include <cstdint>
#include <memory>
#include <vector>

namespace korvu {

class TCustomControl;
namespace detail {
class TContextRestorer;
}

/// The buffers of a window.
struct TPixelFormatDescriptor {
    bool DoubleBuffer = true;
    int ColorBits = 24;
    int RedBits = 8, RedShift = 16;
    int GreenBits = 8, GreenShift = 8;
    int BlueBits = 8, BlueShift = 0;
    int AlphaBits = 0;
    int DepthBits = 0;
    int StencilBits = 0;

    bool operator==(const TPixelFormatDescriptor&) const = default;
};
using TPixelFormatDescriptorArray = std::vector<TPixelFormatDescriptor>;

/// The formats that a window can really have on this display; empty when there is no usable OpenGL.
const TPixelFormatDescriptorArray& PixelFormats();
/// The position in PixelFormats() of the format that serves `wanted` best; -1 when there is none at all.
int ChoosePixelFormat(const TPixelFormatDescriptor& wanted);

/// A compatibility-profile context together with the surface that it draws on.
class TGLContext {
public:
    /// Gives the control a window of that format, in place of any earlier one. Null when there is no usable OpenGL.
    static std::unique_ptr<TGLContext> ForWindow(TCustomControl& control, const TPixelFormatDescriptor& format);
    /// Draws into memory, with depth and stencil buffers; read it with glReadPixels. Null when that cannot be had.
    static std::unique_ptr<TGLContext> Offscreen(int width, int height);

    /// Another context that was current stays so.
    virtual ~TGLContext() = default;

    virtual bool MakeCurrent() = 0;
    virtual bool IsCurrent() const = 0;
    /// Shows what was drawn.
    virtual void SwapBuffers() = 0;

    /// Leaves no context current.
    static void ReleaseCurrent();

    /// Numbers that tell surfaces and contexts apart in a report; both 0 when no context is current.
    struct THandles {
        std::uintptr_t Surface = 0, Context = 0;
    };
    static THandles CurrentHandles();
};

/// Makes sure that a context which sees the shared lists and textures is current, and at the end of the scope
/// puts back whichever was current before. False when there is none, and so nothing to create or delete.
class TSharedContextScope {
public:
    TSharedContextScope();
    TSharedContextScope(const TSharedContextScope&) = delete;
    TSharedContextScope& operator=(const TSharedContextScope&) = delete;
    ~TSharedContextScope();

    explicit operator bool() const { return usable_; }

private:
    std::unique_ptr<detail::TContextRestorer> restorer_;
    bool usable_ = false;
};

}  // namespace korvu
