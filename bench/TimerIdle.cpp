#include "bench/Figure.h"
#include "core/ZylTimer.h"
#include "host/Forms.h"

namespace korvu {
namespace {

constexpr int kRate = 30;

/// The share of one core that the program takes during a second of ticks.
double Load() {
    TZylTimer timer(nullptr);
    timer.SetRate(kRate);
    int ticks = 0;
    timer.OnTimer = [&](TObject*, int) {
        if (++ticks == kRate) Application()->Terminate();
    };
    double busy = 0;
    const double passed = Seconds([&] { busy = CpuSeconds([] { Application()->Run(); }); });
    return busy / passed;
}

const bool registered = RegisterFigure("timer-idle", 0.05, [](TFigure& figure) { figure.Compare(Load, 1.0); });

}  // namespace
}  // namespace korvu
