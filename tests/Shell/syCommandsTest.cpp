/*
 * Checks how a mapper joins the triggers of a menu, its first list, with the executors of a
 * window, its second list. When the second list is set, a trigger and an executor of equal name
 * become peers: the executor's state then reaches the menu item, and a click on the item runs the
 * executor. Taking the list away undoes the pairing. The items are fakes, so the tests read the
 * outcome from plain fields.
 */
#include "Shell/syCommands.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{

// Both flags start as true, so a false one proves that a trigger wrote it. Tests call Click
// themselves to act as the user.
struct FakeItem : IsyCommandItem
{
    bool Enabled = true;
    bool Visible = true;
    std::function<void()> Click;
    void SetItemEnabled(bool e) override { Enabled = e; }
    void SetItemVisible(bool v) override { Visible = v; }
    void BindClick(std::function<void()> c) override { Click = std::move(c); }
};

struct MainMenu
{
    // Declared before Triggers, which are given pointers to these items: members are destroyed in
    // reverse order, so the triggers go first.
    FakeItem Print, Preview, Booklet;
    TCommandList Triggers;
    MainMenu()
    {
        Triggers.push_back(std::make_unique<TCommandTrigger>("Print", nullptr, &Print));
        Triggers.push_back(std::make_unique<TCommandTrigger>("Preview", nullptr, &Preview));
        Triggers.push_back(std::make_unique<TCommandTrigger>("PrintBooklet", nullptr, &Booklet));
    }
};

} // namespace

TEST(syCommands, WithoutAChildTheTriggersAreNotBound)
{
    MainMenu menu;
    TCommandMapper mapper;
    mapper.SetFirstList(&menu.Triggers);
    for (auto& t : menu.Triggers)
        EXPECT_EQ(t->State(), csNotBound);
    EXPECT_FALSE(menu.Print.Enabled);
    EXPECT_FALSE(menu.Preview.Enabled);
    EXPECT_FALSE(menu.Booklet.Enabled);
}

TEST(syCommands, AWindowOfferingOnlyPrintBindsOnlyPrint)
{
    MainMenu menu;
    TCommandMapper mapper;
    mapper.SetFirstList(&menu.Triggers);
    int printed = 0;
    TCommandList preview;
    preview.push_back(std::make_unique<TCommandExecutor>("Print", csEnabled, [&](TCommand*) { ++printed; }));
    mapper.SetSecondList(&preview);
    EXPECT_TRUE(menu.Print.Enabled);
    EXPECT_FALSE(menu.Preview.Enabled);
    EXPECT_FALSE(menu.Booklet.Enabled);
    menu.Print.Click();
    menu.Preview.Click(); // not bound: nothing runs
    EXPECT_EQ(printed, 1);

    // executor states reach the item; 3 hides it, 0 is not stored
    preview[0]->SetState(csHidden);
    EXPECT_FALSE(menu.Print.Enabled);
    EXPECT_FALSE(menu.Print.Visible);
    // Leaving the hidden state has to switch Visible on again, while Enabled stays false.
    preview[0]->SetState(csDisabled);
    EXPECT_FALSE(menu.Print.Enabled);
    EXPECT_TRUE(menu.Print.Visible);
    preview[0]->SetState(csNotBound);
    EXPECT_EQ(preview[0]->State(), csDisabled);

    // the window goes: the trigger loses its peer and is disabled
    preview[0]->SetState(csEnabled);
    // The executor was enabled again just before, so the disabled item seen next comes from the
    // lost peer and not from the earlier csDisabled.
    mapper.SetSecondList(nullptr);
    EXPECT_FALSE(menu.Print.Enabled);
    menu.Print.Click();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(static_cast<TMappedCommand*>(preview[0].get())->Peer(), nullptr);
}

TEST(syCommands, OnlyATriggerAndAnExecutorOfTheSameNamePair)
{
    MainMenu menu;
    TCommandMapper mapper;
    mapper.SetFirstList(&menu.Triggers);
    FakeItem other;
    TCommandList window;
    // Same name but the wrong kind: two triggers must not become peers.
    window.push_back(std::make_unique<TCommandTrigger>("Print", nullptr, &other));
    window.push_back(std::make_unique<TCommandExecutor>("print", csEnabled, nullptr)); // names are exact
    mapper.SetSecondList(&window);
    EXPECT_FALSE(menu.Print.Enabled);
    EXPECT_EQ(static_cast<TMappedCommand*>(menu.Triggers[0].get())->Peer(), nullptr);
    EXPECT_EQ(FindCommand(window, "print"), window[1].get());
    EXPECT_EQ(FindCommand(window, "Preview"), nullptr);
}

TEST(syCommands, TriggerNotifiesOnEveryStateChange)
{
    FakeItem item;
    std::vector<int> states;
    // The two calls below give three entries, because the callback already runs with csNotBound
    // during construction. The vector must therefore exist before the trigger.
    TCommandTrigger trigger(
        "Print", [&](TCommandTrigger& t) { states.push_back(t.State()); }, &item);
    trigger.SetState(csEnabled);
    trigger.SetPeer(nullptr);
    EXPECT_EQ(states, (std::vector<int>{csNotBound, csEnabled, csNotBound}));
}
