#pragma once

// Private to the library: what it knows of OpenGL's state in the context that it draws in, to save calls.
//
// Meshes leave their client arrays enabled for the next mesh, a material sends only what differs from what the one
// before it sent, and the merging of faces trusts the polygon mode and the culling that attributes have set. All of
// that knowledge lives in one TKnownState, which belongs to the frame that draws (or, outside any frame, to the context
// that is current), starts as unknown there and holds only while the library's own code runs. It is forgotten, by
// TKnownState::Forget alone, wherever other code may run or another context may become current: when a render is
// called from the program's code and when it returns there, before every handler raised in a render, around the
// DoRender of a class of the program's own, after what pops or replays state behind the components' backs, and
// when a frame begins or ends.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/ZylClass.h"
#include "core/ZylGL.h"
#include "host/Types.h"

namespace korvu {

enum TClientArray : unsigned { caNormal = 1, caTexCoord = 2, caColor = 4, caEdgeFlag = 8, caVertex = 16 };

/// What a material has sent for its faces.
struct TSentMaterial {
    GLenum Face = 0;
    std::array<TZylColorParams, 4> Colors{};
    int Shininess = 0;
};

class TKnownState {
public:
    TKnownState() = default;
    TKnownState(const TKnownState&) = delete;
    TKnownState& operator=(const TKnownState&) = delete;

    /// That of the innermost running frame, or else the one for renders outside any frame.
    static TKnownState& Current() { return *current_; }

    /// Puts back what the knowledge has let stand, so that other code finds OpenGL as if each mesh had disabled its
    /// arrays after itself: the arrays that meshes kept enabled are disabled, the edge flag is set, and an array
    /// that points at a copy in single precision points at the values in double precision that it stands for.
    /// Then nothing is known any more. Costs nothing when nothing is known.
    void Forget();

    // The client arrays. A mesh hands its arrays over, draws, and keeps them enabled for the next mesh, which changes
    // only those that it draws otherwise.

    /// Enables these arrays, a set of TClientArray. While the arrays are known, it also disables the others. A mesh
    /// in the middle of another's takes the other's arrays away first. Returns the number of this hand-over, which no
    /// other shares.
    std::uint64_t UseClientArrays(unsigned arrays);
    /// Points the normal, texture coordinate or vertex array at three values a point: `drawn` in single precision,
    /// or else `stored`.
    void PointClientArray(TClientArray array, const float* drawn, const double* stored);
    /// Does OpenGL still draw from the arrays of that hand-over?
    bool HasArraysOf(std::uint64_t handOver) const { return handOver != 0 && handOver == handOver_; }
    /// The mesh of the last hand-over is done with its arrays, which stay enabled until the next one or Forget.
    void KeepClientArrays() { handOver_ = 0; }
    /// Disables the arrays that the meshes have enabled, which are known to be disabled afterwards.
    void ReleaseClientArrays();

    // Server state that a component has set.

    /// What the last material sent, if that is still in force.
    const std::optional<TSentMaterial>& SentMaterial() const { return sentMaterial_; }
    void SetSentMaterial(const std::optional<TSentMaterial>& sent) { sentMaterial_ = sent; }
    /// Are both faces filled? Asks OpenGL when it is not known.
    bool PolygonsFilled();
    void SetPolygonMode(GLenum mode) { polygonMode_ = {static_cast<GLint>(mode), static_cast<GLint>(mode)}; }
    void SetPolygonModes(const std::array<GLint, 2>& modes) { polygonMode_ = modes; }
    /// Does OpenGL cull faces of one side or of both? Asks OpenGL when it is not known.
    bool FacesCulled();
    void SetFacesCulled(bool culled) { facesCulled_ = culled; }
    /// The polygon modes in force, front and back, as OpenGL tells them.
    static std::array<GLint, 2> PolygonModeInForce();

    /// Is the library's own code running, with this knowledge valid?
    bool InControl() const { return inControl_; }

    /// A frame begins: its knowledge, which starts as unknown, takes over from the one before, which is forgotten first
    /// in the context that is current. Call it before the frame's context becomes current.
    static void BeginFrame();
    /// The frame ends: its knowledge is forgotten, in its context, which must still be current, and the one before
    /// takes over again.
    static void EndFrame();

    /// Whose code runs in this scope: the library's own (a render that the program calls), or code that the library
    /// does not control (a handler, the DoRender of a program's class). Where that changes, what is known is
    /// forgotten on the way in and on the way out.
    template <bool Library>
    class TCodeScope {
    public:
        TCodeScope() : changed_(current_->inControl_ != Library ? current_ : nullptr) {
            if (changed_) changed_->Hand(Library);
        }
        TCodeScope(const TCodeScope&) = delete;
        TCodeScope& operator=(const TCodeScope&) = delete;
        ~TCodeScope() {
            if (changed_) changed_->Hand(!Library);
        }

    private:
        TKnownState* changed_;
    };
    using TOwnCode = TCodeScope<true>;
    using TForeignCode = TCodeScope<false>;

private:
    struct TPointed {
        GLenum Type = 0;
        const void* Values = nullptr;
    };

    void RestorePointers();
    /// Forgets all, and lets the library's code or other code run from now on.
    void Hand(bool toLibrary) {
        Forget();
        inControl_ = toLibrary;
    }

    static TKnownState* current_;

    /// The arrays that are enabled, if `arraysKnown_`; whether a mesh has kept them enabled.
    unsigned enabledArrays_ = 0;
    bool arraysKnown_ = false;
    bool arraysKept_ = false;
    /// The hand-over whose arrays OpenGL draws from; 0 when none is known.
    std::uint64_t handOver_ = 0;
    /// Where the meshes have pointed the normal, texture coordinate and vertex arrays, and the values in double
    /// precision that stand for those that point at copies.
    std::array<TPointed, 3> pointed_{};
    std::array<const double*, 3> substitutes_{};
    std::optional<TSentMaterial> sentMaterial_;
    std::optional<std::array<GLint, 2>> polygonMode_;
    std::optional<bool> facesCulled_;
    bool inControl_ = false;
};

/// Raises a handler in the middle of a render: it sees OpenGL as if the library kept no knowledge of it.
template <class Event, class... Args>
void RaiseInRender(Event& event, Args&&... args) {
    if (!event) return;
    const TKnownState::TForeignCode foreign;
    Raise(event, std::forward<Args>(args)...);
}

}  // namespace korvu
