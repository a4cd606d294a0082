#pragma once

#include "core/ZylAttr.h"
#include "core/ZylCam.h"
#include "core/ZylTex.h"
#include "core/ZylView.h"
#include "host/Forms.h"
#include "objects/ZylShape.h"

namespace korvu::gridwander {

/// A walk through a maze with the arrow keys. One box is rendered again and again to make all floors and walls, and
/// the view's canvas shows a minimap. gridwander.xml holds the components and their settings.
class TMainWnd : public TForm {
    KORVU_CLASS
public:
    explicit TMainWnd(TComponent* owner);

private:
    void FormActivate(TObject* sender);
    void FormKeyDown(TObject* sender, TKey& key, TShiftState shift);
    void MazeViewRender(TZylView* view);
    void Exit1Click(TObject* sender);
    void About1Click(TObject* sender);

    void TurnDir(int delta);
    void TryMove(int rowDelta, int colDelta);
    void PlaceCamera();

    void DrawFloor();
    void DrawWalls();
    void DrawCell(int row, int col);
    void DrawMinimap(TZylCanvas& canvas);

    TZylView& view_ = Find<TZylView>("MazeView");
    TZylCamera& camera_ = Find<TZylCamera>("mazeCamera");
    TZylBox& box_ = Find<TZylBox>("Box");
    TZylAttributes& attributes_ = Find<TZylAttributes>("mazeattr");
    TZylFog& fog_ = Find<TZylFog>("MazeFog");
    TZylTexture& groundTexture_ = Find<TZylTexture>("GroundTex");
    TZylTexture& wallTexture_ = Find<TZylTexture>("WallTex");
    TZylTexture& mapTexture_ = Find<TZylTexture>("MapTex");
    TZylTexture& shadowTexture_ = Find<TZylTexture>("shadowtex");

    /// The walker's cell.
    int row_ = 1, col_ = 1;
    /// Where the walker looks, in quarter turns clockwise from the top of the map.
    int dir_ = 2;
    bool minimapReady_ = false;
};

}  // namespace korvu::gridwander
