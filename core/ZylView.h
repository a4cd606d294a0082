#pragma once

#include <array>
#include <memory>
#include <span>

#include "core/ZylCanvasView.h"
#include "core/ZylDisplayList.h"
#include "core/ZylGL.h"
#include "host/GLContext.h"

namespace korvu {

class TBitmap;
class TZylCamera;
class TZylCustomController;
class TZylView;

enum TZylBuffer { btColor, btDepth, btStencil };
using TZylBufferType = TSet<TZylBuffer>;

enum TZylDrawValue { dvRed, dvBlue, dvGreen, dvAlpha, dvDepth, dvStencil };
using TZylDrawValues = TSet<TZylDrawValue>;

/// What drawing leaves in the stencil buffer: the reference value, or the old value inverted.
enum TZylStencilOp { soRef, soInvert };

enum TZylStencilMode {
    smDrawStencil,    ///< write 1 into the stencil buffer, and nothing else, whatever the depth
    smInvertStencil,  ///< invert the stencil buffer in the same way
    smApplyStencil,   ///< draw where the stencil buffer holds 1
    smIgnoreStencil,  ///< draw everywhere
};

using TZylViewRenderEvent = std::function<void(TZylView* view)>;
using TZylNotifyNextID = std::function<void(TObject* obj, int num)>;
/// `num` comes in as the view's own choice; one outside the list is ignored.
using TZylSetPixelFormat = std::function<void(const TPixelFormatDescriptorArray& formats, int& num)>;

/// One hit of a selection render.
class TZylSelection {
public:
    /// The names on the stack at the hit, the outermost first.
    int Count() const { return static_cast<int>(names_.size()); }
    int GetNames(int i) const;
    bool IsSelected(int name) const;
    /// Window depths from 0 to 1; both 1 for a hit without names.
    float MinZ() const { return minZ_; }
    float MaxZ() const { return maxZ_; }

    /// Reads the record at the start of OpenGL's selection buffer and returns how many words it takes.
    int SetHitRecord(std::span<const GLuint> buffer);
    void Clear() { *this = {}; }

private:
    std::vector<int> names_;
    float minZ_ = 0, maxZ_ = 0;
};

/// The hits of a selection render, in drawing order.
class TZylSelectionList {
public:
    int Count() const { return static_cast<int>(hits_.size()); }
    const TZylSelection& GetItems(int i) const;
    bool IsSelected(int name) const;
    /// The first of the nearest hits; null when there is none.
    const TZylSelection* GetTopMost() const;

    void SetHitRecords(std::span<const GLuint> buffer, int count);
    void Clear() { hits_.clear(); }

private:
    std::vector<TZylSelection> hits_;
};

/// The control that shows a scene. For each frame it lets its camera set the matrices, clears its buffers and
/// raises OnRender, whose handler renders the components that it wants. Display lists and textures are shared
/// among all views. Window positions are device pixels from the top left corner. As on the canvas, they are
/// stretched over a bitmap of another size.
class TZylView : public TZylCanvasView {
    KORVU_CLASS
public:
    explicit TZylView(TComponent* owner);
    ~TZylView() override;

    TZylCamera* Camera() const { return camera_.Get(); }
    void SetCamera(TZylCamera* value);
    /// Receives the mouse and the keys after the view's own events. One that has no camera is given the view's.
    TZylCustomController* Controller() const { return controller_.Get(); }
    void SetController(TZylCustomController* value);
    TColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(TColor value);
    /// The world's axis cross.
    TZylCoordinates& Coordinates() { return coordinates_; }
    void SetCoordinates(const TZylCoordinates& value) { coordinates_.Assign(&value); }
    /// A change re-creates the window.
    bool DoubleBuffer() const { return doubleBuffer_; }
    void SetDoubleBuffer(bool value);

    /// Asks for a frame. The view does so itself when its camera, its axis cross or its background changes.
    void InvalidateGL();
    void SubChange(TObject* sender);
    /// Renders one frame now, and shows it.
    void Paint() override;
    /// Renders one frame in the present `DrawMode`, with the context current for just that long.
    virtual void RenderScene();
    /// Clears the buffers, draws the axis cross and raises OnRender; all attribute state is restored afterwards.
    virtual void RenderSceneGL();
    /// Renders the scene at the bitmap's size, also for a view without a window. False leaves the bitmap alone.
    bool GetImage(TBitmap* bitmap);

    // The context. A view connects when its window is created; without OpenGL, or in a designer, it stays inactive.

    bool Active() const { return Context() != nullptr; }
    bool Current() const;
    void SetCurrent(bool value);
    bool OpenGLConnect();
    void OpenGLDisconnect();

    // Buffers and tests. Inside OnRender the setters act on the rest of the frame.

    /// What each frame clears first. The stencil buffer is only ever cleared by ClearBuffers.
    TZylBufferType ClearBufferTypes() const { return clearBufferTypes_; }
    void SetClearBufferTypes(TZylBufferType value) { clearBufferTypes_ = value; }
    /// Outside a frame, this and SetDrawValues leave the view's context current.
    void ClearBuffers(TZylBufferType buffers);
    /// What drawing writes to.
    TZylDrawValues DrawValues() const { return drawValues_; }
    void SetDrawValues(TZylDrawValues value);
    bool DepthTestEnabled() const { return depthTestEnabled_; }
    void SetDepthTestEnabled(bool value);

    void SetStencilMode(TZylStencilMode mode);
    bool StencilTestEnabled() const { return stencilTestEnabled_; }
    void SetStencilTestEnabled(bool value);
    /// One of OpenGL's comparisons, at first GL_EQUAL.
    GLenum StencilTest() const { return stencilTest_; }
    void SetStencilTest(GLenum value);
    int StencilReference() const { return stencilReference_; }
    void SetStencilReference(int value);
    GLuint StencilMask() const { return stencilMask_; }
    void SetStencilMask(GLuint value);
    TZylStencilOp StencilOp() const { return stencilOp_; }
    void SetStencilOp(TZylStencilOp value);
    void UpdateStencilSettings() const;

    // Picking.

    /// The nearest object in the pick region about a point. Returns the item that was hit (for a mesh, the index
    /// list), -1 for the object as a whole, and -2 with a null object for nothing. It renders the scene twice.
    int GetObj(int x, int y, TObject*& obj);
    /// Everything in the pick region; nothing when the hits overflow 4096 words.
    void GetSelection(int x, int y, TZylSelectionList& list);
    /// The nearest surface under a point, or else the far plane. Inside a frame it sees what has been drawn so far.
    bool GetPoint(int x, int y, TZylMathVector& point);
    int GetNextID(TObject* obj, int num) override;

    /// These two convert with the matrices in force, so they belong inside a frame. `z` is a depth from 0 to 1.
    virtual TZylMathVector WinTo3D(int x, int y, double z) const;
    TZylMathVector WinFrom3D(const TZylMathVector& v) const override;
    /// A point of a component's frame in the world; see TZylCamera::ProjectVector.
    TZylMathVector ProjectVector(const TZylRender* render, const TZylMathVector& v) const;

    TZylViewRenderEvent OnRender;
    /// Raised for each selection name that is handed out, except during GetObj.
    TZylNotifyNextID OnNextID;
    TZylSetPixelFormat OnSetPixelFormat;

protected:
    void CreateWnd() override { OpenGLConnect(); }
    void DestroyWnd() override { OpenGLDisconnect(); }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void KeyDown(TKey& key, TShiftState shift) override;

private:
    /// One render: sets the draw mode, the target and the current context, and puts all of them back.
    class TFrame {
    public:
        TFrame(TZylView& view, TZylDrawMode mode);
        TFrame(const TFrame&) = delete;
        TFrame& operator=(const TFrame&) = delete;
        ~TFrame();

        /// Points the view at a context other than its window's for the rest of the frame.
        void Redirect(TGLContext& context, int width, int height);
        /// Is the view still there, with its context current? Any handler may end that.
        explicit operator bool() const { return view_ && view_.Get()->Current(); }
        /// Makes the context of the innermost running frame current again; false when no frame is running.
        static bool Resume();
        static bool Running() { return innermost_ != nullptr; }

    private:
        static inline TFrame* innermost_ = nullptr;

        /// So that what renders into the view can tell, all through the frame, when a handler has deleted it.
        TDeathWatch deaths_;
        TZylDisplayList::TPause pause_;
        TLink<TZylView> view_;
        TFrame* outer_;
        /// What the view had when the frame began.
        TZylDrawMode mode_;
        TGLContext* image_;
        TPoint size_;
    };

    struct TImageTarget {
        std::unique_ptr<TGLContext> Context;
        TPoint Size;
    };

    TGLContext* Context() const { return image_ ? image_ : context_.get(); }
    /// A position in PixelFormats(); -1 when there is no OpenGL.
    int ChooseFormat();
    void PrepareContext();
    void ApplyCamera();
    void ApplyMasks() const;
    /// How many pixels of the frame lie along one of the view's.
    TPointDouble Stretch() const;
    /// A window position in the frame's pixels, counted from the bottom.
    TZylMathVector ToFrame(double x, double y, double z) const;
    bool ReadPoint(int x, int y, TZylMathVector& point) const;

    std::unique_ptr<TGLContext> context_;
    /// Takes the place of the window's context during GetImage.
    TGLContext* image_ = nullptr;
    /// That of the last GetImage. Making a context takes far longer than a small frame does.
    TImageTarget spareImage_;
    TLink<TZylCamera> camera_;
    TLink<TZylCustomController> controller_;
    TZylCoordinates coordinates_;
    TColor backgroundColor_ = clBlack;
    bool doubleBuffer_ = true;
    int lastID_ = 0;

    TZylBufferType clearBufferTypes_{btColor, btDepth};
    TZylDrawValues drawValues_{dvRed, dvBlue, dvGreen, dvAlpha, dvDepth};
    bool depthTestEnabled_ = true;
    bool stencilTestEnabled_ = false;
    GLenum stencilTest_ = GL_EQUAL;
    int stencilReference_ = 1;
    GLuint stencilMask_ = 1;
    TZylStencilOp stencilOp_ = soRef;
};

/// The colour table that a palette device needs for a format with eight colour bits.
std::array<TColor, 256> CreateRGBPalette(const TPixelFormatDescriptor& format);

}  // namespace korvu
