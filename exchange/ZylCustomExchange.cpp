#include "exchange/ZylCustomExchange.h"

#include "host/Published.h"

namespace korvu {
namespace {

std::string Prefix(int level) {
    switch (level) {
        case mlCritical: return "Critical:";
        case mlError: return " Error:";
        case mlWarning: return "  Warning:";
        case mlHint: return "   Hint:";
        case mlInformation: return "    ";
        default: return std::to_string(level);
    }
}

}  // namespace

const TClass& TZylCustomExchange::Class() {
    using T = TZylCustomExchange;
    static const TPublished table[] = {
        Event("OnProgress", &T::OnProgress),
        Reference("ObjectNode", &T::ObjectNode, &T::SetObjectNode),
    };
    static const TClass info = Describe<T, TZylComponent>("TZylCustomExchange", table);
    return info;
}

void TZylCustomExchange::SaveToFile(const std::string&) {
    throw Exception(std::string(ClassName()) + " cannot write files.");
}

void TZylCustomExchange::Render(TZylCustomView* view) {
    if (TZylNode* node = ObjectNode()) node->Render(view);
}

TZylRenderArray TZylCustomExchange::Objects(const TClass& cls) const {
    const TZylNode* const node = ObjectNode();
    return node ? node->FindItemList(cls) : TZylRenderArray();
}

TZylRenderArray TZylCustomExchange::Objects(const TClass& cls, std::string_view name) const {
    const TZylNode* const node = ObjectNode();
    return node ? node->FindItemList(cls, name) : TZylRenderArray();
}

void TZylCustomExchange::Error(int level, const std::string& message) {
    if (level <= messageLevel_) messages_.push_back(Prefix(level) + ' ' + message);
}

void TZylCustomExchange::Progress(const std::string& message, double value) {
    Raise(OnProgress, std::min(value, 1.0), message);
}

void TZylCustomExchange::BeginSteps(int total) {
    stepsTotal_ = total;
    stepsDone_ = subSteps_ = 0;
}

void TZylCustomExchange::ProgressStep() {
    subSteps_ = 0;
    ReportSteps(++stepsDone_);
}

void TZylCustomExchange::SubProgressStep() { ReportSteps(stepsDone_ + 1 - 1.0 / ++subSteps_); }

void TZylCustomExchange::ReportSteps(double done) { Progress(stepsTotal_ > 0 ? done / stepsTotal_ : 1); }

}  // namespace korvu
