/*
 * Tests how calculation rules work inside their functions. Small probe rules with fixed results
 * are registered by class in TclcClasses, added to functions in TclcCalculation, and evaluated on
 * a plain segment. The results are read either through EvaluateOn, which leaves the cache alone,
 * or through modCalc::GetCalcValueDouble, which fills TclcCache. The rules report back through
 * static members, because the registry and not the test creates the rule objects. A function's
 * rules have to be rebuilt or its options created before it is evaluated.
 */
#include "clcTestSupport.h"

#include "Options/optEntries.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{

// A rule of the tests: a fixed value, counting its computations.
class TProbeRule : public TclcRule
{
public:
    static std::string RuleName() { return MakeCalcRuleName("Test", "probe", "value"); }
    std::string GetName() const override { return RuleName(); }
    std::string GetUnit() const override { return "m"; }
    bool Accepts(TObject* object) override { return dynamic_cast<TwObject*>(object) != nullptr; }
    // Counts before looking at Answer, so a computation that gives no value is still counted.
    void Compute(TObject*) override
    {
        ++Computed;
        if (Answer)
            SetDouble(Value);
    }
    // Returning no set means the rule has nothing to show, so a function holding just this rule
    // gets no options cluster even if it was added with options wanted.
    std::unique_ptr<ToptParameterSet> CreateParameterSet() override { return nullptr; }
    static inline int Computed = 0;
    // Static state outlives a single test, so the fixture's SetUp puts all three members back to
    // their starting values.
    static inline double Value = 1.5;
    static inline bool Answer = true;
};

// Asks a value of its own function for the same object while it computes.
class TNestingRule : public TclcRule
{
public:
    static std::string RuleName() { return MakeCalcRuleName("Test", "probe", "nested"); }
    std::string GetName() const override { return RuleName(); }
    bool Accepts(TObject* object) override { return dynamic_cast<TwObject*>(object) != nullptr; }
    // Doubles the probe's value: with the default 1.5 the term "nested" becomes 3.0. The inner
    // request runs the same function on the same object while this rule is still computing.
    void Compute(TObject* object) override
    {
        double inner = 0;
        if (modCalc::GetCalcValueDouble(object, "probe.value", inner))
            SetDouble(inner * 2);
        // the rule itself, asked from inside: it must not answer
        InnerSelf = modCalc::GetCalcValueDouble(object, "probe.nested", inner);
    }
    std::unique_ptr<ToptParameterSet> CreateParameterSet() override { return nullptr; }
    // Starts as true so that a false seen later can come only from Compute having asked and been
    // refused.
    static inline bool InnerSelf = true;
};

// A rule with one parameter of its own beside the base flags.
class TFactorRule : public TclcRule
{
public:
    static std::string RuleName() { return MakeCalcRuleName("Test", "scaled", "Length"); }
    std::string GetName() const override { return RuleName(); }
    std::string GetCaption() const override { return "Skaliert"; }
    std::string GetUnit() const override { return "m"; }
    bool Accepts(TObject* object) override { return dynamic_cast<TwObject*>(object) != nullptr; }
    // Replaces the 0 of the field initialiser by 2.0. The base call comes first so that the markup
    // and dimension flags get their defaults too.
    void InitDefaults() override
    {
        TclcRule::InitDefaults();
        Factor = 2.0;
    }
    // The base call puts "markup" and "dimension" ahead of "Factor"; the options test checks
    // exactly this order.
    void DescribeParameters(std::vector<TclcParameter>& list) override
    {
        TclcRule::DescribeParameters(list);
        list.push_back(TclcParameter::Number("Factor", Factor, "Faktor", "Faktoren"));
    }
    // Gives one value and four markups: a factor text to the right of the point (1.0, 2.0), one to
    // its left, a surcharge text at (3.0, 4.0) and a dimension.
    // ItemsCarryTheEvaluatedObjectTermsAndMarkups relies on this order and these numbers.
    void Compute(TObject*) override
    {
        SetDouble(Factor);
        AddFactorText(1, Factor, 2.5, 1.0, 2.0);
        AddFactorText(-1, Factor, 2.5, 1.0, 2.0);
        AddSurchargeText(0.25, 3.0, 4.0);
        AddDimension(0, 0, 1, 0);
    }
    double Factor = 0;
};

// Its name has neither a colon nor a dot, which covers the case where the item name has to be the
// whole rule name.
class TIntegerRule : public TclcRule
{
public:
    static std::string RuleName() { return "dotless"; }
    std::string GetName() const override { return RuleName(); }
    bool Accepts(TObject*) override { return true; }
    void Compute(TObject*) override { SetInteger(3); }
};

class CalcRules : public CalculationTest
{
protected:
    // The base SetUp has to run first, since it registers the calculation core. The rule classes
    // are registered again for each test because the registries are emptied after each one.
    void SetUp() override
    {
        CalculationTest::SetUp();
        TProbeRule::Computed = 0;
        TProbeRule::Value = 1.5;
        TProbeRule::Answer = true;
        auto& classes = TclcClasses::Instance();
        classes.Register<TProbeRule>();
        classes.Register<TNestingRule>();
        classes.Register<TFactorRule>();
        classes.Register<TIntegerRule>();
    }
    // Sets up the function "probe" without options and rebuilds its rules, so it can be evaluated
    // at once. With nesting it holds two rules, hence the two items expected of it.
    TclcFunction* Probe(bool nesting)
    {
        TclcFunction* f = TclcCalculation::Instance().AddFunction("probe", "Probe", false);
        if (nesting)
            f->AddRule<TNestingRule>();
        f->AddRule<TProbeRule>();
        f->RebuildRules();
        return f;
    }
};

} // namespace

TEST_F(CalcRules, NamesAndItemNames)
{
    EXPECT_EQ(MakeCalcRuleName("Std", "part", "area"), "Std:part.area");
    EXPECT_EQ(MakeCalcValueName("part", "area"), "part.area");
    auto rule = TclcClasses::Instance().CreateRule("Test:scaled.Length");
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->GetItemName(), "Length");
    // The key keeps the rule name as it is but puts the parameter name in lower case: "Factor"
    // becomes "factor".
    EXPECT_EQ(rule->ParamKey("Factor"), "Test:scaled.Length.factor");
    EXPECT_EQ(TclcClasses::Instance().CreateRule("dotless")->GetItemName(), "dotless");
    // names are compared exactly
    EXPECT_EQ(TclcClasses::Instance().FindClass("test:scaled.Length"), nullptr);
    // A name that stops before the dot matches no class, so no rule is created.
    EXPECT_EQ(TclcClasses::Instance().CreateRule("Test:scaled"), nullptr);
}

// Adding a name a second time hands back the first function. The caption and options flag of the
// second call are dropped.
TEST_F(CalcRules, AFunctionNameIsRegisteredOnce)
{
    auto& calc = TclcCalculation::Instance();
    TclcFunction* first = calc.AddFunction("probe", "Erste", true);
    TclcFunction* again = calc.AddFunction("probe", "Zweite", false);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->Caption(), "Erste");
    EXPECT_TRUE(first->HasOptions());
    EXPECT_EQ(calc.FunctionCount(), 1);
    // an unknown function gives an empty result, an unknown class no rule
    auto segment = PlainSegment();
    EXPECT_EQ(calc.EvaluateOn("nothing", segment.get())->Count(), 0);
    first->AddClass("Unknown:rule.x");
    first->RebuildRules();
    EXPECT_EQ(first->Rules().Count(), 0);
    // The unknown class keeps its entry in the function even though no rule came of it, so
    // GetClass(0) is valid and just has no parameter set.
    EXPECT_EQ(first->GetClass(0)->ParameterSet(), nullptr);
}

TEST_F(CalcRules, ItemsCarryTheEvaluatedObjectTermsAndMarkups)
{
    TclcFunction* f = TclcCalculation::Instance().AddFunction("scaled", "", false);
    f->AddRule<TFactorRule>();
    f->RebuildRules();
    auto segment = PlainSegment();
    auto result = TclcCalculation::Instance().EvaluateOn("scaled", segment.get());
    ASSERT_EQ(result->Count(), 1);
    TclcItem& item = *result->GetItem(0);
    EXPECT_EQ(item.Name(), "Test:scaled.Length");
    EXPECT_EQ(item.Objects().First(), segment.get());
    ASSERT_EQ(item.Tuple().Count(), 1);
    EXPECT_EQ(item.Tuple().First()->Name(), "Length");
    EXPECT_EQ(item.Tuple().First()->Unit(), "m");
    ASSERT_EQ(item.Markups().size(), 4u);
    // factor texts 0.1 beside the point, leader back to it; the settings'
    // separator (German by default)
    auto* right = dynamic_cast<TclcTextMarkup*>(item.Markups()[0].get());
    auto* left = dynamic_cast<TclcTextMarkup*>(item.Markups()[1].get());
    auto* surcharge = dynamic_cast<TclcTextMarkup*>(item.Markups()[2].get());
    ASSERT_TRUE(right && left && surcharge);
    EXPECT_EQ(right->Text, "+ 2,0 x 2,50m");
    EXPECT_EQ(right->HorzAlign, 0);
    EXPECT_EQ(left->HorzAlign, 2);
    EXPECT_EQ(right->VertAlign, 2);
    // The text starts 0.1 to the side of x = 1.0: direction 1 gives 1.0 + 0.1 = 1.1, direction -1
    // gives 1.0 - 0.1 = 0.9.
    EXPECT_DOUBLE_EQ(right->Line().P1.X, 1.1);
    EXPECT_DOUBLE_EQ(left->Line().P1.X, 0.9);
    EXPECT_DOUBLE_EQ(left->Line().P2.X, 1.0);
    EXPECT_EQ(surcharge->Text, "+ 0,25m");
    EXPECT_DOUBLE_EQ(surcharge->Line().P1.X, 3.1);
    EXPECT_TRUE(dynamic_cast<TclcDimensionMarkup*>(item.Markups()[3].get()));
    // without the flags no markups, the value stays
    f->GetClass(0)->ParameterSet()->FindParameter("Test:scaled.Length.markup")->SetValue(BoxBoolean(false));
    f->GetClass(0)->ParameterSet()->FindParameter("Test:scaled.Length.dimension")->SetValue(BoxBoolean(false));
    // The flags were changed on the class's parameter set; the rebuild carries them into the rules
    // used by the next evaluation.
    f->RebuildRules();
    result = TclcCalculation::Instance().EvaluateOn("scaled", segment.get());
    EXPECT_TRUE(result->GetItem(0)->Markups().empty());
    EXPECT_EQ(result->GetItem(0)->Tuple().Count(), 1);
}

// A cluster needs both a function added with options and a rule with parameters. "probe" lacks the
// parameters, "quiet" lacks the options, and "scaled" has both.
TEST_F(CalcRules, OptionsOnlyForFunctionsWithParameters)
{
    auto& calc = TclcCalculation::Instance();
    calc.AddFunction("probe", "Probe", true)->AddRule<TProbeRule>();
    calc.AddFunction("scaled", "Skaliert", true)->AddRule<TFactorRule>();
    calc.AddFunction("quiet", "Still", false)->AddRule<TFactorRule>();
    calc.CreateOptions();
    auto& base = ToptAppBase::Instance();
    EXPECT_EQ(base.FindCluster("Calculation.probe"), nullptr);
    EXPECT_EQ(base.FindCluster("Calculation.quiet"), nullptr);
    auto* cluster = dynamic_cast<TclcOptions*>(base.FindCluster("Calculation.scaled"));
    ASSERT_TRUE(cluster);
    // the base flags first, then the rule's own, keyed by the rule name
    std::vector<std::string> keys;
    // Walks sheets, groups and parameters in their stored order, so the comparison covers the
    // order as well as the keys.
    ToptParameterSet* set = cluster->Set();
    for (int s = 0; s < set->SheetCount(); ++s)
        for (int g = 0; g < set->Sheets(s)->Count(); ++g)
            for (int p = 0; p < set->Sheets(s)->Items(g)->Count(); ++p)
                keys.push_back(set->Sheets(s)->Items(g)->Items(p)->Name);
    EXPECT_EQ(keys, (std::vector<std::string>{"Test:scaled.Length.markup", "Test:scaled.Length.dimension",
                                              "Test:scaled.Length.factor"}));
}

// Reloading a function's options rebuilds its rules with the stored values
// and empties the whole cache.
TEST_F(CalcRules, ReloadingOptionsAppliesValuesAndEmptiesTheCache)
{
    auto& calc = TclcCalculation::Instance();
    calc.AddFunction("scaled", "Skaliert", true)->AddRule<TFactorRule>();
    Probe(false);
    calc.CreateOptions();
    auto segment = PlainSegment();
    double v = 0;
    ASSERT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "scaled.Length", v));
    EXPECT_EQ(v, 2.0);
    ASSERT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "probe.value", v));
    // Values of two functions were asked for, but on one segment, and they share a single cache
    // entry.
    EXPECT_EQ(TclcCache::Instance().Count(), 1u);

    auto* cluster = ToptAppBase::Instance().FindCluster("Calculation.scaled");
    ASSERT_TRUE(cluster);
    auto* entry = dynamic_cast<ToptDoubleEntry*>(cluster->FindEntry("Test:scaled.Length.factor"));
    ASSERT_TRUE(entry);
    entry->Value = 3.5;
    cluster->WorkingGroup().SetModified(true); // as an editor does
    cluster->Commit();
    cluster->Reload(false);
    // The reload concerned "scaled" alone, yet the value cached for "probe" is gone as well.
    EXPECT_EQ(TclcCache::Instance().Count(), 0u);
    ASSERT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "scaled.Length", v));
    EXPECT_EQ(v, 3.5);
}

// A rule asking a value of its own function for the same object: the inner
// evaluation leaves the busy rule out and is not cached, so the rule's own
// value is there afterwards.
TEST_F(CalcRules, ABusyRuleAddsNothingInsideAndTheInnerTupleIsNotCached)
{
    Probe(true);
    auto segment = PlainSegment();
    TNestingRule::InnerSelf = true;
    // an uncached evaluation first, as a painter or a list total runs it
    auto result = TclcCalculation::Instance().EvaluateOn("probe", segment.get());
    ASSERT_EQ(result->Count(), 2);
    EXPECT_FALSE(TNestingRule::InnerSelf);
    auto tuple = result->ToTuple();
    ASSERT_TRUE(tuple->FindTerm("nested"));
    EXPECT_EQ(tuple->FindTerm("nested")->Value().AsDouble()->Value(), 3.0);
    double v = 0;
    // This request goes through the cache. If the inner evaluation had stored its tuple, which
    // lacks "nested", the term would be missing here.
    EXPECT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "probe.nested", v));
    EXPECT_EQ(v, 3.0);
    EXPECT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "probe.value", v));
    EXPECT_EQ(v, 1.5);
    // the full tuple is cached now: no further computation
    const int computed = TProbeRule::Computed;
    // The counter was read just before, so a repeated request that ran the function again would
    // raise it.
    EXPECT_TRUE(modCalc::GetCalcValueDouble(segment.get(), "probe.nested", v));
    EXPECT_EQ(TProbeRule::Computed, computed);
}

namespace
{
// Throws before setting a value, so the evaluation is left in the middle of a rule.
class TRaisingRule : public TclcRule
{
public:
    static std::string RuleName() { return "Test:raise.value"; }
    std::string GetName() const override { return RuleName(); }
    bool Accepts(TObject*) override { return true; }
    void Compute(TObject*) override { throw EConvertError("kaputt"); }
};
} // namespace

// A failure inside a rule reaches the caller; the rule is free again.
TEST_F(CalcRules, ARaisingRuleIsReleased)
{
    TclcClasses::Instance().Register<TRaisingRule>();
    TclcFunction* f = TclcCalculation::Instance().AddFunction("raise", "", false);
    f->AddRule<TRaisingRule>();
    f->RebuildRules();
    auto segment = PlainSegment();
    EXPECT_THROW(TclcCalculation::Instance().EvaluateOn("raise", segment.get()), EConvertError);
    TclcRule& rule = *f->Rules().GetItem(0);
    EXPECT_FALSE(rule.IsBusy());
    EXPECT_EQ(rule.CurrentItem(), nullptr);
    // A rule still marked busy would be left out and nothing would be thrown, so the second throw
    // shows that it takes part again.
    EXPECT_THROW(TclcCalculation::Instance().EvaluateOn("raise", segment.get()), EConvertError);
}

TEST_F(CalcRules, RulesAreEvaluatedPerListEntry)
{
    Probe(false);
    auto a = PlainSegment();
    auto b = PlainSegment();
    TwReferenceList list;
    list.Add(a.get());
    list.Add(b.get());
    auto value = TclcCalculation::Instance().GetListItemValue("probe", "value", list);
    ASSERT_TRUE(value && value->AsDouble());
    // The value is the sum over the entries: 1.5 + 1.5 = 3.0. After one segment is destroyed, 1.5
    // remains.
    EXPECT_EQ(value->AsDouble()->Value(), 3.0);
    EXPECT_EQ(TclcCache::Instance().Count(), 0u); // list values are not cached
    b.reset();                                     // a dead entry adds nothing
    value = TclcCalculation::Instance().GetListItemValue("probe", "value", list);
    EXPECT_EQ(value->AsDouble()->Value(), 1.5);
    TwReferenceList empty;
    // An empty list gives no tuple at all, unlike EvaluateOn, which returns an empty result for an
    // unknown function.
    EXPECT_EQ(TclcCalculation::Instance().GetListTuple("probe", empty), nullptr);
}
