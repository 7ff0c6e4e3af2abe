/*
 * Loads one script into a print document and follows it through a change of owner. Loading
 * registers the script's text format in the crayon list shared by the program, under a name made
 * from the document's scope, while its views answer against the document's item list. The inner
 * document then owns the script until the outer one takes it over, which happens before the inner
 * one is destroyed.
 */
#include "rptTestSupport.h"

#include "Printing/prtDocuments.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptTableFormats.h"
#include "Reports/rptViews.h"
#include "v2d/Attribs/v2dAttribScopes.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

namespace sy
{
namespace
{

using test::Script;

class DocumentScripts : public test::ReportTest
{
protected:
    Tv2dRecordingCanvas fDevice{dkPreview, 2000, 2000};
};

TEST_F(DocumentScripts, AScriptLivesWithItsDocumentAndDefinesCrayonsInItsScope)
{
    // scripts of other tests, loaded without a document, leave a crayon
    // "tf" among the program's crayons
    if (Tv2dCrayons::Instance().Find("tf"))
        Tv2dCrayons::Instance().RemoveCrayon("tf");
    TprtItemList items;
    // "Legend" is listed and "Other" is not, so view "a" applies to the page below and view "b"
    // does not.
    items.SetItem("Legend", nullptr, true);
    auto top = std::make_unique<TprtDocument>(fDevice, nullptr, &items, "Top", "");
    std::string scoped;
    {
        TprtDocument inner(fDevice, top.get(), &items, "Inner", "");
        auto script = std::make_unique<TrptContextBasedScript>();
        // The document is set before the text is loaded, because the crayon gets its scoped name
        // during loading.
        script->SetDocument(&inner);
        script->LoadFromText(Script("<textformat name=\"tf\" height=\"0.3\"/>"
                                    "<view name=\"a\" item=\"Legend\"/><view name=\"b\" item=\"Other\"/>"
                                    "<dbcommand>CREATE TABLE kept (a int)</dbcommand>"));
        // the crayon is registered under the document scope's name
        scoped = inner.GetAttribScope().ScopedName("tf");
        EXPECT_NE(Tv2dCrayons::Instance().FindTextCrayon(scoped), nullptr);
        EXPECT_EQ(Tv2dCrayons::Instance().FindTextCrayon("tf"), nullptr);
        auto views = script->FindElements(TrptView::StaticClass(), nullptr);
        ASSERT_EQ(views->Count(), 2);
        EXPECT_TRUE(static_cast<TrptView*>(views->Items(0))->AppliesToPage(1, 1, 1));
        EXPECT_FALSE(static_cast<TrptView*>(views->Items(1))->AppliesToPage(1, 1, 1));
        // Moving the unique_ptr changes the owner and not the object, so this pointer stays good
        // for the check after the script has changed documents.
        TrptScript* raw = script.get();
        inner.AddOwnedObject(std::move(script));
        // a composite print moves its scripts to the parent document
        top->TakeOwnedObjects(inner);
        EXPECT_EQ(raw->GetDocument(), top.get());
        EXPECT_EQ(top->OwnedObjectCount(), 1);
    }
    top.reset();
    // The table outlives both documents and is dropped by hand.
    TReportDataModule::Instance().ExecSQL("DROP TABLE kept");
}

} // namespace
} // namespace sy
