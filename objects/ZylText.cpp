#include "objects/ZylText.h"

#include <algorithm>

#include "core/ZylAttr.h"
#include "core/ZylDisplayList.h"
#include "core/ZylGL.h"
#include "core/ZylGlyphLists.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "host/Published.h"
#include "host/Tessellator.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kObjectsPage, {&TZylText::Class()});

using TVertex = TGlyphOutline::TVertex;

/// In ems, at quality 1.
constexpr double kDeviation = 0.01;
/// Walls that meet at less than this many degrees are parts of one curve.
constexpr double kCreaseAngle = 40;

TZylMathVector InSpace(const TVertex& point) { return {point[0], point[1], 0}; }

double DistanceFromChord(const TZylMathVector& point, const TZylMathVector& from, const TZylMathVector& to) {
    const TZylMathVector direction = Normalized(to - from);
    const double along = std::clamp(ZylMathDotProduct(point - from, direction), 0.0, ZylMathVectorDist(from, to));
    return ZylMathVectorDist(point, from + along * direction);
}

/// Appends the start of the path and those of its inner points that chords within `deviation` of it need
/// (Douglas and Peucker). The first `forced` levels split in any case.
void AppendChords(std::span<const TVertex> path, double deviation, int forced, TPlanePoints& result) {
    const auto distance = [&](const TVertex& point) {
        return DistanceFromChord(InSpace(point), InSpace(path.front()), InSpace(path.back()));
    };
    const std::span inner = path.subspan(1, path.size() - 2);
    const auto farthest = std::ranges::max_element(inner, {}, distance);
    if (inner.empty() || (forced <= 0 && distance(*farthest) <= deviation)) return result.push_back(path.front());
    const std::size_t split = farthest - inner.begin() + 1;
    AppendChords(path.first(split + 1), deviation, forced - 1, result);
    AppendChords(path.subspan(split), deviation, forced - 1, result);
}

TGlyphOutline Coarsened(const TGlyphOutline& glyph, double deviation) {
    constexpr int kLevelsOfAQuadrangle = 2;  // so that no dot and no hole is lost
    TContours contours;
    for (TPlanePoints loop : glyph.Contours) {
        loop.push_back(loop.front());
        AppendChords(loop, deviation, kLevelsOfAQuadrangle, contours.emplace_back());
    }
    contours = BoundaryOf(contours);  // chords may cross where the curves did not
    return {contours, TrianglesOf(contours), glyph.Advance};
}

void Normal(const TZylMathVector& n) { glNormal3d(n.x, n.y, n.z); }

void Vertex(const TVertex& point, float z) { glVertex3f(point[0], point[1], z); }

void DrawFaces(const TPlanePoints& triangles, float front, float back) {
    glBegin(GL_TRIANGLES);
    Normal({0, 0, 1});
    for (const TVertex& point : triangles) Vertex(point, front);
    Normal({0, 0, -1});
    for (std::size_t i = triangles.size(); i-- > 0;) Vertex(triangles[i], back);
    glEnd();
}

/// The normal of a wall at the edge that it shares with a neighbour.
TZylMathVector EdgeNormal(const TZylMathVector& wall, const TZylMathVector& neighbour) {
    const bool smooth = ZylMathDotProduct(wall, neighbour) > std::cos(Radians(kCreaseAngle));
    return smooth ? Normalized(wall + neighbour) : wall;
}

void DrawWalls(const TPlanePoints& loop, float front, float back) {
    const std::size_t count = loop.size();
    const auto outwards = [&](std::size_t wall) {
        const TZylMathVector along = InSpace(loop[(wall + 1) % count]) - InSpace(loop[wall % count]);
        return Normalized({along.y, -along.x, 0});
    };
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i < count; ++i) {
        Normal(EdgeNormal(outwards(i), outwards(i + count - 1)));
        Vertex(loop[i], front);
        Vertex(loop[i], back);
        Normal(EdgeNormal(outwards(i), outwards(i + 1)));
        Vertex(loop[(i + 1) % count], back);
        Vertex(loop[(i + 1) % count], front);
    }
    glEnd();
}

/// Draws the solid, wound counter-clockwise from outside, and moves on to the next letter.
void DrawGlyph(const TGlyphOutline& glyph, float depth) {
    const float front = std::max(0.0F, -depth);
    const float back = std::min(0.0F, -depth);
    DrawFaces(glyph.Triangles, front, back);
    for (const TPlanePoints& loop : glyph.Contours) DrawWalls(loop, front, back);
    glTranslatef(glyph.Advance, 0, 0);
}

}  // namespace

const TClass& TZylText::Class() {
    using T = TZylText;
    static const TPublished table[] = {
        Nested("Font", &T::Font),
        Property("Text", &T::Text, &T::SetText, ""),
        Property("Depth", &T::Depth, &T::SetDepth),
        Property("Quality", &T::Quality, &T::SetQuality),
        Property("Textured", &T::Textured, &T::SetTextured, false),
        Reference("Texture", &T::Texture, &T::SetTexture),
        Reference("Attributes", &T::Attributes, &T::SetAttributes),
        Reference("Material", &T::Material, &T::SetMaterial),
    };
    static const TClass info = Describe<T, TZylObject>("TZylText", table);
    return info;
}

TZylText::TZylText(TComponent* owner) : TZylObject(owner) {
    font_.SetName("Arial");
    font_.OnChange = [this](TObject*) { FontChange(); };
}

void TZylText::FontChange() {
    ClearMetrics();
    ClearCache();
}

void TZylText::SetFont(const TFont& value) {
    font_.Assign(&value);
    ClearMetrics();
}

void TZylText::SetQuality(float value) {
    if (value >= 0) quality_ = value;
}

void TZylText::SetCached(bool value) {
    TZylObject::SetCached(value);
    ClearMetrics();
}

void TZylText::SetView(TZylCustomView* value) {
    if (View()) ClearMetrics();
    TZylObject::SetView(value);
}

void TZylText::CreateMetrics() { MakeGlyphs(GlyphCodes(text_)); }

void TZylText::CreateAllMetrics() {
    ClearMetrics();
    if (!text_.empty()) MakeGlyphs(TGlyphLists::AllCodes());
}

void TZylText::MakeGlyphs(std::string_view codes) {
    if (Store(glyphShape_, {depth_, quality_})) ClearMetrics();
    const auto outlines = codes.empty() ? nullptr : font_.GlyphOutlines();
    if (outlines && !glyphs_) glyphs_ = TGlyphLists::Create();
    if (!outlines || !glyphs_) return;
    glyphs_->Define(codes, [&](int code) {
        const TGlyphOutline& finest = (*outlines)[code];
        if (quality_ > 0)
            DrawGlyph(Coarsened(finest, kDeviation / quality_), depth_);
        else
            DrawGlyph(finest, depth_);
    });
}

void TZylText::GenerateTexture() {
    constexpr GLfloat kAlongX[] = {1, 0, 0, 0};
    constexpr GLfloat kAlongY[] = {0, 1, 0, 0};
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, kAlongX);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, kAlongY);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void TZylText::DoRender(TZylCustomView* view) {
    CreateMetrics();
    if (!glyphs_) return;
    const auto drawLetters = [glyphs = glyphs_, codes = GlyphCodes(text_)] { glyphs->Call(codes); };
    if (!Cached() && !glyphs_->Complete()) ClearMetrics();

    const TAttribScope attributes;
    PushMatrix(GL_TEXTURE);
    const TScopeExit restoreTextureMatrix([] { PopMatrix(GL_TEXTURE); });
    TZylObject::DoRender(view);
    TZylTexture* const texture = Texture();
    if (!Textured() || (texture && !texture->Shows())) glDisable(GL_TEXTURE_2D);
    if (Textured()) {
        const TDeathWatch watch;
        if (texture) texture->Render(view);
        if (Abandoned(watch, this, view)) return;
        GenerateTexture();
    }
    TZylDisplayList::RunLive(nullptr, drawLetters);
}

void TZylText::Assign(const TPersistent* source) {
    if (const auto* text = dynamic_cast<const TZylText*>(source)) {
        SetFont(text->font_);
        text_ = text->text_;
        depth_ = text->depth_;
        quality_ = text->quality_;
        SetTextured(text->Textured());
    }
    TZylObject::Assign(source);
}

void TZylText::WriteValues(IZylExchange& exchange) {
    TZylObject::WriteValues(exchange);
    exchange.addtag("FontName", font_.Name(), "");
    exchange.addtag("Text", text_, "");
    exchange.addtag("Depth", depth_, kDefaultDepth);
    exchange.addtag("Quality", quality_, 0.0);
}

void TZylText::ReadValues(IZylExchange& exchange) {
    font_.SetName(exchange.getvalue("FontName", font_.Name()));
    SetText(exchange.getvalue("Text", text_));
    depth_ = exchange.getvalue("Depth", depth_);
    SetQuality(exchange.getvalue("Quality", quality_));
    TZylObject::ReadValues(exchange);
}

}  // namespace korvu
