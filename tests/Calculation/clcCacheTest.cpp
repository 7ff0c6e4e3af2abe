#include "clcTestSupport.h"

#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sy;
using namespace sy::test;

namespace
{

// Counts its computations; its value and kind are set by the test.
class TValueRule : public TclcRule
{
public:
    static std::string RuleName() { return "Test:value.x"; }
    std::string GetName() const override { return RuleName(); }
    bool Accepts(TObject* object) override { return dynamic_cast<TwObject*>(object) != nullptr; }
    void Compute(TObject*) override
    {
        ++Computed;
        if (Make)
            AddTerm(Make());
    }
    static inline int Computed = 0;
    static inline std::function<std::unique_ptr<TBoxed>()> Make;
};

class TSecondRule : public TclcRule
{
public:
    static std::string RuleName() { return "Test:value.y"; }
    std::string GetName() const override { return RuleName(); }
    bool Accepts(TObject* object) override { return dynamic_cast<TwObject*>(object) != nullptr; }
    void Compute(TObject*) override { SetDouble(7); }
};

class CalcCache : public CalculationTest
{
protected:
    void SetUp() override
    {
        CalculationTest::SetUp();
        TValueRule::Computed = 0;
        TValueRule::Make = [] { return BoxDouble(2.5); };
        TclcClasses::Instance().Register<TValueRule>();
        TclcClasses::Instance().Register<TSecondRule>();
        auto& calc = TclcCalculation::Instance();
        TclcFunction* single = calc.AddFunction("value", "", false);
        single->AddRule<TValueRule>();
        TclcFunction* pair = calc.AddFunction("pair", "", false);
        pair->AddRule<TValueRule>();
        pair->AddRule<TSecondRule>();
        calc.RebuildAll();
    }
    void TearDown() override
    {
        TValueRule::Make = nullptr;
        CalculationTest::TearDown();
    }
};

} // namespace

// Value names: function "." item; a name without "." (or with one in the
// first place) names a whole function, which answers only with one term.
TEST_F(CalcCache, ValueNames)
{
    auto segment = PlainSegment();
    struct Case
    {
        const char* Name;
        bool Answers;
    } cases[] = {
        {"value.x", true}, {"value", true},  {"pair", false},     {"pair.y", true},
        {".value", false}, {"value.", false}, {"value.y", false}, {"none.x", false},
    };
    for (const Case& c : cases)
    {
        auto value = EvaluateCalcValue(segment.get(), c.Name);
        EXPECT_EQ(value != nullptr, c.Answers) << c.Name;
    }
    EXPECT_EQ(EvaluateCalcValue(nullptr, "value.x"), nullptr);
}

// The typed queries through the model's value seam convert as the model
// expects: an Integer of 2.5 is 2, of 3.5 is 4; Booleans and logicals only
// for the Boolean query.
TEST_F(CalcCache, TypedQueriesConvert)
{
    auto segment = PlainSegment();
    struct Case
    {
        std::function<std::unique_ptr<TBoxed>()> Make;
        bool IsInt;
        int32_t Int;
        bool IsDouble;
        double Dbl;
        bool IsBool;
        bool Bool;
    } cases[] = {
        {[] { return BoxDouble(2.5); }, true, 2, true, 2.5, false, false},
        {[] { return BoxDouble(3.5); }, true, 4, true, 3.5, false, false},
        {[] { return BoxInteger(-3); }, true, -3, true, -3, false, false},
        {[] { return std::make_unique<TBoxedCardinal>(7u); }, true, 7, true, 7, false, false},
        {[] { return BoxBoolean(true); }, false, 0, false, 0, true, true},
        {[] { return BoxLogical(TLogical::Undefined); }, false, 0, false, 0, true, false},
        {[] { return BoxLogical(TLogical::True); }, false, 0, false, 0, true, true},
        {[] { return BoxString("x"); }, false, 0, false, 0, false, false},
        {[] { return BoxDouble(std::nan("")); }, false, 0, true, 0, false, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n++);
        TValueRule::Make = c.Make;
        TclcCache::Instance().Clear();
        int32_t i = -99;
        double d = -99;
        bool b = false;
        EXPECT_EQ(modCalc::GetCalcValueInteger(segment.get(), "value.x", i), c.IsInt);
        EXPECT_EQ(i, c.IsInt ? c.Int : -99);
        EXPECT_EQ(modCalc::GetCalcValueDouble(segment.get(), "value.x", d), c.IsDouble);
        if (c.IsDouble && !std::isnan(d))
        {
            EXPECT_EQ(d, c.Dbl);
        }
        EXPECT_EQ(modCalc::GetCalcValueBoolean(segment.get(), "value.x", b), c.IsBool);
        EXPECT_EQ(b, c.Bool);
    }
}

TEST_F(CalcCache, ResultsAreComputedOnceAndEmptyOnesNotKept)
{
    auto segment = PlainSegment();
    double v = 0;
    EXPECT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "pair.x", v));
    EXPECT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "pair.y", v));
    EXPECT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "pair.x", v));
    EXPECT_EQ(TValueRule::Computed, 1);
    // the cache hands out copies
    auto tuple = TclcCalculation::Instance().GetTuple("pair", segment.get());
    tuple->AddTerm("x", BoxDouble(100), "");
    EXPECT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "pair.x", v));
    EXPECT_EQ(v, 2.5);

    TValueRule::Make = nullptr; // no value: an empty result
    auto other = PlainSegment();
    EXPECT_FALSE(modCalc::GetCalcValueDouble(other.get(), "value.x", v));
    EXPECT_FALSE(modCalc::GetCalcValueDouble(other.get(), "value.x", v));
    EXPECT_EQ(TValueRule::Computed, 3);
}

// Any message of an object drops its results except selection and
// deselection; results of other objects stay.
TEST_F(CalcCache, MessagesOfTheObjectDropItsResults)
{
    auto a = PlainSegment();
    auto b = PlainSegment();
    double v = 0;
    modCalc::GetCalcValueDouble(a.get(), "value.x", v);
    modCalc::GetCalcValueDouble(b.get(), "value.x", v);
    EXPECT_EQ(TValueRule::Computed, 2);
    TUpdateManager::Instance()->Notify(a.get(), wmSelected, mfSubjectObservers, false);
    TUpdateManager::Instance()->Notify(a.get(), wmDeselected, mfSubjectObservers, false);
    modCalc::GetCalcValueDouble(a.get(), "value.x", v);
    EXPECT_EQ(TValueRule::Computed, 2);
    TUpdateManager::Instance()->Notify(a.get(), wmChanged, mfSubjectObservers, false);
    modCalc::GetCalcValueDouble(a.get(), "value.x", v);
    modCalc::GetCalcValueDouble(b.get(), "value.x", v);
    EXPECT_EQ(TValueRule::Computed, 3);
    // after a drop the object is observed again on the next store
    TUpdateManager::Instance()->Notify(a.get(), wmChanged, mfSubjectObservers, false);
    modCalc::GetCalcValueDouble(a.get(), "value.x", v);
    TUpdateManager::Instance()->Notify(a.get(), wmChanged, mfSubjectObservers, false);
    modCalc::GetCalcValueDouble(a.get(), "value.x", v);
    EXPECT_EQ(TValueRule::Computed, 5);
}

// Results are kept by registry handle: an object freed takes its results
// along, so that a later object (perhaps at the same address, perhaps with
// the same handle) computes its own.
TEST_F(CalcCache, AFreedObjectLeavesNoValuesBehind)
{
    double v = 0;
    for (int round = 0; round < 8; ++round)
    {
        TValueRule::Make = [round] { return BoxDouble(round); };
        auto segment = PlainSegment();
        ASSERT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "value.x", v));
        EXPECT_EQ(v, round);
        segment.reset();
        EXPECT_EQ(TclcCache::Instance().Count(), 0u);
    }
    // objects outside the registry are computed every time, never kept
    TsgmSegment* loose = nullptr;
    auto segment = PlainSegment();
    loose = segment.get();
    TspRefManager::Instance().Unregister(loose);
    modCalc::GetCalcValueDouble(loose, "value.x", v);
    modCalc::GetCalcValueDouble(loose, "value.x", v);
    EXPECT_EQ(TclcCache::Instance().Count(), 0u);
    TspRefManager::Instance().Register(loose);
}

// Closing a document clears the cache: no value of its objects survives.
TEST_F(CalcCache, ClearForgetsEverything)
{
    auto a = PlainSegment();
    double v = 0;
    modCalc::GetCalcValueDouble(a.get(), "value.x", v);
    TclcCache::Instance().Clear();
    EXPECT_EQ(TclcCache::Instance().Count(), 0u);
    TValueRule::Make = [] { return BoxDouble(9); };
    modCalc::GetCalcValueDouble(a.get(), "value.x", v);
    EXPECT_EQ(v, 9);
}

// An item missing from a result the cache keeps is missing, without the
// function computed again; a kept entry of single items answers those
// items only. The object asked last keeps no results once it leaves the
// registry.
TEST_F(CalcCache, ItemsMissingFromAKeptResultAreMissing)
{
    auto a = PlainSegment();
    struct Case
    {
        const char* Name;
        bool Answers;
        double Value;
    } cases[] = {
        {"pair.x", true, 2.5}, {"pair.z", false, 0},  {"pair.y", true, 7},  {"pair.", false, 0},
        {"pair.X", false, 0},  {"pair.x", true, 2.5}, {"pair.z", false, 0},
    };
    for (const Case& c : cases)
    {
        double v = -1;
        EXPECT_EQ(modCalc::GetCalcValueDouble(a.get(), c.Name, v), c.Answers) << c.Name;
        EXPECT_EQ(v, c.Answers ? c.Value : -1) << c.Name;
    }
    EXPECT_EQ(TValueRule::Computed, 1);

    auto b = PlainSegment();
    TclcCache::Instance().StoreItem(b.get(), "value", TclcTerm("z", "", BoxDouble(4)));
    double v = 0;
    EXPECT_TRUE(modCalc::GetCalcValueDouble(b.get(), "value.z", v));
    EXPECT_EQ(v, 4);
    EXPECT_FALSE(modCalc::GetCalcValueDouble(b.get(), "value.x", v));
    EXPECT_EQ(TValueRule::Computed, 1);

    // a asked last, then out of the registry: computed again, kept nowhere
    ASSERT_TRUE(modCalc::GetCalcValueDouble(a.get(), "pair.x", v));
    TspRefManager::Instance().Unregister(a.get());
    TValueRule::Make = [] { return BoxDouble(6); };
    ASSERT_TRUE(modCalc::GetCalcValueDouble(a.get(), "pair.x", v));
    EXPECT_EQ(v, 6);
    EXPECT_EQ(TValueRule::Computed, 2);
    EXPECT_EQ(TclcCache::Instance().Count(), 1u); // b alone
    TspRefManager::Instance().Register(a.get());
}

TEST_F(CalcCache, ItemsStoredSingly)
{
    auto a = PlainSegment();
    TclcTerm term("z", "m", BoxDouble(1));
    TclcCache::Instance().StoreItem(a.get(), "value", term);
    TclcCache::Instance().StoreItem(a.get(), "value", term);
    auto z = TclcCache::Instance().FindItem(a.get(), "value", "z");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->AsDouble()->Value(), 2.0);
    EXPECT_EQ(TclcCache::Instance().FindItem(a.get(), "other", "z"), nullptr);
    EXPECT_EQ(TclcCache::Instance().FindTuple(a.get(), "other"), nullptr);
}
