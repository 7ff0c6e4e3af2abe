#include "Views/visPaintables.h"

#include "visTestSupport.h"

#include "Utils/utlAssert.h"

namespace sy
{
namespace
{

using namespace sy::test;

struct visPaintables : ViewsFixture
{
    std::unique_ptr<Tv2dViewManager> vm = Tv2dViewManager::CreateForScreen(canvas);
    std::unique_ptr<TvisPainterList> list;
    TvisPaintableTable table;
    TModelObject a{"TWall"}, b{"TWall"}, c{"TWall"};
    visPaintables()
    {
        Register("~.Floor", "TWall", true, "W");
        list = Registry().CreatePainterList("~.Floor");
    }
    void Flush() { table.Flush(*list, *vm); }
};

TEST_F(visPaintables, ChangePrecedence)
{
    // (pending, requested) -> pending afterwards
    const struct
    {
        uint8_t Pending, Requested, Result;
    } cases[] = {
        {pcNone, pcSelect, pcSelect},      {pcNormal, pcSelect, pcSelect},
        {pcRepaint, pcSelect, pcRepaint},  {pcRemoved, pcSelect, pcRemoved},
        {pcNone, pcNormal, pcNormal},      {pcSelect, pcNormal, pcSelect},
        {pcRepaint, pcNormal, pcRepaint},  {pcSelect, pcRepaint, pcRepaint},
        {pcRemoved, pcRepaint, pcRepaint}, {pcSelect, pcRemoved, pcRemoved},
        {pcRepaint, pcRemoved, pcRemoved},
    };
    for (const auto& c : cases)
    {
        TvisPaintable p(&a);
        p.Change = c.Pending;
        p.SetChange(c.Requested);
        EXPECT_EQ(p.Change, c.Result) << int(c.Pending) << " " << int(c.Requested);
    }
    TvisPaintable p(&a);
    p.SetChange(pcRemoved);
    EXPECT_EQ(p.Object, nullptr);
    EXPECT_EQ(p.OwnerKey, &a);
}

TEST_F(visPaintables, FlushPaintsOnceAndAppliesSelection)
{
    EXPECT_TRUE(table.Add(&a));
    EXPECT_FALSE(table.Add(&a)); // twice: one paintable, repaint pending
    table.Add(&b);
    table.MarkChanged(&a);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_TRUE(table.HasPending());
    Flush();
    EXPECT_EQ(PaintLog().size(), 2u);
    EXPECT_FALSE(table.HasPending());
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/0 |0");

    table.MarkSelected(&a);
    table.MarkDeselected(&a); // a deselect never replaces a pending select
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/1 |1");
    table.MarkDeselected(&a);
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/0 |0");
    EXPECT_EQ(PaintLog().size(), 2u); // selection changes paint nothing
}

TEST_F(visPaintables, RemovalAndReAddBeforeFlush)
{
    table.Add(&a);
    Flush();
    EXPECT_TRUE(table.MarkRemoved(&a));
    EXPECT_FALSE(table.MarkRemoved(&c));
    EXPECT_TRUE(table.Add(&a)); // a second paintable beside the removed one
    EXPECT_EQ(table.Count(), 2);
    Flush();
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/0 |0");
    table.MarkRemoved(&a);
    Flush();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(DisplayOf(*vm, &a), "");
}

TEST_F(visPaintables, SelectOnPaleObjectWaitsAndPaleFlagsApplyAtRepaint)
{
    table.Add(&a);
    table.Add(&b);
    table.SetPaleFlags();
    table.ClearPaleFlagsFor({&b});
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/2 |2");
    EXPECT_EQ(DisplayOf(*vm, &b), "Linien/0 |0");
    table.MarkSelected(&a);
    Flush();
    Flush();
    EXPECT_TRUE(table.HasPending());
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/2 |2");
    table.ClearPaleFlags();
    Flush();
    EXPECT_FALSE(table.HasPending());
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/1 |1");
}

// A hidden object (one the view leaves out) is never painted: no repaint,
// select or deselect draws it, and a select waits until it is shown.
TEST_F(visPaintables, AHiddenObjectIsNeverDrawn)
{
    table.Add(&a);
    table.Add(&b);
    table.SetHiddenFlags();
    table.ClearHiddenFlagsFor({&b});
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "");
    EXPECT_EQ(DisplayOf(*vm, &b), "Linien/0 |0");
    EXPECT_EQ(PaintLog().size(), 1u);
    table.MarkSelected(&a);
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "");
    EXPECT_TRUE(table.HasPending());
    table.MarkChanged(&a);
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "");
    table.MarkDeselected(&a);
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "");
    vm->Clear();
    table.RepaintAll(*list, *vm);
    EXPECT_EQ(DisplayOf(*vm, &a), "");
    EXPECT_EQ(DisplayOf(*vm, &b), "Linien/0 |0");
    EXPECT_EQ(PaintLog().size(), 2u);
}

TEST_F(visPaintables, SelectWhileRepaintPendingFollowsTheRepaint)
{
    table.Add(&a);
    table.MarkSelected(&a);
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/1 |1");
    EXPECT_FALSE(table.HasPending());
    // a deselect after it drops the remembered select
    table.MarkChanged(&a);
    table.MarkSelected(&a);
    table.MarkDeselected(&a);
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/0 |0");
    // on a pale object it waits like any other select
    table.MarkChanged(&b);
    table.Add(&b);
    table.SetPaleFlags();
    table.MarkSelected(&b);
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &b), "Linien/2 |2");
    EXPECT_TRUE(table.HasPending());
    table.ClearPaleFlags();
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &b), "Linien/1 |1");
}

TEST_F(visPaintables, HidingRemovesDisplayObjectsAndQueuesRepaint)
{
    table.Add(&a);
    table.Add(&b);
    Flush();
    vm->AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 1, 1, true), nullptr, "", 3, -1);
    table.MarkRemoved(&b);
    table.RemoveAll(*vm);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(DisplayOf(*vm, &a), "");
    EXPECT_EQ(DisplayOf(*vm, &b), "");
    EXPECT_NE(vm->Groups.Find(nullptr), nullptr); // ownerless objects untouched
    EXPECT_TRUE(table.HasPending());
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/0 |0");
    table.PaleAll(*vm);
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/2 |2");
}

TEST_F(visPaintables, RepaintAllKeepsPendingSelectionAndDropsRemoved)
{
    table.Add(&a);
    table.Add(&b);
    Flush();
    table.MarkSelected(&a);
    table.MarkRemoved(&b);
    vm->Clear();
    table.RepaintAll(*list, *vm);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/0 |0");
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/1 |1");
    std::vector<TObject*> objects;
    table.CollectObjects(objects);
    EXPECT_EQ(objects, std::vector<TObject*>{&a});
}

// A rebuild paints every object once; the next flush paints none of them
// again. What was pending is done with, except a select, which the flush
// still applies (also one asked for while a repaint was pending).
TEST_F(visPaintables, RepaintAllLeavesNothingToPaintAgain)
{
    TLinePainter* painter = Register("~.Floor", "TMark", true, "M");
    list = Registry().CreatePainterList("~.Floor");
    int paints = 0;
    painter->OnPaint = [&](TObject*) { ++paints; };
    TModelObject fresh("TMark"), changed("TMark"), selected("TMark"), deselected("TMark"), repaintedAndSelected("TMark");
    for (TObject* o : {&changed, &selected, &deselected, &repaintedAndSelected})
        table.Add(o);
    table.MarkSelected(&deselected);
    Flush();
    table.Add(&fresh);
    table.MarkChanged(&changed);
    table.MarkSelected(&selected);
    table.MarkDeselected(&deselected);
    table.MarkChanged(&repaintedAndSelected);
    table.MarkSelected(&repaintedAndSelected);
    vm->Clear();
    paints = 0;
    table.RepaintAll(*list, *vm);
    EXPECT_EQ(paints, 5);
    const std::string normal = DisplayOf(*vm, &fresh);
    EXPECT_FALSE(normal.empty());
    paints = 0;
    Flush();
    EXPECT_EQ(paints, 0);
    EXPECT_FALSE(table.HasPending());
    for (TObject* o : {&fresh, &changed, &deselected})
        EXPECT_EQ(DisplayOf(*vm, o), normal);
    for (TObject* o : {&selected, &repaintedAndSelected})
        EXPECT_NE(DisplayOf(*vm, o), normal);
    Flush();
    EXPECT_EQ(paints, 0);
}

TEST_F(visPaintables, PaintOrderIsInsertionOrder)
{
    std::vector<std::unique_ptr<TModelObject>> objects;
    for (int i = 0; i < 50; ++i)
        objects.push_back(std::make_unique<TModelObject>(i % 2 ? "TWall" : "TFloor"));
    Register("~.Floor", "TFloor", true, "F");
    list = Registry().CreatePainterList("~.Floor");
    std::vector<std::string> expected;
    for (auto& o : objects)
    {
        table.Add(o.get());
        expected.push_back(std::string(o->ClassType().Name == std::string("TWall") ? "W" : "F") + "(" +
                           o->ClassType().Name + ")");
    }
    Flush();
    EXPECT_EQ(PaintLog(), expected);
}

TEST_F(visPaintables, ThrowingPainterLeavesItsObjectUndrawnAndFlushGoesOn)
{
    TLinePainter* bad = Register("~.Floor", "TFloor", true, "Bad");
    bad->Throws = true;
    list = Registry().CreatePainterList("~.Floor");
    TModelObject floor("TFloor");
    table.Add(&floor);
    table.Add(&a);
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &floor), "");
    EXPECT_EQ(DisplayOf(*vm, &a), "Linien/0 |0");
    EXPECT_EQ(visPainting::ErrorCount(), 1);
    EXPECT_EQ(visPainting::LastError(), "TFloor: kaputt");
    EXPECT_FALSE(table.HasPending());
}

TEST_F(visPaintables, RequestsDuringAFlushAreKeptForTheNext)
{
    TLinePainter* painter = Register("~.Floor", "TFloor", true, "F");
    list = Registry().CreatePainterList("~.Floor");
    TModelObject floor("TFloor");
    // painting the floor changes a wall and brings a new one
    painter->OnPaint = [&](TObject*)
    {
        table.MarkChanged(&a);
        table.Add(&c);
        table.MarkSelected(&b);
    };
    table.Add(&floor);
    table.Add(&a);
    table.Add(&b);
    Flush();
    EXPECT_EQ(table.Count(), 4);
    EXPECT_TRUE(table.HasPending());
    painter->OnPaint = nullptr;
    PaintLog().clear();
    Flush();
    EXPECT_EQ(PaintLog(), (std::vector<std::string>{"W(TWall)", "W(TWall)"})); // a again, and c
    EXPECT_EQ(DisplayOf(*vm, &b), "Linien/1 |1");
    EXPECT_EQ(DisplayOf(*vm, &c), "Linien/0 |0");
    EXPECT_FALSE(table.HasPending());
}

TEST_F(visPaintables, LockedListKeepsRequestsAndUnlockChecksBalance)
{
    table.Add(&a);
    table.List().Lock();
    EXPECT_FALSE(table.Add(&b));
    EXPECT_TRUE(table.MarkRemoved(&a));
    Flush();
    EXPECT_TRUE(PaintLog().empty());
    EXPECT_EQ(table.Count(), 1);
    table.List().Unlock();
    Flush(); // applies the kept requests when it lets go
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Find(&a), nullptr);
    Flush();
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(DisplayOf(*vm, &b), "Linien/0 |0");
    try
    {
        table.List().Unlock();
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_NE(std::string(e.what()).find("TvisPaintableList.invariant: fLockCount >= 0"),
                  std::string::npos);
    }
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

using namespace sy::test;

// A flush visits only the paintables asked to change. The queue must keep
// insertion order across the holes that freed paintables leave, must never
// hold a paintable a bulk operation freed, and must keep what an aborted
// flush did not reach.
TEST_F(visPaintables, FlushVisitsOnlyChangedPaintablesInInsertionOrder)
{
    TLinePainter* painter = Register("~.Floor", "TMark", true, "M");
    list = Registry().CreatePainterList("~.Floor");
    std::vector<TObject*> painted;
    painter->OnPaint = [&](TObject* o) { painted.push_back(o); };
    std::vector<std::unique_ptr<TModelObject>> objects;
    for (int i = 0; i < 60; ++i)
    {
        objects.push_back(std::make_unique<TModelObject>("TMark"));
        table.Add(objects.back().get());
    }
    Flush();
    ASSERT_EQ(painted.size(), 60u);
    EXPECT_FALSE(table.HasPending());

    // remove most (their holes get closed), then change a few in reverse
    for (int i = 0; i < 60; ++i)
        if (i % 5 != 0)
            table.MarkRemoved(objects[size_t(i)].get());
    Flush();
    EXPECT_EQ(table.Count(), 12);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(DisplayOf(*vm, objects[size_t(i)].get()).empty(), i % 5 != 0) << i;
    TModelObject late("TMark");
    table.Add(&late);
    painted.clear();
    for (int i : {55, 30, 10, 0})
        table.MarkChanged(objects[size_t(i)].get());
    table.MarkSelected(objects[20].get());
    Flush();
    const std::vector<TObject*> expected{objects[0].get(), objects[10].get(), objects[30].get(),
                                         objects[55].get(), &late};
    EXPECT_EQ(painted, expected);
    EXPECT_FALSE(table.HasPending());
    painted.clear();
    Flush();
    EXPECT_TRUE(painted.empty()); // nothing asked, nothing painted

    // a rebuild frees the removed ones, a hidden foil re-queues every one
    table.MarkRemoved(objects[5].get());
    table.MarkSelected(objects[15].get());
    vm->Clear();
    table.RepaintAll(*list, *vm);
    EXPECT_EQ(table.Count(), 12);
    EXPECT_TRUE(table.HasPending()); // the select waits for the flush
    table.RemoveAll(*vm);
    painted.clear();
    Flush();
    EXPECT_EQ(painted.size(), 12u);
    EXPECT_EQ(painted.front(), objects[0].get());
    EXPECT_EQ(painted.back(), &late);

    // a painter failing with anything but a standard exception aborts the
    // flush; the paintables it did not reach are painted by the next one
    painter->OnPaint = [&](TObject* o)
    {
        painted.push_back(o);
        if (o == objects[10].get())
            throw 42;
    };
    for (int i : {0, 10, 20})
        table.MarkChanged(objects[size_t(i)].get());
    painted.clear();
    EXPECT_ANY_THROW(Flush());
    EXPECT_TRUE(table.HasPending());
    painter->OnPaint = [&](TObject* o) { painted.push_back(o); };
    painted.clear();
    Flush();
    EXPECT_EQ(painted, (std::vector<TObject*>{objects[20].get()}));
    EXPECT_FALSE(table.HasPending());
    table.Clear();
    EXPECT_FALSE(table.HasPending());
    EXPECT_TRUE(table.IsEmpty());
}

} // namespace
} // namespace sy
