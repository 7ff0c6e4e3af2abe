/*
 * Checks how script text becomes a tree of elements, and how names, content and variables are
 * resolved on the way. Factories registered under tag names create the elements; the small classes
 * here note what the scanner hands them in ReadAttributes, and the tests compare those notes after
 * loading. Since elements are read in document order, an element sees only the references and
 * variables that came before it. The last tests use the context alone, without a script.
 */
#include "rptTestSupport.h"

#include "Reports/rptDefines.h"
#include "Utils/utlTranslation.h"

#include <filesystem>
#include <fstream>

namespace sy
{
namespace
{

using test::ReportTest;
using test::Script;

// A named grouping element of its own class, and a class derived from it,
// to tell exact-class searches from inheriting look-ups.
class TGroupElement : public TXMLScriptElement
{
    SY_CLASS(TGroupElement, TXMLScriptElement)
};
class TSpecialGroupElement : public TGroupElement
{
    // FindElements for TGroupElement passes over this class, while a reference look-up for
    // TGroupElement accepts it.
    SY_CLASS(TSpecialGroupElement, TGroupElement)
};

// An element that resolves "ref" while it is read.
class TRefElement : public TXMLScriptElement
{
    SY_CLASS(TRefElement, TXMLScriptElement)
    void ReadAttributes(TReportScriptScanner& scanner) override
    {
        TXMLScriptElement::ReadAttributes(scanner);
        // The look-up happens at this moment of reading, so an element further down the script is
        // not found and Target stays null.
        Target = scanner.References().Find<TGroupElement>(scanner.GetAttribute("ref"));
    }
    TGroupElement* Target = nullptr;
};

// An element that takes its content as it stands.
class TContentElement : public TXMLScriptElement
{
    SY_CLASS(TContentElement, TXMLScriptElement)
    void ReadAttributes(TReportScriptScanner& scanner) override
    {
        TXMLScriptElement::ReadAttributes(scanner);
        // Moves on from the element's own tag, so the three calls below speak of the part after
        // it, be it text or another tag.
        scanner.NextPart();
        IsText = scanner.IsContent();
        Raw = scanner.GetRawContent();
        Expanded = scanner.GetContent();
    }
    bool IsText = false;
    std::string Raw;
    std::string Expanded;
};

// An element that fails after it entered the reference list.
class TFailingElement : public TXMLScriptElement
{
    SY_CLASS(TFailingElement, TXMLScriptElement)
    void ReadAttributes(TReportScriptScanner& scanner) override
    {
        // The base class enters the element in the reference list, so the throw below comes when
        // the list already points to it.
        TXMLScriptElement::ReadAttributes(scanner);
        throw EXMLScriptError("kaputt");
    }
};

class ScriptFiles : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        auto& f = TrptScriptEntityFactories::Instance();
        // Tags are matched without regard to letter case, so <Bundle> and <SPECIAL> reach these
        // factories too. The first registration of a name wins, so a name already taken would keep
        // its earlier class.
        f.Register(std::make_unique<TrptSimpleEntityFactory<TGroupElement>>("bundle"));
        f.Register(std::make_unique<TrptSimpleEntityFactory<TSpecialGroupElement>>("special"));
        f.Register(std::make_unique<TrptSimpleEntityFactory<TRefElement>>("ref"));
        f.Register(std::make_unique<TrptSimpleEntityFactory<TContentElement>>("textpart"));
        f.Register(std::make_unique<TrptSimpleEntityFactory<TFailingElement>>("failing"));
    }
    TrptContextBasedScript fScript;
};

TEST_F(ScriptFiles, BuildsTheElementTreeInDocumentOrder)
{
    fScript.LoadFromText(Script("<Bundle name=\"a\"><SPECIAL name=\"b\"/><bundle name=\"c\"></bundle></Bundle>"
                                "<dbscript><bundle name=\"d\"/></dbscript>"));
    TXMLScriptElement* root = fScript.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(&root->ClassType(), &TrptScriptInstance::StaticClass());
    ASSERT_EQ(root->Children().Count(), 2);
    TXMLScriptElement* a = root->Children().Items(0);
    EXPECT_EQ(a->GetName(), "a");
    ASSERT_EQ(a->Children().Count(), 2);
    EXPECT_EQ(a->Children().Items(0)->GetParent(), a);
    // "<bundle></bundle>" is a start and an end tag: "d" is not its child
    EXPECT_EQ(a->Children().Items(1)->Children().Count(), 0);
    // Nothing is left open once the text has been read to its end.
    EXPECT_EQ(fScript.GetCurrent(), nullptr);

    // exact class, pre-order, the whole tree
    auto groups = fScript.FindElements(TGroupElement::StaticClass(), nullptr);
    // "b" is missing because its class is only derived from TGroupElement; "d" shows that the
    // search goes on into <dbscript>.
    ASSERT_EQ(groups->Count(), 3);
    EXPECT_EQ(groups->Items(0)->GetName(), "a");
    EXPECT_EQ(groups->Items(1)->GetName(), "c");
    EXPECT_EQ(groups->Items(2)->GetName(), "d");
    // The elements belong to the tree. If this list owned them, its destruction would free them a
    // second time.
    EXPECT_FALSE(groups->IsOwning());
    // below a start element: its descendants, not itself
    auto below = fScript.FindElements(TGroupElement::StaticClass(), a);
    ASSERT_EQ(below->Count(), 1);
    EXPECT_EQ(below->Items(0)->GetName(), "c");
    auto roots = fScript.FindElements(TrptScriptInstance::StaticClass(), nullptr);
    EXPECT_EQ(roots->Count(), 1);
}

TEST_F(ScriptFiles, UnknownAndMisplacedElementsFail)
{
    // The last two cases begin with a complete root: after it no further element is accepted at
    // the top level, not even another reportscript.
    const struct
    {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"<reportscript><nothing/></reportscript>", "Unbekanntes Scriptelement \"nothing\" gelesen"},
        // the root is matched exactly
        {"<ReportScript><bundle/></ReportScript>", "Unbekanntes Scriptelement \"ReportScript\" gelesen"},
        {"<bundle/>", "Unbekanntes Scriptelement \"bundle\" gelesen"},
        {"<reportscript></reportscript><bundle/>", "Unbekanntes Scriptelement \"bundle\" gelesen"},
        {"<reportscript/><reportscript/>", "Unbekanntes Scriptelement \"reportscript\" gelesen"},
    };
    for (const auto& c : cases)
    {
        TrptContextBasedScript script;
        EXPECT_EQ(LoadError(script, c.Text), c.Message) << c.Text;
    }
}

TEST_F(ScriptFiles, ReferencesResolveExactNamesEarlierElementsAndTheFirstOfTheClass)
{
    // The root's children are numbered from 0: "early", the ref "x", the bundle "x", the special
    // "x", the second bundle "x", "r1" and "r2". The checks below rely on these positions.
    fScript.LoadFromText(Script("<ref name=\"early\" ref=\"x\"/>"
                                "<ref name=\"x\"/>" // same name, another class
                                "<bundle name=\"x\"/><special name=\"x\"/><bundle name=\"x\"/>"
                                "<ref name=\"r1\" ref=\"x\"/><ref name=\"r2\" ref=\"X\"/>"));
    auto refs = fScript.FindElements(TRefElement::StaticClass(), nullptr);
    ASSERT_EQ(refs->Count(), 4);
    auto* early = static_cast<TRefElement*>(refs->Items(0));
    auto* r1 = static_cast<TRefElement*>(refs->Items(2));
    auto* r2 = static_cast<TRefElement*>(refs->Items(3));
    EXPECT_EQ(early->Target, nullptr);
    ASSERT_NE(r1->Target, nullptr);
    // Child 1 has the right name but is no TGroupElement, so the first match is child 2. "r2" asks
    // for a capital "X" and finds nothing, as names are compared with their case.
    EXPECT_EQ(r1->Target, fScript.GetRoot()->Children().Items(2));
    EXPECT_EQ(r2->Target, nullptr);
    // a derived class is found through its base
    EXPECT_EQ(fScript.GetScanner().References().Find("x", TGroupElement::StaticClass()), r1->Target);
    // Asking for the derived class passes over the bundle at 2 and takes child 3.
    EXPECT_EQ(fScript.GetScanner().References().Find<TSpecialGroupElement>("x"),
              fScript.GetRoot()->Children().Items(3));
}

TEST_F(ScriptFiles, ContentIsDeliveredAsWrittenAndExpandedOnRequest)
{
    // Must be set before loading, because the element asks for its expanded content while it is
    // being read.
    fScript.GetContext().Variables().SetArgument("WHO", "Welt");
    fScript.LoadFromText("<reportscript><textpart>\r\n  Hallo &amp; %WHO%  </textpart>"
                         "<textpart><!-- c --></textpart><textpart/><bundle/></reportscript>");
    auto parts = fScript.FindElements(TContentElement::StaticClass(), nullptr);
    ASSERT_EQ(parts->Count(), 3);
    auto* first = static_cast<TContentElement*>(parts->Items(0));
    EXPECT_TRUE(first->IsText);
    // The entity is already decoded in the raw content, but the variable is not replaced. Line
    // break and spaces at both ends are kept in both forms.
    EXPECT_EQ(first->Raw, "\r\n  Hallo & %WHO%  ");
    EXPECT_EQ(first->Expanded, "\r\n  Hallo & Welt  ");
    EXPECT_FALSE(static_cast<TContentElement*>(parts->Items(1))->IsText);
    // an empty tag takes the next part as its content attempt (here a tag)
    EXPECT_FALSE(static_cast<TContentElement*>(parts->Items(2))->IsText);
}

// A missing script was shown as a plain information, not as the error it is.
TEST_F(ScriptFiles, MissingFileShowsTheMessageAndLoadsNothing)
{
    // Has to exist before Load, so that it can record the message the load shows.
    test::TRecordingSink sink;
    EXPECT_FALSE(fScript.Load("/nonexistent/folder/WallPlan.xml"));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0], "Scriptdatei \"/nonexistent/folder/WallPlan.xml\" nicht gefunden!");
    EXPECT_EQ(sink.Errors.size(), 1u) << "shown with the error icon";
    EXPECT_EQ(fScript.GetRoot(), nullptr);
}

TEST_F(ScriptFiles, LoadsAFileInWindows1252WhenNoEncodingIsDeclared)
{
    const auto path = std::filesystem::temp_directory_path() / "rptScriptsTest-ansi.xml";
    {
        // The inner block closes the stream, so the file is complete on disk when Load opens it.
        std::ofstream out(path, std::ios::binary);
        out << "<reportscript><bundle name=\"Ma\xDF\"/></reportscript>";
    }
    EXPECT_TRUE(fScript.Load(path.string()));
    std::filesystem::remove(path);
    ASSERT_EQ(fScript.GetRoot()->Children().Count(), 1);
    // The single byte DF is "ß" in Windows-1252; names are held in UTF-8, where the same letter is
    // the two bytes C3 9F.
    EXPECT_EQ(fScript.GetRoot()->Children().Items(0)->GetName(), "Ma\xC3\x9F");
}

TEST_F(ScriptFiles, DeepNestingIsAScriptErrorNotAStackOverflow)
{
    std::string text = "<reportscript>";
    // The tags are never closed, so each one goes a level deeper until the limit stops the
    // reading.
    for (int i = 0; i < 50000; ++i)
        text += "<bundle>";
    const std::string error = LoadError(fScript, text);
    EXPECT_NE(error.find("zu tief verschachtelt"), std::string::npos) << error;
    // what was built stays bounded and is freed without recursion trouble
    auto all = fScript.FindElements(TGroupElement::StaticClass(), nullptr);
    // The root takes one level of kMaxScriptDepth and the bundles fill the others. The elements
    // built before the error stay in the tree.
    EXPECT_EQ(all->Count(), kMaxScriptDepth - 1);
}

TEST_F(ScriptFiles, AFailingElementLeavesTheReferenceList)
{
    const std::string error = LoadError(fScript, Script("<bundle name=\"ok\"/><failing name=\"bad\"/>"));
    EXPECT_EQ(error, "kaputt");
    // the failed element was freed and must not be found any more
    EXPECT_EQ(fScript.GetScanner().References().Find("bad", TXMLScriptElement::StaticClass()), nullptr);
    // The look-up through the base class TXMLScriptElement also finds the bundle. An element read
    // before the failure keeps its entry.
    EXPECT_NE(fScript.GetScanner().References().Find("ok", TXMLScriptElement::StaticClass()), nullptr);
}

TEST(ScriptFactories, FindIgnoresCaseAndTheFirstRegistrationWins)
{
    // This test has no fixture, so it registers the report's own elements itself and unregisters
    // them at the end.
    RegisterReportEntities();
    auto& f = TrptScriptEntityFactories::Instance();
    TrptScriptEntityFactory* first = f.Find("DEFINE");
    ASSERT_NE(first, nullptr);
    f.Register(std::make_unique<TrptSimpleEntityFactory<TGroupElement>>("Define"));
    // Compares addresses: the second factory, registered as "Define", must not take the place of
    // the first.
    EXPECT_EQ(f.Find("define"), first);
    EXPECT_EQ(f.Find("undefined"), nullptr);
    UnregisterReportEntities();
}

// --- context, variables and defines --------------------------------------------------

TEST_F(ScriptFiles, DefinesSetVariablesAsTheyAreRead)
{
    fScript.GetContext().Variables().SetArgument("Existing", "old");
    fScript.LoadFromText(Script(
        "<define name=\"A\" value=\"1\"/>"
        "<define name=\"B\" value=\"%A%2\"/>"           // expanded when executed
        "<define name=\"existing\" ifnotassigned=\"x\"/>" // exists: unchanged
        "<define name=\"C\" ifnotassigned=\"c\"/>"        // absent: set
        "<define name=\"Existing\" value=\"new\" ifnotassigned=\"x\"/>"
        "<define name=\"E\" value=\"\"/>" // an empty value counts
        "<define name=\"F\"/>"            // nothing to set
        "<bundle name=\"%B%-%C%-%Existing%-%E%-%F%\"/>"));
    auto groups = fScript.FindElements(TGroupElement::StaticClass(), nullptr);
    ASSERT_EQ(groups->Count(), 1);
    // B is "%A%2" with A = 1, which gives 12; C was absent and became c. Existing has both
    // attributes, and "value" wins over "ifnotassigned", giving new. E is set but empty, so
    // nothing stands between its hyphens, while F was never set and stays as written.
    EXPECT_EQ(groups->Items(0)->GetName(), "12-c-new--%F%");
    // Contains ignores letter case, unlike the replacement in texts: the define was named "E".
    EXPECT_TRUE(fScript.GetContext().Variables().Contains("e"));
    EXPECT_FALSE(fScript.GetContext().Variables().Contains("F"));
}

TEST_F(ScriptFiles, ADefineWithoutNameIsAScriptError)
{
    EXPECT_EQ(LoadError(fScript, Script("<define value=\"1\"/>")), "define-Element ohne Variablennamen gefunden");
}

class ReportContext : public ReportTest
{
};

TEST_F(ReportContext, ExpandsVariablesThenParametersThenPhrases)
{
    TTranslationTable::Instance().PushScope("rpt-test");
    TTranslationTable::Instance().FindOrCreatePhrase("Wand")->AddTranslation("ENG", "wall", false);
    TrptParameters::Instance().SetParameter("P", "[[Wand]]");
    TrptContext ctx;
    ctx.SetLanguage("ENG");
    // Each step works on the result of the one before: %V% becomes %P%, the parameter turns that
    // into [[Wand]], and the phrase step makes it "wall".
    ctx.Variables().SetArgument("V", "%P%");
    // variable names are matched with their letter case in texts
    EXPECT_EQ(ctx.Expand("%V% %v% %p%"), "wall %v% %p%");
    // texts under five characters pass the phrase step unchanged
    EXPECT_EQ(ctx.Expand("[[]]"), "[[]]");
    EXPECT_EQ(ctx.Expand("[[Wand]]"), "wall");
    EXPECT_EQ(ctx.Expand("%P%"), "wall");
}

TEST_F(ReportContext, ChainedVariablesCannotGrowWithoutBound)
{
    TrptContext ctx;
    // each variable doubles the text; thirty of them would need 2^30 copies
    for (int i = 0; i < 30; ++i)
        ctx.Variables().SetArgument("V" + std::to_string(i),
                                    "%V" + std::to_string(i + 1) + "%%V" + std::to_string(i + 1) + "%");
    EXPECT_THROW(ctx.Expand("%V0%"), EXMLScriptError);
    // The last link alone is short enough and is expanded once. The unknown V30 is left standing,
    // so the limit concerns size and not the mere use of chained variables.
    EXPECT_EQ(ctx.Expand("%V29%"), "%V30%%V30%");
}

TEST_F(ReportContext, ItemsAreFoundByNameIgnoringCaseFirstOneWins)
{
    TrptContext ctx;
    auto first = std::make_unique<TrptRootContextItem>("Floor", nullptr);
    // The pointer is taken before the move, since afterwards the context owns the item and the
    // local variable is empty.
    TrptCustomContextItem* expected = first.get();
    ctx.AddItem(std::move(first));
    ctx.AddItem(std::make_unique<TrptRootContextItem>("FLOOR", nullptr));
    EXPECT_EQ(ctx.FindItem("floor"), expected);
    EXPECT_EQ(ctx.FindItem("Site"), nullptr);
    // The second item is kept although FindItem does not reach it under the shared name.
    EXPECT_EQ(ctx.ItemCount(), 2);
    // creation sets the clock and program variables
    for (const char* v : {"SHORTDATE", "LONGDATE", "SHORTTIME", "LONGTIME", "VERSION", "TEMP"})
        EXPECT_TRUE(ctx.Variables().Contains(v)) << v;
    EXPECT_FALSE(ctx.Expand("%SHORTDATE%").empty());
    ctx.Clear();
    EXPECT_EQ(ctx.ItemCount(), 0);
    // Clear also takes away the clock and program variables that creation had set.
    EXPECT_EQ(ctx.Variables().Count(), 0);
}

} // namespace
} // namespace sy
