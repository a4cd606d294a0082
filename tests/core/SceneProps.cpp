#include "tests/core/SceneProps.h"

#include "core/ZylAttr.h"
#include "core/ZylMat.h"

namespace korvu {

void TSquare::DoRender(TZylCustomView* view) {
    ++Draws;
    TZylObject::DoRender(view);
    glDisable(GL_TEXTURE_2D);
    const TLink self(this);
    using TState = TLink<TZylRender>;
    for (const TState& state : {TState(Material()), TState(Attributes()), TState(Texture())})
        if (state) state.Get()->Render(view);
    if (!self) return;

    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    for (const auto& [s, t] : {std::pair{0.0F, 0.0F}, {1, 0}, {1, 1}, {0, 1}}) {
        glTexCoord2f(s, t);
        glVertex2f((2 * s - 1) * Radius, (2 * t - 1) * Radius);
    }
    glEnd();
}

TSquare& MakeSquare(TStage& stage, TColor color, const TZylMathVector& place, float radius) {
    auto& square = stage.Make<TSquare>();
    square.Color().SetColor(color);
    square.Transformation().Translation().SetAsMathVector(place);
    square.Radius = radius;
    return square;
}

TZylTexture& MakeTexture(TStage& stage, TColor color) {
    auto& texture = stage.Make<TZylTexture>();
    texture.Bitmap().SetPixels(2, 2, std::vector(4, color));
    return texture;
}

}  // namespace korvu
