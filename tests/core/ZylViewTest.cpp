#include <algorithm>

#include "host/Graphics.h"
#include "tests/core/SceneProps.h"
#include "tests/support/Desktop.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

using namespace std::chrono_literals;

GLint GetInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST(View, TheImageIsTheWindowsPictureWithOrWithoutAWindow) {
    TStage stage(120, 80);
    TSquare& square = MakeSquare(stage, clWhite, {0.3, 0.4, 0});
    square.SetTexture(&MakeTexture(stage, clYellow));
    stage.View.SetBackgroundColor(clNavy);
    stage.SetScene({&square});

    const TShot early = stage.Shot();
    EXPECT_FALSE(stage.View.Active());
    EXPECT_EQ(early.Extent(clNavy), (TRect{52, 4, 92, 44}));
    EXPECT_EQ(stage.WindowShot(), early);
    EXPECT_EQ(stage.Shot(), early);

    TBitmap empty;
    EXPECT_FALSE(stage.View.GetImage(&empty));
    EXPECT_FALSE(stage.View.GetImage(nullptr));
}

TEST(View, AxisCrossesAreSolidAlongThePositiveAxesAndDashedAlongTheNegative) {
    TStage stage;
    // A line along a pixel boundary may light the row on either side of it.
    const auto redColumns = [](const TShot& shot, int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x) count += shot.At(x, 49) == clRed || shot.At(x, 50) == clRed;
        return count;
    };
    stage.View.Coordinates().SetVisible(true);
    for (const float length : {0.9F, -0.9F}) {
        stage.View.Coordinates().SetLength(length);
        const TShot shot = stage.Shot();
        const int right = redColumns(shot, 55, 95);
        const int left = redColumns(shot, 5, 45);
        EXPECT_EQ(length > 0 ? right : left, 40) << length;
        EXPECT_THAT(length > 0 ? left : right, testing::AllOf(testing::Ge(15), testing::Le(25))) << length;
    }

    // A component's own cross stands in its frame.
    stage.View.Coordinates().SetVisible(false);
    auto& node = stage.Make<TZylNode>();
    node.Coordinates().SetVisible(true);
    node.Transformation().Translation().SetValues(-0.5, 0.5, 0);
    stage.SetScene({&node});
    const TShot shot = stage.Shot();
    EXPECT_TRUE(shot.At(40, 24) == clRed || shot.At(40, 25) == clRed);
    EXPECT_TRUE(shot.At(24, 10) == clLime || shot.At(25, 10) == clLime);
    EXPECT_EQ(shot.At(60, 75), clBlack);
}

TEST(View, AFrameMayRenderAnImageOfItsOwnView) {
    TStage stage;
    TSquare& square = MakeSquare(stage, clRed);
    TBitmap thumbnail(20, 20);
    stage.View.OnRender = [&](TZylView* view) {
        if (view->DrawMode() == dmWindow) view->GetImage(&thumbnail);
        square.Render(view);
    };
    EXPECT_EQ(stage.WindowShot().Count(clRed), 50 * 50);
    EXPECT_EQ(TShot(thumbnail).Count(clRed), 10 * 10);
}

TEST(View, AsksForAFrameWhenItsCameraChangesOutsideOne) {
    TStage stage;
    stage.Open();
    PumpFor(200ms);
    int frames = 0;
    stage.View.OnRender = [&](TZylView*) {
        ++frames;
        stage.Camera.Transformation().Translation().incX(1);
    };
    stage.Camera.SetViewFar(20);
    ASSERT_TRUE(PumpUntil([&] { return frames > 0; }));
    PumpFor(200ms);
    EXPECT_EQ(frames, 1);
}

TEST(View, AnExceptionFromTheHandlerLeavesTheNextFrameSound) {
    TStage stage;
    TSquare& square = MakeSquare(stage, clRed);
    stage.SetScene({&square});
    const TShot sound = stage.WindowShot();

    stage.View.OnRender = [](TZylView*) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushMatrix();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glEnable(GL_LIGHTING);
        glBegin(GL_LINES);
        throw Exception("not now");
    };
    TObject* picked = nullptr;
    EXPECT_THROW(stage.View.Paint(), Exception);
    EXPECT_THROW(stage.View.GetObj(50, 50, picked), Exception);
    EXPECT_EQ(stage.View.DrawMode(), dmNothing);
    EXPECT_FALSE(stage.View.Current());

    stage.View.OnRender = [&](TZylView* view) {
        EXPECT_EQ(GetInteger(GL_ATTRIB_STACK_DEPTH), 1);
        EXPECT_EQ(GetInteger(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_EQ(GetInteger(GL_PROJECTION_STACK_DEPTH), 1);
        square.Render(view);
    };
    EXPECT_EQ(stage.WindowShot(), sound);
}

TEST(View, ListsAndTexturesOutliveAnyWindowInAnyOrder) {
    TZylTexture texture(nullptr);
    texture.Bitmap().SetPixels(1, 1, {clYellow});
    TZylPerspectiveCamera camera(nullptr);
    std::array order{0, 1, 2};
    do {
        std::array stages{std::make_unique<TStage>(), std::make_unique<TStage>()};
        for (const auto& stage : stages) {
            TSquare& square = MakeSquare(*stage, clWhite);
            square.SetTexture(&texture);
            square.SetCached(true);
            stage->SetScene({&square});
            stage->View.SetCamera(&camera);
            stage->WindowShot();
        }
        for (const int step : order) {
            if (step < 2) stages[step].reset();
            for (const auto& stage : stages) {
                if (!stage) continue;
                if (step == 2) stage->View.SetDoubleBuffer(false);
                EXPECT_EQ(stage->WindowShot().Centre(), clYellow);
            }
            camera.Transformation().Rotation().incZ(10);
        }
    } while (std::ranges::next_permutation(order).found);
}

TEST(View, MayBeDeletedByItsOwnFrame) {
    TStage stage;
    stage.Open();
    const TLink<TZylView> view(&stage.View);
    const auto captured = std::make_shared<int>();
    stage.View.OnRender = [captured](TZylView* sender) {
        const std::weak_ptr<int> watch = captured;
        delete sender;
        EXPECT_EQ(watch.use_count(), 2) << "the handler must outlive its view";
    };
    stage.View.InvalidateGL();
    EXPECT_TRUE(PumpUntil([&] { return !view; }));
}

TEST(View, TheChosenPixelFormatTakesEffect) {
    for (const bool valid : {true, false}) {
        TStage stage;
        stage.View.OnSetPixelFormat = [&](const TPixelFormatDescriptorArray& formats, int& num) {
            const auto single = std::ranges::find(formats, false, &TPixelFormatDescriptor::DoubleBuffer);
            num = static_cast<int>((valid ? single : formats.end()) - formats.begin());
        };
        stage.View.OnRender = [&](TZylView*) { EXPECT_EQ(GetInteger(GL_DOUBLEBUFFER), !valid); };
        EXPECT_EQ(stage.WindowShot().Width, 100);
    }
}

TEST(View, StaysInactiveInADesigner) {
    TStage stage;
    stage.Form.SetDesigning(true);
    ShowActive(stage.Form);
    TObject* picked = &stage.Form;
    EXPECT_FALSE(stage.View.Active());
    EXPECT_EQ(stage.View.GetObj(1, 1, picked), -2);
    EXPECT_EQ(picked, nullptr);
}

TEST(View, TheStencilPresetsMaskDrawingAndTheBufferLastsUntilCleared) {
    TStage stage;
    TSquare& mask = MakeSquare(stage, clRed);
    TSquare& hole = MakeSquare(stage, clRed, {}, 0.2F);
    TSquare& paint = MakeSquare(stage, clLime, {}, 1);
    bool writeMask = true;
    stage.View.OnRender = [&](TZylView* view) {
        if (writeMask) {
            view->SetStencilMode(smDrawStencil);
            mask.Render(view);
            view->SetStencilMode(smInvertStencil);
            hole.Render(view);
        }
        view->SetStencilMode(smApplyStencil);
        paint.Render(view);
        view->SetStencilMode(smIgnoreStencil);
    };
    const TShot ring = stage.WindowShot();
    EXPECT_EQ(ring.Count(clLime), 50 * 50 - 20 * 20);
    EXPECT_EQ(ring.Count(clRed), 0);
    EXPECT_EQ(stage.Shot(), ring);

    writeMask = false;
    stage.View.SetClearBufferTypes({btColor, btDepth, btStencil});
    EXPECT_EQ(stage.WindowShot(), ring);
    stage.View.ClearBuffers({btStencil});
    EXPECT_EQ(stage.WindowShot().Count(clLime), 0);
}

TEST(View, DrawValuesSetInAFrameHoldForTheFramesAfterIt) {
    TStage stage;
    TSquare& near = MakeSquare(stage, clRed, {0, 0, 0.5}, 0.3F);
    TSquare& far = MakeSquare(stage, clLime);
    bool keepDepth = true;
    stage.View.OnRender = [&](TZylView* view) {
        if (!keepDepth) view->SetDrawValues({dvRed, dvGreen, dvBlue, dvAlpha});
        near.Render(view);
        far.Render(view);
    };
    EXPECT_EQ(stage.WindowShot().Centre(), clRed);
    keepDepth = false;
    EXPECT_EQ(stage.WindowShot().Centre(), clLime);
    keepDepth = true;
    EXPECT_EQ(stage.WindowShot().Centre(), clLime) << "the next frame still writes no depth";
    stage.View.SetDrawValues({dvRed, dvGreen, dvBlue, dvAlpha, dvDepth});
    EXPECT_EQ(stage.WindowShot().Centre(), clRed);
}

TEST(View, AFrameThatEndsUnderTheStencilTestDoesNotBlankTheNextImage) {
    TStage stage;
    TSquare& square = MakeSquare(stage, clRed);
    stage.View.OnRender = [&](TZylView* view) {
        square.Render(view);
        view->SetStencilMode(smApplyStencil);
    };
    const TShot window = stage.WindowShot();
    EXPECT_EQ(window.Centre(), clRed);
    EXPECT_EQ(stage.Shot(), window);
}

TEST(View, ThePaletteOfThreeThreeTwoHasTheFixedColours) {
    const auto palette = CreateRGBPalette(
        {.ColorBits = 8, .RedBits = 3, .RedShift = 0, .GreenBits = 3, .GreenShift = 3, .BlueBits = 2, .BlueShift = 6});
    EXPECT_EQ(palette[0b01'010'100], RGB(146, 73, 85));
    EXPECT_EQ(palette[255], clWhite);
    EXPECT_EQ(palette[88], RGB(0, 128, 128));
    EXPECT_EQ(palette[247], RGB(255, 246, 240));
}

TEST(Camera, LookAtCentresItsTargetInvertedOrNot) {
    for (const bool invert : {false, true}) {
        for (const TZylMathVector& eye :
             {ToVec(3, 2, -4), ToVec(-3, 0.5, 0.2), ToVec(0.1, 5, 0.2), ToVec(0.1, -5, 0.2)}) {
            TZylPerspectiveCamera camera(nullptr);
            const TZylMathVector target{0.1, 0.5, 0.2};
            camera.Transformation().SetInvert(invert);
            camera.LookAt(eye, target, 30);
            TZylMatrix viewing;
            viewing.SetIdentityMatrix();
            camera.Transformation().CalcMatrix(viewing);
            EXPECT_THAT(ToVec(viewing.MultVector(ToVec4D(target, 1))), IsAt({0, 0, -ZylMathVectorDist(eye, target)}));
        }
    }
}

struct TCameraSetUp {
    std::array<GLint, 4> Viewport{};
    std::array<double, 16> Projection{}, Viewing{};
};

TCameraSetUp CameraSetUp(TStage& stage, TZylCamera& camera) {
    stage.View.SetCamera(&camera);
    TCameraSetUp seen;
    stage.View.OnRender = [&](TZylView*) {
        glGetIntegerv(GL_VIEWPORT, seen.Viewport.data());
        glGetDoublev(GL_PROJECTION_MATRIX, seen.Projection.data());
        glGetDoublev(GL_MODELVIEW_MATRIX, seen.Viewing.data());
    };
    stage.Shot();
    return seen;
}

TEST(Camera, ProjectsWithTheAspectOfTheWholeFrameIntoItsViewport) {
    TStage wide(400, 250);
    auto& perspective = wide.Make<TZylPerspectiveCamera>();
    TCameraSetUp seen = CameraSetUp(wide, perspective);
    const double focal = 1 / std::tan(Radians(22.5));
    EXPECT_EQ(seen.Viewport, (std::array{0, 0, 400, 250}));
    EXPECT_NEAR(seen.Projection[0], focal / 1.6, 1e-6);
    EXPECT_NEAR(seen.Projection[5], focal, 1e-6);
    EXPECT_NEAR(seen.Projection[10], -10.1 / 9.9, 1e-6) << "near 0.1, far 10";
    EXPECT_NEAR(seen.Viewing[14], -2, 1e-6);

    perspective.SetEnableViewport(true);
    perspective.Viewport().SetRect({10, 20, 110, 120});
    seen = CameraSetUp(wide, perspective);
    EXPECT_EQ(seen.Viewport, (std::array{10, 130, 100, 100})) << "from the bottom of the frame";
    EXPECT_NEAR(seen.Projection[0], focal / 1.6, 1e-6);

    TStage flat(400, 200);
    auto& orthographic = flat.Make<TZylOrthographicCamera>();
    orthographic.SetViewHeight(4);
    seen = CameraSetUp(flat, orthographic);
    EXPECT_NEAR(seen.Projection[0], 2.0 / 4, 1e-6) << "twice as wide as high, and wider by the aspect";
    EXPECT_NEAR(seen.Projection[5], 2.0 / 4, 1e-6);
    EXPECT_NEAR(seen.Projection[14], -10.1 / 9.9, 1e-6);
}

TEST(Camera, IgnoresValuesOutOfRangeWithoutANotice) {
    TZylPerspectiveCamera perspective(nullptr);
    TZylOrthographicCamera orthographic(nullptr);
    int notices = 0;
    perspective.OnChange = orthographic.OnChange = [&](TObject*) { ++notices; };
    const std::tuple<std::function<void(float)>, std::function<float()>, float, float, float> cases[] = {
        {[&](float v) { perspective.SetViewNear(v); }, [&] { return perspective.ViewNear(); }, 0, -1, 0.5F},
        {[&](float v) { perspective.SetViewFar(v); }, [&] { return perspective.ViewFar(); }, 0, -1, 100},
        {[&](float v) { perspective.SetViewAngle(v); }, [&] { return perspective.ViewAngle(); }, 181, -1, 180},
        {[&](float v) { orthographic.SetViewWidth(v); }, [&] { return orthographic.ViewWidth(); }, -1, -0.5F, 0},
        {[&](float v) { orthographic.SetViewHeight(v); }, [&] { return orthographic.ViewHeight(); }, -1, NAN, 0},
    };
    for (int row = 0; const auto& [set, get, refused, alsoRefused, accepted] : cases) {
        const float before = get();
        set(refused);
        set(alsoRefused);
        EXPECT_EQ(get(), before) << row;
        EXPECT_EQ(notices, row);
        set(accepted);
        EXPECT_EQ(get(), accepted) << row;
        EXPECT_EQ(notices, ++row);
    }
}

TEST(Camera, AssignCopiesTheProjectionButNotTheViewport) {
    TZylPerspectiveCamera camera(nullptr), cameraCopy(nullptr);
    camera.SetViewFar(50);
    camera.SetViewAngle(60);
    camera.SetEnableViewport(true);
    camera.Viewport().SetLeft(5);
    cameraCopy.Assign(&camera);
    EXPECT_EQ(cameraCopy.ViewFar(), 50);
    EXPECT_EQ(cameraCopy.ViewAngle(), 60);
    EXPECT_FALSE(cameraCopy.EnableViewport());
    EXPECT_EQ(cameraCopy.Viewport().Left(), 0);
}

TEST(Camera, TurnsToADirectionWithARollFromAReference) {
    const std::tuple<TZylMathVector, TZylMathVector, TZylMathVector> cases[] = {
        {{1, 0, 0}, {1, 0, 0}, {0, 270, 90}},   {{0, 0, 1}, {-1, 0, 0}, {0, 90, 0}},
        {{0, 0, 1}, {0, 1, 0}, {90, 0, 90}},    {{1, 0, 0}, {0, -1, 0}, {270, 0, 0}},
        {{0, 1, 0}, {0, 1, -1}, {45, 180, 90}},
    };
    for (const auto& [reference, direction, rotation] : cases) {
        TZylPerspectiveCamera camera(nullptr);
        camera.TurnAt(reference, direction);
        const TZylTransformation& placement = camera.Transformation();
        EXPECT_THAT(placement.Rotation().AsMathVector(), IsAt(rotation, 1e-4));
        EXPECT_EQ(placement.Order(), toRotTraSca);
        EXPECT_EQ(placement.Rotation().Order(), roZXY);
        EXPECT_THAT(placement.Translation().AsMathVector(), IsAt({0, 0, 2})) << "the eye stays where it is";
    }
}

/// Two squares, one in front of the other, found where the picture shows them.
void ExpectPickingAgreesWithThePicture(bool viewport) {
    TStage stage(200, 160);
    auto& camera = stage.Make<TZylPerspectiveCamera>();
    stage.View.SetCamera(&camera);
    stage.Open();
    camera.SetEnableViewport(viewport);
    camera.Viewport().SetRect({40, 10, 180, 120});
    TSquare& back = MakeSquare(stage, clBlue, {0, 0.2, -1}, 0.8F);
    TSquare& front = MakeSquare(stage, clRed, {0.3, 0.3, 0}, 0.15F);
    TZylMathVector window;
    TZylMathVector returned;
    TZylMathVector inFrame;
    stage.View.OnRender = [&](TZylView* view) {
        back.Render(view);
        front.Render(view);
        if (!view->Painting()) return;
        window = view->WinFrom3D({0.3, 0.3, 0});
        returned = view->WinTo3D(Round(window.x), Round(window.y), window.z);
        view->GetPoint(Round(window.x), Round(window.y), inFrame);
    };

    const TShot shot = stage.WindowShot();
    const TPoint at{Round(window.x), Round(window.y)};
    EXPECT_EQ(shot.At(at.X, at.Y), clRed);
    EXPECT_THAT(returned, IsAt({0.3, 0.3, 0}, 0.02));
    EXPECT_THAT(inFrame, IsAt({0.3, 0.3, 0}, 0.02));
    TZylMathVector point;
    EXPECT_TRUE(stage.View.GetPoint(at.X, at.Y, point));
    EXPECT_THAT(point, IsAt({0.3, 0.3, 0}, 0.04));

    const TRect drawn = shot.Extent();
    const std::pair<TPoint, TObject*> cases[] = {
        {at, &front}, {{drawn.Left + 4, drawn.Bottom - 4}, &back}, {{drawn.Left + 4, drawn.Bottom + 4}, nullptr}};
    for (const auto& [where, expected] : cases) {
        TObject* picked = nullptr;
        EXPECT_EQ(stage.View.GetObj(where.X, where.Y, picked), expected ? -1 : -2);
        EXPECT_EQ(picked, expected);
    }
}

TEST(Picking, AgreesWithThePicture) { ExpectPickingAgreesWithThePicture(false); }

TEST(Picking, AgreesWithThePictureInAViewport) { ExpectPickingAgreesWithThePicture(true); }

TEST(Picking, AgreesWithThePictureOnScaledScreens) {
    if (InEnvironment("QT_SCALE_FACTOR=1.5") || InEnvironment("QT_SCALE_FACTOR=2"))
        ExpectPickingAgreesWithThePicture(false);
}

TEST(Picking, PositionsStayThoseOfTheViewInABitmapOfAnotherSize) {
    TStage stage(100, 50);
    TSquare& square = MakeSquare(stage, clRed, {1, 0.5, 0}, 0.2F);
    TZylMathVector window;
    TZylMathVector seen;
    stage.View.OnRender = [&](TZylView* view) {
        square.Render(view);
        window = view->WinFrom3D({1, 0.6, 0});
        view->GetPoint(75, 10, seen);
    };
    TBitmap bitmap;
    bitmap.SetSize(300, 150);
    ASSERT_TRUE(stage.View.GetImage(&bitmap));
    EXPECT_THAT(window, IsAt({75, 10, window.z}, 0.01));
    EXPECT_THAT(seen, IsAt({1, 0.6, 0}, 0.01));
}

TEST(Picking, NamesCountFromOneInEachFrame) {
    TStage stage;
    std::vector<int> names;
    stage.View.OnRender = [&](TZylView* view) {
        for (int i = 0; i < 3; ++i) names.push_back(view->GetNextID(nullptr, -1));
    };
    stage.WindowShot();
    stage.WindowShot();
    EXPECT_THAT(names, testing::ElementsAre(1, 2, 3, 1, 2, 3));
}

TEST(Picking, HitRecordsGiveTheirNamesAndDepthsAndTheNearestComesFirst) {
    // A record drawn without names, as the axis cross is, lies behind everything.
    const GLuint buffer[] = {0, 5, 5, 2, 0, 0xFFFFFFFF, 7, 9, 1, 0, 0, 3};
    TZylSelectionList hits;
    hits.SetHitRecords(buffer, 3);
    ASSERT_EQ(hits.Count(), 3);
    EXPECT_EQ(hits.GetItems(0).Count(), 0);
    EXPECT_EQ(hits.GetItems(0).MinZ(), 1);
    EXPECT_EQ(hits.GetItems(0).MaxZ(), 1);
    EXPECT_EQ(hits.GetItems(1).GetNames(1), 9);
    EXPECT_EQ(hits.GetItems(1).MaxZ(), 1);
    EXPECT_EQ(hits.GetTopMost(), &hits.GetItems(1)) << "the earlier of two at depth 0";
    EXPECT_TRUE(hits.IsSelected(3));

    TZylSelection hit;
    EXPECT_EQ(hit.SetHitRecord(std::span(buffer).subspan(3)), 5);
    EXPECT_THROW(hit.SetHitRecord(std::span(buffer).subspan(3, 4)), EListError);
}

TEST(Picking, ListsEveryHitUntilTheBufferOverflows) {
    TStage stage;
    auto& node = stage.Make<TZylNode>();
    TSquare& square = MakeSquare(stage, clRed);
    node.AddIndirect(&square);
    node.Add(&MakeSquare(stage, clLime, {0, 0, 1}));
    node.Add(&MakeSquare(stage, clBlue, {0, 0, 1}));
    stage.SetScene({&node});
    stage.Open();

    TZylSelectionList hits;
    stage.View.GetSelection(50, 50, hits);
    ASSERT_EQ(hits.Count(), 3);
    EXPECT_EQ(hits.GetTopMost()->GetNames(0), 2) << "the earlier of two equally near";
    EXPECT_FALSE(hits.IsSelected(4));

    while (node.Count() < 1100) node.AddIndirect(&square);
    stage.View.GetSelection(50, 50, hits);
    EXPECT_EQ(hits.Count(), 0);
}

}  // namespace
}  // namespace korvu
