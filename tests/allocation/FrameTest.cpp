#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "core/ZylAttr.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "core/ZylTimer.h"
#include "objects/ZylShape.h"
#include "tests/support/Desktop.h"
#include "tests/support/Stage.h"

namespace {

/// The driver's threads have their own.
thread_local int allocations = 0;

}  // namespace

// Inlined, these would make the compiler warn that free is given what came from new.

[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size);
}
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* block = operator new(size, std::nothrow)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace korvu {
namespace {

int AllocationsOfFrame(TZylView& view) {
    const int before = allocations;
    view.Paint();
    return allocations - before;
}

TEST(Frame, AllocatesNothingOnceTheSceneIsBuilt) {
    TStage stage;
    auto& lit = stage.Make<TZylAttributes>();
    lit.SetLighting(true);
    auto& texture = stage.Make<TZylTexture>();
    texture.Bitmap().SetSize(4, 4);
    const std::array materials{&stage.Make<TZylMaterial>(), &stage.Make<TZylMaterial>()};

    auto& node = stage.Make<TZylNode>();
    for (int i = 0; i < 50; ++i) {
        auto& sphere = stage.Make<TZylSphere>();
        sphere.Transformation().Translation().SetX(static_cast<float>(i) / 100);
        sphere.SetMaterial(materials[i % 2]);
        sphere.SetTexture(&texture);
        sphere.SetTextured(i % 3 == 0);
        node.Add(&sphere);
    }
    stage.SetScene({&stage.Make<TZylLight>(), &lit, &node});
    stage.Open();

    for (const bool cached : {false, true}) {
        node.SetCached(cached);
        EXPECT_GT(AllocationsOfFrame(stage.View), 0) << "building and recording allocate, and must be seen to";
        // The driver compiles shaders when it first meets a state, which for a recording is in its first replay.
        stage.View.Paint();
        EXPECT_EQ(AllocationsOfFrame(stage.View), 0) << (cached ? "cached" : "not cached");
    }
}

TEST(Frame, TheTimerThatAsksForItAllocatesNothing) {
    TFakeClock clock;
    TZylTimer timer(nullptr);
    std::array<int, 16> ticks{};  // too large for a std::function to hold in place
    timer.OnTimer = [ticks, &total = ticks[0]](TObject*, int) mutable { total = ++ticks[0]; };
    const auto allocationsOfTick = [&] {
        clock.Advance(std::chrono::seconds(2));
        const int before = allocations;
        Application()->Idle();
        return allocations - before;
    };
    allocationsOfTick();
    EXPECT_EQ(allocationsOfTick(), 0);
    EXPECT_EQ(ticks[0], 2);
}

}  // namespace
}  // namespace korvu
