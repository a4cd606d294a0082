// Components that come and go at random, from handlers too: an input is a program of operations on a small pool.
// Frames, handlers in a render and the program's own classes check that OpenGL holds nothing that the library kept.

#include "fuzz/Lifetimes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <type_traits>
#include <variant>

#include "core/ZylAttr.h"
#include "core/ZylCam.h"
#include "core/ZylKnownState.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "core/ZylView.h"
#include "exchange/ZylExchange.h"
#include "fuzz/Targets.h"
#include "host/Dialogs.h"
#include "host/Forms.h"
#include "host/GLContext.h"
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

/// Held edit spans, of which a new one takes the place of the oldest.
constexpr std::size_t kMaxHeld = 4;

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
    TProgram(std::string_view bytes, TLanguage language) : bytes_(bytes), language_(language) {}

    TLanguage Language() const { return language_; }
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
    TLanguage language_;
    std::size_t at_ = 0;
};

/// What the arrays of the program's own calls point at: room for the largest mesh of an input, so that a mesh which
/// draws while one of them is still enabled reads nothing outside. It begins with a triangle.
struct TOwnArrays {
    static constexpr int kPoints = 2 * kMaxMergedPoints;

    TOwnArrays() {
        constexpr GLfloat kTriangle[] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
        std::ranges::copy(kTriangle, Vertices.begin());
        for (int i = 0; i < kPoints; ++i) Normals[3 * i + 2] = 1;
        Colors.fill(1);
        EdgeFlags.fill(GL_TRUE);
    }

    /// Points them at these, as OpenGL would be called.
    void Point(unsigned arrays) const {
        if ((arrays & caVertex) != 0) glVertexPointer(3, GL_FLOAT, 0, Vertices.data());
        if ((arrays & caNormal) != 0) glNormalPointer(GL_FLOAT, 0, Normals.data());
        if ((arrays & caTexCoord) != 0) glTexCoordPointer(3, GL_FLOAT, 0, TexCoords.data());
        if ((arrays & caColor) != 0) glColorPointer(4, GL_FLOAT, 0, Colors.data());
        if ((arrays & caEdgeFlag) != 0) glEdgeFlagPointer(0, EdgeFlags.data());
    }

    std::array<GLfloat, 3 * kPoints> Vertices{}, Normals{}, TexCoords{};
    std::array<GLfloat, 4 * kPoints> Colors{};
    std::array<GLboolean, kPoints> EdgeFlags{};
};

const TOwnArrays& OwnArrays() {
    static const TOwnArrays arrays;
    return arrays;
}

struct TArrayState {
    TClientArray Array;
    GLenum State;
    const char* Name;
};
constexpr TArrayState kClientArrays[] = {{caNormal, GL_NORMAL_ARRAY, "normal"},
                                         {caTexCoord, GL_TEXTURE_COORD_ARRAY, "texture coordinate"},
                                         {caColor, GL_COLOR_ARRAY, "colour"},
                                         {caEdgeFlag, GL_EDGE_FLAG_ARRAY, "edge flag"},
                                         {caVertex, GL_VERTEX_ARRAY, "vertex"}};

/// What the program's own calls have left of the client arrays in each context, and the check that nothing else has
/// left anything there. When a frame begins, when a handler is raised in a render and when a class of the program's
/// own begins to draw, the library has forgotten what it knows of OpenGL: the five client arrays are disabled and
/// the edge flag is set, but for the arrays that the program has enabled itself, which a mesh may also have
/// disabled since. The sanitizers do not see the driver read the arrays that a mesh has left behind, so a mismatch
/// ends the program at once.
class TOwnState {
public:
    /// The frames of the views, which check the state that they begin with.
    class TFrame {
    public:
        explicit TFrame(TOwnState& state) : state_(state) {
            state.Check("a frame begins");
            state.frames_.push_back(Current());
        }
        TFrame(const TFrame&) = delete;
        TFrame& operator=(const TFrame&) = delete;
        /// A program that tidies up disables the arrays that it has left enabled, if its context is still current.
        ~TFrame() {
            if (Current() == state_.frames_.back()) state_.Disable(std::exchange(state_.left_[Current()], 0));
            state_.frames_.pop_back();
        }

    private:
        TOwnState& state_;
    };

    /// In a frame, with its context current: the program's own calls go there.
    bool Drawing() const { return !frames_.empty() && frames_.back() == Current(); }
    /// For a handler that a render raises, or a component that keeps no arrays of meshes.
    void CheckDrawing(std::string_view moment) const {
        if (Drawing()) Check(moment);
    }

    void Enable(unsigned arrays) {
        OwnArrays().Point(arrays);
        ForEachArray(arrays, glEnableClientState);
        left_[Current()] |= arrays;
    }
    void Disable(unsigned arrays) {
        ForEachArray(arrays, glDisableClientState);
        left_[Current()] &= ~arrays;
    }

private:
    static std::uintptr_t Current() { return TGLContext::CurrentHandles().Context; }

    static void ForEachArray(unsigned arrays, void (*call)(GLenum)) {
        for (const TArrayState& array : kClientArrays)
            if ((arrays & array.Array) != 0) call(array.State);
    }

    void Check(std::string_view moment) const {
        const auto found = left_.find(Current());
        const unsigned own = found == left_.end() ? 0 : found->second;
        for (const TArrayState& array : kClientArrays)
            if ((own & array.Array) == 0 && glIsEnabled(array.State))
                Fail(moment, std::string(array.Name) + " array enabled");
        GLboolean edgeFlag = GL_TRUE;
        glGetBooleanv(GL_EDGE_FLAG, &edgeFlag);
        // A draw while the program's own array of edge flags is enabled may leave any edge flag current.
        if ((own & caEdgeFlag) == 0 && edgeFlag != GL_TRUE) Fail(moment, "edge flag false");
    }

    [[noreturn]] static void Fail(std::string_view moment, const std::string& found) {
        std::fprintf(stderr, "As %.*s, OpenGL has the %s, which nothing of the program's own has left.\n",
                     static_cast<int>(moment.size()), moment.data(), found.c_str());
        std::abort();
    }

    /// By context: the arrays that the program has enabled and not disabled since.
    std::map<std::uintptr_t, unsigned> left_;
    /// The contexts of the frames that are running, the innermost last.
    std::vector<std::uintptr_t> frames_;
};

/// A class of the program's own, with habits (TOwnHabit): a triangle drawn with client arrays of its own, as an
/// object or in place of a mesh.
template <class Base>
class TOwnObject : public Base {
public:
    TOwnObject(TComponent* owner, TOwnState& state, unsigned habits) : Base(owner), state_(state), habits_(habits) {}

protected:
    void DoRender(TZylCustomView* view) override {
        static_assert(unsigned{ohNormals} == caNormal && unsigned{ohTexCoords} == caTexCoord &&
                      unsigned{ohColors} == caColor && unsigned{ohEdgeFlags} == caEdgeFlag);
        state_.CheckDrawing("a program's own class begins to draw");
        this->TZylObject::DoRender(view);
        if ((habits_ & ohOutline) != 0) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        if ((habits_ & ohGlows) != 0) {
            constexpr GLfloat kGreen[] = {0, 1, 0, 1};
            glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kGreen);
        }
        const unsigned arrays = caVertex | (habits_ & (ohNormals | ohTexCoords | ohColors | ohEdgeFlags));
        state_.Enable(arrays);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        if ((habits_ & ohTidy) != 0) state_.Disable(arrays);
    }

private:
    TOwnState& state_;
    unsigned habits_;
};

/// An edit span of the points of a mesh, which one step takes and later steps write through.
struct THeldSpan {
    TLink<TZylPrimitiveObj> Mesh;
    TZylArray Array;
    std::variant<std::span<TZylMathVector>, std::span<TZylColorParams>> Values;
};

/// Of those that an edit span may be taken of.
constexpr TZylArray kEditable[] = {daVertex, daNormal, daTexture, daColor};

std::span<const TZylMathVector> Vectors(const TZylPrimitivePoints& points, TZylArray array) {
    return array == daVertex ? points.Positions() : array == daNormal ? points.Normals() : points.TexCoords();
}

std::span<TZylMathVector> EditVectors(TZylPrimitivePoints& points, TZylArray array) {
    return array == daVertex   ? points.EditPositions()
           : array == daNormal ? points.EditNormals()
                               : points.EditTexCoords();
}

/// A span lasts until the store grows or shrinks, which moves its array or cuts it, and goes with the mesh. A write
/// through it afterwards would be the program's fault, not the library's.
bool Lasts(const THeldSpan& held) {
    const TZylPrimitiveObj* const mesh = held.Mesh.Get();
    if (!mesh) return false;
    return std::visit(
        [&]<class T>(std::span<T> span) {
            std::span<const T> now;
            if constexpr (std::is_same_v<T, TZylColorParams>)
                now = mesh->Points().Colors();
            else
                now = Vectors(mesh->Points(), held.Array);
            return now.data() == span.data() && now.size() == span.size();
        },
        held.Values);
}

/// What a byte writes: a vector of a unit cube about the origin, or a colour.
template <class T>
T WrittenValue(int value) {
    if constexpr (std::is_same_v<T, TZylColorParams>)
        return {static_cast<float>(value & 1), static_cast<float>(value >> 1 & 1), static_cast<float>(value >> 2 & 1),
                1};
    else
        return {(value % 5 - 2) / 4.0, (value / 5 % 5 - 2) / 4.0, (value / 25 % 5 - 2) / 4.0};
}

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
        const int step = program.Next() % program.Language().Steps;
        const int a = program.Next(), b = program.Next();
        const bool renders = step == doPaint || step == doPick || step == doImage || step == doSave || step == doLoad ||
                             step == doRender;
        if (renders && ++renders_ > kMaxRenders) return;
        switch (step) {
            case doCreate: return Create(a % program.Language().Kinds, b);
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
            case doHandler: return Install(a, b % 16, program.Take(b / 16 % 8), program.Language());
            case doMerge:
                if (auto* mesh = Any<TZylPrimitiveObj>(a))
                    if (auto* other = Any<TZylPrimitiveObj>(b);
                        other && mesh->Points().Count() + other->Points().Count() <= kMaxMergedPoints)
                        mesh->AddPrimitiveObj(*other);
                return;
            case doRemove: return Remove(a, b);
            case doChange: return Change(a, b);
            case doIdle: return Application()->ProcessMessages();
            case doRender:
                if (TZylCustomView* view = targets_.empty() ? nullptr : targets_.back()->Get())
                    if (auto* item = Any<TZylRender>(a)) item->Render(view);
                return;
            case doOwnCall: return OwnCall(a, b);
            case doHold: return Hold(a, b);
            case doWrite: return Write(a, b);
            default: return Lists(a, b);
        }
    }

    void Create(int kind, int owner) {
        if (pool_.size() >= kMaxPool) return;
        TComponent* const scope = &scope_;
        // Owned by a node, as the reader and the importers make them, or by the whole scene.
        TComponent* const holder = owner % 3 == 0 && Any<TZylNode>(owner) ? Any<TZylNode>(owner) : scope;
        TComponent* made = nullptr;
        switch (kind) {
            case kView: {
                if (std::ranges::count_if(
                        pool_, [](const auto& link) { return dynamic_cast<TZylView*>(link.Get()); }) >= kMaxViews)
                    return;
                auto* view = new TZylView(scope);
                view->SetBounds(0, 0, 24 + owner % 17, 16 + owner % 13);
                view->SetParent(&desk_);
                view->SetCamera(Any<TZylCamera>(owner));
                view->OnRender = Framed({});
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
            case kExchange: made = new TZylExchange(scope); break;
            case kOwnObject: made = new TOwnObject<TZylObject>(holder, own_, owner / 3); break;
            default: made = new TOwnObject<TZylPrimitiveObj>(holder, own_, owner / 3);
        }
        pool_.emplace_back(made);
        if (auto* item = dynamic_cast<TZylRender*>(made); item && holder != scope)
            static_cast<TZylNode*>(holder)->Add(item);
    }

    void Link(int a, int b) {
        TComponent* const target = Any(a);
        if (auto* view = dynamic_cast<TZylView*>(target)) {
            if (b % 4 == 0) return view->SetCamera(Any<TZylCamera>(b));
            view->OnRender = Framed([this, b](TZylView* sender) {
                if (auto* item = Any<TZylRender>(b)) item->Render(sender);
            });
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
        if (b % 5 == 1) {
            // Making the anchor raises OnNotification, whose handler may delete the item or the anchor.
            const TLink<TZylNode> anchor(node->GetAnchor());
            if (auto* item = Any<TZylRender>(b); item && anchor) anchor.Get()->Add(item);
            return;
        }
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

    /// Programs that draw in a view's OnRender. Each frame checks the state that it begins with, before anything
    /// renders.
    TZylViewRenderEvent Framed(std::function<void(TZylView*)> render) {
        return [this, render = std::move(render)](TZylView* sender) {
            const TOwnState::TFrame frame(own_);
            if (render) render(sender);
        };
    }

    void OwnCall(int call, int value) {
        if (!own_.Drawing()) return;
        constexpr GLenum kFaces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
        constexpr GLenum kModes[] = {GL_POINT, GL_LINE, GL_FILL};
        constexpr GLenum kParts[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
        const GLenum face = kFaces[value % 3];
        const unsigned array = 1U << (value % 5);
        switch (call % kOwnCalls) {
            case ocPolygonMode: return glPolygonMode(face, kModes[value / 3 % 3]);
            case ocMaterial:
                return glMaterialfv(face, kParts[value / 3 % 4], WrittenValue<TZylColorParams>(value).data());
            case ocEnableArray: return own_.Enable(array);
            case ocDisableArray: return own_.Disable(array);
            default: OwnArrays().Point(array);
        }
    }

    void Hold(int a, int b) {
        auto* const mesh = Any<TZylPrimitiveObj>(a);
        if (!mesh) return;
        THeldSpan held{TLink<TZylPrimitiveObj>(mesh), kEditable[b % std::size(kEditable)], {}};
        if (held.Array == daColor)
            held.Values = mesh->Points().EditColors();
        else
            held.Values = EditVectors(mesh->Points(), held.Array);
        if (held_.size() == kMaxHeld) held_.erase(held_.begin());
        held_.push_back(std::move(held));
    }

    void Write(int a, int b) {
        if (held_.empty()) return;
        const THeldSpan& held = held_[a % held_.size()];
        if (!Lasts(held)) return;
        std::visit(
            [&]<class T>(std::span<T> span) {
                if (!span.empty()) span[a / kMaxHeld % span.size()] = WrittenValue<T>(b);
            },
            held.Values);
    }

    void Lists(int a, int b) {
        auto* const mesh = Any<TZylPrimitiveObj>(a);
        if (!mesh) return;
        if (b % 3 == 0) return mesh->ClearPrimitives();
        if (b % 3 == 1) return mesh->DeletePrimitiveArray(b / 3 % std::max(mesh->PrimitiveCount(), 1), 1 + b / 48);
        mesh->ClearPoints();
    }

    /// The handler runs `code` as a program of its own, which may well do any of the above. One that a render
    /// raises checks the state that it begins with, and one that takes the place of rendering may render items.
    void Install(int a, int event, std::string code, TLanguage language) {
        TComponent* const target = Any(a);
        const auto run = [this, code = std::move(code), language](TZylCustomView* into, bool inRender) {
            if (closing_) return;
            if (inRender) own_.CheckDrawing("a handler begins in a render");
            if (depth_ >= kMaxDepth) return;
            ++depth_;
            const TLink<TZylCustomView> rendered(into);
            targets_.push_back(&rendered);
            const TScopeExit back([this] {
                targets_.pop_back();
                --depth_;
            });
            if (code == "\xFF") throw EThrownByHandler();
            TProgram program(code, language);
            while (!program.Done()) Act(program);
        };
        const auto inRender = [run](TZylCustomView*) { run(nullptr, true); };
        const auto onNotify = [run](TObject*) { run(nullptr, false); };
        if (auto* view = dynamic_cast<TZylView*>(target)) {
            if (event % 2 == 0)
                view->OnRender = Framed([run](TZylView* sender) { run(sender, false); });
            else
                view->OnNextID = [run](TObject*, int) { run(nullptr, true); };
        } else if (auto* exchange = dynamic_cast<TZylExchange*>(target)) {
            exchange->OnProgress = [run](double, const std::string&) { run(nullptr, false); };
        } else if (auto* item = dynamic_cast<TZylRender*>(target)) {
            switch (event % 5) {
                case 0: item->OnBeforeRender = inRender; break;
                case 1: item->OnAfterRender = inRender; break;
                case 2: item->OnTransform = [run](TObject*) { run(nullptr, true); }; break;
                default:
                    if (auto* node = dynamic_cast<TZylNode*>(item)) {
                        if (event % 5 == 3)
                            node->OnRender = [run](TZylCustomView* view) { run(view, true); };
                        else
                            node->OnNotification = [run](TComponent*, TOperation) { run(nullptr, false); };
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
    TOwnState own_;
    std::vector<THeldSpan> held_;
    /// Where doRender renders: the view of each running handler that may render, or null.
    std::vector<const TLink<TZylCustomView>*> targets_;
    /// Owns the pool, but for what nodes own. Last, so that the handlers that its end raises find the rest.
    TComponent scope_{nullptr};
};

}  // namespace

TComplaints TryLifetimes(std::string_view input) {
    TForm& desk = Desk();
    const TScratchFolder folder;
    const TScopedValue quiet(MessageBoxStandIn, [](const std::string&, const std::string&) {});
    const bool second = input.starts_with(kSecondLanguageMark);
    TProgram program(input.substr(second ? 1 : 0), second ? kSecondLanguage : kFirstLanguage);
    {
        TLifetimes lifetimes(desk);
        lifetimes.Run(program);
        lifetimes.Check();
    }
    Application()->ProcessMessages();  // the windows go only now
    return {};
}

}  // namespace korvu
