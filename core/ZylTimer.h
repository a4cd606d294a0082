#pragma once

#include <cstdint>
#include <vector>

#include "host/Classes.h"

namespace korvu {

/// `lagCount` is the number of whole intervals since the last tick: 1 when the tick is on time.
using TOnTimer = std::function<void(TObject* sender, int lagCount)>;

/// Drives animation from the application's idle event. Its ticks keep their phase however late they come.
///
/// There is only one idle event. The first timer that finds it free takes it; any other ticks only as a member of
/// that timer's tree, which it joins through Parent.
class TZylTimer : public TComponent {
    KORVU_CLASS
public:
    explicit TZylTimer(TComponent* owner);
    ~TZylTimer() override;

    /// A disabled timer still polls its children.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    /// Does the timer rest while another application is the active one?
    bool Activeonly() const { return activeonly_; }
    void SetActiveonly(bool value) { activeonly_ = value; }

    /// Milliseconds between ticks, 1 to 3600000; other values are ignored. Rate follows, rounded.
    int Intervall() const { return intervall_; }
    void SetIntervall(int value);
    /// Ticks per second, 1 to 10000; other values are ignored. Intervall follows, rounded.
    ///
    /// A form holds both, and its Rate is set after its Intervall. There a rate that echoes the interval just read,
    /// rounded, is ignored when it would give another interval, so that the form gives back the interval it was
    /// saved with (14 after 70 ms would make it 71 ms). Any other rate takes over, and so does an echo that gives the
    /// same interval: after 33 ms, 30 keeps Intervall at 33 and gives ticks a thirtieth of a second apart.
    int Rate() const { return rate_; }
    void SetRate(int value);
    /// The ticks that really came per second, over the last window of a little more than a second.
    int MeasuredRate() const { return measuredRate_; }

    /// The timer that polls this one. Setting it joins the root of the given timer's tree, unless this timer is
    /// that root; null leaves the tree, and takes the idle event if that is free.
    TZylTimer* Parent() const { return parent_; }
    void SetParent(TZylTimer* value);

    /// Lets the next tick come one full interval from now.
    void Reset();

    /// A stopwatch that nests: Stop gives the seconds since the latest Start that is not yet stopped, or -1.
    void Start();
    double Stop();
    bool getisstarted() const { return !stopwatch_.empty(); }

    /// Ticks if a tick is due at that reading of PerformanceCounter. True while the timer rests.
    bool DoTimer(std::int64_t now);
    /// The idle handler: polls this timer and its children, and clears `done` if one of them runs.
    void DoIdle(TObject* sender, bool& done);
    /// Takes the idle event if it is free, and gives it up if it was taken.
    void setidle();
    void delidle();

    TOnTimer OnTimer;

private:
    void Tick(std::int64_t now);
    void MeasureRate(std::int64_t now);
    void LeaveParent();

    bool enabled_ = true, activeonly_ = false, idleHooked_ = false;
    int intervall_ = 0, rate_ = 0, measuredRate_ = 0, ticksInWindow_ = 0;
    /// In counts of the performance counter.
    std::int64_t interval_ = 0, lastTick_ = 0, windowStart_ = 0;
    std::vector<std::int64_t> stopwatch_;
    TZylTimer* parent_ = nullptr;
    std::vector<TZylTimer*> children_;
};

}  // namespace korvu
