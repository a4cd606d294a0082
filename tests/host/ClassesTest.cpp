#include <algorithm>
#include <array>

#include <gmock/gmock.h>

#include "host/Classes.h"
#include "host/Published.h"
#include "tests/support/Desktop.h"

namespace korvu {
namespace {

using testing::ElementsAre;

TComponent* Named(TComponent* owner, const std::string& name) {
    auto* const component = new TComponent(owner);
    component->SetName(name);
    return component;
}

struct TListener : TComponent {
    explicit TListener(TComponent* owner) : TComponent(owner) {}
    void Count(int amount) { Total += amount; }

    TNoticeEvent OnNotice{*this};
    int Total = 0;
};

TEST(Events, AHandlerKeepsItsStateAndMayReplaceItself) {
    std::function<void(int&)> event;
    event = [&event, calls = std::vector<int>()](int& count) mutable {
        if (calls.size() == 2) event = nullptr;
        calls.push_back(count);
        count = static_cast<int>(calls.size());
    };
    int count = 0;
    for (int i = 0; i < 5; ++i) Raise(event, count);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(event);
}

TEST(Components, NamesAreUniqueWithinTheOwnerInAnyCase) {
    TComponent form(nullptr), other(nullptr);
    TComponent *const first = Named(&form, "Cam"), *const second = Named(&form, "Light");
    for (const char* bad : {"CAM", "1st", "a.b", "a b"}) EXPECT_THROW(second->SetName(bad), EComponentError) << bad;
    EXPECT_EQ(form.FindComponent("light"), second);

    first->SetName("CAM");
    EXPECT_EQ(form.FindComponent("cam"), first);
    first->SetName("Eye");
    EXPECT_EQ(form.FindComponent("cam"), nullptr);

    TComponent* const namesake = Named(&other, "eye");
    EXPECT_THROW(form.InsertComponent(namesake), EComponentError);
    EXPECT_EQ(namesake->Owner(), &other);
    delete first;
    form.InsertComponent(namesake);
    EXPECT_EQ(form.FindComponent("Eye"), namesake);
    EXPECT_EQ(other.FindComponent("Eye"), nullptr);
    EXPECT_THAT(form.Components(), ElementsAre(second, namesake));
}

TEST(Components, OwnershipHasNoCyclesAndPassesTheDesignStateDown) {
    TComponent form(nullptr);
    auto* const child = new TComponent(&form);
    auto* const grandchild = new TComponent(child);
    EXPECT_THROW(grandchild->InsertComponent(child), EComponentError);
    EXPECT_THROW(child->InsertComponent(child), EComponentError);
    EXPECT_THROW(child->SetParentComponent(&form), EComponentError);

    form.SetDesigning(true);
    EXPECT_TRUE(grandchild->Designing());
    EXPECT_TRUE((new TComponent(grandchild))->Designing());
}

TEST(Components, CanBeDeletedInAnyOrder) {
    constexpr int kOwnerOf[] = {-1, 0, 0, 1, -1};
    std::array order{0, 1, 2, 3, 4};
    do {
        std::vector<TLink<TComponent>> links;
        for (const int owner : kOwnerOf) links.emplace_back(new TComponent(owner < 0 ? nullptr : links[owner].Get()));
        std::array<bool, 5> deleted{};
        for (const int victim : order) {
            delete links[victim].Get();
            deleted[victim] = true;
            for (std::size_t i = 0; i < links.size(); ++i) {
                deleted[i] = deleted[i] || (kOwnerOf[i] >= 0 && deleted[kOwnerOf[i]]);
                ASSERT_EQ(!links[i], deleted[i]);
            }
        }
    } while (std::ranges::next_permutation(order).found);
}

TEST(Links, FollowCopiesAndNewTargets) {
    TComponent survivor(nullptr);
    auto* const target = new TListener(nullptr);
    TLink<TListener> first(target), copy(first), assigned;
    TLink<TComponent> moved(target);
    assigned = copy;
    { const TLink<TComponent> shortLived(target); }
    moved = &survivor;
    const auto handler = LinkedHandler(target, &TListener::Count);
    handler(2);
    EXPECT_EQ(assigned.Get()->Total, 2);

    delete target;
    handler(2);
    EXPECT_FALSE(first || copy || assigned);
    EXPECT_EQ(moved.Get(), &survivor);
}

TEST(Links, AWatcherMayFreeItselfAndTheOwnerOfItsTarget) {
    auto* const owner = new TComponent(nullptr);
    auto* const target = new TComponent(owner);
    TLink<TComponent> sibling(new TComponent(owner)), late;
    std::unique_ptr<TWatchedLink<TComponent>> watcher;
    watcher = std::make_unique<TWatchedLink<TComponent>>([&] {
        watcher.reset();
        late = target;
        delete owner;
    });
    *watcher = target;

    delete target;
    EXPECT_FALSE(watcher || sibling || late);
}

TEST(Links, AllReadNullBeforeTheFirstWatcherHears) {
    auto* const target = new TComponent(nullptr);
    const TLink<TComponent> older(target);
    TComponent* seen = target;
    TWatchedLink<TComponent> watcher([&] { seen = older.Get(); });
    watcher = target;
    const TLink<TComponent> newer(target);

    delete target;  // a watcher that deleted what `older` names would delete it twice
    EXPECT_EQ(seen, nullptr);
    EXPECT_FALSE(newer);
}

TEST(Notices, AHandlerThatDestroysTheOwnerOfANewcomerLeavesNoneHalfMade) {
    const TLink<TComponent> owner(new TComponent(nullptr));
    auto* const listener = new TListener(owner.Get());
    listener->OnNotice = [&](TComponent*, TOperation operation) {
        if (operation == opInsert) delete owner.Get();
    };
    EXPECT_THROW(new TComponent(owner.Get()), EComponentError);
    EXPECT_FALSE(owner);
}

TEST(Notices, WhatAHandlerThrowsWhileAComponentDiesIsShown) {
    const TCapturedMessages messages;
    TComponent owner(nullptr);
    auto* const listener = new TListener(&owner);
    listener->OnNotice = [](TComponent*, TOperation operation) {
        if (operation == opRemove) throw Exception("not now");
    };
    EXPECT_THROW(listener->OnNotice(nullptr, opRemove), Exception);
    delete new TComponent(&owner);
    EXPECT_THAT(messages.Texts, testing::ElementsAre("not now"));
}

TEST(Notices, ReachThoseBelowTheOwnerOnly) {
    std::vector<std::pair<TComponent*, TOperation>> heard;
    TComponent form(nullptr), elsewhere(nullptr);
    auto* const listener = new TListener(new TComponent(&form));
    auto* const sibling = new TComponent(&form);
    listener->OnNotice = [&](TComponent* component, TOperation operation) { heard.emplace_back(component, operation); };

    new TComponent(&elsewhere);
    new TComponent(sibling);
    auto* const visitor = new TComponent(&form);
    elsewhere.InsertComponent(visitor);
    listener->OnNotice = nullptr;
    new TComponent(&form);
    EXPECT_THAT(heard, ElementsAre(std::pair(visitor, opInsert), std::pair(visitor, opRemove)));
}

TEST(Notices, AHandlerMayDeleteListenersOrTheComponentThatMoves) {
    TComponent form(nullptr), other(nullptr);
    auto *const first = new TListener(&form), *const second = new TListener(&form);
    auto* const mover = new TComponent(&form);
    first->OnNotice = [&](TComponent* component, TOperation) {
        if (component != mover) return;
        second->OnNotice = [](TComponent*, TOperation) {};
        delete first;
        delete second;
        delete mover;
    };
    second->OnNotice = [](TComponent*, TOperation) { ADD_FAILURE(); };

    other.InsertComponent(mover);
    EXPECT_EQ(form.ComponentCount() + other.ComponentCount(), 0);
}

TEST(Notices, AHandlerThatRefusesANewComponentLeavesNoTraceOfIt) {
    TComponent form(nullptr);
    auto* const listener = new TListener(&form);
    listener->OnNotice = [](TComponent*, TOperation operation) {
        if (operation == opInsert) throw Exception("refused");
    };
    EXPECT_THROW(new TComponent(&form), Exception);
    EXPECT_THAT(form.Components(), ElementsAre(listener));
}

// Anything quadratic would take some 10^10 steps here and run into the test's time limit.
TEST(Components, AHugeOwnerFillsAndEmptiesFromEitherEnd) {
    constexpr int kCount = 300'000;
    auto form = std::make_unique<TComponent>(nullptr);
    std::vector<TLink<TComponent>> toForm(kCount, TLink<TComponent>(form.get()));
    for (int i = 0; i < kCount; ++i) Named(form.get(), "Item" + std::to_string(i));
    for (int i = 0; i < kCount; i += 2) delete form->FindComponent("item" + std::to_string(i));
    toForm.resize(kCount / 2);
    EXPECT_EQ(form->ComponentCount(), kCount / 2);

    form.reset();
    EXPECT_TRUE(std::ranges::none_of(toForm, &TLink<TComponent>::Get));
}

TEST(Classes, ARegisteredClassIsFoundAndCreated) {
    static const TClass listener = Describe<TListener, TComponent>("TListener");
    RegisterComponents("Test page", {&listener, &listener});
    EXPECT_EQ(GetClass("TLISTENER"), &listener);
    EXPECT_THAT(PaletteClasses("Test page"), ElementsAre(&listener));
    EXPECT_TRUE(listener.InheritsFrom(TPersistent::Class()));
    EXPECT_FALSE(TComponent::Class().InheritsFrom(listener));

    TComponent form(nullptr);
    const auto made = listener.Create(&form);
    EXPECT_THAT(form.Components(), ElementsAre(dynamic_cast<TListener*>(made.get())));
}

}  // namespace
}  // namespace korvu
