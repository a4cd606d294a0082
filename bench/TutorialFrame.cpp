#include <thread>

#include "bench/Figure.h"
#include "core/ZylTimer.h"
#include "tutorials/Basics/MainWindow.h"
#include "tutorials/Bounce/MainWindow.h"
#include "tutorials/Extrusion/Unit1.h"
#include "tutorials/Robot/MainWindow.h"
#include "tutorials/Shadows/MainWindow.h"
#include "tutorials/Transparency/MainWindow.h"
#include "tutorials/gridwander/MainWindow.h"
#include "tutorials/modelgate/Unit1.h"
#include "tutorials/pyramidtour/MainWindow.h"
#include "tutorials/surfaceplot/Unit1.h"
#include "tutorials/tubeshow/Unit1.h"

namespace korvu {
namespace {

/// Every tenth frame of 1600 is timed, which spreads the samples over a whole round of the tour.
constexpr int kSamples = 160;
constexpr int kTicksPerSample = 10;
constexpr double kIntervalWithoutTimer = 0.033;

/// The form's first component of that class; null when there is none.
template <class T>
T* First(const TForm& form) {
    for (TComponent* component : form.Components())
        if (auto* found = dynamic_cast<T*>(component)) return found;
    return nullptr;
}

void Open(TForm& form, const TZylView& view) {
    form.Show();
    for (int tries = 0; !form.Active() || !view.Active(); ++tries) {
        if (tries == 2000) throw std::runtime_error("the window of " + form.Caption() + " did not open");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Application()->ProcessMessages();
    }
}

/// A frame is the timer's handler and the painting of the window, up to the swap of its buffers.
template <class MainForm>
void CompareFrames(TFigure& figure, const std::string& name, void (*prepare)(TForm&) = nullptr) {
    MainForm form(nullptr);
    TZylView& view = *First<TZylView>(form);
    TZylTimer* const timer = First<TZylTimer>(form);
    const auto tick = [timer] {
        if (timer) timer->OnTimer(timer, 1);
    };
    if (timer) timer->SetEnabled(false);
    Open(form, view);
    if (prepare) prepare(form);

    const auto frame = [&] {
        for (int i = 1; i < kTicksPerSample; ++i) tick();
        return Seconds([&] {
            tick();
            view.Paint();
        });
    };
    figure.Compare(frame, timer ? timer->Intervall() / 1000.0 : kIntervalWithoutTimer, name);
}

// Three programs start with less to draw than they are made for.

void TakeAllSteps(TForm& form) {
    for (int step = 0; step < 5; ++step) form.Find<TButton>("Button1").Click();
}

void ChooseHighDetail(TForm& form) { form.Find<TMenuItem>("HighDetail1").Click(); }

void AddModel(TForm& form) {
    auto* const torus = new TZylTorus(&form);
    torus->SetRadius(0.5);
    torus->SetSlices(100);
    torus->SetStacks(100);
    torus->SetNode(&form.Find<TZylNode>("Objects"));
}

const bool registered = RegisterFigure("tutorial-frame", 1.0, [](TFigure& figure) {
    figure.Runs = kSamples;
    CompareFrames<basics::TMainWnd>(figure, "Basics");
    CompareFrames<bounce::TForm1>(figure, "Bounce");
    CompareFrames<extrusion::TForm1>(figure, "Extrusion", TakeAllSteps);
    CompareFrames<gridwander::TMainWnd>(figure, "gridwander");
    CompareFrames<modelgate::TForm1>(figure, "modelgate", AddModel);
    CompareFrames<pyramidtour::TForm1>(figure, "pyramidtour");
    CompareFrames<robot::TForm1>(figure, "Robot");
    CompareFrames<shadows::TForm1>(figure, "Shadows");
    CompareFrames<surfaceplot::TForm1>(figure, "surfaceplot");
    CompareFrames<transparency::TMainWnd>(figure, "Transparency");
    CompareFrames<tubeshow::TForm1>(figure, "tubeshow", ChooseHighDetail);
});

}  // namespace
}  // namespace korvu
