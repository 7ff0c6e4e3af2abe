#include "clcTestSupport.h"

#include "Calculation/clcCutLengthRules.h"
#include "Calculation/clcFilers.h"
#include "Options/optParameterFilers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sy;
using namespace sy::test;

namespace
{

// Ids far above those the registry hands out in a test.
constexpr uint32_t kFunction = 0x7F000010, kOther = 0x7F000020, kClassA = 0x7F000011, kClassB = 0x7F000012;

Bytes RuleClass(uint32_t id, const std::string& name, const std::vector<uint32_t>& set = {})
{
    Bytes b;
    b.ClassBlock(id, 1, 1, 0, "CLC_CLASS");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().Str(name));
    if (!set.empty())
        b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000000, set);
    return b;
}

Bytes Function(uint32_t id, const std::string& name, const std::string& caption, const std::vector<uint32_t>& classes)
{
    Bytes b;
    b.ClassBlock(id, 1, 1, 0, "CLC_FUNCTION");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().Str(name).Str(caption));
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000000, classes);
    return b;
}

class CalcFilers : public SystemCalculationTest
{
protected:
    void SetUp() override
    {
        SystemCalculationTest::SetUp();
        RegisterParameterFilers(Hierarchy);
    }
    static std::vector<std::string> ClassNames(const TclcFunction& f)
    {
        std::vector<std::string> names;
        for (int i = 0; i < f.ClassCount(); ++i)
            names.push_back(f.GetClass(i)->RuleName());
        return names;
    }
    static TclcFunction* Named(const TModelRead& read, const std::string& name)
    {
        for (auto* f : read.All<TclcFunction>())
            if (f->Name() == name)
                return f;
        return nullptr;
    }
};

} // namespace

// A function names its classes in order; read from a stream it stands
// alone, with HasOptions off, and its rules come from the class registry.
TEST_F(CalcFilers, AFunctionWithItsClasses)
{
    Bytes b = RuleClass(kClassA, "Std:part.area");
    b.Append(RuleClass(kClassB, "Std:part.volume"));
    b.Append(Function(kFunction, "extra", "Extra", {kClassA, kClassB}));
    b.RootList({kFunction});
    auto read = Read(b);
    TclcFunction* f = Named(read, "extra");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), "Extra");
    EXPECT_FALSE(f->HasOptions());
    EXPECT_EQ(ClassNames(*f), (std::vector<std::string>{"Std:part.area", "Std:part.volume"}));
    EXPECT_EQ(TclcCalculation::Instance().FindFunction("extra"), nullptr);
    f->RebuildRules();
    EXPECT_EQ(f->Rules().Count(), 2);
    std::unique_ptr<TsgmSegment> holder;
    Part<TsgmBrick>(holder, 0.5, 0.25, "NF");
    auto result = f->Evaluate(holder.get(), 0);
    EXPECT_NEAR(result->ToTuple()->FindTerm("area")->Value().AsDouble()->Value(), 0.125, 1e-12);
}

// A class named by two functions is owned by the first only; a reference to
// anything but a class stops the block.
TEST_F(CalcFilers, ClassesAreOwnedOnce)
{
    Bytes b = RuleClass(kClassA, "Std:part.area");
    b.Append(Function(kFunction, "first", "", {kClassA}));
    b.Append(Function(kOther, "second", "", {kClassA}));
    b.RootList({kFunction, kOther});
    auto read = Read(b);
    TclcFunction* first = Named(read, "first");
    TclcFunction* second = Named(read, "second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ClassCount() + second->ClassCount(), 1);

    Bytes c = RuleClass(kClassA, "Std:part.area");
    c.Append(Function(kFunction, "odd", "", {kClassA, kOther}));
    c.Append(Function(kOther, "other", "", {}));
    c.RootList({kFunction, kOther});
    auto again = Read(c);
    TclcFunction* odd = Named(again, "odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(ClassNames(*odd), (std::vector<std::string>{"Std:part.area"}));
}

// A class takes the parameter set its reference names; the classes' own
// writer produces the blocks of the layout.
TEST_F(CalcFilers, AClassWithItsParameterSetAndTheWriters)
{
    TclcFunction function("probe", true, "Probe");
    function.AddClass("Calc:cutlength.openings");
    function.AddClass("Std:part.area"); // no parameters
    ASSERT_TRUE(function.GetClass(0)->ParameterSet());
    function.GetClass(0)->ParameterSet()->FindParameter("Calc:cutlength.openings.lintel1")->SetValue(BoxDouble(4.5));

    // the function and, by closure, what it refers to
    std::vector<uint8_t> written;
    {
        TspMemoryStream out(0);
        TspStreamWriter writer(out, &Hierarchy);
        writer.WriteObject(&function);
        writer.AddRoot(&function);
        writer.WriteReferenced(true);
        writer.Flush();
        written = out.Memory()->Bytes();
    }
    const uint32_t fid = IdOf(&function), a = IdOf(function.GetClass(0)), b = IdOf(function.GetClass(1));
    const uint32_t set = IdOf(function.GetClass(0)->ParameterSet());
    auto contains = [&written](const Bytes& part)
    { return std::search(written.begin(), written.end(), part.v.begin(), part.v.end()) != written.end(); };
    EXPECT_TRUE(contains(Function(fid, "probe", "Probe", {a, b})));
    EXPECT_TRUE(contains(RuleClass(a, "Calc:cutlength.openings", {set})));
    EXPECT_TRUE(contains(RuleClass(b, "Std:part.area")));

    Bytes back;
    back.v = written;
    auto read = Read(back);
    TclcFunction* f = Named(read, "probe");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->ClassCount(), 2);
    ToptParameterSet* params = f->GetClass(0)->ParameterSet();
    ASSERT_TRUE(params);
    double lintel1 = 0;
    EXPECT_TRUE(params->GetDouble("Calc:cutlength.openings.lintel1", lintel1, 1.0));
    EXPECT_EQ(lintel1, 4.5);
    EXPECT_EQ(f->GetClass(1)->ParameterSet(), nullptr);
    f->RebuildRules();
    auto rule = f->GetClass(0)->CreateRule();
    EXPECT_EQ(static_cast<TclcCalcOpeningRule&>(*rule).Lintel1, 4.5);
    // the parts of a parameter set are owned but not claimed: freed last
    // first, each tells its owner, so nothing is freed twice
    while (!read.Objects.empty())
        read.Objects.pop_back();
}

// A block of the wrong tag, a name cut short, a caption missing, a set
// reference to something else: nothing of the failed block is taken.
TEST_F(CalcFilers, DamagedRecords)
{
    struct Case
    {
        const char* What;
        Bytes Record;
        std::function<void(const TModelRead&)> Check;
    } cases[] = {
        {"wrong data tag",
         Bytes().ClassBlock(kClassA, 1, 1, 0, "CLC_CLASS").DataBlock(kClassA, 0x10000001, 1, 1, 0, Bytes().Str("x")),
         [](const TModelRead& r) { EXPECT_EQ(r.First<TclcClass>()->RuleName(), ""); }},
        {"name cut short",
         Bytes().ClassBlock(kClassA, 1, 1, 0, "CLC_CLASS").DataBlock(kClassA, 0x10000000, 1, 1, 0, Bytes().I32(9).U8('x')),
         [](const TModelRead& r) { EXPECT_EQ(r.First<TclcClass>()->RuleName(), ""); }},
        {"caption missing",
         Bytes().ClassBlock(kFunction, 1, 1, 0, "CLC_FUNCTION").DataBlock(kFunction, 0x10000000, 1, 1, 0, Bytes().Str("f")),
         [](const TModelRead& r) { EXPECT_EQ(r.First<TclcFunction>()->Name(), ""); }},
        {"set reference to a function",
         RuleClass(kClassA, "Std:part.area", {kFunction}).Append(Function(kFunction, "f", "", {})),
         [](const TModelRead& r) { EXPECT_EQ(r.First<TclcClass>()->ParameterSet(), nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        Bytes b = c.Record;
        b.RootList({kClassA, kFunction});
        auto read = Read(b);
        c.Check(read);
    }
}
