#include "fuzz/Targets.h"

#include <algorithm>
#include <fstream>

#include "core/ZylView.h"
#include "exchange/Zyl3DS.h"
#include "exchange/ZylDxfImport.h"
#include "exchange/ZylExchange.h"
#include "host/FormFile.h"
#include "host/Forms.h"
#include "host/GLContext.h"
#include "objects/ZylPointSet.h"
#include "objects/ZylText.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

constexpr char kInput[] = "input", kCopy[] = "saved-copy.xml";

void Put(const char* fileName, std::string_view bytes) { std::ofstream(fileName, std::ios::binary) << bytes; }

/// Files for an input to name. No side of the larger picture is a power of two.
void PutSideFiles() {
    static const std::pair<const char*, std::string> files[] = {{"small.bmp", PictureFile(2, 2, "bmp")},
                                                                {"large.bmp", PictureFile(129, 65, "bmp")},
                                                                {"grid.int", PointDataSeeds().front()}};
    for (const auto& [name, bytes] : files) Put(name, bytes);
}

/// Runs `load`, which may raise one of these.
template <class Refusal, class... Others>
void Attempt(TComplaints& complaints, const std::function<void()>& load) {
    try {
        if constexpr (sizeof...(Others) == 0)
            load();
        else
            Attempt<Others...>(complaints, load);
    } catch (const Refusal& refusal) {
        complaints.emplace_back(refusal.what());
    }
}

bool IsCritical(const std::string& message) { return message.starts_with("Critical:"); }

void Render(TZylRender& scene) {
    static const bool hasOpenGL = static_cast<bool>(TSharedContextScope());
    if (!hasOpenGL) return;
    TZylPerspectiveCamera camera(nullptr);
    TZylView view(nullptr);
    view.SetCamera(&camera);
    view.OnRender = [&](TZylView* aView) { scene.Render(aView); };
    TBitmap frame(32, 32);
    if (!view.GetImage(&frame)) throw Exception("No frame was rendered.");
}

void Build(TZylNode& scene) {
    for (TZylRender* item : scene.FindItemList(TZylObject::Class())) {
        if (auto* mesh = dynamic_cast<TZylPrimitiveObj*>(item); mesh && !mesh->Inited()) mesh->Init();
        if (auto* text = dynamic_cast<TZylText*>(item)) text->CreateMetrics();
    }
}

/// The length of the input picks the layout of the saved document.
void SaveAndReload(TZylNode& scene, std::size_t inputLength) {
    TZylExchange exchange(nullptr);
    exchange.SetNoDefaultValues(inputLength & 1);
    exchange.SetParamNewLine(inputLength & 2);
    exchange.SetDecimals(inputLength & 4 ? 9 : 0);
    exchange.SaveToFile(kCopy, &scene);
    if (std::ranges::any_of(exchange.Messages(), IsCritical)) return;
    TZylNode copy(nullptr);
    exchange.LoadFromFile(kCopy, &copy);
    Build(copy);
}

/// What a load has left in the node when it raises must be as usable as a whole scene.
template <class... Refusals>
TComplaints TryScene(TZylCustomExchange& loader, TZylNode& scene, std::string_view input) {
    Put(kInput, input);
    loader.SetObjectNode(&scene);
    TComplaints complaints;
    Attempt<EFileError, Refusals...>(complaints, [&] { loader.LoadFromFile(kInput); });
    for (const std::string& message : loader.Messages())
        if (IsCritical(message) || message.starts_with(" Error:")) complaints.push_back(message);

    Build(scene);
    Render(scene);
    SaveAndReload(scene, input.size());
    return complaints;
}

/// Has handlers of a few kinds for a form file to name.
class TFuzzedForm : public TForm {
    KORVU_CLASS
public:
    using TForm::TForm;

private:
    void Notify(TObject*) {}
    void ViewRender(TZylView*) {}
};

const TClass& TFuzzedForm::Class() {
    using T = TFuzzedForm;
    static const TPublished table[] = {Method("Notify", &T::Notify), Method("ViewRender", &T::ViewRender)};
    static const TClass info = Describe<T, TForm>("TFuzzedForm", table);
    return info;
}

TComplaints ReadAndWriteForm(std::string& xml) {
    TComplaints complaints;
    Attempt<EReadError>(complaints, [&] {
        TFuzzedForm form(nullptr);
        ReadForm(form, TFuzzedForm::Class(), xml, kInput);
        xml = WriteForm(form);
    });
    Application()->ProcessMessages();  // the widgets go only now
    return complaints;
}

}  // namespace

TComplaints TryDocument(std::string_view input) {
    const TScratchFolder folder;
    PutSideFiles();
    if (const std::size_t end = input.find('\0'); end != std::string_view::npos) Put("side", input.substr(end + 1));
    TZylNode scene(nullptr);
    TZylExchange exchange(nullptr);
    return TryScene<EConvertError, EInvalidGraphic>(exchange, scene, input);
}

TComplaints Try3DS(std::string_view input) {
    const TScratchFolder folder;
    PutSideFiles();
    TZylNode scene(nullptr);
    TZylPerspectiveCamera camera(nullptr);
    TZyl3DS importer(nullptr);
    importer.SetLightNode(&scene);
    importer.SetCamera(&camera);
    return TryScene(importer, scene, input);
}

TComplaints TryDxf(std::string_view input) {
    const TScratchFolder folder;
    TZylNode scene(nullptr);
    TZylDXFImport importer(nullptr);
    return TryScene<EConvertError>(importer, scene, input);
}

TComplaints TryPointData(std::string_view input) {
    const TScratchFolder folder;
    Put(kInput, input);
    for (const TZylScaleMode scaleMode : {smNoScale, smProportional, smEqualize}) {
        TZylPointSet set(nullptr);
        set.SetScaleMode(scaleMode);
        set.SetMode(input.size() & 1 ? mdPoints : mdArray);
        set.SetInterpolate(!(input.size() & 2));
        if (!set.LoadfromFile(kInput)) return {"Not a point-data file"};
        set.CalcTriangulation();
        set.SavetoFile(kCopy);
        if (!set.LoadfromFile(kCopy)) throw Exception("The saved point data do not load.");
    }
    return {};
}

TComplaints TryForm(std::string_view input) {
    const TScratchFolder folder;
    PutSideFiles();
    std::string xml(input);
    const TComplaints complaints = ReadAndWriteForm(xml);
    return complaints.empty() ? ReadAndWriteForm(xml) : complaints;
}

}  // namespace korvu
