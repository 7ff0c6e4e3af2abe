// Paper-space plans in the running program: they carry help lines as walls
// and floors do.

#include "prtPlansTestSupport.h"

#include "Model/Figures/modHelpLines.h"
#include "PaperSpace/psPlans.h"
#include "Root/wRepresentations.h"

namespace sy
{
namespace
{

using plnTest::TPlansEnvironment;

int HelpLineCount(TwElement& element)
{
    int n = 0;
    for (TwRepresentation* r : element.Representations().Items())
        n += r->Name() == TmodHelpLines::RepresentationName && dynamic_cast<TmodHelpLines*>(r) ? 1 : 0;
    return n;
}

TEST(PaperPlans, APlanGetsItsHelpLinesOnce)
{
    auto plan = wCreate<TpsPlan>();
    EXPECT_EQ(HelpLineCount(*plan), 1);
    TwElementUpdaters::Instance().Run(plan.get(), usCreated);
    EXPECT_EQ(HelpLineCount(*plan), 1) << "a second run adds none";
}

} // namespace
} // namespace sy
