#include <random>

#include "objects/ZylTube.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

using std::numbers::pi;

class Tube : public testing::Test {
protected:
    TZylTubeSegment& LastRing() { return tube.GetSegment(tube.RingCount()); }
    TZylMathVector End() const { return tube.GetSegmentPos(tube.RingCount()); }
    TZylMathVector Heading() {
        return ZylMathCrossProduct(LastRing().VecX().AsMathVector(), LastRing().VecY().AsMathVector());
    }

    TZylTube tube{nullptr};
};

TEST_F(Tube, ALineIsAStackOfRings) {
    tube.Init();
    EXPECT_EQ(tube.Points().Count(), 0);

    tube.AddLine(0, 0, 2, 1);
    EXPECT_FALSE(tube.Inited());
    tube.Init();
    const TZylPrimitivePoints& points = tube.Points();
    ASSERT_EQ(points.Count(), 121);
    EXPECT_EQ(tube.PrimitiveCount(), 10);
    EXPECT_THAT(points.Positions()[11], IsAt({0, 1, 0.2}));
    EXPECT_THAT(points.TexCoords()[12], IsAt({0.9, 1.0 / 11, 0}));
    for (int i = 0; i < points.Count(); ++i) {
        EXPECT_THAT(points.Normals()[i], IsAt({points.Positions()[i].x, points.Positions()[i].y, 0}));
        EXPECT_EQ(points.GetFlag(i, SharedPosition), i % 11 == 0 || i % 11 == 10);
    }
}

TEST_F(Tube, FourBendsCloseARing) {
    tube.SetSlices(60);
    tube.GetStartSegment().SetRadius(0.25);
    tube.AddBend(1, 0, 1, 0.25, 20);
    EXPECT_THAT(tube.GetSegmentPos(10), IsAt({1 - std::sqrt(0.5), 0, std::sqrt(0.5)}));
    EXPECT_THAT(Heading(), IsAt({1, 0, 0}));
    for (const auto& [x, z] : {std::pair(1, -1), {-1, -1}, {-1, 1}}) tube.AddBend(x, 0, z, 0.25, 20);
    tube.Init();
    EXPECT_THAT(End(), IsAt({0, 0, 0}));
    EXPECT_NEAR(EnclosedVolume(tube), pi * pi / 8, 0.01);
    EXPECT_TRUE(NormalsFollowWinding(tube));
}

TEST_F(Tube, EveryBendEndsWhereItShouldWithItsDirectionMirroredInItsChord) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    for (int stacks = 1; stacks < 40; ++stacks) {
        const TZylMathVector start = End(), heading = Heading();
        const TZylMathVector chord{coordinate(random), coordinate(random), coordinate(random)},
            along = Normalized(chord);
        tube.AddBend(chord.x, chord.y, chord.z, 0.1, stacks);
        EXPECT_THAT(End(), IsAt(start + chord));
        EXPECT_THAT(Heading(), IsAt(2 * ZylMathDotProduct(heading, along) * along - heading));
    }
    for (const double distance : {3, -3}) {
        const TZylMathVector start = End(), chord = distance * Heading() + ToVec(1e-7, 0, 0);
        tube.AddBend(chord.x, chord.y, chord.z, 0.1);
        EXPECT_THAT(tube.GetSegmentPos(tube.RingCount() - 6), IsAt(start + chord / 2)) << "parallel but for rounding";
    }
}

TEST_F(Tube, EndAnglesTiltTheLastRingAtTheNextBuild) {
    tube.AddLine(0, 0, 1, 1).SetEndAngleX(30);
    tube.Init();
    EXPECT_THAT(LastRing().VecX().AsMathVector(), IsAt({std::sqrt(0.75), 0, 0.5}));

    tube.Clear();
    TZylTubeSection& bend = tube.AddBend(1, 0, 1, 1);
    bend.SetEndAngleY(30);
    tube.Init();
    EXPECT_THAT(Heading(), IsAt({0.5, 0, std::sqrt(0.75)}));
    bend.SetEndAngleX(90);
    tube.Init();
    EXPECT_THAT(LastRing().VecY().AsMathVector(), IsAt({0, 0, -1}));
    EXPECT_THAT(End(), IsAt({1, 0, 1}));
}

TEST_F(Tube, RadiusProfiles) {
    const std::pair<TRadChange, double> cases[] = {
        {rcLinear, 1.6}, {rcSmooth, 1.654508}, {rcStartSmooth, 1.2}, {rcEndSmooth, 1.916515}};
    for (const auto& [profile, atRing6] : cases) {
        tube.Clear();
        tube.AddLine(0, 0, 1, 2, 10, profile);
        EXPECT_NEAR(tube.GetSegment(6).Radius(), atRing6, 1e-6);
        EXPECT_DOUBLE_EQ(LastRing().Radius(), 2);
    }
}

TEST_F(Tube, RingsFollowTheListOfSections) {
    tube.AddLine(2, 0, 0, 3, 4);
    tube.InsertBend(1, 0, 1, 2, 5, rcLinear, 0);
    EXPECT_THAT(tube.GetSegmentPos(5), IsAt({1, 0, 1}));
    EXPECT_THAT(End(), IsAt({3, 0, 1}));

    TZylTube copy(nullptr);
    copy.AddLine(9, 9, 9, 9);
    copy.Assign(&tube);
    EXPECT_EQ(copy.GetSegCount(), 2);
    EXPECT_THAT(copy.GetSegmentPos(99), IsAt(End()));

    tube.DeleteSection(0);
    EXPECT_EQ(tube.RingCount(), 5);
    EXPECT_EQ(tube.GetStartSegment().Radius(), 2);
    EXPECT_THAT(End(), IsAt({2, 0, 0}));
    EXPECT_THAT(Heading(), IsAt({1, 0, 0}));

    tube.Transformation().Translation().SetY(5);
    tube.AddTube(copy);
    EXPECT_THAT(copy.GetSegmentPos(99), IsAt({5, 5, 1}));
    EXPECT_EQ(copy.GetStartSegment().Radius(), 3);
}

TEST_F(Tube, OnConstructMayAddSectionsOrDeleteTheTube) {
    tube.OnConstruct = [&](TObject*) { tube.AddLine(0, 0, 1, 1, 0); };
    tube.Init();
    EXPECT_EQ(tube.Points().Count(), 22);
    EXPECT_TRUE(tube.Inited());

    auto doomed = std::make_unique<TZylTube>(nullptr);
    doomed->OnConstruct = [&](TObject*) { doomed.reset(); };
    doomed->Init();
}

TEST_F(Tube, CountsOutOfRangeBuildNothing) {
    EXPECT_THROW(tube.AddLine(0, 0, 1, 1, 2'000'000'000), EMeshTooLarge);
    EXPECT_EQ(tube.GetSegCount(), 0);

    TZylTubeSection& section = tube.NewSection(0, std::make_unique<TZylTubeSection>());
    section.SetValues(0, 0, 1, 1, -3, rcLinear, stLine, eaNoChange, eaNoChange);
    tube.Init();
    EXPECT_EQ(tube.Points().Count() + tube.PrimitiveCount(), 0);
    section.SetStacks(2'000'000);
    EXPECT_THROW(tube.Init(), EMeshTooLarge);
    EXPECT_EQ(tube.RingCount(), 1);
}

}  // namespace
}  // namespace korvu
