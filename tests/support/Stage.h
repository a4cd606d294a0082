#pragma once

// A view to render small scenes in, and the pictures that come out.

#include <ostream>

#include "core/ZylCam.h"
#include "core/ZylView.h"
#include "host/Forms.h"

namespace korvu {

/// Pixels from the top left corner.
struct TShot {
    TShot() = default;
    explicit TShot(const TBitmap& bitmap);

    TColor At(int x, int y) const { return Pixels.at(y * Width + x); }
    TColor Centre() const { return At(Width / 2, Height / 2); }
    int Count(TColor color) const;
    /// The smallest rectangle around all that is not of the background colour; empty when there is nothing.
    TRect Extent(TColor background = clBlack) const;
    /// How many pixels differ by more than `slack` in a channel; all of them when the sizes differ.
    int Differences(const TShot& other, int slack = 0) const;
    void Save(const std::string& pngPath) const;

    bool operator==(const TShot&) const = default;

    int Width = 0, Height = 0;
    std::vector<TColor> Pixels;
};
std::ostream& operator<<(std::ostream& out, const TShot& shot);

/// The largest difference between two colours in any channel.
int ColorDistance(TColor a, TColor b);
/// The mean of the channels, 0 to 255.
int Brightness(TColor color);

/// Takes pictures of views, and fails the test when OpenGL reports an error in one. When the test has failed, it
/// leaves its last picture in the temporary folder.
class TPhotographer {
public:
    ~TPhotographer();

    /// Through GetImage, which needs no window.
    TShot Image(TZylView& view);
    /// Paints one frame in the view's window.
    TShot Window(TZylView& view);

private:
    TShot last_;
};

/// A form with a black view. Its orthographic camera stands at (0, 0, 2) and shows y from -1 to 1.
class TStage {
public:
    explicit TStage(int width = 100, int height = 100);

    /// A component that the form owns.
    template <class T>
    T& Make() {
        return *new T(&Form);
    }
    /// Makes the view render these, in this order.
    void SetScene(std::initializer_list<TZylRender*> scene);

    /// Renders into a bitmap, which needs no window.
    TShot Shot() { return photographer_.Image(View); }
    /// Opens the window, if need be, and paints one frame in it.
    TShot WindowShot();
    /// Opens the window, as picking needs.
    void Open();

    TForm Form{nullptr};
    TZylView& View = Make<TZylView>();
    TZylOrthographicCamera& Camera = Make<TZylOrthographicCamera>();

private:
    TPhotographer photographer_;
};

}  // namespace korvu
