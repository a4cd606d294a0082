#pragma once

#include "core/ZylObj.h"

namespace korvu {

/// What the components that move scenes in and out of files have in common: the node, the messages about what was
/// wrong in a file, and the progress event.
class TZylCustomExchange : public TZylComponent {
    KORVU_CLASS
public:
    explicit TZylCustomExchange(TComponent* owner) : TZylComponent(owner) {}

    /// The node that a load fills and a save writes.
    TZylNode* ObjectNode() const { return objectNode_.Get(); }
    void SetObjectNode(TZylNode* value) { objectNode_ = value; }

    virtual void LoadFromFile(const std::string& fileName) = 0;
    /// Raises Exception in a class that only reads.
    virtual void SaveToFile(const std::string& fileName);
    /// Forgets the messages. Every load begins with it.
    virtual void Clear() { messages_.clear(); }
    /// Renders the node, if there is one.
    virtual void Render(TZylCustomView* view);

    /// The node's FindItemList; empty without a node.
    TZylRenderArray Objects(std::string_view name) const { return Objects(TZylRender::Class(), name); }
    TZylRenderArray Objects(const TClass& cls) const;
    TZylRenderArray Objects(const TClass& cls, std::string_view name) const;

    /// What the last operation reported, a line for each message.
    const std::vector<std::string>& Messages() const { return messages_; }
    /// The highest TZylMessageLevel that is kept.
    int MessageLevel() const { return messageLevel_; }
    void SetMessageLevel(int value) { messageLevel_ = value; }
    /// Adds a message behind the prefix of its level.
    void Error(int level, const std::string& message);

    /// These raise OnProgress.
    void Progress(double value) { Progress({}, value); }
    void Progress(const std::string& message, double value);
    /// One more of the steps announced with BeginSteps is done.
    void ProgressStep();
    /// For a step of unknown length: moves ever closer to its end.
    void SubProgressStep();

    /// Raised in the middle of the operation, which goes on when the handler returns.
    TZylProgressEvent OnProgress;

protected:
    void BeginSteps(int total);

private:
    void ReportSteps(double done);

    TLink<TZylNode> objectNode_;
    std::vector<std::string> messages_;
    int messageLevel_ = mlInformation;
    int stepsTotal_ = 0, stepsDone_ = 0, subSteps_ = 0;
};

}  // namespace korvu
