#include "core/ZylDisplayList.h"

#include <algorithm>

#include "core/ZylGL.h"
#include "core/ZylKnownState.h"
#include "host/GLContext.h"

namespace korvu {

TZylDisplayList::~TZylDisplayList() {
    if (const TSharedContextScope context; context)
        for (const TSegment& segment : segments_)
            if (segment.List != 0) glDeleteLists(segment.List, 1);
}

void TZylDisplayList::Record(const std::function<void()>& draw) {
    // A replay cannot count on the state that happens to be in force now, but for the polygon mode, which it checks,
    // and meshes outside keep to themselves.
    ForgetRenderedState();
    polygonMode_ = TKnownState::PolygonModeInForce();
    TKnownState::Current().SetPolygonModes(polygonMode_);
    OpenSegment();
    const TScopeExit close([this] { CloseSegment(); });
    draw();
    // The meshes in the recording keep their arrays until it ends, and the list resets the edge flag as they do.
    TKnownState::Current().ReleaseClientArrays();
    complete_ = true;
}

bool TZylDisplayList::Replayable() const {
    return complete_ && TKnownState::PolygonModeInForce() == polygonMode_ &&
           std::ranges::all_of(segments_, [](const TSegment& segment) {
               return segment.List != 0 && (!segment.Subject || *segment.Subject);
           });
}

void TZylDisplayList::Replay() const {
    for (const TSegment& segment : segments_) {
        glCallList(segment.List);
        if (segment.Then && (!segment.Subject || *segment.Subject)) segment.Then();
    }
    ForgetRenderedState();
}

void TZylDisplayList::OpenSegment() {
    const GLuint list = segments_.emplace_back().List = glGenLists(1);
    if (list != 0) glNewList(list, GL_COMPILE_AND_EXECUTE);
    recording_ = this;
}

void TZylDisplayList::CloseSegment() {
    if (segments_.back().List != 0) glEndList();
    recording_ = nullptr;
}

void TZylDisplayList::AddLiveStep(const TComponent* subject, const std::function<void()>& step) {
    segments_.back().Then = step;
    if (subject) segments_.back().Subject.emplace(subject);
    const TPause pause;
    step();
}

TZylDisplayList::TPause::TPause() : paused_(recording_) {
    if (paused_) paused_->CloseSegment();
}

TZylDisplayList::TPause::~TPause() {
    if (paused_) paused_->OpenSegment();
}

}  // namespace korvu
