#include "Calculation/clcResults.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

using namespace sy;

// Equal item names of several items are summed by their kinds: integers
// stay integers, with a double the sum is a double, Booleans are or-ed, a
// logical's undefined is neutral.
TEST(CalcResults, TermsOfOneNameAreSummedByKind)
{
    struct Case
    {
        std::function<std::unique_ptr<TBoxed>()> A, B;
        std::function<bool(const TBoxed&)> Check;
    } cases[] = {
        {[] { return BoxDouble(1.5); }, [] { return BoxDouble(1.5); },
         [](const TBoxed& v) { return v.AsDouble() && v.AsDouble()->Value() == 3.0; }},
        {[] { return BoxInteger(2); }, [] { return BoxInteger(3); },
         [](const TBoxed& v) { return v.AsInteger() && v.AsInteger()->Value() == 5; }},
        {[] { return BoxInteger(2); }, [] { return BoxDouble(0.5); },
         [](const TBoxed& v) { return v.AsDouble() && v.AsDouble()->Value() == 2.5; }},
        {[] { return BoxBoolean(true); }, [] { return BoxBoolean(false); },
         [](const TBoxed& v) { return v.AsBoolean() && v.AsBoolean()->Value(); }},
        {[] { return BoxLogical(TLogical::Undefined); }, [] { return BoxLogical(TLogical::False); },
         [](const TBoxed& v) { return v.AsLogical() && v.AsLogical()->Value() == TLogical::False; }},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n++);
        TclcResult result;
        result.AddItem("Std:a.cutlength")->AddTerm("cutlength", c.A(), "m");
        result.AddItem("Std:b.cutlength")->AddTerm("cutlength", c.B(), "m");
        auto tuple = result.ToTuple();
        ASSERT_EQ(tuple->Count(), 1);
        EXPECT_TRUE(c.Check(tuple->First()->Value()));
        EXPECT_EQ(tuple->First()->Unit(), "m");
    }
}

// One item name has one unit; a differing unit is an internal error, and so
// is a sum the kinds do not define. The term keeps its value.
TEST(CalcResults, DifferingUnitsAndKindsAssert)
{
    TclcTuple tuple;
    tuple.AddTerm("area", BoxDouble(1), "m2");
    EXPECT_THROW(tuple.AddTerm("area", BoxDouble(1), "m"), EAssertionFailed);
    EXPECT_THROW(tuple.AddTerm("area", BoxBoolean(true), "m2"), EAssertionFailed);
    ASSERT_EQ(tuple.Count(), 1);
    EXPECT_EQ(tuple.First()->Value().AsDouble()->Value(), 1.0);
    EXPECT_THROW(TclcTerm("x", "", nullptr), EAssertionFailed);
}

TEST(CalcResults, TuplesKeepOrderAndFindTermsAddedLater)
{
    TclcTuple tuple;
    for (int i = 0; i < 40; ++i)
    {
        // appended, not "t" + ...: GCC 12 at -O3 warns falsely about that
        std::string name(1, 't');
        name += std::to_string(i);
        tuple.AddTerm(name, BoxInteger(i), "");
        // searched after every addition, also once the index exists
        ASSERT_TRUE(tuple.FindTerm(name)) << i;
        ASSERT_TRUE(tuple.FindTerm("t0"));
    }
    tuple.AddTerm("t39", BoxInteger(1), "");
    EXPECT_EQ(tuple.FindTerm("t39")->Value().AsInteger()->Value(), 40);
    EXPECT_EQ(tuple.FindTerm("T1"), nullptr);
    EXPECT_EQ(tuple.GetTerm(2)->Name(), "t2");
    auto copy = tuple.Clone();
    EXPECT_EQ(copy->Count(), 40);
    EXPECT_EQ(copy->FindTerm("t39")->Value().AsInteger()->Value(), 40);
    TclcTuple empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.FindTerm("t0"), nullptr);
    TclcTuple target;
    target.AddTerm("t1", BoxInteger(10), "");
    EXPECT_EQ(&tuple.MergeInto(target), &target);
    EXPECT_EQ(target.Count(), 40);
    EXPECT_EQ(target.First()->Value().AsInteger()->Value(), 11);
}

// Small tuples are searched in order by name: each term is found by its
// exact name in the tuple and in its copy, a repeated name adds to its term,
// a name differing in case or length finds nothing.
TEST(CalcResults, SmallTuplesFindEachTermByItsExactName)
{
    TclcTuple tuple;
    const char* names[] = {"area", "cutarea", "cutlength", "slotlength", "reportgroup"};
    for (int i = 0; i < 5; ++i)
        tuple.AddTerm(names[i], BoxInteger(i + 1), "");
    tuple.AddTerm("cutarea", BoxInteger(10), "");
    auto copy = tuple.Clone();
    for (const TclcTuple* t : {&tuple, copy.get()})
    {
        ASSERT_EQ(t->Count(), 5);
        for (int i = 0; i < 5; ++i)
        {
            ASSERT_TRUE(t->FindTermView(names[i])) << names[i];
            EXPECT_EQ(t->FindTermView(names[i])->Name(), names[i]);
            EXPECT_EQ(t->FindTerm(names[i]), t->GetTerm(i));
        }
        EXPECT_EQ(t->FindTermView("cutarea")->Value().AsInteger()->Value(), 12);
        for (const char* missing : {"Area", "are", "areas", "", "weight"})
            EXPECT_EQ(t->FindTermView(missing), nullptr) << missing;
    }
}

// Items are shared between results: releasing one result keeps the item
// for the other.
TEST(CalcResults, SharedItemsLiveWhileAResultHoldsThem)
{
    auto first = std::make_unique<TclcResult>();
    TclcItem* item = first->AddItem("Std:part.area");
    item->AddTerm("area", BoxDouble(2), "m2");
    item->AddDimensionMarkup(0, 0, 1, 0);
    TclcResult second;
    second.AddResult(*first);
    EXPECT_EQ(item->RefCount(), 2);
    first.reset();
    ASSERT_EQ(second.Count(), 1);
    EXPECT_EQ(second.GetItem(0)->Name(), "Std:part.area");
    EXPECT_EQ(second.GetItem(0)->Markups().size(), 1u);
    EXPECT_EQ(second.ToTuple()->First()->Value().AsDouble()->Value(), 2.0);
    // partial results pass their state on
    TclcResult partial;
    partial.SetPartial();
    second.AddResult(partial);
    EXPECT_TRUE(second.IsPartial());
}
