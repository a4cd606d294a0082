#include "tutorials/gridwander/MainWindow.h"

#include "core/ZylAbout.h"
#include "tutorials/gridwander/Maze.h"

namespace korvu::gridwander {
namespace {

/// The side of a cell, which is also the height of the walls. Columns run along X and rows along Z.
constexpr float kCellSize = 0.5;
constexpr float kEyeHeight = 0.25;

/// The way to a neighbouring cell, and the face of a box that lies between the two.
struct TDirection {
    int Rows, Cols;
    TBoxFace Face;
};
/// Clockwise from the top of the map.
constexpr int kDirectionCount = 4;
constexpr TDirection kDirections[kDirectionCount]{{-1, 0, bfBack}, {0, 1, bfRight}, {1, 0, bfFront}, {0, -1, bfLeft}};

// The minimap, in pixels.
constexpr int kMinimapSize = 128;
constexpr TRect kMinimap{20, 20, 20 + kMinimapSize, 20 + kMinimapSize};
constexpr int kMapCellSize = 10;
/// A texture stretches its picture to the next power of two.
constexpr int kMapTextureSize = 256;

TBoxFaces WallsAround(int row, int col) {
    TBoxFaces walls;
    for (const TDirection& way : kDirections) walls.Put(way.Face, !IsOpen(row + way.Rows, col + way.Cols));
    return walls;
}

/// Makes the bitmap a black square.
void Blacken(TBitmap& bitmap, int size) {
    bitmap.SetSize(size, size);
    bitmap.Canvas().SetBrushColor(clBlack);
    bitmap.Canvas().FillRect({0, 0, size, size});
}

void PaintMap(TBitmap& bitmap) {
    Blacken(bitmap, kMazeSize * kMapCellSize);
    bitmap.Canvas().SetBrushColor(clWhite);
    for (int row = 0; row < kMazeSize; ++row) {
        for (int col = 0; col < kMazeSize; ++col) {
            const int x = col * kMapCellSize;
            const int y = row * kMapCellSize;
            if (IsOpen(row, col)) bitmap.Canvas().FillRect({x, y, x + kMapCellSize, y + kMapCellSize});
        }
    }
}

/// The middle of a row or a column in the map's texture.
int MapPixel(int cell) { return Round((cell + 0.5) / kMazeSize * kMapTextureSize); }

}  // namespace

const TClass& TMainWnd::Class() {
    using T = TMainWnd;
    static const TPublished table[] = {
        Method("FormActivate", &T::FormActivate),     Method("FormKeyDown", &T::FormKeyDown),
        Method("MazeViewRender", &T::MazeViewRender), Method("Exit1Click", &T::Exit1Click),
        Method("About1Click", &T::About1Click),
    };
    static const TClass info = Describe<T, TForm>("TMainWnd", table);
    return info;
}

TMainWnd::TMainWnd(TComponent* owner) : TForm(owner, Class(), "gridwander.xml") {
    // The box is scaled after it is moved (toScaRotTra), so its translation counts whole cells.
    box_.Transformation().Scale().SetValues(kCellSize, kCellSize, kCellSize);
    PlaceCamera();
}

void TMainWnd::FormActivate(TObject*) {
    if (minimapReady_) return;  // the mask is gone once the map has taken its place
    minimapReady_ = true;

    // The shadow is black all over; the mask makes it clear in the middle and dense at the corners.
    Blacken(shadowTexture_.Bitmap(), kMinimapSize);
    shadowTexture_.SetAlphaBitmap(mapTexture_.Bitmap());
    PaintMap(mapTexture_.Bitmap());
    view_.InvalidateGL();
}

// Nothing moves by itself, so there is no timer: each key asks for one frame.
void TMainWnd::FormKeyDown(TObject*, TKey& key, TShiftState) {
    const TDirection& ahead = kDirections[dir_];
    if (key == VK_LEFT) TurnDir(-1);
    if (key == VK_RIGHT) TurnDir(1);
    if (key == VK_UP) TryMove(ahead.Rows, ahead.Cols);
    if (key == VK_DOWN) TryMove(-ahead.Rows, -ahead.Cols);
    PlaceCamera();
    view_.InvalidateGL();
}

void TMainWnd::TurnDir(int delta) { dir_ = (dir_ + delta + kDirectionCount) % kDirectionCount; }

void TMainWnd::TryMove(int rowDelta, int colDelta) {
    if (!IsOpen(row_ + rowDelta, col_ + colDelta)) return;
    row_ += rowDelta;
    col_ += colDelta;
}

// With Invert, a camera's transformation moves the world instead of the eye: the walker's cell goes to the origin.
void TMainWnd::PlaceCamera() {
    const TZylMathVector eye{(col_ + 0.5) * kCellSize, kEyeHeight, (row_ + 0.5) * kCellSize};
    camera_.Transformation().Translation().SetAsMathVector(-eye);
    camera_.Transformation().Rotation().SetY(static_cast<float>(90 * dir_));
}

void TMainWnd::MazeViewRender(TZylView* view) {
    fog_.Render(view);
    attributes_.Render(view);
    groundTexture_.Render(view);
    DrawFloor();
    wallTexture_.Render(view);
    DrawWalls();
    if (minimapReady_) DrawMinimap(view->Canvas());
}

void TMainWnd::DrawFloor() {
    box_.SetTexture(&groundTexture_);
    box_.SetFaces({bfBottom});
    for (int row = 0; row < kMazeSize; ++row)
        for (int col = 0; col < kMazeSize; ++col)
            if (IsOpen(row, col)) DrawCell(row, col);
}

// A wall is the inside of an open cell's box. New faces make the box build its mesh again when it is next rendered.
void TMainWnd::DrawWalls() {
    box_.SetTexture(&wallTexture_);
    for (int row = 0; row < kMazeSize; ++row) {
        for (int col = 0; col < kMazeSize; ++col) {
            if (!IsOpen(row, col)) continue;
            box_.SetFaces(WallsAround(row, col));
            DrawCell(row, col);
        }
    }
}

void TMainWnd::DrawCell(int row, int col) {
    // A box is centred in X, but starts at 0 in Z.
    box_.Transformation().Translation().SetAsMathVector(ToVec(col + 0.5, 0, row));
    box_.Render(&view_);
}

void TMainWnd::DrawMinimap(TZylCanvas& canvas) {
    // The walker is always in the middle; it is the map that moves.
    const int left = MapPixel(col_) - kMinimapSize / 2;
    const int top = MapPixel(row_) - kMinimapSize / 2;
    canvas.SetTransparency(tmAlpha);
    canvas.DrawTexture(kMinimap, &mapTexture_, {left, top, left + kMinimapSize, top + kMinimapSize});
    canvas.DrawTexture(kMinimap, &shadowTexture_, {0, 0, kMinimapSize, kMinimapSize});
    canvas.Brush().SetColor(clGray);
    canvas.FrameRect(kMinimap);
}

void TMainWnd::Exit1Click(TObject*) { Close(); }

void TMainWnd::About1Click(TObject*) { ShowAboutDlg(); }

}  // namespace korvu::gridwander
