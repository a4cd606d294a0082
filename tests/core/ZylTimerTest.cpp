#include <algorithm>
#include <array>

#include <gmock/gmock.h>

#include "core/ZylTimer.h"
#include "host/FormFile.h"
#include "tests/support/Desktop.h"

namespace korvu {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class Timer : public testing::Test {
protected:
    /// A timer of 100 ms that logs its name and lag count.
    TZylTimer& Add(const std::string& name) {
        auto* const timer = new TZylTimer(&owner_);
        timer->SetIntervall(100);
        timer->OnTimer = [=, this](TObject*, int lagCount) { log_ += name + std::to_string(lagCount); };
        return *timer;
    }

    /// The ticks of an idle call after that time.
    std::string After(std::chrono::nanoseconds time) {
        clock_.Advance(time);
        done_ = Application()->Idle();
        return std::exchange(log_, {});
    }

    TFakeClock clock_;
    TComponent owner_{nullptr};
    std::string log_;
    bool done_ = false;
};

TEST_F(Timer, IntervallAndRateFollowEachOtherAndSurviveAForm) {
    const auto intervall = &TZylTimer::SetIntervall, rate = &TZylTimer::SetRate;
    const struct {
        void (TZylTimer::*Set)(int);
        int Value, Intervall, Rate;
    } cases[] = {{intervall, 0, 1000, 1},
                 {intervall, 3600001, 1000, 1},
                 {intervall, 3600000, 3600000, 0},
                 {intervall, 2000, 2000, 0},
                 {intervall, 1500, 1500, 1},
                 {intervall, 70, 70, 14},
                 {rate, 2000, 0, 2000},
                 {rate, 3, 333, 3},
                 {rate, 300, 3, 300},
                 {rate, 10001, 1000, 1},
                 {rate, 0, 1000, 1}};
    for (const auto& expected : cases) {
        TComponent written(nullptr), read(nullptr);
        auto* const timer = new TZylTimer(&written);
        timer->SetName("T");
        (timer->*expected.Set)(expected.Value);
        ReadForm(read, TComponent::Class(), WriteForm(written), "timer.xml");
        for (const TZylTimer* each : {timer, static_cast<TZylTimer*>(read.FindComponent("T"))})
            EXPECT_EQ(std::pair(each->Intervall(), each->Rate()), std::pair(expected.Intervall, expected.Rate));
    }
}

TEST_F(Timer, TicksKeepTheirPhase) {
    TZylTimer& timer = Add("a");
    EXPECT_EQ(After(100ms), "");
    EXPECT_FALSE(done_);
    EXPECT_EQ(After(1ns), "a1");
    EXPECT_EQ(After(350ms), "a3");
    EXPECT_EQ(After(49ms), "");
    EXPECT_EQ(After(1ms), "a1");
    clock_.Advance(90ms);
    timer.Reset();
    EXPECT_EQ(After(100ms), "");

    for (int i = 0; i < 12; ++i) After(200ms);
    EXPECT_EQ(timer.MeasuredRate(), 5);
}

TEST_F(Timer, OnlyTheTreeOfTheFirstTicksAndTreesStayFlat) {
    TZylTimer &a = Add("a"), &b = Add("b"), &c = Add("c");
    EXPECT_EQ(After(101ms), "a1");
    b.SetParent(&a);
    c.SetParent(&b);
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_THAT((std::array{a.Parent(), b.Parent(), c.Parent()}), ElementsAre(nullptr, &a, &a));
    b.SetParent(&a);
    EXPECT_EQ(After(100ms), "a1c2b2");

    a.SetEnabled(false);
    b.SetActiveonly(true);
    EXPECT_EQ(After(100ms), "c1");
    EXPECT_FALSE(done_);
    c.SetParent(nullptr);
    EXPECT_EQ(After(100ms), "");
    EXPECT_TRUE(done_);

    a.SetParent(&c);  // hands the idle event over, and brings b along
    TForm form(nullptr);
    ShowActive(form);
    EXPECT_EQ(After(0ms), "c1b2");
}

TEST_F(Timer, HandlersMayDeleteAnyTimerOfTheTree) {
    for (int killer = 0; killer < 3; ++killer) {
        for (int victim = 0; victim < 3; ++victim) {
            const std::array timers{TLink(&Add("a")), TLink(&Add("b")), TLink(&Add("c"))};
            for (const auto& timer : timers) timer.Get()->SetParent(timers[0].Get());
            timers[killer].Get()->OnTimer = [&](TObject*, int) { delete timers[victim].Get(); };
            After(101ms);
            After(101ms);
            EXPECT_FALSE(timers[victim]);
            EXPECT_EQ(done_, victim == 0);
            if (victim == 0) {
                EXPECT_EQ(timers[1].Get()->Parent(), nullptr);
            }
            for (const auto& timer : timers) delete timer.Get();
        }
    }
}

TEST_F(Timer, AFailingHandlerKeepsItsPaceAndIsShownOnce) {
    const TCapturedMessages messages;
    Add("a").OnTimer = [&](TObject*, int) {
        log_ += "!";
        throw Exception("broken");
    };
    EXPECT_EQ(After(101ms), "!");
    EXPECT_EQ(After(1ms), "");
    EXPECT_EQ(After(100ms), "!");
    EXPECT_THAT(messages.Texts, ElementsAre("broken"));
}

TEST_F(Timer, StopwatchNests) {
    TZylTimer& timer = Add("a");
    timer.Start();
    clock_.Advance(10s);
    timer.Start();
    clock_.Advance(500ms);
    EXPECT_EQ(timer.Stop(), 0.5);
    EXPECT_TRUE(timer.getisstarted());
    EXPECT_EQ(timer.Stop(), 10.5);
    EXPECT_FALSE(timer.getisstarted());
    EXPECT_EQ(timer.Stop(), -1);
}

}  // namespace
}  // namespace korvu
