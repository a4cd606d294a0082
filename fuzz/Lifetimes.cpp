// Components that come and go at random, from handlers too: an input is a program of operations on a small pool.

#include "fuzz/Lifetimes.h"

#include <algorithm>

#include "core/ZylAttr.h"
#include "core/ZylCam.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "core/ZylView.h"
#include "exchange/ZylExchange.h"
#include "fuzz/Targets.h"
#include "host/Dialogs.h"
#include "host/Forms.h"
#include "objects/ZylCustomObj.h"
#include "objects/ZylLabel.h"
#include "objects/ZylShape.h"
#include "objects/ZylText.h"
#include "objects/ZylTube.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

using namespace lifetimes;

constexpr char kSceneFile[] = "scene.xml";
/// How deep handlers may nest: one that renders may raise another.
constexpr int kMaxDepth = 3;
constexpr std::size_t kMaxPool = 32;
/// A window with a context of its own takes tens of milliseconds to make.
constexpr int kMaxViews = 3;
/// Handlers that render may raise each other many times over, and an input has a few seconds.
constexpr int kMaxRenders = 32;
/// A mesh that is merged into itself doubles. Larger meshes take the time and the memory of an input, and add
/// nothing to its lifetimes.
constexpr int kMaxMergedPoints = 1 << 13;
/// A handler that shares an item each time that a render meets it doubles a node with every render. Larger nodes
/// take the time and the memory of an input, and add nothing to its lifetimes.
constexpr int kMaxShares = 64;

/// What a handler throws, to see that everything on the way unwinds.
struct EThrownByHandler : Exception {
    EThrownByHandler() : Exception("thrown by a handler") {}
};

/// The window that the views of every input are put on. Never freed, like the application.
TForm& Desk() {
    static TForm* const desk = [] {
        auto* form = new TForm(nullptr);
        form->SetBounds(0, 0, 64, 64);
        form->Show();
        Application()->ProcessMessages();
        return form;
    }();
    return *desk;
}

/// The next byte of a program, and 0 past its end.
class TProgram {
public:
    explicit TProgram(std::string_view bytes) : bytes_(bytes) {}

    bool Done() const { return at_ >= bytes_.size(); }
    int Next() { return Done() ? 0 : static_cast<unsigned char>(bytes_[at_++]); }
    /// The next `count` bytes, as far as there are any.
    std::string Take(std::size_t count) {
        const std::string_view taken = bytes_.substr(std::min(at_, bytes_.size()), count);
        at_ += taken.size();
        return std::string(taken);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

class TLifetimes {
public:
    explicit TLifetimes(TForm& desk) : desk_(desk) {}
    TLifetimes(const TLifetimes&) = delete;

    ~TLifetimes() {
        closing_ = true;  // the handlers have had their chance
        // The views go first, so that no window outlives its scene by a frame.
        for (const auto& link : pool_)
            if (auto* view = dynamic_cast<TZylView*>(link.Get())) delete view;
    }

    void Run(TProgram& program) {
        while (!program.Done()) Step(program);
    }

    /// Every direct item is in the list of its node.
    void Check() const {
        for (const auto& link : pool_)
            if (auto* item = dynamic_cast<TZylRender*>(link.Get()))
                if (auto* node = dynamic_cast<TZylNode*>(item->Node()); node && node->IndexOf(item) < 0)
                    throw Exception("A component is missing from the list of its node.");
    }

private:
    template <class T = TComponent>
    T* Any(int choice) {
        const std::size_t count = pool_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (auto* found = dynamic_cast<T*>(pool_[(choice + i) % count].Get())) return found;
        return nullptr;
    }

    void Step(TProgram& program) {
        try {
            Act(program);
        } catch (const EThrownByHandler&) {
        } catch (const EListError&) {
        } catch (const EFileError&) {
        } catch (const EComponentError&) {
        } catch (const Exception& error) {
            if (std::string_view(error.what()) != "Can not create a link to myself.") throw;
        }
        std::erase_if(pool_, [](const TLink<TComponent>& link) { return !link; });
    }

    void Act(TProgram& program) {
        const int step = program.Next() % kSteps;
        const int a = program.Next(), b = program.Next();
        const bool renders = step == doPaint || step == doPick || step == doImage || step == doSave || step == doLoad;
        if (renders && ++renders_ > kMaxRenders) return;
        switch (step) {
            case doCreate: return Create(a, b);
            case doLink: return Link(a, b);
            case doShare:
                if (auto* node = Any<TZylNode>(a); node && node->Count() < kMaxShares)
                    if (auto* item = Any<TZylRender>(b)) node->AddIndirect(item);
                return;
            case doCache:
                if (auto* item = Any<TZylRender>(a)) item->SetCached(!item->Cached());
                return;
            case doPaint:
                if (auto* view = Any<TZylView>(a)) view->Paint();
                return;
            case doPick: return Pick(a, b);
            case doImage:
                if (auto* view = Any<TZylView>(a)) {
                    // Of two sizes, because each new size makes a new context.
                    TBitmap bitmap(b % 2 ? 16 : 24, 16);
                    view->GetImage(&bitmap);
                }
                return;
            case doSave:
                if (auto* exchange = Any<TZylExchange>(a))
                    if (auto* node = Any<TZylNode>(b)) exchange->SaveToFile(kSceneFile, node);
                return;
            case doLoad:
                if (auto* exchange = Any<TZylExchange>(a))
                    if (auto* node = Any<TZylNode>(b)) exchange->LoadFromFile(kSceneFile, node);
                return;
            case doDelete: delete Any(a); return;
            case doHandler: return Install(a, b % 16, program.Take(b / 16 % 8));
            case doMerge:
                if (auto* mesh = Any<TZylPrimitiveObj>(a))
                    if (auto* other = Any<TZylPrimitiveObj>(b);
                        other && mesh->Points().Count() + other->Points().Count() <= kMaxMergedPoints)
                        mesh->AddPrimitiveObj(*other);
                return;
            case doRemove: return Remove(a, b);
            case doChange: return Change(a, b);
            default: Application()->ProcessMessages();
        }
    }

    void Create(int kind, int owner) {
        if (pool_.size() >= kMaxPool) return;
        TComponent* const scope = &scope_;
        // Owned by a node, as the reader and the importers make them, or by the whole scene.
        TComponent* const holder = owner % 3 == 0 && Any<TZylNode>(owner) ? Any<TZylNode>(owner) : scope;
        TComponent* made = nullptr;
        switch (kind % kKinds) {
            case kView: {
                if (std::ranges::count_if(
                        pool_, [](const auto& link) { return dynamic_cast<TZylView*>(link.Get()); }) >= kMaxViews)
                    return;
                auto* view = new TZylView(scope);
                view->SetBounds(0, 0, 24 + owner % 17, 16 + owner % 13);
                view->SetParent(&desk_);
                view->SetCamera(Any<TZylCamera>(owner));
                made = view;
                break;
            }
            case kCamera: made = new TZylPerspectiveCamera(scope); break;
            case kNode: made = new TZylNode(holder); break;
            case kCachedNode: {
                auto* node = new TZylNode(holder);
                node->SetCached(true);
                made = node;
                break;
            }
            case kSphere: made = new TZylSphere(holder); break;
            case kBox: made = new TZylBox(holder); break;
            case kMesh: made = new TZylPrimitiveObj(holder); break;
            case kCustom: {
                auto* custom = new TZylCustomObj(holder);
                custom->SetCached(owner % 2 == 0);
                made = custom;
                break;
            }
            case kTube: made = new TZylTube(holder); break;
            case kText: {
                auto* text = new TZylText(holder);
                text->SetText("Ab");
                made = text;
                break;
            }
            case kLabel: {
                auto* label = new TZylLabel(holder);
                label->SetCaption("L");
                made = label;
                break;
            }
            case kMaterial: made = new TZylMaterial(holder); break;
            case kTexture: {
                auto* texture = new TZylTexture(holder);
                texture->Bitmap().SetPixels(2, 2, std::vector<TColor>(4, clYellow));
                made = texture;
                break;
            }
            case kAttributes: made = new TZylAttributes(holder); break;
            case kLight: made = new TZylLight(holder); break;
            default: made = new TZylExchange(scope);
        }
        pool_.emplace_back(made);
        if (auto* item = dynamic_cast<TZylRender*>(made); item && holder != scope)
            static_cast<TZylNode*>(holder)->Add(item);
    }

    void Link(int a, int b) {
        TComponent* const target = Any(a);
        if (auto* view = dynamic_cast<TZylView*>(target)) {
            if (b % 4 == 0) return view->SetCamera(Any<TZylCamera>(b));
            view->OnRender = [this, b](TZylView* sender) {
                if (auto* item = Any<TZylRender>(b)) item->Render(sender);
            };
        } else if (auto* object = dynamic_cast<TZylObject*>(target)) {
            switch (b % 4) {
                case 0: object->SetMaterial(Any<TZylMaterial>(b)); break;
                case 1: object->SetTexture(Any<TZylTexture>(b)); break;
                case 2: object->SetAttributes(Any<TZylAttributes>(b)); break;
                default: object->SetTextured(!object->Textured());
            }
        } else if (auto* node = dynamic_cast<TZylNode*>(target)) {
            if (auto* item = Any<TZylRender>(b)) b % 3 == 0 ? node->Insert(0, item) : void(node->Add(item));
        } else if (auto* exchange = dynamic_cast<TZylExchange*>(target)) {
            exchange->SetObjectNode(Any<TZylNode>(b));
        }
    }

    void Pick(int a, int b) {
        auto* const view = Any<TZylView>(a);
        if (!view) return;
        const int x = b % std::max(view->Width(), 1), y = b / 7 % std::max(view->Height(), 1);
        if (b % 3 == 0) {
            TObject* hit = nullptr;
            view->GetObj(x, y, hit);
        } else if (b % 3 == 1) {
            TZylSelectionList hits;
            view->GetSelection(x, y, hits);
        } else {
            TZylMathVector point;
            view->GetPoint(x, y, point);
        }
    }

    void Remove(int a, int b) {
        auto* const node = Any<TZylNode>(a);
        if (!node) return;
        if (b % 5 == 0) return node->Clear();
        if (auto* item = Any<TZylRender>(b); item && b % 5 == 1) return void(node->GetAnchor()->Add(item));
        if (b % 5 == 2) return node->Move(b % 3, b / 3 % 3);
        if (node->Count() > 0) node->Delete(b % node->Count());
    }

    void Change(int a, int b) {
        auto* const item = Any<TZylRender>(a);
        if (!item) return;
        if (b % 4 == 0) return item->SetEnabled(!item->Enabled());
        if (b % 4 == 1) return item->Transformation().Rotation().incZ(b);
        if (auto* mesh = dynamic_cast<TZylPrimitiveObj*>(item)) return mesh->SetInited(false);
        if (auto* text = dynamic_cast<TZylText*>(item)) return text->ClearMetrics();
        item->SetNode(nullptr);
    }

    /// The handler runs `code` as a program of its own, which may well do any of the above.
    void Install(int a, int event, std::string code) {
        TComponent* const target = Any(a);
        const auto run = [this, code = std::move(code)] {
            if (closing_ || depth_ >= kMaxDepth) return;
            ++depth_;
            const TScopeExit back([this] { --depth_; });
            if (code == "\xFF") throw EThrownByHandler();
            TProgram program(code);
            while (!program.Done()) Act(program);
        };
        const auto onRender = [run](TZylCustomView*) { run(); };
        const auto onNotify = [run](TObject*) { run(); };
        if (auto* view = dynamic_cast<TZylView*>(target)) {
            if (event % 2 == 0)
                view->OnRender = [run](TZylView*) { run(); };
            else
                view->OnNextID = [run](TObject*, int) { run(); };
        } else if (auto* exchange = dynamic_cast<TZylExchange*>(target)) {
            exchange->OnProgress = [run](double, const std::string&) { run(); };
        } else if (auto* item = dynamic_cast<TZylRender*>(target)) {
            switch (event % 5) {
                case 0: item->OnBeforeRender = onRender; break;
                case 1: item->OnAfterRender = onRender; break;
                case 2: item->OnTransform = onNotify; break;
                default:
                    if (auto* node = dynamic_cast<TZylNode*>(item)) {
                        if (event % 5 == 3)
                            node->OnRender = onRender;
                        else
                            node->OnNotification = [run](TComponent*, TOperation) { run(); };
                    } else if (auto* custom = dynamic_cast<TZylCustomObj*>(item); custom && event % 5 == 4) {
                        custom->OnConstruct = onNotify;
                    } else if (auto* tube = dynamic_cast<TZylTube*>(item); tube && event % 5 == 4) {
                        tube->OnConstruct = onNotify;
                    } else if (auto* mesh = dynamic_cast<TZylPrimitiveObj*>(item)) {
                        mesh->OnAfterInit = onNotify;
                    }
            }
        }
    }

    TForm& desk_;
    std::vector<TLink<TComponent>> pool_;
    int depth_ = 0;
    int renders_ = 0;
    bool closing_ = false;
    /// Owns the pool, but for what nodes own. Last, so that the handlers that its end raises find the rest.
    TComponent scope_{nullptr};
};

}  // namespace

TComplaints TryLifetimes(std::string_view input) {
    TForm& desk = Desk();
    const TScratchFolder folder;
    const TScopedValue quiet(MessageBoxStandIn, [](const std::string&, const std::string&) {});
    TProgram program(input);
    {
        TLifetimes lifetimes(desk);
        lifetimes.Run(program);
        lifetimes.Check();
    }
    Application()->ProcessMessages();  // the windows go only now
    return {};
}

}  // namespace korvu
