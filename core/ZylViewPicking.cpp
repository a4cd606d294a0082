#include <algorithm>
#include <limits>

#include "core/ZylCam.h"
#include "core/ZylKnownState.h"
#include "core/ZylView.h"

namespace korvu {
namespace {

constexpr int kSelectionWords = 4096;
constexpr int kNothingHit = -2;

/// What the current context projects with.
struct TProjection {
    TProjection() {
        glGetDoublev(GL_MODELVIEW_MATRIX, Modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, Projection);
        glGetIntegerv(GL_VIEWPORT, Viewport);
    }

    /// Between the scene and the window, counted from its bottom. The zero vector and false for a singular matrix.
    bool Convert(decltype(gluProject) convert, const TZylMathVector& from, TZylMathVector& to) const {
        const bool done =
            convert(from.x, from.y, from.z, Modelview, Projection, Viewport, &to.x, &to.y, &to.z) == GL_TRUE;
        if (!done) to = ZEROVEC;
        return done;
    }

    GLdouble Modelview[16]{};
    GLdouble Projection[16]{};
    GLint Viewport[4]{};
};

float HitDepth(GLuint word) {
    return static_cast<float>(static_cast<double>(word) / std::numeric_limits<GLuint>::max());
}

}  // namespace

int TZylSelection::GetNames(int i) const {
    CheckIndex(i, names_.size());
    return names_[i];
}

bool TZylSelection::IsSelected(int name) const { return std::ranges::find(names_, name) != names_.end(); }

int TZylSelection::SetHitRecord(std::span<const GLuint> buffer) {
    constexpr std::size_t kHeader = 3;  // the number of names and the two depths
    if (buffer.size() < kHeader || buffer[0] > buffer.size() - kHeader) throw EListError("The hit record is cut short");
    const std::span names = buffer.subspan(kHeader, buffer[0]);
    names_.assign(names.begin(), names.end());
    minZ_ = names.empty() ? 1 : HitDepth(buffer[1]);
    maxZ_ = names.empty() ? 1 : HitDepth(buffer[2]);
    return static_cast<int>(kHeader + names.size());
}

const TZylSelection& TZylSelectionList::GetItems(int i) const {
    CheckIndex(i, hits_.size());
    return hits_[i];
}

bool TZylSelectionList::IsSelected(int name) const {
    return std::ranges::any_of(hits_, [=](const TZylSelection& hit) { return hit.IsSelected(name); });
}

const TZylSelection* TZylSelectionList::GetTopMost() const {
    return hits_.empty() ? nullptr : &*std::ranges::min_element(hits_, {}, &TZylSelection::MinZ);
}

void TZylSelectionList::SetHitRecords(std::span<const GLuint> buffer, int count) {
    hits_.clear();
    for (int i = 0; i < count; ++i) buffer = buffer.subspan(hits_.emplace_back().SetHitRecord(buffer));
}

int TZylView::GetNextID(TObject* obj, int num) {
    const int id = ++lastID_;
    RaiseInRender(OnNextID, obj, num);
    return id;
}

void TZylView::GetSelection(int x, int y, TZylSelectionList& list) {
    list.Clear();
    const TFrame frame(*this, dmSelection);
    if (!frame) return;
    pick_ = {x, y};

    std::array<GLuint, kSelectionWords> buffer{};
    int hits = 0;
    {
        glSelectBuffer(kSelectionWords, buffer.data());
        glRenderMode(GL_SELECT);
        const TScopeExit endSelection([&hits] { hits = glRenderMode(GL_RENDER); });
        glInitNames();
        RenderScene();
    }
    list.SetHitRecords(buffer, hits);
}

int TZylView::GetObj(int x, int y, TObject*& obj) {
    obj = nullptr;
    int item = kNothingHit;
    int wanted = 0;
    const auto watchNames = [&](TObject* named, int num) {
        if (lastID_ != wanted) return;
        obj = named;
        item = num;
    };
    const TLink<TZylView> self(this);
    const TScopeExit restoreHandler([&, saved = std::exchange(OnNextID, watchNames)] {
        if (self) OnNextID = saved;
    });

    TZylSelectionList hits;
    GetSelection(x, y, hits);
    const TZylSelection* const nearest = hits.GetTopMost();
    if (!self || !nearest || nearest->Count() == 0) return kNothingHit;

    // Names are only numbers in rendering order: a second render tells whose turn that number was.
    wanted = nearest->GetNames(nearest->Count() - 1);
    const TFrame frame(*this, dmNothing);
    RenderScene();
    return item;
}

bool TZylView::GetPoint(int x, int y, TZylMathVector& point) {
    point = ZEROVEC;
    if (Current() && TFrame::Running()) return ReadPoint(x, y, point);

    const TFrame frame(*this, dmPick);
    if (!frame) return false;
    pick_ = {x, y};
    if (!doubleBuffer_) InvalidateGL();  // the magnified pick region is about to be drawn in plain sight
    ApplyCamera();
    RenderSceneGL();
    return frame && ReadPoint(x, y, point);
}

TPointDouble TZylView::Stretch() const {
    if (!image_) return {1, 1};
    return {1.0 * renderWidth_ / std::max(Width(), 1), 1.0 * renderHeight_ / std::max(Height(), 1)};
}

TZylMathVector TZylView::ToFrame(double x, double y, double z) const {
    return {x * Stretch().X, (Height() - y) * Stretch().Y, z};
}

bool TZylView::ReadPoint(int x, int y, TZylMathVector& point) const {
    const TZylMathVector centre = ToFrame(x + 0.5, y + 0.5, 0);
    GLfloat depth = 1;
    glReadPixels(Round(std::floor(centre.x)), Round(std::floor(centre.y)), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return TProjection().Convert(gluUnProject, ToFrame(x, y, depth), point);
}

TZylMathVector TZylView::WinTo3D(int x, int y, double z) const {
    TZylMathVector point;
    TProjection().Convert(gluUnProject, ToFrame(x, y, z), point);
    return point;
}

TZylMathVector TZylView::WinFrom3D(const TZylMathVector& v) const {
    TZylMathVector window;
    TProjection().Convert(gluProject, v, window);
    return {window.x / Stretch().X, Height() - window.y / Stretch().Y, window.z};
}

TZylMathVector TZylView::ProjectVector(const TZylRender* render, const TZylMathVector& v) const {
    const TZylCamera* const camera = Camera();
    return camera ? camera->ProjectVector(render, v) : ZEROVEC;
}

}  // namespace korvu
