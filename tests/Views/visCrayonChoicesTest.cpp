/*
 * Checks the objects that hold a user's choice of crayon by name, for one kind or for line, fill
 * and text together, and the options that offer such choices. A choice is a client of the crayon
 * list of its kind: it asks the list for the handle name to draw with, and the list tells it of a
 * reload through its callback. The tests also cover copying between the two forms, reading and
 * writing their bytes, and passing fill crayons on to drawn objects. The lists are shared
 * singletons, so the fixture empties them around each test.
 */
#include "Views/visCrayonChoices.h"

#include "Options/optEntries.h"
#include "Persistence/spRefManager.h"
#include "Views/visCrayons.h"
#include "Views/visModule.h"
#include "syFieldBytes.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPolyHatch.h"
#include "visTestSupport.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

struct visCrayonChoices : ::testing::Test
{
    TObject owner;
    int changes = 0;
    visCrayonChoices()
    {
        RegisterV2d();
        RegisterViews();
        // Emptying the lists first leaves the three crayons below, one for each kind, beside the
        // built-in "Standard".
        test::ClearCrayonLists();
        TvisLineCrayonList::Instance().AddCrayon(Line(), "Maßlinie");
        TvisTextCrayonList::Instance().AddCrayon(TvisTextCrayonList::Instance().CreateDefaultAttribute(), "Maßtext");
        TvisFillCrayonList::Instance().AddCrayon(TvisFillCrayonList::Instance().CreateDefaultAttribute(), "Mauerwerk");
    }
    ~visCrayonChoices() override
    {
        test::ClearCrayonLists();
        UnregisterViews();
        UnregisterV2d();
    }
    static std::unique_ptr<Tv2dAttrib> Line()
    {
        auto a = std::make_unique<Tv2dLineAttrib>("");
        a->Color->SetColors(0x0000FF, 0x0000FF, 0x0000FF);
        return a;
    }
    TvisCrayon::TChangeCallback Counter()
    {
        // The callback keeps a pointer to the fixture, which outlives the choices since they are
        // locals of the tests. It also checks that a choice reports its owner and not itself.
        return [this](TObject* o)
        {
            EXPECT_EQ(o, &owner);
            ++changes;
        };
    }
};

// The kind decides which list the choice belongs to. Changing it moves the client from one list to
// the other but keeps the name, so a name that fits the old list may be unknown to the new one and
// then draws with the default.
TEST_F(visCrayonChoices, SingleChoiceNormalisesAndResolvesByItsKind)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    TvisTextCrayonList& texts = TvisTextCrayonList::Instance();
    TvisSingleCrayon choice(&owner, ckLine, Counter());
    EXPECT_EQ(choice.Name(), "Standard");
    EXPECT_TRUE(lines.FindClient(&choice));
    choice.SetName("Maßlinie");
    EXPECT_EQ(choice.GetHandleName(), lines.ResolveCrayonName("Maßlinie"));
    // a name the list lacks is kept and draws with the default crayon
    choice.SetName("Fehlt");
    EXPECT_EQ(choice.Name(), "Fehlt");
    EXPECT_EQ(choice.GetHandleName(), lines.DefaultHandleName());

    choice.SetName("Maßlinie");
    choice.SetKind(ckText);
    EXPECT_FALSE(lines.FindClient(&choice));
    EXPECT_TRUE(texts.FindClient(&choice));
    EXPECT_EQ(choice.GetHandleName(), texts.DefaultHandleName()); // not a text crayon

    // Without a kind the choice leaves its list, gives an empty handle name and ignores new names,
    // so "Maßlinie" is still there afterwards.
    choice.SetKind(ckNone);
    choice.SetName("Maßtext"); // without a kind nothing changes
    EXPECT_EQ(choice.Name(), "Maßlinie");
    EXPECT_EQ(choice.GetHandleName(), "");
    EXPECT_FALSE(texts.FindClient(&choice));
}

TEST_F(visCrayonChoices, MultiChoiceIgnoresKindsNotInUse)
{
    TvisMultiCrayon choice(&owner, Counter());
    // The flags stand for line, fill and text in this order. A kind that is off reads as an empty
    // name and drops a name set meanwhile.
    choice.SetUse(true, false, true);
    choice.SetFillName("Mauerwerk");
    choice.SetLineName("Maßlinie");
    choice.SetTextName("Maßtext");
    EXPECT_EQ(choice.GetFillName(), "");
    EXPECT_EQ(choice.GetLineName(), "Maßlinie");
    EXPECT_EQ(choice.GetTextName(), "Maßtext");
    EXPECT_EQ(choice.GetLineHandleName(), TvisLineCrayonList::Instance().ResolveCrayonName("Maßlinie"));
    EXPECT_EQ(choice.GetTextHandleName(), TvisTextCrayonList::Instance().ResolveCrayonName("Maßtext"));
    // Turning the fill on shows what was kept: "Standard", not the "Mauerwerk" set while it was
    // off.
    choice.SetUse(false, true, false);
    EXPECT_EQ(choice.GetLineHandleName(), "");
    EXPECT_EQ(choice.GetFillName(), "Standard"); // the name set while off did not stick
}

// A single choice takes from a multiple one the name of its own kind. The other way round, just
// that kind is set, and the other two stay at "Standard" as in a new object.
TEST_F(visCrayonChoices, AssignMapsNamesByKind)
{
    TvisMultiCrayon multi(&owner);
    multi.SetLineName("Maßlinie");
    multi.SetFillName("Mauerwerk");
    multi.SetTextName("Maßtext");
    struct Case
    {
        uint8_t Kind;
        const char* Name;
    } cases[] = {{ckLine, "Maßlinie"}, {ckFill, "Mauerwerk"}, {ckText, "Maßtext"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TvisSingleCrayon single(&owner, c.Kind);
        single.Assign(multi);
        EXPECT_EQ(single.Name(), c.Name);
        TvisMultiCrayon back(&owner);
        back.Assign(single);
        EXPECT_EQ(back.GetLineName(), c.Kind == ckLine ? c.Name : "Standard");
        EXPECT_EQ(back.GetFillName(), c.Kind == ckFill ? c.Name : "Standard");
        EXPECT_EQ(back.GetTextName(), c.Kind == ckText ? c.Name : "Standard");
    }
    // Between two multiple choices the flags are copied along with the names.
    multi.SetUse(true, false, true);
    TvisMultiCrayon copy(&owner);
    copy.Assign(multi);
    EXPECT_FALSE(copy.UseFill());
    EXPECT_EQ(copy.GetLineName(), "Maßlinie");
}

TEST_F(visCrayonChoices, SingleChoiceReadsHandBuiltBytes)
{
    TvisSingleCrayon choice(&owner, ckLine);
    // "Maßlinie" as stored: length, then Windows-1252
    const std::string bytes("\x08\x00\x00\x00\x4D\x61\xDF\x6C\x69\x6E\x69\x65", 12);
    auto block = test::MakeBlock(bytes);
    EXPECT_TRUE(choice.Read(*block));
    EXPECT_EQ(choice.Name(), "Maßlinie");
    auto empty = test::MakeBlock("");
    // A failed read must leave the earlier name in place.
    EXPECT_FALSE(choice.Read(*empty));
    EXPECT_EQ(choice.Name(), "Maßlinie");

    test::TRecordingWriter writer;
    choice.Write(0x10000007, writer);
    EXPECT_EQ(writer.Tags, std::vector<uint32_t>{0x10000007});
    // the recorder keeps UTF-8: nine bytes (the stream writes eight in Windows-1252)
    EXPECT_EQ(writer.Data, std::string("\x09\x00\x00\x00", 4) + "Maßlinie");
}

// The stored form is six fields: name and flag for line, fill and text in turn. Reading takes all
// of them or none.
TEST_F(visCrayonChoices, MultiChoiceRoundTripsAndRefusesShortItems)
{
    TvisMultiCrayon source(&owner);
    source.SetLineName("Maßlinie");
    source.SetFillName("Mauerwerk");
    source.SetTextName("Maßtext");
    source.SetUse(true, false, true);
    // the block reader takes Windows-1252: build the item by hand
    auto item = [](const std::string& line, bool useLine, const std::string& fill, bool useFill,
                   const std::string& text, bool useText)
    {
        // The lambda appends the three pairs in stored order, each name with its length in bytes
        // before it and its flag after it.
        test::TBytes b;
        for (auto [name, use] : {std::pair{line, useLine}, std::pair{fill, useFill}, std::pair{text, useText}})
            b.Int(static_cast<int32_t>(name.size())).Raw(name.data(), name.size()).Bool(use);
        return b.Data;
    };
    test::TRecordingWriter writer;
    source.Write(0x10000003, writer);
    EXPECT_EQ(writer.Tags.size(), 6u);
    // The fill is off, yet its name is written. The getter would give an empty name here, so the
    // stored name must come from behind it.
    EXPECT_EQ(writer.Data, item("Maßlinie", true, "Mauerwerk", false, "Maßtext", true));

    TvisMultiCrayon read(&owner);
    // The names are given in Windows-1252 this time. The letters after DF are no hexadecimal
    // digits, so the escape ends where it should.
    auto block = test::MakeBlock(item("Ma\xDFlinie", true, "Mauerwerk", false, "Ma\xDFtext", true));
    ASSERT_TRUE(read.Read(*block));
    EXPECT_EQ(read.GetLineName(), "Maßlinie");
    EXPECT_FALSE(read.UseFill());
    EXPECT_EQ(read.GetFillName(), "");
    EXPECT_EQ(read.GetTextName(), "Maßtext");

    // every cut short of the six fields changes nothing
    const std::string whole = item("Maßtext", false, "Mauerwerk", true, "Maßtext", false);
    // The cuts fall before the first length, after it, after the first name (4 + 8 bytes, as ß
    // takes two in UTF-8) and within the last flag. The last one shows that five complete fields
    // are not enough.
    for (size_t cut : {size_t(0), size_t(4), size_t(12), whole.size() - 1})
    {
        SCOPED_TRACE(cut);
        TvisMultiCrayon target(&owner);
        // The target differs from the item in the line's name and in the flags for line and text,
        // so a field taken over too early would show.
        target.SetLineName("Maßlinie");
        auto shortBlock = test::MakeBlock(whole.substr(0, cut));
        EXPECT_FALSE(target.Read(*shortBlock));
        EXPECT_EQ(target.GetLineName(), "Maßlinie");
        EXPECT_TRUE(target.UseLine());
        EXPECT_TRUE(target.UseText());
    }
}

TEST_F(visCrayonChoices, ListChangesReachLiveChoicesOnly)
{
    TvisSingleCrayon line(&owner, ckLine, Counter());
    TvisMultiCrayon multi(&owner, Counter());
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    lines.Reload(true); // the fill list reloads with it
    EXPECT_EQ(changes, 3); // the single once; the multi from the line and from the fill list
    changes = 0;
    TvisTextCrayonList::Instance().Reload(true);
    // The single choice is of the line kind and hears nothing from the text list; the one call
    // comes from the multiple choice.
    EXPECT_EQ(changes, 1);
    {
        TvisSingleCrayon gone(&owner, ckText, Counter());
        // The choice must be known to the list and to the reference manager while it lives,
        // otherwise its absence afterwards would prove nothing.
        EXPECT_TRUE(TvisTextCrayonList::Instance().FindClient(&gone));
        EXPECT_TRUE(TspRefManager::Instance().IsRegistered(&gone));
    }
    // a freed choice leaves the list at once: its address can be taken by another object
    changes = 0;
    // The count is taken after the choice is gone, and the reload must neither add clients nor
    // lose any.
    const int clients = TvisTextCrayonList::Instance().ClientCount();
    TvisTextCrayonList::Instance().Reload(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TvisTextCrayonList::Instance().ClientCount(), clients);
}

TEST_F(visCrayonChoices, SelectorShowsStandardForUnknownValuesAndWritesTheChoice)
{
    TvisLineCrayonOption option("DimLine");
    ToptOptionDescription d = option.Describe("Darstellung", "Allgemein");
    EXPECT_EQ(d.Editor, ToptEditorKind::LineCrayon);
    EXPECT_EQ(d.Caption, "Linie");
    ASSERT_FALSE(d.Items.empty());
    EXPECT_EQ(d.Items.front(), "Standard");
    ToptGroup group("Default");
    group.AddEntry(std::make_unique<ToptStringEntry>("DimLine", "Verschwunden"));
    // The stored name is not among the items, so the selector falls back to index 0, which is
    // "Standard".
    EXPECT_EQ(SelectedItemIndex(d.Items, option.GetValue(&group)), 0);
    const int chosen = SelectedItemIndex(d.Items, "Maßlinie");
    // The index is cast to an unsigned type below, so a value of -1 must stop the test here.
    ASSERT_GT(chosen, 0);
    option.SetValue(&group, d.Items[static_cast<size_t>(chosen)]);
    EXPECT_EQ(option.GetValue(&group), "Maßlinie");
    // With no items there is nothing to fall back to, and the result is -1 instead of 0.
    EXPECT_EQ(SelectedItemIndex({}, "Maßlinie"), -1);
    EXPECT_EQ(TvisTextCrayonOption("F").Describe("", "").Caption, "Schrift");
    EXPECT_EQ(TvisFillCrayonOption("F").Describe("", "").Editor, ToptEditorKind::FillCrayon);
    // another entry type or no group reads empty
    ToptGroup other("Default");
    other.AddEntry(std::make_unique<ToptBooleanEntry>("DimLine", true));
    EXPECT_EQ(option.GetValue(&other), "");
    EXPECT_EQ(option.GetValue(nullptr), "");
}

TEST_F(visCrayonChoices, FillCrayonsGiveHatchesAndCirclesTheirUsedHatchLines)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    // only the second hatch line is used
    fills.AddHatchLine("Mauerwerk", 1, "Maßlinie");
    const std::string fill = fills.ResolveCrayonName("Mauerwerk");
    Tv2dAttribNode* lineNode = Tv2dCrayons::Instance().Find(lines.ResolveCrayonName("Maßlinie"));

    Tv2dPolyHatch hatch(true);
    // ApplyCrayon goes by the class of the object: hatches and circles get the fill crayon and the
    // used hatch lines.
    fills.ApplyCrayon("Mauerwerk", hatch);
    EXPECT_EQ(hatch.FillCrayon.Get(), Tv2dCrayons::Instance().Find(fill));
    ASSERT_EQ(hatch.HatchCrayons.Count(), 1);
    EXPECT_EQ(hatch.HatchCrayons.GetNode(0), lineNode);

    Tv2dCircle circle(true);
    fills.ApplyCrayon("Mauerwerk", circle);
    EXPECT_EQ(circle.FillCrayon.Get(), Tv2dCrayons::Instance().Find(fill));
    ASSERT_EQ(circle.HatchCrayons.Count(), 1);
    EXPECT_EQ(circle.HatchCrayons.GetNode(0), lineNode);

    // an unknown name: the default fill, no hatch lines
    Tv2dPolyHatch plain(true);
    fills.ApplyCrayon("Fehlt", plain);
    EXPECT_EQ(plain.FillCrayon.Get(), Tv2dCrayons::Instance().Find(fills.DefaultHandleName()));
    EXPECT_EQ(plain.HatchCrayons.Count(), 0);

    // other objects take the crayon alone
    Tv2dLine other(lkSegment, 0, 0, 1, 1, true);
    fills.ApplyCrayon("Mauerwerk", other);
    // A line has no fill of its own, so the fill crayon's node becomes its ordinary attribute.
    EXPECT_EQ(other.AttribNode, Tv2dCrayons::Instance().Find(fill));
}

} // namespace
} // namespace sy
