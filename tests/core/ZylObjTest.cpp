#include <random>

#include <gmock/gmock.h>

#include "core/ZylAttr.h"
#include "core/ZylMat.h"
#include "tests/core/SceneProps.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

using testing::ElementsAre;

template <class T = TZylObject>
T* AddNew(TZylNode& node, const std::string& name) {
    auto* const item = new T(&node);
    item->SetObjectName(name);
    node.Add(item);
    return item;
}

std::string Names(const TZylRenderArray& items) {
    std::string names;
    for (const TZylRender* item : items) names += item->ObjectName();
    return names;
}

std::string Names(const TZylNode& node) {
    TZylRenderArray items;
    for (int i = 0; i < node.Count(); ++i) items.push_back(node.GetItems(i));
    return Names(items);
}

TEST(Node, ReordersItsItemsAndRefusesPositionsOutsideTheList) {
    TZylNode node(nullptr);
    TZylObject shared(nullptr);
    shared.SetObjectName("s");
    auto* const a = AddNew(node, "a");
    AddNew(node, "b");
    node.AddIndirect(&shared);
    auto* const c = AddNew(node, "c");

    node.Insert(0, c);
    EXPECT_EQ(Names(node), "cabs");
    EXPECT_EQ(node.Add(a), 3);
    node.Move(0, 99);
    node.Exchange(0, 1);
    EXPECT_EQ(Names(node), "sbac");
    EXPECT_THROW(node.Insert(4, a), EListError);
    EXPECT_THROW(node.Move(4, 0), EListError);
    EXPECT_THROW(node.Delete(-1), EListError);
    EXPECT_EQ(Names(node), "sbac");
    EXPECT_EQ(shared.Node(), nullptr);
}

TEST(Node, FreesOnlyWhatItOwnsAndNeverWhatMovesOn) {
    TZylNode other(nullptr);
    TZylObject guest(nullptr);
    auto node = std::make_unique<TZylNode>(nullptr);
    const TLink<TZylRender> removed(AddNew(*node, "r"));
    const TLink<TZylRender> released(AddNew(*node, "n"));
    const TLink<TZylRender> moved(AddNew(*node, "m"));
    guest.SetNode(node.get());

    EXPECT_EQ(node->Remove(removed.Get()), 0);
    released.Get()->SetNode(nullptr);
    moved.Get()->SetNode(&other);
    EXPECT_FALSE(removed || released);
    EXPECT_EQ(Names(other), "m");

    node.reset();
    EXPECT_EQ(guest.Node(), nullptr);
    EXPECT_EQ(other.Count(), 0) << "it died with its owner";
    guest.Color().SetColor(clRed);
}

TEST(Node, DropsADestroyedItemFromEveryList) {
    TZylNode holder(nullptr);
    TZylNode sharer(nullptr);
    auto* const item = AddNew(holder, "x");
    AddNew(sharer, "a");
    sharer.AddIndirect(item);
    AddNew(sharer, "b");
    sharer.AddIndirect(item);
    sharer.SetItems(0, item);
    delete item;
    EXPECT_EQ(Names(holder), "");
    EXPECT_EQ(Names(sharer), "b");
}

TEST(Node, RendersItsListAsAHandlerLeavesItInTheMiddleOfAFrame) {
    TStage stage;
    TZylNode node(nullptr);
    std::string rendered;
    const auto add = [&](const std::string& name) {
        TZylObject* const item = AddNew(node, name);
        item->OnBeforeRender = [&rendered, name](TZylCustomView*) { rendered += name; };
        return item;
    };
    TZylObject* const a = add("a");
    TZylObject* const b = add("b");
    add("c");
    add("d");
    stage.View.OnRender = [&](TZylView* view) { node.Render(view); };

    // The first item takes out the one after it and turns the last two round, and in the next frame adds one.
    int frame = 0;
    a->OnAfterRender = [&](TZylCustomView*) {
        if (++frame == 1) {
            delete b;
            node.Exchange(1, 2);
        } else if (frame == 2) {
            add("e");
        }
    };
    stage.Shot();
    EXPECT_EQ(rendered, "adc");
    rendered.clear();
    stage.Shot();
    EXPECT_EQ(rendered, "adce");
}

TEST(Node, RefusesACycleAtAnyDepth) {
    TZylNode top(nullptr);
    TZylNode shared(nullptr);
    auto* const middle = AddNew<TZylNode>(top, "m");
    middle->GetAnchor()->AddIndirect(&shared);
    AddNew(shared, "x");
    const std::function<void()> attempts[] = {
        [&] { top.Add(&top); },
        [&] { top.SetNode(middle); },
        [&] { shared.AddIndirect(&top); },
        [&] { shared.SetItems(0, middle); },
    };
    for (const auto& attempt : attempts)
        EXPECT_THAT(attempt, testing::ThrowsMessage<Exception>("Can not create a link to myself."));
    EXPECT_EQ(Names(top.FindItemList(TZylObject::Class())), "x");
    EXPECT_NO_THROW(top.AddIndirect(&shared)) << "two ways to one node are no cycle";

    top.SetItems(0, nullptr);
    EXPECT_THROW(middle->Add(&top), Exception) << "the overwritten item still has its Node";
}

TEST(Node, SearchesCountsAndTraverses) {
    TZylNode root(nullptr);
    AddNew(root, "a");
    auto* const inner = AddNew<TZylNode>(root, "N");
    AddNew(*inner, "b")->SetEnabled(false);
    AddNew<TZylMaterial>(*inner->GetAnchor(), "a");
    auto* const last = AddNew(root, "a");

    EXPECT_EQ(root.FindItem("a"), last);
    EXPECT_EQ(root.FindItem("b"), nullptr);
    EXPECT_EQ(Names(root.FindItemList(TZylRender::Class())), "aNbaa");
    EXPECT_EQ(root.FindItemList(TZylObject::Class(), "a").size(), 2U);
    EXPECT_EQ(root.CountAllItems(false), 4);
    EXPECT_EQ(root.CountAllItems(true), 3);

    std::string walk;
    bool skipInner = false;
    root.OnTraverseDown = [&](TObject*, TZylRender* node, int, bool& skip) {
        walk += '(';
        skip = skipInner && node == inner;
    };
    root.OnTraverse = [&](TObject*, TZylRender* item, int level) {
        walk += item->ObjectName() + std::to_string(level);
    };
    root.OnTraverseUp = [&](TObject*, TZylRender*, int) { walk += ')'; };
    root.Traverse();
    skipInner = true;
    root.Traverse();
    EXPECT_EQ(walk, "(a0N0(b1)a0)(a0N0(a0)");
}

TEST(Node, PassesChangesUpAndTellsOfItemsThatComeAndGo) {
    TZylObject item(nullptr);
    TZylNode root(nullptr);
    auto* const inner = AddNew<TZylNode>(root, "N");
    int changes = 0;
    std::vector<TOperation> notices;
    root.OnChange = [&](TObject*) { ++changes; };
    inner->OnNotification = [&](TComponent* component, TOperation operation) {
        if (component == &item) notices.push_back(operation);
    };

    inner->Add(&item);
    item.Transformation().Scale().SetX(2);
    inner->Remove(&item);
    item.SetEnabled(false);
    EXPECT_EQ(inner->Remove(&item), -1);
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(notices, ElementsAre(opInsert, opRemove, opRemove, opRemove));
    inner->OnNotification = nullptr;
}

TEST(Object, AssignCopiesTheNumberAndTheColourButNoLink) {
    TZylMaterial material(nullptr);
    TZylObject object(nullptr), objectCopy(nullptr);
    object.SetObjectID(3);
    object.Color().SetColor(clYellow);
    object.SetColorAsMaterial(cmDiffuse);
    object.SetTextured(true);
    object.SetMaterial(&material);
    objectCopy.Assign(&object);
    EXPECT_EQ(objectCopy.ObjectID(), 3);
    EXPECT_EQ(objectCopy.Color().Color(), clYellow);
    EXPECT_EQ(objectCopy.ColorAsMaterial(), cmNone);
    EXPECT_FALSE(objectCopy.Textured());
    EXPECT_EQ(objectCopy.Material(), nullptr);
}

TEST(Object, ItsObjectNameFollowsItsNameWhileTheyAgree) {
    TZylObject object(nullptr);
    object.SetName("First");
    EXPECT_EQ(object.ObjectName(), "First");
    object.SetObjectName("Door");
    object.SetName("Second");
    EXPECT_EQ(object.ObjectName(), "Door");
}

/// Counts what the render chain asks of it.
struct TCounted : TZylRender {
    using TZylRender::TZylRender;
    void DoRender(TZylCustomView*) override { ++Draws; }
    void DoDisable(TZylCustomView*) override { ++Disables; }
    int Draws = 0, Disables = 0;
};

TEST(Render, ADisabledComponentOnlySwitchesItselfOff) {
    TStage stage;
    TCounted item(nullptr);
    item.SetEnabled(false);
    int calls = 0;
    item.OnTransform = [&](TObject*) { ++calls; };
    item.OnBeforeRender = item.OnAfterRender = [&](TZylCustomView*) { ++calls; };
    GLint depth = 0;
    stage.View.OnRender = [&](TZylView* view) {
        item.Render(view);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    };
    stage.Shot();
    EXPECT_EQ(item.Disables, 1);
    EXPECT_EQ(item.Draws, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(depth, 1) << "no matrix was pushed";

    item.SetEnabled(true);
    stage.Shot();
    EXPECT_EQ(item.Disables, 1);
    EXPECT_EQ(item.Draws, 1);
    EXPECT_EQ(calls, 3);
}

TEST(Render, AHandlerTakesThePlaceOfTheTransformation) {
    TStage stage;
    TSquare& square = MakeSquare(stage, clRed, {0.5, 0, 0}, 0.2F);
    square.OnTransform = [](TObject*) { glTranslatef(-0.5F, 0.5F, 0); };
    stage.SetScene({&square});
    const TShot shot = stage.Shot();
    EXPECT_EQ(shot.Extent(), (TRect{15, 15, 35, 35}));
}

TEST(Render, AssignCopiesTheSwitchTheNameTheHandlerAndTheSteps) {
    TZylNode holder(nullptr);
    TCounted source(nullptr);
    holder.Add(&source);
    source.SetEnabled(false);
    source.SetObjectName("door");
    int transforms = 0;
    source.OnTransform = [&](TObject*) { ++transforms; };
    source.OnBeforeRender = [](TZylCustomView*) {};
    source.SetCached(true);
    source.SetProjectionEnabled(true);
    source.Coordinates().SetVisible(true);
    source.Transformation().Translation().SetX(2);

    TCounted copy(nullptr);
    copy.Assign(&source);
    EXPECT_FALSE(copy.Enabled());
    EXPECT_EQ(copy.ObjectName(), "door");
    EXPECT_EQ(copy.Transformation().Translation().X(), 2);
    ASSERT_TRUE(copy.OnTransform);
    copy.OnTransform(&copy);
    EXPECT_EQ(transforms, 1);
    EXPECT_FALSE(copy.OnBeforeRender);
    EXPECT_FALSE(copy.Cached());
    EXPECT_FALSE(copy.ProjectionEnabled());
    EXPECT_FALSE(copy.Coordinates().Visible());
    EXPECT_EQ(copy.Node(), nullptr);
}

TEST(Render, ProjectsOnlyBetweenComponentsThatKeepTheirMatrix) {
    TStage stage;
    TZylObject one(nullptr), other(nullptr);
    one.Transformation().Translation().SetX(1);
    other.Transformation().Translation().SetX(2);
    other.Transformation().SetOrder(toTraRotSca);
    other.Transformation().Rotation().SetZ(90);
    one.SetProjectionEnabled(true);
    stage.SetScene({&one, &other});
    stage.Shot();
    EXPECT_EQ(one.ProjectVector(&other, {1, 0, 0}), ZEROVEC);
    EXPECT_EQ(other.ProjectVector(&one, {1, 0, 0}), ZEROVEC);

    other.SetProjectionEnabled(true);
    stage.Shot();
    EXPECT_THAT(one.ProjectVector(&other, {1, 0, 0}), IsAt({1, 1, 0}));
    EXPECT_THAT(other.ProjectVector(&one, {1, 0, 0}), IsAt({0, 0, 0}));
    other.SetProjectionEnabled(false);
    EXPECT_EQ(one.ProjectVector(&other, {1, 0, 0}), ZEROVEC);
}

/// Creates, links, shares, moves and deletes components at random.
class TChurn {
public:
    void Step() {
        try {
            Act();
        } catch (const EListError&) {
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), "Can not create a link to myself.");
        }
    }

    /// Every direct item is in the list of its node.
    void Check() {
        std::erase_if(pool_, [](const TLink<TZylRender>& link) { return !link; });
        for (const auto& link : pool_) {
            auto* const node = static_cast<TZylNode*>(link.Get()->Node());
            ASSERT_TRUE(!node || node->IndexOf(link.Get()) >= 0);
        }
    }

    template <class T>
    T* Any() {
        for (int attempt = 0; attempt < 8 && !pool_.empty(); ++attempt)
            if (auto* found = dynamic_cast<T*>(pool_[Below(pool_.size())].Get())) return found;
        return nullptr;
    }

    TStage Stage{16, 16};

private:
    int Below(std::size_t limit) { return static_cast<int>(random_() % limit); }

    void Create() {
        TComponent* owner = Any<TZylNode>();
        if (!owner || Below(2)) owner = &Stage.Form;
        switch (Below(7)) {
            case 0: pool_.emplace_back(new TZylMaterial(owner)); break;
            case 1: pool_.emplace_back(new TZylAttributes(owner)); break;
            case 2: pool_.emplace_back(&MakeTexture(Stage, clRed)); break;
            case 3:
            case 4: pool_.emplace_back(new TSquare(owner)); break;
            default: pool_.emplace_back(new TZylNode(owner));
        }
    }

    void Act() {
        auto* const node = Any<TZylNode>();
        auto* const item = Any<TZylRender>();
        auto* const square = Any<TSquare>();
        if (!node || !item || !square || pool_.size() < 30) return Create();
        switch (Below(16)) {
            case 0: delete item; break;
            case 1: node->Delete(Below(3)); break;
            case 2: node->AddIndirect(item); break;
            case 3: node->Insert(Below(3), item); break;
            case 4: node->Move(Below(3), Below(3)); break;
            case 5: item->SetNode(Below(4) ? node : nullptr); break;
            case 6: node->GetAnchor()->Add(item); break;
            case 7: item->SetCached(Below(4) != 0); break;
            case 8: square->SetTexture(Any<TZylTexture>()); break;
            case 9: square->SetMaterial(Any<TZylMaterial>()); break;
            case 10: square->SetAttributes(Any<TZylAttributes>()); break;
            case 11: item->Transformation().Rotation().incZ(10); break;
            case 12: item->SetProjectionEnabled(Below(2) != 0); break;
            case 13:
                item->OnBeforeRender = [victim = TLink<TZylRender>(Any<TZylRender>())](TZylCustomView*) {
                    delete victim.Get();
                };
                break;
            case 14:
                if (Below(4) == 0) node->Clear();
                break;
            default: node->Add(item);
        }
    }

    std::mt19937 random_{7};
    std::vector<TLink<TZylRender>> pool_;
};

TEST(Node, SurvivesALongRandomLife) {
    TChurn churn;
    churn.Stage.View.OnRender = [&](TZylView* view) {
        for (int i = 0; i < 3; ++i)
            if (auto* node = churn.Any<TZylNode>()) node->Render(view);
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    };
    churn.Stage.Open();
    for (int round = 0; round < 1500 && !HasFailure(); ++round) {
        for (int i = 0; i < 20; ++i) churn.Step();
        TObject* picked = nullptr;
        if (round % 10 == 0) churn.Stage.View.GetObj(8, 8, picked);
        churn.Stage.View.Paint();
        churn.Check();
    }
}

}  // namespace
}  // namespace korvu
