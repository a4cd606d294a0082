#include <random>

#include <gtest/gtest.h>

#include "core/ZylCntrl.h"
#include "core/ZylObj.h"
#include "tests/support/Desktop.h"
#include "tests/support/Stage.h"

namespace korvu {
namespace {

double Distance(const TZylVector& v, const TZylMathVector& expected) {
    return ZylMathVectorDist(v.AsMathVector(), expected);
}

TEST(ControllerActions, ReadAndWriteBindingsAsText) {
    TZylCustomController controller(nullptr);
    TZylControllerActions& actions = controller.Actions();
    EXPECT_EQ(actions.GetAction(caRollRight), "(None)");
    EXPECT_EQ(actions.GetAction(caReset), "R");

    const std::tuple<const char*, int, const char*> cases[] = {
        {"mouserightx", 0x30000, "MouseRightX"},
        {"no such key", 0x30000, "MouseRightX"},
        {"(NONE)", -1, "(None)"},
        {"up", 38, "Up"},
        {"Shift+Left", 0x2025, "Shift+Left"},
        {"", -1, "(None)"},
    };
    for (const auto& [text, binding, readBack] : cases) {
        actions.SetAction(caMoveUp, text);
        EXPECT_EQ(actions.GetBinding(caMoveUp), binding) << text;
        EXPECT_EQ(actions.GetAction(caMoveUp), readBack);
    }
    EXPECT_THROW(actions.SetAction(kActionCount, "A"), EListError);
}

TEST(Controller, EachActionMovesTheCameraItsOwnWay) {
    const std::pair<TZylMathVector, TZylMathVector> translationAndRotation[] = {
        {{-1, 0, 2}, {}},        {{1, 0, 2}, {}},          {{0, 1, 2}, {}},          {{0, -1, 2}, {}},
        {{0, 0, 1}, {}},         {{0, 0, 3}, {}},          {{0, 0, 2}, {0, 10, 0}},  {{0, 0, 2}, {0, 350, 0}},
        {{0, 0, 2}, {10, 0, 0}}, {{0, 0, 2}, {350, 0, 0}}, {{0, 0, 2}, {0, 0, 350}}, {{0, 0, 2}, {0, 0, 10}},
    };
    TZylPerspectiveCamera camera(nullptr);
    TZylCustomController controller(nullptr);
    EXPECT_FALSE(controller.DoAction(caReset, 1));
    controller.SetControlled(&camera);
    EXPECT_EQ(controller.Camera(), &camera);
    EXPECT_FALSE(controller.DoAction(kActionCount, 1));

    for (int action = 0; const auto& [translation, rotation] : translationAndRotation) {
        EXPECT_TRUE(controller.DoAction(action, 10));
        EXPECT_LT(Distance(camera.Transformation().Translation(), translation), 1e-4) << action;
        EXPECT_LT(Distance(camera.Transformation().Rotation(), rotation), 1e-3) << action;
        EXPECT_TRUE(controller.HandleKey('R', {ssLeft}));
        ++action;
    }

    camera.Transformation().Translation().SetZ(0);
    camera.Transformation().Rotation().SetValues(90, 90, 0);  // in the order X, Y this looks along -X
    controller.DoAction(caMoveForward, 10);
    EXPECT_LT(Distance(camera.Transformation().Translation(), {-1, 0, 0}), 1e-4);
}

TEST(Controller, MovesANodeAlongTheAxesOfTheCameraWhileThatLives) {
    auto camera = std::make_unique<TZylPerspectiveCamera>(nullptr);
    camera->LookAt({2, 0, 0}, ZEROVEC, 0);
    TZylNode node(nullptr);
    TZylPersonController controller(nullptr);
    controller.SetControlled(&node);
    controller.SetCamera(camera.get());
    controller.Actions().SetAction(caMoveUp, "Up");

    EXPECT_FALSE(controller.HandleKey(VK_UP, {ssShift}));
    EXPECT_TRUE(controller.HandleKey(VK_UP, {}));
    EXPECT_LT(Distance(node.Transformation().Translation(), {-0.1, 0.1, 0}), 1e-5);
    controller.TurnX(20);
    EXPECT_LT(Distance(node.Transformation().Rotation(), {0, 0, 340}), 1e-3);

    camera.reset();
    EXPECT_TRUE(controller.HandleKey(VK_UP, {}));
    EXPECT_LT(Distance(node.Transformation().Translation(), {-0.1, 0.1, 0}), 1e-5);
    controller.HeadForward();
    EXPECT_EQ(node.Transformation().Rotation().Z(), 0);
}

TEST(PersonController, LooksUpAndDownWithThePageKeysAndIgnoresAMoveWithoutAPress) {
    TZylPerspectiveCamera camera(nullptr);
    TZylPersonController controller(nullptr);
    controller.SetControlled(&camera);
    controller.Actions().SetAction(caTurnLeft, "MouseLeftX");
    EXPECT_FALSE(controller.HandleMouseMove({ssLeft}, 300, 0));

    const std::pair<TKey, TZylMathVector> keyAndRotation[] = {{VK_PRIOR, {1, 0, 0}}, {VK_NEXT, {0, 0, 0}}};
    for (const auto& [key, rotation] : keyAndRotation) {
        EXPECT_TRUE(controller.HandleKey(key, {}));
        EXPECT_LT(Distance(camera.Transformation().Rotation(), rotation), 1e-4) << key;
    }
}

TEST(Controller, AssignLeavesTheCameraAndTheLastTwoBindings) {
    TZylPerspectiveCamera camera(nullptr);
    TZylMouseController source(nullptr);
    source.SetControlled(&camera);
    source.Actions().SetAction(caReset, "Home");
    source.MoveZ(1);

    TZylPersonController copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.StepLength(), 0.07);
    EXPECT_EQ(copy.Camera(), nullptr);
    EXPECT_EQ(copy.Actions().GetAction(caTurnLeft), "MouseLeftX");
    EXPECT_TRUE(copy.HandleKey('R', {}));
    EXPECT_EQ(camera.Transformation().Translation().Z(), 2);
}

TEST(Controller, RandomActionsNeverGiveANaN) {
    for (const bool invert : {false, true}) {
        TZylPerspectiveCamera camera(nullptr);
        TZylNode node(nullptr);
        camera.Transformation().SetInvert(invert);
        node.Transformation().SetInvert(invert);
        TZylCustomController eye(nullptr), hand(nullptr);
        eye.SetControlled(&camera);
        hand.SetControlled(&node);
        hand.SetCamera(&camera);

        std::mt19937 random(7);
        for (int step = 0; step < 100'000; ++step) {
            // Right angles lead into the poles, where the angles are not unique.
            const double amount = random() % 2 ? 90.0 * (random() % 5) : std::normal_distribution(0.0, 50.0)(random);
            TZylCustomController& controller = random() % 2 ? eye : hand;
            controller.DoAction(static_cast<int>(random() % kActionCount), amount);
            const TZylTransformation& moved = controller.Controlled()->Transformation();
            ASSERT_TRUE(std::isfinite(Distance(moved.Rotation(), {}) + Distance(moved.Translation(), {}))) << step;
            ASSERT_LT(Distance(moved.Scale(), {1, 1, 1}), 1e-4) << step;
        }
    }
}

TEST(MouseController, RealInputMovesTheCameraOfTheView) {
    TStage stage(200, 200);
    auto& controller = stage.Make<TZylMouseController>();
    stage.View.SetController(&controller);
    ASSERT_EQ(controller.Controlled(), &stage.Camera);
    ShowActive(stage.Form);

    int releases = 0;
    stage.View.OnMouseUp = [&](auto...) { ++releases; };
    const auto drag = [&](const std::string& button, int dx, int dy) {
        MoveMouse(stage.View, 100, 100);
        Xdotool("mousedown " + button);
        MoveMouse(stage.View, 100 + dx / 2, 100 + dy / 2);
        MoveMouse(stage.View, 100 + dx, 100 + dy);
        Xdotool("mouseup " + button);
        ASSERT_TRUE(PumpUntil([&, before = releases] { return releases > before; }));
    };
    const TZylTransformation& eye = stage.Camera.Transformation();

    drag("3", 0, 30);
    EXPECT_LT(Distance(eye.Translation(), {0, 0, 2.07}), 1e-5);
    drag("1", -60, 0);
    EXPECT_LT(Distance(eye.Rotation(), {0, 3.2, 0}), 1e-3);
    controller.SetSwitchButtons(true);
    drag("3", 30, 0);
    EXPECT_LT(Distance(eye.Rotation(), {0, 1.6, 0}), 1e-3);

    // A node tells the view nothing of its changes, so only the controller's answer can cause this frame.
    auto& node = stage.Make<TZylNode>();
    controller.SetControlled(&node);
    PumpFor(std::chrono::milliseconds(100));
    float shownY = 0;
    stage.View.OnRender = [&](TZylView*) { shownY = node.Transformation().Translation().Y(); };
    stage.View.OnKeyDown = [](TObject*, TKey& key, TShiftState) { key = VK_UP; };
    Xdotool("key Down");
    EXPECT_TRUE(PumpUntil([&] { return shownY > 0; }));
}

TEST(CarController, KeepsItsSpeedWithinTheLimitsAndFollowsItsHeading) {
    TZylCarController car(nullptr);
    car.SetEyeHeight(3);
    EXPECT_EQ(car.EyeHeight(), 0);
    car.SetReverseSpeed(-0.15F);
    car.SetReverseSpeed(0.5);
    for (const float speed : {-0.1F, -0.15F}) {
        EXPECT_TRUE(car.HandleKey(VK_DOWN, {ssShift}));
        EXPECT_FLOAT_EQ(car.CurrentSpeed(), speed);
    }
    car.Accelerate(-5);
    EXPECT_EQ(car.CurrentSpeed(), 1);
    car.SetMaxSpeed(0.5);

    TZylNode node(nullptr);
    car.SetControlled(&node);
    car.Move();
    car.SetTurnAngle(90);
    car.HandleKey(VK_RIGHT, {});
    car.Move();
    EXPECT_FALSE(car.HandleKey('R', {}));
    EXPECT_LT(Distance(node.Transformation().Translation(), {-0.5, 0, 0.5}), 1e-6);
}

TEST(PresentationController, TurnsUntilItIsStopped) {
    TZylNode node(nullptr);
    TZylPresentationController turntable(nullptr);
    turntable.SetControlled(&node);
    EXPECT_EQ(node.Transformation().Order(), toTraRotSca);
    const std::pair<TKey, float> keyAndHeading[] = {{VK_RIGHT, 1}, {VK_UP, 2}, {VK_END, 2}, {VK_LEFT, 1}};
    for (const auto& [key, heading] : keyAndHeading) {
        EXPECT_TRUE(turntable.HandleKey(key, {}));
        turntable.Present();
        EXPECT_EQ(node.Transformation().Rotation().Y(), heading);
    }
    EXPECT_FLOAT_EQ(turntable.Distance(), 0.1F);
    EXPECT_FALSE(turntable.HandleKey(VK_HOME, {}));
}

TEST(ControllerHome, IsWhereTheCameraStoodThatTheViewPassedOn) {
    TStage stage;
    auto& controller = stage.Make<TZylMouseController>();
    stage.Camera.Transformation().Translation().SetX(0.5F);
    stage.View.SetController(&controller);
    ASSERT_EQ(controller.Controlled(), &stage.Camera);
    EXPECT_TRUE(controller.HandleKey(VK_UP, {}));
    EXPECT_TRUE(controller.HandleKey('R', {}));
    EXPECT_LT(Distance(stage.Camera.Transformation().Translation(), {0.5, 0, 2}), 1e-6);
}

TEST(ControllerHome, ResetBringsBackThePictureOfAnInvertedCamera) {
    TZylPerspectiveCamera camera(nullptr);
    camera.Transformation().SetInvert(true);
    camera.Transformation().Translation().SetValues(0, -0.6F, -3);
    camera.Transformation().Rotation().SetValues(20, 30, 0);
    const auto viewing = [&] {
        TZylMatrix matrix;
        matrix.SetIdentityMatrix();
        camera.Transformation().CalcMatrix(matrix);
        return matrix.Values();
    };
    const auto home = viewing();

    TZylMouseController controller(nullptr);
    controller.SetControlled(&camera);
    controller.DoAction(caTurnLeft, 1);
    EXPECT_NE(viewing(), home);
    controller.Reset();
    EXPECT_EQ(viewing(), home);
}

}  // namespace
}  // namespace korvu
