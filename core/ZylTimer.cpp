#include "core/ZylTimer.h"

#include <cmath>
#include <limits>
#include <utility>

#include "core/ZylDefs.h"
#include "host/Forms.h"
#include "host/Published.h"
#include "host/System.h"

namespace korvu {
namespace {

constexpr int kMaxIntervall = 3'600'000;
constexpr int kMaxRate = 10'000;
constexpr int kMillisecondsPerSecond = 1000;

const bool registered = RegisterComponents(kCorePage, {&TZylTimer::Class()});

/// The rate for an interval in milliseconds, and the other way round.
int Reciprocal(int value) { return Round(static_cast<double>(kMillisecondsPerSecond) / value); }

double ToSeconds(std::int64_t counts) { return static_cast<double>(counts) / kPerformanceFrequency; }

}  // namespace

const TClass& TZylTimer::Class() {
    using T = TZylTimer;
    static const TPublished table[] = {
        Property("Enabled", &T::Enabled, &T::SetEnabled),
        Property("Activeonly", &T::Activeonly, &T::SetActiveonly),
        Property("Intervall", &T::Intervall, &T::SetIntervall),
        Property("Rate", &T::Rate, &T::SetRate),
        Event("OnTimer", &T::OnTimer),
        Reference("Parent", &T::Parent, &T::SetParent),
    };
    static const TClass info = Describe<T, TComponent>("TZylTimer", table);
    return info;
}

TZylTimer::TZylTimer(TComponent* owner) : TComponent(owner) {
    SetIntervall(kMillisecondsPerSecond);
    Reset();
    setidle();
}

TZylTimer::~TZylTimer() {
    delidle();
    LeaveParent();
    for (TZylTimer* child : children_) child->parent_ = nullptr;
    Destroying();
}

void TZylTimer::SetIntervall(int value) {
    if (value < 1 || value > kMaxIntervall) return;
    intervall_ = value;
    rate_ = Reciprocal(value);
    interval_ = value * kPerformanceFrequency / kMillisecondsPerSecond;
}

void TZylTimer::SetRate(int value) {
    if (value < 1 || value > kMaxRate) return;
    // A form holds both values. A rate that only is the rounded echo of the interval (1 for 700 ms) must not undo it.
    if (ComponentState().Contains(csLoading) && value == rate_ && Reciprocal(value) != intervall_) return;
    rate_ = value;
    intervall_ = Reciprocal(value);
    interval_ = std::llrint(static_cast<double>(kPerformanceFrequency) / value);
}

void TZylTimer::SetParent(TZylTimer* value) {
    TZylTimer* root = value;
    while (root && root->parent_ && root != this) root = root->parent_;
    if (root == this) return;

    LeaveParent();
    if (!root) return setidle();
    delidle();
    parent_ = root;
    root->children_.push_back(this);
    root->setidle();
}

void TZylTimer::LeaveParent() {
    if (TZylTimer* const parent = std::exchange(parent_, nullptr)) std::erase(parent->children_, this);
}

void TZylTimer::Reset() { lastTick_ = PerformanceCounter(); }

void TZylTimer::Start() { stopwatch_.push_back(PerformanceCounter()); }

double TZylTimer::Stop() {
    if (stopwatch_.empty()) return -1;
    const std::int64_t elapsed = PerformanceCounter() - stopwatch_.back();
    stopwatch_.pop_back();
    return ToSeconds(elapsed);
}

bool TZylTimer::DoTimer(std::int64_t now) {
    if (!enabled_ || (activeonly_ && !(Application() && Application()->Active()))) return true;
    const TLink self(this);
    if (now - lastTick_ > interval_) Tick(now);
    if (self) MeasureRate(now);
    return false;
}

void TZylTimer::Tick(std::int64_t now) {
    ++ticksInWindow_;
    const std::int64_t lagCount =
        std::min<std::int64_t>((now - lastTick_) / interval_, std::numeric_limits<int>::max());
    // After the handler, which may change the interval, and also when it fails: the tick would be due again at once.
    const TScopeExit moveOn([self = TLink(this), now] {
        if (TZylTimer* const timer = self.Get()) timer->lastTick_ = now - (now - timer->lastTick_) % timer->interval_;
    });
    Raise(OnTimer, this, static_cast<int>(lagCount));
}

void TZylTimer::MeasureRate(std::int64_t now) {
    const std::int64_t window = now - windowStart_;
    if (window <= kPerformanceFrequency) return;
    measuredRate_ = Round(std::exchange(ticksInWindow_, 0) / ToSeconds(window));
    windowStart_ = now;
}

void TZylTimer::DoIdle(TObject*, bool& done) {
    const TLink self(this);
    done = DoTimer(PerformanceCounter()) && done;
    // Handlers may delete any timer, or move it to the end of the list.
    const std::size_t count = self ? children_.size() : 0;
    for (std::size_t i = 0; self && i < std::min(count, children_.size()); ++i) children_[i]->DoIdle(this, done);
}

void TZylTimer::setidle() {
    TApplication* const application = Application();
    if (!application || application->OnIdle) return;
    application->OnIdle = LinkedHandler(this, &TZylTimer::DoIdle);
    idleHooked_ = true;
}

void TZylTimer::delidle() {
    if (std::exchange(idleHooked_, false) && Application()) Application()->OnIdle = nullptr;
}

}  // namespace korvu
