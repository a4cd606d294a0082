#pragma once

#include <array>
#include <optional>
#include <vector>

#include "host/Classes.h"

namespace korvu {

/// A drawing that was recorded once and can be replayed in any view.
///
/// Some work cannot be frozen into an OpenGL list: a texture may get another name, a label follows the camera,
/// and one list cannot be compiled inside another. So a recording is a row of lists with such steps between them,
/// which run live in every replay.
class TZylDisplayList {
public:
    TZylDisplayList() = default;
    TZylDisplayList(const TZylDisplayList&) = delete;
    TZylDisplayList& operator=(const TZylDisplayList&) = delete;
    /// Frees the lists, inside a frame or outside.
    ~TZylDisplayList();

    /// Draws and records at once. No other recording may be running.
    void Record(const std::function<void()>& draw);
    /// False until Record has succeeded, and again once the subject of a live step is gone, or where the polygon mode
    /// in force is not the one that the recording began in: a mesh records its faces merged only where they are
    /// filled.
    bool Replayable() const;
    void Replay() const;

    static bool Recording() { return recording_ != nullptr; }

    /// Runs `step` outside any list. When a recording is running, each replay runs it again at this place.
    /// `subject` is the component that the step needs, if any.
    template <class Step>
    static void RunLive(const TComponent* subject, Step step) {
        if (recording_)
            recording_->AddLiveStep(subject, step);
        else
            step();
    }

    /// Interrupts the running recording, if any: what is done in the scope is not repeated by a replay.
    class TPause {
    public:
        TPause();
        TPause(const TPause&) = delete;
        TPause& operator=(const TPause&) = delete;
        ~TPause();

    private:
        TZylDisplayList* paused_;
    };

private:
    struct TSegment {
        unsigned List = 0;
        std::function<void()> Then;
        std::optional<TLink<const TComponent>> Subject;
    };

    void OpenSegment();
    void CloseSegment();
    void AddLiveStep(const TComponent* subject, const std::function<void()>& step);

    static inline TZylDisplayList* recording_ = nullptr;

    std::vector<TSegment> segments_;
    bool complete_ = false;
    /// Front and back, when the recording began.
    std::array<int, 2> polygonMode_{};
};

}  // namespace korvu
