#include "exchange/ZylExchange.h"

#include "core/ZylTex.h"
#include "exchange/ZylDocumentReader.h"
#include "exchange/ZylDocumentWriter.h"
#include "host/Limits.h"
#include "host/Published.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu {
namespace {

const bool registered = RegisterComponents(kCorePage, {&TZylExchange::Class()});

/// Far beyond any value that the library writes. Under NoDefaultValues a float of exactly this value is written as an
/// empty text, as if it were its own default.
constexpr double kNoDefault = 1e100;

/// A drawing of a few lines may share its blocks a million times.
constexpr std::size_t kMostRepeatedBytes = (1 << 30) / kLimitDivisor;

/// Reserves the files that the textures of a scene were loaded from, whether the textures will be saved or not.
void ReserveTextureFiles(TPersistent& obj, TZylDocumentWriter& writer) {
    const auto reserve = [&](const TZylTexture* texture) {
        if (texture && !texture->FileName().empty()) writer.ReserveFile(texture->FileName());
    };
    const auto visit = [&](TPersistent* item) {
        reserve(dynamic_cast<TZylTexture*>(item));
        if (const auto* object = dynamic_cast<TZylObject*>(item)) reserve(object->Texture());
        if (const auto* mesh = dynamic_cast<TZylPrimitiveObj*>(item))
            for (int i = 0; i < mesh->PrimitiveCount(); ++i) reserve(mesh->GetPrimitive(i)->Texture());
    };
    visit(&obj);
    if (const auto* node = dynamic_cast<TZylNode*>(&obj))
        for (TZylRender* item : node->FindItemList(TZylRender::Class())) visit(item);
}

template <class Range, class ToText>
std::string Join(const Range& values, ToText toText) {
    std::string text;
    for (const auto& value : values) text.append(toText(value)).push_back(',');
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace

struct TZylExchange::TJob {
    explicit TJob(TPersistent* obj) : Subject(dynamic_cast<TZylExchangeable*>(obj)) {
        if (Subject) SubjectLife = Subject->WeakPointer();
    }

    TZylExchangeable* Subject;
    std::weak_ptr<TZylExchangeable> SubjectLife;
    std::optional<TZylDocumentWriter> Writer;
    std::optional<TZylDocumentReader> Reader;
};

const TClass& TZylExchange::Class() {
    using T = TZylExchange;
    static const TPublished table[] = {
        Property("ParamNewLine", &T::ParamNewLine, &T::SetParamNewLine),
        Property("NoDefaultValues", &T::NoDefaultValues, &T::SetNoDefaultValues),
        Property("Decimals", &T::Decimals, &T::SetDecimals),
        Property("FileDescription", &T::FileDescription, &T::SetFileDescription),
    };
    static const TClass info = Describe<T, TZylCustomExchange>("TZylExchange", table);
    return info;
}

TZylExchange::TZylExchange(TComponent* owner) : TZylCustomExchange(owner) {}

// A save or a load is a job that Run carries out:
// - Each progress event raised while it runs goes through Yield, because its handler may destroy the exchange or
//   the object; Yield then throws EAbandoned, which unwinds the job to Run.
// - Run reports why a job was abandoned and, however the job ends, makes the exchange ready for the next one.
//   Any exception but EAbandoned goes on to the caller.
// - A save writes its files only in Commit, the last step of the job, so an abandoned save leaves them as they
//   were.
// - A job, also an abandoned one, and a refused save end with their "finished" progress event, unless the
//   exchange has gone.

void TZylExchange::SaveToFile(const std::string& fileName, TPersistent* obj) {
    if (fileName.empty()) return;
    TJob job(obj);
    const TLink<TZylExchange> self(this);
    if (running_ || !job.Subject) {
        // Raised directly: there is no job to abandon.
        Error(mlCritical,
              running_ ? "Nothing is saved while another save or load is running." : "There is no object to save.");
        Progress("SaveXML", 0);
    } else {
        job.Writer.emplace(*this, fileName, TZylDocumentWriter::TLayout{paramNewLine_, noDefaultValues_});
        Run(job, [&] {
            Yield([this] { Progress("SaveXML", 0); });
            SaveObjs(*obj);
            job.Writer->Commit();
        });
    }
    if (self) Progress("SaveXML finished", 1);
}

void TZylExchange::SaveObjs(TPersistent& obj) {
    ReserveTextureFiles(obj, Writer());
    InitSave();
    if (auto* node = dynamic_cast<TZylNode*>(&obj)) {
        BeginSteps(node->CountAllItems(true));
        node->WriteComp(*this, "Objects");
        SaveRefs();
    } else {
        running_->Subject->WriteComp(*this, obj.ClassName());
    }
    EndSave();
}

void TZylExchange::InitSave() {
    StartTag("ZYLGL");
    addtag("version", ProductInfo.GetVersionString(), "");
    addtag("program", ProductInfo.GetName(), "");
    addtag("description", fileDescription_, "");
    if (!dynamic_cast<TZylNode*>(running_->Subject)) StartTag("Objects");
}

void TZylExchange::SaveRefs() {
    StartTag("Anchor");
    for (int number = 0, count = Writer().NumberCount(); number < count; ++number)
        if (TZylComponent* component = Writer().Unwritten(number))
            component->WriteComp(*this, UpperCase(component->ClassName()));
    EndTag();
}

void TZylExchange::EndSave() {
    while (Writer().GetDepth() > 0) EndTag();
}

void TZylExchange::SolveLoadRefs() { Reader().SolveLoadRefs(); }

void TZylExchange::LoadFromFile(const std::string& fileName, TPersistent* obj) {
    if (running_) return Error(mlCritical, "Nothing is loaded while another save or load is running.");
    TJob job(obj);
    TZylDocumentReader& reader = job.Reader.emplace(*this);
    const TLink<TZylExchange> self(this);
    reader.OnProgress = [this, &reader](double done) {
        reader.CheckExchange();
        Yield([&] { Progress(done); });
    };

    Run(job, [&] {
        Yield([this] { Progress("LoadXML", 0); });
        reader.Read(fileName, job.Subject);
    });
    if (self) Progress("LoadXML finished", 1);
}

void TZylExchange::Run(TJob& job, const std::function<void()>& work) {
    Clear();
    const TLink<TZylExchange> self(this);
    running_ = &job;
    const TScopeExit ready([&] {
        if (self) running_ = nullptr;
    });
    try {
        work();
    } catch (const EAbandoned& abandoned) {
        if (self) Error(mlCritical, abandoned.Reason);
    }
}

void TZylExchange::Yield(const std::function<void()>& report) {
    const TLink<TZylExchange> self(this);
    report();
    if (!self || (running_ && running_->Subject && running_->SubjectLife.expired()))
        throw EAbandoned{"The object was destroyed while it was being saved or loaded."};
}

void TZylExchange::ProgressStep() {
    Yield([this] { TZylCustomExchange::ProgressStep(); });
}

int TZylExchange::GetDepth() const { return running_ && running_->Writer ? running_->Writer->GetDepth() : 0; }

TZylDocumentWriter& TZylExchange::Writer() const {
    if (!running_ || !running_->Writer) throw Exception("No document is being written.");
    return *running_->Writer;
}

TZylDocumentReader& TZylExchange::Reader() const {
    if (!running_ || !running_->Reader) throw Exception("No document is being read.");
    return *running_->Reader;
}

int TZylExchange::StartTag(std::string_view name) {
    Writer().StartTag(name);
    return 0;
}

int TZylExchange::EndTag() { return Writer().EndTag(); }

void TZylExchange::KeepTag() { Writer().KeepTag(); }

void TZylExchange::addtag(std::string_view name, bool value, bool byDefault) {
    Writer().addparam(name, value ? "true" : "false", value == byDefault);
}

void TZylExchange::addtag(std::string_view name, int value, int byDefault) {
    Writer().addparam(name, std::to_string(value), value == byDefault);
}

void TZylExchange::addtag(std::string_view name, double value, double byDefault) {
    Writer().addparam(name, toStr(value, kNoDefault), value == byDefault);
}

void TZylExchange::addtag(std::string_view name, std::string_view value, std::string_view byDefault) {
    Writer().addparam(name, value, value == byDefault);
}

void TZylExchange::addtag(std::string_view name, const TZylMathVector& value, const TZylMathVector& byDefault) {
    Writer().addparam(name, VectorText(value), value == byDefault);
}

void TZylExchange::addtag(std::string_view name, int ordinal, TNames names) {
    // A value beyond the table is written as the first word, which it is read back as.
    const bool known = InTable(names, ordinal);
    Writer().addparam(name, names[known ? ordinal : 0], !known || ordinal == 0);
}

void TZylExchange::addtag(std::string_view name, const TZylSet& value, TNames names) {
    std::vector<std::string_view> members;
    for (std::size_t i = 0; i < std::min(names.size(), value.size()); ++i)
        if (value[i]) members.push_back(names[i]);
    Writer().addparam(name, Join(members, std::identity()), members.empty());
}

void TZylExchange::addtag(std::string_view name, const TComponent* component) {
    Writer().addparam(name, component ? component->Name() : "nil", toStr(component).empty());
}

void TZylExchange::addvalue(std::string_view text) { Writer().addvalue(text); }

int TZylExchange::AddRef(std::string_view name, TZylComponent* component) {
    if (!component) return -1;
    const int number = Writer().NumberOf(*component);
    addtag(name, number, -1);
    return number;
}

int TZylExchange::AddAsRef(std::string_view name, TZylComponent* component) {
    const int number = AddRef(name, component);
    if (component) Writer().MarkWritten(number);
    if (Writer().RepeatedBytes() > kMostRepeatedBytes)
        throw EAbandoned{"Nothing is saved: the copies of the shared items would make the document too large."};
    return number;
}

std::string TZylExchange::GetAFilename(std::string_view extension) { return Writer().GetAFilename(extension); }

void TZylExchange::SaveSideFile(const std::string& name, std::string_view bytes) { Writer().SaveSideFile(name, bytes); }

std::string_view TZylExchange::Param(std::string_view name) const { return Reader().Params().Value(name); }

bool TZylExchange::getvalue(std::string_view name, bool byDefault) { return Strto(Param(name), byDefault); }

int TZylExchange::getvalue(std::string_view name, int byDefault) { return Strto(Param(name), byDefault); }

double TZylExchange::getvalue(std::string_view name, double byDefault) { return Strto(Param(name), byDefault); }

std::string TZylExchange::getvalue(std::string_view name, std::string_view byDefault) {
    const std::string_view text = Param(name);
    return std::string(text.empty() ? byDefault : text);
}

TZylMathVector TZylExchange::getvalue(std::string_view name, const TZylMathVector& byDefault) {
    return Strto(Param(name), byDefault);
}

void TZylExchange::getvalue(std::string_view name, TZylSet& value, TNames names) {
    // An empty word, also one behind the last comma, is no name in the table and so adds the first member.
    for (const std::string_view word : Split(Param(name), ',')) value.set(getenumv(word, names));
}

int TZylExchange::getenums(std::string_view name, TNames names) {
    const TXMLParams& params = Reader().Params();
    for (int i = 0; i < params.Count(); ++i)
        if (const auto word = params.ValueAt(i, name))
            if (const int ordinal = IndexOfName(names, *word); ordinal >= 0) return ordinal;
    return 0;
}

void TZylExchange::GetRef(std::string_view name, TZylExchangeable* reader) {
    if (reader) Reader().GetRef(name, *reader);
}

void TZylExchange::GetAsRef(std::string_view name, TZylComponent* component) {
    if (component) Reader().GetAsRef(name, *component);
}

TZylComponent* TZylExchange::GetRefObj(std::string_view name, TZylExchangeable* reader, const TClass& cls) {
    return Reader().GetRefObj(name, reader, cls);
}

void TZylExchange::LoadSideFile(std::string_view name, double leastBytes, const TLoadFile& load) {
    Reader().LoadSideFile(name, leastBytes, load);
}

std::string TZylExchange::toStr(std::span<const int> values) {
    return Join(values, [](int value) { return std::to_string(value); });
}

std::string TZylExchange::toStr(std::span<const double> values) {
    return Join(values, [this](double value) { return toStr(value, kNoDefault); });
}

std::string TZylExchange::toStr(const TZylMathVector& value, const TZylMathVector& byDefault) {
    return noDefaultValues_ && value == byDefault ? std::string() : VectorText(value);
}

std::string TZylExchange::toStr(double value, double byDefault) {
    return noDefaultValues_ && value == byDefault ? std::string() : GeneralFloatText(value, decimals_);
}

std::string TZylExchange::VectorText(const TZylMathVector& value) {
    return toStr(std::array{value.x, value.y, value.z});
}

}  // namespace korvu
