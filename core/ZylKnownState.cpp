#include "core/ZylKnownState.h"

#include <deque>

namespace korvu {
namespace {

std::uint64_t handOvers = 0;

constexpr std::pair<TClientArray, GLenum> kClientArrays[] = {{caNormal, GL_NORMAL_ARRAY},
                                                             {caTexCoord, GL_TEXTURE_COORD_ARRAY},
                                                             {caColor, GL_COLOR_ARRAY},
                                                             {caEdgeFlag, GL_EDGE_FLAG_ARRAY},
                                                             {caVertex, GL_VERTEX_ARRAY}};

int VectorArrayIndex(TClientArray array) { return array == caNormal ? 0 : array == caTexCoord ? 1 : 2; }

void PointVectorArray(TClientArray array, GLenum type, const void* values) {
    if (array == caNormal) glNormalPointer(type, 0, values);
    if (array == caTexCoord) glTexCoordPointer(3, type, 0, values);
    if (array == caVertex) glVertexPointer(3, type, 0, values);
}

/// That of renders outside any frame, and then those of the running frames, the innermost last. Kept from one frame
/// to the next, and never freed, so that it outlasts everything.
std::deque<TKnownState>& Stack() {
    static auto* const stack = new std::deque<TKnownState>(1);
    return *stack;
}
std::size_t framesRunning = 0;

}  // namespace

TKnownState* TKnownState::current_ = &Stack().front();

void TKnownState::Forget() {
    RestorePointers();
    if (arraysKept_) {
        for (const auto& [array, state] : kClientArrays) glDisableClientState(state);
        glEdgeFlag(GL_TRUE);
    }
    arraysKept_ = arraysKnown_ = false;
    enabledArrays_ = 0;
    handOver_ = 0;
    sentMaterial_.reset();
    polygonMode_.reset();
    facesCulled_.reset();
}

std::uint64_t TKnownState::UseClientArrays(unsigned arrays) {
    if (handOver_ != 0) ReleaseClientArrays();  // a mesh in the middle of another's
    // Arrays that other code may have enabled since, but that no mesh has, are left alone, as each mesh leaves alone
    // the arrays that it does not draw; they are known once the meshes have disabled them all.
    if (arraysKept_ && !arraysKnown_) ReleaseClientArrays();
    if (arraysKept_ && (enabledArrays_ & caEdgeFlag) != 0) glEdgeFlag(GL_TRUE);
    for (const auto& [array, state] : kClientArrays) {
        if ((arrays & array) != 0 && (!arraysKnown_ || (enabledArrays_ & array) == 0)) glEnableClientState(state);
        if ((arrays & array) == 0 && arraysKnown_ && (enabledArrays_ & array) != 0) glDisableClientState(state);
    }
    enabledArrays_ = arrays;
    arraysKept_ = true;
    return handOver_ = ++handOvers;
}

void TKnownState::PointClientArray(TClientArray array, const float* drawn, const double* stored) {
    const int index = VectorArrayIndex(array);
    substitutes_[index] = drawn ? stored : nullptr;
    const TPointed target{drawn ? GLenum{GL_FLOAT} : GLenum{GL_DOUBLE},
                          drawn ? static_cast<const void*>(drawn) : stored};
    if (pointed_[index].Type == target.Type && pointed_[index].Values == target.Values) return;
    PointVectorArray(array, target.Type, target.Values);
    pointed_[index] = target;
}

void TKnownState::ReleaseClientArrays() {
    RestorePointers();
    handOver_ = 0;
    if (!arraysKept_) return;
    for (const auto& [array, state] : kClientArrays) glDisableClientState(state);
    glEdgeFlag(GL_TRUE);
    arraysKept_ = false;
    arraysKnown_ = true;
    enabledArrays_ = 0;
}

void TKnownState::RestorePointers() {
    for (const TClientArray array : {caNormal, caTexCoord, caVertex})
        if (const double* stored = std::exchange(substitutes_[VectorArrayIndex(array)], nullptr))
            PointVectorArray(array, GL_DOUBLE, stored);
    pointed_ = {};
}

bool TKnownState::PolygonsFilled() {
    if (!polygonMode_) polygonMode_ = PolygonModeInForce();
    return (*polygonMode_)[0] == GL_FILL && (*polygonMode_)[1] == GL_FILL;
}

bool TKnownState::FacesCulled() {
    if (!facesCulled_) facesCulled_ = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    return *facesCulled_;
}

std::array<GLint, 2> TKnownState::PolygonModeInForce() {
    std::array<GLint, 2> modes{};
    glGetIntegerv(GL_POLYGON_MODE, modes.data());
    return modes;
}

void TKnownState::BeginFrame() {
    current_->Forget();
    if (++framesRunning == Stack().size()) Stack().emplace_back();
    current_ = &Stack()[framesRunning];
}

void TKnownState::EndFrame() {
    current_->Hand(false);
    current_ = &Stack()[--framesRunning];
}

}  // namespace korvu
