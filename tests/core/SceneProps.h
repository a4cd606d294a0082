#pragma once

#include "core/ZylGL.h"
#include "core/ZylObj.h"
#include "core/ZylTex.h"
#include "tests/support/Stage.h"

namespace korvu {

/// A square about the origin that faces +Z, drawn with the object's material, attributes and texture.
class TSquare : public TZylObject {
public:
    using TZylObject::TZylObject;

    float Radius = 0.5F;
    int Draws = 0;

protected:
    void DoRender(TZylCustomView* view) override;
};

TSquare& MakeSquare(TStage& stage, TColor color, const TZylMathVector& place = {}, float radius = 0.5F);
/// A texture of one colour.
TZylTexture& MakeTexture(TStage& stage, TColor color);

}  // namespace korvu
