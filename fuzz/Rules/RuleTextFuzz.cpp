// Feeds any bytes to the rule language: evaluated as a rule text, parsed and
// printed flat and formatted, and checked against a syntax pattern taken from
// the input's first line with a small context whose named patterns refer to
// each other and to themselves. Every input must end within the evaluation
// budget, with no frame left on the stack and no node left behind.

#include "Utils/Rules/utlFunctions.h"
#include "Utils/Rules/utlRuleSyntax.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace sy;

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

TutlRuleSyntaxContext MakeContext()
{
    TutlRuleSyntaxContext c;
    c.AddSyntax("expr", ".$|?|<call>.");
    c.AddSyntax("call", "(?{<expr>})");
    c.AddSyntax("self", "<self>");
    c.AddSyntax("loop", ".<loop>|(<loop>).");
    c.SymbolClass('P').Caption = "Parameter";
    c.Declare("x", 'P');
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = []
    {
        RegisterRuleFunctions();
        return true;
    }();
    (void)registered;

    const std::string input(reinterpret_cast<const char*>(data), size);
    const int64_t liveBefore = TutlRuleBudget::LiveNodes();
    {
        TutlStaticRuleProcessor& p = TutlStaticRuleProcessor::Instance();
        TutlRuleNodePtr r = p.EvaluateText(input);
        Check(p.Parameters().IsEmpty());
        Check(TutlRuleBudget::Depth() == 0);
        if (r)
        {
            r->Text();
            Check(r->Depth() <= RuleTreeDepthLimit);
        }

        const size_t eol = input.find('\n');
        const std::string pattern =
            eol == std::string::npos ? "(?*)" : input.substr(0, std::min<size_t>(eol, 64));
        TutlRules rules;
        if (rules.Parse(input, true))
            for (int i = 0; i < rules.Count(); ++i)
            {
                TutlRuleList& l = *rules.Item(i);
                l.Text();
                l.Format("", 0);
                TutlRuleSyntaxContext context = MakeContext();
                int position = 1;
                l.Match(pattern, position, &context);
                position = 1;
                l.Match(pattern, position, nullptr);
                l.OneLine(1);
            }
        p.ClearCache();
    }
    Check(TutlRuleBudget::LiveNodes() == liveBefore);
    return 0;
}
