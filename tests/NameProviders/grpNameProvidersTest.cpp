/*
 * Checks the registry that gives model objects a name, a type caption, a category and a path, and
 * the marker crayons found by name. The fixture registers the v2d module and then the name
 * providers for each test, and removes them in reverse order. TTree builds a small model from site
 * to segment, whose objects are then described through the provider found for their exact class. A
 * further provider for wall references is added at run time and takes its answers from the wall
 * that is shown.
 */
#include "NameProviders/grpNameProviders.h"

#include "../Model/Segments/sgmTestSupport.h"

#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wModel.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dDevice.h"
#include "v2d/v2dModule.h"

namespace sy::test
{
namespace
{

// A wall shown a second time; the real class lives with the relations.
class TWallShownAgain : public TwVisual
{
    SY_CLASS(TWallShownAgain, TwVisual)
public:
    // Not owned. Null, the initial state, is a reference to no wall.
    TWall* Shown = nullptr;
};

// Exists to show that the lookup goes by exact class: it is a TWall in C++ but gets no provider.
class TWallDerived : public TWall
{
    SY_CLASS(TWallDerived, TWall)
};

class grpNameProviders : public SegmentTest
{
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterV2d();
        RegisterNameProviders();
    }
    void TearDown() override
    {
        UnregisterNameProviders();
        UnregisterV2d();
        SegmentTest::TearDown();
    }

    // model > site "Haus" > floor "EG" > wall "W1" > lintel "S F4"
    struct TTree
    {
        // Owns the whole tree: every object below is released into the child list of its parent,
        // and the raw pointers are valid as long as the model lives.
        std::unique_ptr<TModel> Model = wCreate<TModel>();
        TSite* Site = nullptr;
        TFloor* Floor = nullptr;
        TWall* Wall = nullptr;
        TsgmSegment* Lintel = nullptr;
        TsgmSegment* Plain = nullptr;
        TTree()
        {
            Site = wCreate<TSite>().release();
            Model->GetChildren().Add(Site);
            Site->Caption = "Haus";
            Floor = wCreate<TFloor>().release();
            Site->GetChildren().Add(Floor);
            Floor->SetIdent("EG");
            Wall = wCreate<TWall>().release();
            Floor->GetChildren().Add(Wall);
            Wall->SetIdent("W1");
            Lintel = wCreate<TsgmSegment>().release();
            Wall->GetChildren().Add(Lintel);
            Lintel->SetRole(TsgmLintel::CreateRole(Lintel));
            // The label belongs to TsgmPart, so the cast is valid only for a role that is a part,
            // as the lintel role just set is.
            static_cast<TsgmPart*>(Lintel->GetRole())->Label = "S F4";
            Plain = wCreate<TsgmSegment>().release();
            Wall->GetChildren().Add(Plain);
            // This role is not a part and has no label, which leads to the "Unbennant" case.
            Plain->SetRole(TTestRole::CreateRole(Plain));
        }
    };
};

TEST_F(grpNameProviders, NamesCaptionsAndPathsByExactClass)
{
    TTree t;
    TgrpNameProvider& registry = TgrpNameProvider::Instance();
    // The indexes used below depend on this count: 1 is the wall provider, 3 the segment provider
    // and 4 is past the end.
    ASSERT_EQ(registry.GetCount(), 4);
    auto derived = wCreate<TWallDerived>();
    derived->SetIdent("W2");
    std::string lintelCaption;
    // The expected caption is taken from the role itself, so the test does not depend on its
    // wording.
    t.Lintel->GetRole()->GetTypeCaption(lintelCaption);
    struct Case
    {
        TwObject* Object;
        const char* Name;
        // Null leaves the caption unchecked.
        const char* Caption;
        int Category;
        // The names of the owners from the outside in, joined by ", ", without the model and the
        // object itself. A site directly below the model therefore has an empty path.
        const char* Path;
    };
    const Case cases[] = {
        {t.Site, "Haus", "Bauabschnitt", 1, ""},
        {t.Floor, "EG", "Geschoss", 1, "Haus"},
        {t.Wall, "W1", "Wand", 1, "Haus, EG"},
        {t.Lintel, "S F4", lintelCaption.c_str(), 0, "Haus, EG, W1"},
        {t.Plain, "Unbennant", nullptr, 0, "Haus, EG, W1"}, // no part: no designation
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TgrpObjectNameProvider* provider = registry.FindProvider(c.Object);
        ASSERT_NE(provider, nullptr);
        TgrpObjectDescription d;
        provider->Describe(c.Object, d);
        EXPECT_EQ(d.Name, c.Name);
        EXPECT_EQ(d.Category, c.Category);
        EXPECT_EQ(d.Path, c.Path);
        std::string caption;
        provider->GetTypeCaption(c.Object, caption);
        if (c.Caption)
        {
            EXPECT_EQ(caption, c.Caption);
        }
        EXPECT_EQ(provider->GetParent(c.Object), c.Object->GetOwner());
    }
    // a descendant of a wall is no wall to the wall provider
    EXPECT_EQ(registry.FindProvider(derived.get()), nullptr);
    std::string text;
    // With no provider for the class, the registry itself supplies the fallback name.
    registry.GetName(derived.get(), text);
    EXPECT_EQ(text, "Unbennant");
    // Asked directly, past the lookup, the wall provider also refuses the derived wall and answers
    // with its fallbacks, which differ for name and caption.
    TgrpObjectNameProvider* walls = registry.GetItem(1);
    walls->GetName(derived.get(), text);
    EXPECT_EQ(text, "Unbennant");
    walls->GetTypeCaption(derived.get(), text);
    EXPECT_EQ(text, "Unbekannt");
    EXPECT_EQ(registry.GetItem(4), nullptr);
    // the segment provider says nothing of what is no segment
    text = "vorher";
    registry.GetItem(3)->GetTypeCaption(t.Wall, text);
    EXPECT_EQ(text, "vorher");
}

TEST_F(grpNameProviders, WallReferencesAreNamedByTheWallTheyShow)
{
    TTree t;
    // The callback is run when a name is asked for, not at registration, so setting Shown later
    // changes the answer.
    RegisterWallReferenceNameProvider(TWallShownAgain::StaticClass(), [](TObject& reference)
                                      { return static_cast<TWallShownAgain&>(reference).Shown; });
    auto* reference = wCreate<TWallShownAgain>().release();
    t.Floor->GetChildren().Add(reference);
    TgrpObjectNameProvider* provider = TgrpNameProvider::Instance().FindProvider(reference);
    ASSERT_NE(provider, nullptr);
    // New providers are appended, so the fifth one has index 4, which is empty in the test above.
    EXPECT_EQ(TgrpNameProvider::Instance().GetItem(4), provider) << "registered last";
    std::string text;
    provider->GetName(reference, text);
    EXPECT_EQ(text, "Unbennant") << "a reference to no wall";
    reference->Shown = t.Wall;
    TgrpObjectDescription d;
    provider->Describe(reference, d);
    EXPECT_EQ(d.Name, "W1");
    // References have their own category, unlike the 1 of a real wall.
    EXPECT_EQ(d.Category, 2);
    EXPECT_EQ(d.Path, "Haus, EG");
    provider->GetTypeCaption(reference, text);
    EXPECT_EQ(text, "Wandreferenz");
}

TEST_F(grpNameProviders, MarkerCrayonsInEveryVariant)
{
    struct Case
    {
        const char* Name;
        uint8_t Pen;
        uint8_t Brush;
    };
    const Case fills[] = {
        {"GRPRLE_CONTAINED", psSolid, bsBDiagonal}, {"GRPRLE_INOTHER", psSolid, bsBDiagonal},
        {"GRPRLE_NOROLE", psSolid, bsBDiagonal},    {"GRPRLE_PWITHMISSING", psSolid, bsBDiagonal},
        {"GRPRLE_PWITHROLES", psSolid, bsBDiagonal}, {"GRPRLE_UNDEFINED", psClear, bsClear},
    };
    for (const Case& c : fills)
    {
        SCOPED_TRACE(c.Name);
        Tv2DFillAttrib* fill = Tv2dCrayons::Instance().FindFillCrayon(c.Name);
        ASSERT_NE(fill, nullptr);
        ASSERT_NE(fill->Boundary, nullptr);
        // The style and width are stored per variant, and a marker has to look the same in all
        // three.
        for (int variant : {0, 1, 2})
        {
            EXPECT_EQ(fill->Brush.Style[variant], c.Brush);
            EXPECT_EQ(fill->Boundary->Pen.Style[variant], c.Pen);
            // This holds for "GRPRLE_UNDEFINED" too, although its pen and brush are clear.
            EXPECT_EQ(fill->Boundary->Pen.PixelWidth[variant], 2);
        }
    }
    Tv2dLineAttrib* frame = Tv2dCrayons::Instance().FindLineCrayon("GRPRLE_SELFRAME");
    ASSERT_NE(frame, nullptr);
    for (int variant : {0, 1, 2})
        EXPECT_EQ(frame->Pen.PixelWidth[variant], 2);
}

} // namespace
} // namespace sy::test
