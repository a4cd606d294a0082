#include "tests/support/Stage.h"

#include <algorithm>
#include <iostream>

#include <gtest/gtest.h>

#include "tests/support/Desktop.h"

namespace korvu {
namespace {

/// Lets `look` see the view's context at the end of each frame that is rendered in the scope.
TScopedValue<TZylViewRenderEvent> AfterEachFrame(TZylView& view, const std::function<void()>& look) {
    return {view.OnRender, [scene = view.OnRender, look](TZylView* sender) {
                if (scene) scene(sender);
                EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
                look();
            }};
}

}  // namespace

TShot::TShot(const TBitmap& bitmap)
    : Width(bitmap.Width()), Height(bitmap.Height()), Pixels(bitmap.Pixels().begin(), bitmap.Pixels().end()) {}

int TShot::Count(TColor color) const { return static_cast<int>(std::ranges::count(Pixels, color)); }

TRect TShot::Extent(TColor background) const {
    TRect extent{Width, Height, 0, 0};
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (At(x, y) != background)
                extent = {std::min(extent.Left, x), std::min(extent.Top, y), std::max(extent.Right, x + 1), y + 1};
    return extent.Right == 0 ? TRect{} : extent;
}

int TShot::Differences(const TShot& other, int slack) const {
    if (Width != other.Width || Height != other.Height)
        return static_cast<int>(std::max(Pixels.size(), other.Pixels.size()));
    int count = 0;
    for (std::size_t i = 0; i < Pixels.size(); ++i) count += ColorDistance(Pixels[i], other.Pixels[i]) > slack;
    return count;
}

void TShot::Save(const std::string& pngPath) const {
    TBitmap bitmap;
    bitmap.SetPixels(Width, Height, Pixels);
    bitmap.SaveToFile(pngPath);
}

std::ostream& operator<<(std::ostream& out, const TShot& shot) {
    return out << shot.Width << " x " << shot.Height << " with " << shot.Count(clBlack) << " black pixels";
}

int ColorDistance(TColor a, TColor b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

int Brightness(TColor color) { return (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3; }

TPhotographer::~TPhotographer() {
    if (!testing::Test::HasFailure() || last_.Pixels.empty()) return;
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::ranges::replace(name, '/', '-');
    const std::string path = testing::TempDir() + "korvu-" + name + ".png";
    last_.Save(path);
    std::cerr << "The last picture is in " << path << '\n';
}

TShot TPhotographer::Image(TZylView& view) {
    const auto checked = AfterEachFrame(view, [] {});
    TBitmap bitmap(view.Width(), view.Height());
    EXPECT_TRUE(view.GetImage(&bitmap));
    return last_ = TShot(bitmap);
}

TShot TPhotographer::Window(TZylView& view) {
    TShot shot;
    const auto read = AfterEachFrame(view, [&] {
        shot.Width = view.RenderWidth();
        shot.Height = view.RenderHeight();
        shot.Pixels.resize(shot.Width * shot.Height);
        for (int y = 0; y < shot.Height; ++y)
            glReadPixels(0, shot.Height - 1 - y, shot.Width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         &shot.Pixels[y * shot.Width]);
        for (TColor& pixel : shot.Pixels) pixel &= clWhite;
    });
    view.Paint();
    return last_ = shot;
}

TStage::TStage(int width, int height) {
    Form.SetBounds(0, 0, width, height);
    View.SetParent(&Form);
    View.SetBounds(0, 0, width, height);
    View.SetCamera(&Camera);
}

void TStage::SetScene(std::initializer_list<TZylRender*> scene) {
    View.OnRender = [components = std::vector(scene)](TZylView* view) {
        for (TZylRender* component : components) component->Render(view);
    };
}

TShot TStage::WindowShot() {
    Open();
    return photographer_.Window(View);
}

void TStage::Open() {
    if (Form.Visible()) return;
    // The frames that the desktop asks for meanwhile are none of the test's business.
    const TScopedValue silent(View.OnRender, nullptr);
    ShowActive(Form);
    EXPECT_TRUE(PumpUntil([this] { return View.Active(); }));
}

}  // namespace korvu
