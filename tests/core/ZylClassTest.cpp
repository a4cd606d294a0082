#include <algorithm>
#include <climits>
#include <random>

#include "core/ZylClass.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

void ExpectSame(const TZylMatrix& a, const TZylMatrix& b, double slack) {
    EXPECT_THAT(a.Values(), testing::Pointwise(testing::DoubleNear(slack), b.Values()));
}

void MatrixOf(const TZylTransformation& transformation, TZylMatrix& matrix) {
    matrix.SetIdentityMatrix();
    transformation.CalcMatrix(matrix);
}

TZylMathVector Transform(const TZylTransformation& transformation, const TZylMathVector& point) {
    TZylMatrix matrix;
    MatrixOf(transformation, matrix);
    return ToVec(matrix.MultVector(ToVec4D(point, 1)));
}

TEST(Math, NormalsPlanesAndTurns) {
    TZylMathVector normal;
    EXPECT_EQ(ZylMathNormalVector({0, 0, 1}, {2, 0, 1}, {2, 3, 1}, true, normal), 6);
    EXPECT_THAT(normal, IsAt({0, 0, 1}));
    EXPECT_EQ(ZylMathNormalVector({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, true, normal), 0);
    EXPECT_EQ(normal, ZEROVEC);
    EXPECT_EQ(Normalized(ZEROVEC), ZEROVEC);
    EXPECT_EQ(ZylMathPlaneFromPoints({0, 0, 2}, {1, 0, 2}, {1, 1, 2}), ToVec4D(0, 0, 1, 2));
    EXPECT_THAT(ZylMathRotateVec({1, 0, 5}, {0, 0, 1}, 90), IsAt({0, 1, 5}));
    for (const auto& [n, log] : {std::pair{-5, 0}, {0, 0}, {1, 0}, {3, 1}, {256, 8}, {INT_MAX, 30}})
        EXPECT_EQ(ZylMathIntLog2(n), log);
}

TEST(Math, NoPlainTurnAboutYHasARoll) {
    EXPECT_THAT(ZylMathAxisToAngles({0, 0, -1}, {1, 0, 0}, true), IsAt({0, 270, 0}));
    EXPECT_THAT(ZylMathAxisToAngles({0, 0, -1}, {1, 0, 1e-9}, true), IsAt({0, -90, 0})) << "only a level Z has 270";
    for (double angle = 0.05; angle < 180; angle += 0.1) {
        const TZylMathVector x = ZylMathRotateVec({1, 0, 0}, {0, 1, 0}, angle);
        const TZylMathVector z = ZylMathRotateVec({0, 0, 1}, {0, 1, 0}, angle);
        ASSERT_THAT(ZylMathAxisToAngles(x, z, false), IsAt({0, angle, 0}));
    }
}

TEST(Math, SortingTakesAMillionEqualKeys) {
    iArray values(1'000'000, 7);
    values[500] = 9;
    values.back() = -1;
    iArray index;
    SortIndirect(values, index);
    EXPECT_EQ(index.front(), 999'999);
    EXPECT_EQ(index.back(), 500);
    SortIndirect({}, index);
    EXPECT_TRUE(index.empty());
}

TEST(Property, SettersKeepTheirRangeAndGiveOneNoticeForEachChange) {
    int notices = 0;
    TZylDirection direction;
    direction.OnChange = [&](TObject*) { ++notices; };
    direction.SetAsMathVector({-1, 1.5, 1});
    EXPECT_EQ(direction.AsMathVector(), ToVec(-1, 0, 1));
    EXPECT_EQ(notices, 1);

    const TZylVector longer({2, 0, 0});
    direction.Assign(&longer);
    EXPECT_EQ(direction.X(), 2);
    EXPECT_EQ(notices, 2) << "Assign keeps the change link";

    TZylColor color;
    color.SetAlpha(1.01F);
    color.Assign(&longer);
    EXPECT_EQ(color.GetParams(), (TZylColorParams{1, 1, 1, 1}));
    color.SetParams({1, 0.5, 0, 1.5});
    EXPECT_EQ(color.Color(), 0x0080FFU);
}

TEST(ExchangeValues, ReadBackWhatIsWrittenAndTheirDefaultsForTheRest) {
    EXPECT_EQ(IZylExchange::int2hex(0xFFFFFF), "00FFFFFF");
    EXPECT_EQ(IZylExchange::int2hex(0xFFFFFFFF), "FFFFFFFF");
    for (const auto& [text, value] : {std::pair{"00ff00ff", 0x00FF00FFU},
                                      {"80C0FF", 0x80C0FFU},
                                      {"", 0U},
                                      {"12G4", 0xFFFFFFFFU},
                                      {"-1", 0xFFFFFFFFU}})
        EXPECT_EQ(IZylExchange::hex2int(text), value) << text;

    EXPECT_EQ(IZylExchange::Strto("5", TZylMathVector{7, 8, 9}), ToVec(7, 8, 5));
    EXPECT_THROW(IZylExchange::Strto("1,2,3,4", TZylMathVector{7, 8, 9}), EConvertError) << "3,4 is no number";
    EXPECT_EQ(IZylExchange::Strto(",,", TZylMathVector{7, 8, 9}), ToVec(7, 8, 9));
    EXPECT_EQ(IZylExchange::Strto("-1.5E-3", 2.0), -0.0015);
    EXPECT_EQ(IZylExchange::Strto("-INF", 2.0), 2);
    EXPECT_EQ(IZylExchange::Strto("", 4), 4);
    EXPECT_THROW(IZylExchange::Strto("4.5", 4), EConvertError);
    EXPECT_THROW(IZylExchange::Strto("1,5", 2.0), EConvertError);
}

TEST(Matrix, InvertsWhatCanBeInvertedAndLeavesTheRest) {
    std::mt19937 random(1);
    for (int trial = 0; trial < 2000; ++trial) {
        // Small whole numbers give many zero pivots and many singular matrices.
        TZylMatrix matrix;
        for (int i = 0; i < 16; ++i) matrix.SetValue(i / 4, i % 4, static_cast<int>(random() % 3) - 1);
        TZylMatrix inverse;
        inverse.Assign(&matrix);
        if (!inverse.Invert()) {
            ASSERT_EQ(inverse.Values(), matrix.Values());
            continue;
        }
        TZylMatrix identity;
        identity.SetIdentityMatrix();
        inverse.MultMatrix(matrix);
        ExpectSame(inverse, identity, 1e-12);
    }

    TZylMatrix turn;
    turn.SetIdentityMatrix();
    turn.RotateZ(90);
    turn.RotateX(45);
    EXPECT_TRUE(turn.Invert());
}

TEST(Matrix, ProjectsDownFromTheTopAndUnProjectsUpFromTheBottom) {
    TZylMatrix view;
    view.SetIdentityMatrix();
    view.Translate({0, 0.5, 0, 0});
    const TZylMathVector4d viewport{10, 20, 200, 100};
    EXPECT_THAT(ToVec(view.Project({0, 0.5, 0, 1}, viewport)), IsAt({110, 20, 0.5}));
    EXPECT_THAT(ToVec(view.UnProject({110, 20, 0.5, 1}, viewport)), IsAt({0, -1.5, 0}));
}

TEST(Transformation, AnglesStayInsideOneTurn) {
    for (const auto& [angle, reduced] :
         {std::pair{-30.0F, 330.0F}, {370, 10}, {360, 0}, {-720, 0}, {-1e-9F, 0}, {NAN, 0}, {INFINITY, 0}})
        EXPECT_EQ(TZylRotation::ModAngle(angle), reduced) << angle;
    EXPECT_LT(TZylRotation::ModAngle(3e38F), 360);
}

TEST(Transformation, AnAngleIsComparedBeforeItIsReduced) {
    TZylRotation rotation;
    int notices = 0;
    rotation.OnChange = [&](TObject*) { ++notices; };
    rotation.SetX(360);
    EXPECT_EQ(rotation.X(), 0);
    EXPECT_EQ(notices, 1) << "360 is not the 0 that it becomes";
    rotation.SetX(0);
    EXPECT_EQ(notices, 1);
    rotation.SetY(-90);
    EXPECT_EQ(rotation.Y(), 270);
}

TEST(Transformation, TakesStepsButNeitherTheOrderNorTheSenseOfAnother) {
    TZylTransformation source;
    source.SetOrder(toScaRotTra);
    source.SetInvert(true);
    source.Rotation().SetValues(10, 20, 30);
    source.Rotation().SetOrder(roZYX);
    source.Scale().SetX(2);
    TZylTransformation transformation;
    int notices = 0;
    transformation.OnChange = [&](TObject*) { ++notices; };
    transformation.Assign(&source);
    EXPECT_EQ(transformation.Rotation().AsMathVector(), ToVec(10, 20, 30));
    EXPECT_EQ(transformation.Rotation().Order(), roZYX) << "the rotation's order is one of its values";
    EXPECT_EQ(transformation.Scale().X(), 2);
    EXPECT_EQ(transformation.Order(), toRotTraSca);
    EXPECT_FALSE(transformation.Invert());
    EXPECT_GT(notices, 0);

    TZylRotation turn;
    turn.SetValues(45, 0, 0);
    turn.SetOrder(roXZY);
    notices = 0;
    transformation.SetRotation(turn);
    EXPECT_EQ(transformation.Rotation().AsMathVector(), ToVec(45, 0, 0));
    EXPECT_EQ(transformation.Rotation().Order(), roXZY);
    EXPECT_GT(notices, 0);
}

TEST(Transformation, AnOrthogonalMatrixComesApartInTheDefaultOrder) {
    struct TCase {
        TZylMathVector Angles, Factors, Offset;
    };
    const TCase cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {{30, 200, 350}, {2, 3, 4}, {1, -2, 3}},
        {{300, 45, 90}, {0.5, 1, -2}, {0, 0, -5}},
    };
    for (const auto& [angles, factors, offset] : cases) {
        TZylTransformation placement;
        placement.SetOrder(toTraRotSca);
        placement.Rotation().SetOrder(roYXZ);
        placement.Rotation().SetAsMathVector(angles);
        placement.Scale().SetAsMathVector(factors);
        placement.Translation().SetAsMathVector(offset);
        TZylMatrix matrix;
        MatrixOf(placement, matrix);

        TZylTransformation rebuilt;
        rebuilt.SetInvert(true);
        rebuilt.SetOrder(toScaTraRot);
        rebuilt.GetFromMatrix(matrix);
        EXPECT_EQ(rebuilt.Order(), toTraRotSca);
        EXPECT_EQ(rebuilt.Rotation().Order(), roYXZ);
        EXPECT_FALSE(rebuilt.Invert());
        EXPECT_THAT(rebuilt.Translation().AsMathVector(), IsAt(offset));
        EXPECT_THAT(rebuilt.Scale().AsMathVector(), IsAt(factors)) << "a mirror is a negative factor along Z";
        EXPECT_THAT(rebuilt.Rotation().AsMathVector(), IsAt(angles, 1e-3));
    }
}

TEST(Transformation, TheLastStepNamedActsFirst) {
    TZylTransformation transformation;
    transformation.Rotation().SetZ(90);
    transformation.Translation().SetX(1);
    transformation.Scale().SetValues(2, 3, 1);
    const std::pair<TZylTransformationOrder, TZylMathVector> cases[] = {
        {toRotTraSca, {0, 3, 0}}, {toRotScaTra, {0, 4, 0}}, {toTraRotSca, {1, 2, 0}},
        {toScaTraRot, {2, 3, 0}}, {toTraScaRot, {1, 3, 0}}, {toScaRotTra, {0, 6, 0}},
    };
    for (const auto& [order, image] : cases) {
        transformation.SetOrder(order);
        EXPECT_THAT(Transform(transformation, {1, 0, 0}), IsAt(image)) << order;
    }
}

TEST(Transformation, InvertUndoesEveryOrderAndTheDefaultOrderKeepsThePlacement) {
    for (int combination = 0; combination < 36; ++combination) {
        TZylTransformation transformation;
        transformation.SetOrder(static_cast<TZylTransformationOrder>(combination / 6));
        transformation.Rotation().SetOrder(static_cast<TZylRotationOrder>(combination % 6));
        transformation.Rotation().SetValues(combination % 2 ? 90 : 20, 130, 250);
        transformation.Translation().SetValues(1, -2, 3);
        const TZylMathVector image = Transform(transformation, {1, 2, 3});
        transformation.SetInvert(true);
        EXPECT_THAT(Transform(transformation, image), IsAt({1, 2, 3}));

        transformation.Scale().SetValues(3000, 3000, -3000);
        TZylMatrix before;
        TZylMatrix after;
        MatrixOf(transformation, before);
        transformation.SetDefaultOrder();
        MatrixOf(transformation, after);
        ExpectSame(after, before, 0.02);
    }
}

TEST(Transformation, AFlattenedPlacementKeepsItsTurnInTheDefaultOrder) {
    for (int flat = 0; flat < 3; ++flat)
        for (const TZylTransformationOrder order : {toRotTraSca, toRotScaTra}) {
            TZylTransformation placement;
            placement.SetOrder(order);
            placement.Rotation().SetValues(20, 45, 10);
            placement.Translation().SetValues(1, 2, 3);
            TZylMathVector factors{2, 3, 4};
            factors.*kAxes[flat] = 0;
            placement.Scale().SetAsMathVector(factors);
            TZylMatrix before;
            TZylMatrix after;
            MatrixOf(placement, before);
            placement.SetDefaultOrder();
            MatrixOf(placement, after);
            ExpectSame(after, before, 1e-5);
        }
}

TEST(Transformation, ASkewedMatrixBecomesAScaleAfterARotation) {
    TZylTransformation source;
    TZylMatrix matrix;
    TZylTransformation rebuilt;
    // However small, a scale can be taken out again.
    for (const float size : {1.0F, 1e-11F}) {
        SCOPED_TRACE(size);
        source.SetOrder(toScaRotTra);
        source.Rotation().SetValues(10, 20, 30);
        source.Scale().SetValues(size, 2 * size, -3 * size);
        source.Translation().SetValues(4, 5, 6);
        MatrixOf(source, matrix);
        rebuilt.GetFromMatrix(matrix);
        const TZylMathVector point{1 / size, 2 / size, 3 / size};
        EXPECT_THAT(Transform(rebuilt, point), IsAt(Transform(source, point), 1e-4));
    }

    matrix.SetConstMatrix(1);
    EXPECT_THAT([&] { rebuilt.GetFromMatrix(matrix); }, testing::ThrowsMessage<Exception>("Couldnot invert Matrix!"));
}

TEST(Transformation, ASkewedPlacementMovesAndTurnsWithoutAJump) {
    for (const TZylTransformationOrder order : {toScaTraRot, toTraScaRot, toScaRotTra}) {
        TZylTransformation placement;
        placement.SetOrder(order);
        placement.Rotation().SetValues(10, 20, 30);
        placement.Scale().SetValues(1, 2, 3);
        placement.Translation().SetValues(4, 5, 6);
        const TZylMathVector expected = Transform(placement, {0, 2, -2});
        placement.MoveZ(2);
        placement.TurnZ(90);
        EXPECT_THAT(Transform(placement, {2, 0, 0}), IsAt(expected, 1e-4)) << order;
    }
}

TEST(Transformation, MovesAndTurnsFollowTheLocalAxesFromTheFirstOneOn) {
    TZylTransformation placement;
    placement.Rotation().SetValues(40, 70, 0);
    const TZylMathVector ahead = Transform(placement, {0, 0, -2});
    placement.MoveZ(2);
    EXPECT_THAT(Transform(placement, ZEROVEC), IsAt(ahead));

    const TZylMathVector up = Transform(placement, {0, 1, 0});
    const TZylMathVector right = Transform(placement, {1, 0, 0});
    placement.TurnY(90);
    EXPECT_THAT(Transform(placement, {0, 0, 1}), IsAt(right, 1e-4));
    placement.TurnX(90);
    EXPECT_THAT(Transform(placement, {0, 0, 1}), IsAt(up, 1e-4));
}

}  // namespace
}  // namespace korvu
