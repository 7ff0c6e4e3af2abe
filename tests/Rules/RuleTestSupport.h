#pragma once
// Shared fixture of the rule tests: the function registry with its built-in
// families for the length of one test, and a text form of results.

#include "Utils/Rules/utlFunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace sy::test
{

class RuleTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterRuleFunctions(); }
    void TearDown() override
    {
        ReleaseRuleFunctions();
        EXPECT_EQ(TutlRuleBudget::Depth(), 0);
    }

    static TutlRuleProcessor& Processor() { return TutlStaticRuleProcessor::Instance(); }

    // The flat text of the result, "nil" for none.
    static std::string Eval(std::string_view text)
    {
        TutlRuleNodePtr r = Processor().EvaluateText(text);
        EXPECT_TRUE(Processor().Parameters().IsEmpty()) << text;
        return r ? r->Text() : "nil";
    }

    static TutlRuleNodePtr EvalNode(std::string_view text) { return Processor().EvaluateText(text); }

    // "int 3", "double 3.5", "str ab", "bool #t", "sym x", "list (1 2)" or "nil".
    static std::string Typed(std::string_view text)
    {
        TutlRuleNodePtr r = EvalNode(text);
        if (!r)
            return "nil";
        if (const TutlRuleAtom* a = r->AsAtom())
        {
            switch (a->AtomType())
            {
            case ratInteger:
                return "int " + a->ValueText();
            case ratDouble:
                return "double " + a->ValueText();
            case ratString:
                return "str " + a->StringValue();
            case ratBoolean:
                return "bool " + a->ValueText();
            default:
                return "sym " + a->ValueText();
            }
        }
        return "list " + r->Text();
    }
};

} // namespace sy::test
