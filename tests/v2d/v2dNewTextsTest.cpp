#include "v2d/v2dNewTexts.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dHelpLines.h"
#include "v2d/v2dPolygons.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include "v2dTestSupport.h"

#include <cmath>
#include <functional>

namespace sy
{
namespace
{

using namespace sy::test;

struct v2dNewTexts : V2dFixture
{
    v2dNewTexts() { canvas.SetAxisDirections(1, 1); } // y up
    static std::unique_ptr<Tv2dVectorFontHeight> Height(double h)
    {
        auto v = std::make_unique<Tv2dVectorFontHeight>();
        v->SetHeights(h, h, h);
        return v;
    }
    // What a text's dirty bounds must cover: its bounds in every draw state,
    // each grown by half of itself about its centre; the text is left in
    // `state`.
    static TgeoBoundingBox2D GrownStateBounds(Tv2dNewText& t, Tv2dCanvas& on, uint8_t state)
    {
        TgeoBoundingBox2D expected;
        for (uint8_t s : {dsNormal, dsSelected, dsPale})
        {
            t.SetState(s);
            TgeoBoundingBox2D b;
            t.AddBounds(b, &on);
            EXPECT_TRUE(b.IsValid()) << "state " << int(s);
            const double hw = (b.MaxX - b.MinX) * 0.75, hh = (b.MaxY - b.MinY) * 0.75;
            expected.IncludeXY(b.GetCenterX() - hw, b.GetCenterY() - hh);
            expected.IncludeXY(b.GetCenterX() + hw, b.GetCenterY() + hh);
        }
        t.SetState(state);
        return expected;
    }
    static void ExpectBox(const TgeoBoundingBox2D& got, const TgeoBoundingBox2D& expected)
    {
        EXPECT_TRUE(got.IsEqualBox(expected, 1e-12))
            << got.MinX << "," << got.MinY << " " << got.MaxX << "," << got.MaxY << " against "
            << expected.MinX << "," << expected.MinY << " " << expected.MaxX << "," << expected.MaxY;
    }
};

TEST_F(v2dNewTexts, DirectionAlignmentAndDrawnAngle)
{
    Tv2dNewText t(true);
    for (auto [given, stored] : {std::pair{0.0, 1.0}, {5.0, 1.0}, {-0.1, -1.0}})
    {
        t.SetText("ab", 0, 0, 0, given);
        EXPECT_EQ(t.Direction, stored) << given;
    }
    // vertical code 3 (default) puts the top left at the anchor, 0 the
    // bottom left; 0.02 units at 1000 px per unit are 20 px, fake metric:
    // 12 px per character, 24 px high
    canvas.SetScale(1000);
    t.SetText("ab", 0.1, 0.1, 0, 1);
    t.SetFontHeight(Height(0.02));
    auto outline = t.GetOutline(&canvas);
    ASSERT_NE(outline, nullptr);
    EXPECT_NEAR(outline->GetPoint(0)->X, 0.1, 1e-9); // top left
    EXPECT_NEAR(outline->GetPoint(0)->Y, 0.1, 1e-9);
    EXPECT_NEAR(outline->GetPoint(2)->X, 0.124, 1e-9); // bottom right
    EXPECT_NEAR(outline->GetPoint(2)->Y, 0.076, 1e-9);
    t.SetVertAlign(0);
    outline = t.GetOutline(&canvas);
    EXPECT_NEAR(outline->GetPoint(1)->Y, 0.1, 1e-9); // bottom left at the anchor
    EXPECT_NEAR(t.GetTextWidth(&canvas), 0.024, 1e-9);
    EXPECT_NEAR(t.GetTextHeight(&canvas), 0.024, 1e-9);
    EXPECT_EQ(canvas.GetScale(), 1000);

    // drawn at Angle x Direction: 30 degrees read backwards is -30
    t.SetText("ab", 0.1, 0.1, M_PI / 6, -1);
    t.Draw(canvas);
    const auto outs = device.CallsOf("TextOut");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].Text, "ab");
    EXPECT_EQ(outs[0].Font.Escapement, -300);
    EXPECT_EQ(outs[0].Font.Height, -20);
}

TEST_F(v2dNewTexts, NilCanvasAnswersEmptyAndPixelTextsBoundAtTheirScale)
{
    Tv2dNewText t(true);
    t.SetText("abcd", 10, 10, 0, 1);
    EXPECT_EQ(t.GetDistance(nullptr, 10, 10), 1e10);
    EXPECT_FALSE(t.IsInsideBox(TgeoBoundingBox2D(0, 0, 100, 100), nullptr));
    EXPECT_FALSE(t.CrossesBox(TgeoBoundingBox2D(0, 0, 100, 100), nullptr));
    EXPECT_EQ(t.GetTextWidth(nullptr), 0);
    EXPECT_EQ(t.GetOutline(nullptr), nullptr);
    EXPECT_EQ(t.GetTextBox(nullptr), nullptr);
    TgeoBoundingBox2D none;
    t.AddBounds(none, nullptr);
    t.AddDirtyBounds(none, nullptr);
    EXPECT_FALSE(none.IsValid());

    // A text 10 px high at 4 px per unit is 2.5 units high; measured at the
    // fixed bounds scale it would be 0.005 units and dirty regions would
    // miss it.
    canvas.SetScale(4);
    t.SetPixelHeight(10);
    TgeoBoundingBox2D box;
    t.AddBounds(box, &canvas);
    ASSERT_TRUE(box.IsValid());
    EXPECT_NEAR(box.MaxY - box.MinY, 12 / 4.0, 1e-9); // cell height 12 px
    EXPECT_NEAR(box.MaxX - box.MinX, 4 * 6 / 4.0, 1e-9);
    // a vector height is measured at the fixed scale: same size
    t.SetFontHeight(Height(0.5));
    TgeoBoundingBox2D vbox;
    t.AddBounds(vbox, &canvas);
    EXPECT_NEAR(vbox.MaxY - vbox.MinY, 0.6, 1e-9); // 1000 px at 2000: cell 1200 px
    EXPECT_EQ(canvas.GetScale(), 4);               // restored
    TgeoBoundingBox2D dirty;
    t.AddDirtyBounds(dirty, &canvas);
    EXPECT_NEAR(dirty.MaxY - dirty.MinY, 0.9, 1e-9); // grown by 1.5
}

// The dirty bounds are the union of the three draw states' bounds, each
// grown by half about its centre; a state laid out like the one before
// takes its bounds, so any input that differs between the states (the
// height, the crayon's face or weight) must still count, and the answer
// must equal the states measured one by one.
TEST_F(v2dNewTexts, DirtyBoundsCoverEveryDrawState)
{
    auto& crayons = Tv2dCrayons::Instance();
    crayons.DefineTextCrayon("same", clBlack, 1, 0, "Arial", 0);
    crayons.DefineTextCrayon("same", 0x0000FF, 1, 1, "Arial", 0);
    crayons.DefineTextCrayon("same", 0xFF0000, 1, 2, "Arial", 0);
    crayons.DefineTextCrayon("bold", clBlack, 1, 0, "Arial", 0);
    crayons.DefineTextCrayon("bold", clBlack, 1, 1, "Arial", fsBold);
    crayons.DefineTextCrayon("bold", clBlack, 1, 2, "Arial", 0);
    crayons.DefineTextCrayon("face", clBlack, 1, 0, "Arial", 0);
    crayons.DefineTextCrayon("face", clBlack, 1, 1, "Arial", 0);
    crayons.DefineTextCrayon("face", clBlack, 1, 2, "Courier New", fsBold);
    const struct
    {
        const char* Name;
        const char* Crayon;
        double Normal, Selected, Pale; // vector heights; 0: a pixel height of 10
    } cases[] = {
        {"states alike but colour", "same", 0.5, 0.5, 0.5},
        {"taller when selected", "same", 0.5, 0.9, 0.5},
        {"smallest when pale", "same", 0.5, 0.5, 0.2},
        {"bold when selected", "bold", 0.5, 0.5, 0.5},
        {"another face when pale", "face", 0.5, 0.5, 0.5},
        {"pixel heights", "bold", 0, 0, 0},
    };
    canvas.SetScale(40);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Tv2dNewText t(true);
        t.SetText("Wand", 3, 4, 0.4, 1);
        t.SetCrayon(c.Crayon);
        if (c.Normal > 0)
        {
            auto h = std::make_unique<Tv2dVectorFontHeight>();
            h->SetHeights(c.Normal, c.Selected, c.Pale);
            t.SetFontHeight(std::move(h));
        }
        else
            t.SetPixelHeight(10);
        const TgeoBoundingBox2D expected = GrownStateBounds(t, canvas, dsSelected);
        TgeoBoundingBox2D dirty;
        t.AddDirtyBounds(dirty, &canvas);
        ExpectBox(dirty, expected);
        EXPECT_EQ(t.State, dsSelected);
        EXPECT_EQ(canvas.GetScale(), 40);
    }
}

// A screen text crayon whose Apply makes the pale state bold beyond its
// font style: it cannot tell its face without being applied.
class TBoldWhenPaleCrayon : public Tv2dExtTextAttrib
{
public:
    TBoldWhenPaleCrayon() : Tv2dExtTextAttrib("boldpale") {}
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override
    {
        Tv2dExtTextAttrib::Apply(variant, canvas, blend);
        if (variant == 2)
        {
            Tv2dDeviceFont f = canvas.GetFont();
            f.Style |= fsBold;
            canvas.SetFont(f);
        }
    }
};

// Culling asks the text crayons for each state's face instead of applying
// them: every kind of crayon must give the bounds of the states measured one
// by one (as AddBounds does, by applying), leave the canvas's font as it was
// and leave no laid-out text behind.
TEST_F(v2dNewTexts, DirtyBoundsFollowEveryKindOfCrayon)
{
    // The pale state is the tallest: whether it is drawn bold (wider in the
    // fake metric) shows in the bounds.
    auto ext = std::make_unique<Tv2dExtTextAttrib>("ext");
    ext->FontStyle->SetStyle(2, fsBold);
    ext->FontStyle->SetFontName(1, "Courier New");
    Tv2dCrayons::Instance().AddCrayon(std::move(ext));
    auto print = std::make_unique<Tv2dPrintTextAttrib>("print");
    print->FontStyle->SetStyle(2, fsBold); // the screen face: bold when pale
    print->PrintStyle->SetStyle(0, fsBold);
    Tv2dCrayons::Instance().AddCrayon(std::move(print));
    Tv2dCrayons::Instance().AddCrayon(std::make_unique<TBoldWhenPaleCrayon>());
    Tv2dCrayons::Instance().DefineTextCrayon("text", clBlack, 1, 0, "Arial", 0);
    Tv2dCrayons::Instance().DefineTextCrayon("text", clBlack, 1, 2, "Arial", fsBold);
    Tv2dCrayons::Instance().DefineLineCrayon("line", 0x00FF00, 1, 0, psSolid);
    const struct
    {
        const char* Crayon; // "": none
        bool Printing;
    } cases[] = {
        {"ext", false},  {"print", false}, {"print", true}, {"boldpale", false},
        {"text", false}, {"line", false},  {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.Crayon) + (c.Printing ? " on paper" : ""));
        Tv2dRecordingCanvas paper(c.Printing ? dkPrinter : dkScreen, 1000, 1000);
        Tv2dCanvas on(paper, c.Printing ? dkPrinter : dkScreen);
        on.SetViewport({0, 0, 1000, 1000});
        on.SetScale(40);
        Tv2dDeviceFont font;
        font.Name = "Times";
        font.Color = 0x123456;
        font.Height = -7;
        on.SetFont(font);
        Tv2dNewText t(true);
        t.SetText("Wand", 3, 4, 0.4, 1);
        if (*c.Crayon)
            t.SetCrayon(c.Crayon);
        auto heights = std::make_unique<Tv2dVectorFontHeight>();
        heights->SetHeights(0.5, 0.3, 0.9);
        t.SetFontHeight(std::move(heights));
        const TgeoBoundingBox2D expected = GrownStateBounds(t, on, dsNormal);
        TgeoBoundingBox2D dirty;
        t.AddDirtyBounds(dirty, &on);
        ExpectBox(dirty, expected);
        EXPECT_EQ(on.GetFont(), font);
        EXPECT_FALSE(on.GetTextRender().LaidOut);
        EXPECT_EQ(t.State, dsNormal);
    }
}

// Drawing a text lays it out and draws it at once: what is drawn, and the
// canvas left behind, are those of applying the crayon, drawing the laid-out
// text and restoring the crayon, for every crayon kind, draw state, height
// kind and reading direction, on screens and paper.
TEST_F(v2dNewTexts, DrawDrawsWhatTheLaidOutTextDraws)
{
    auto ext = std::make_unique<Tv2dExtTextAttrib>("ext");
    ext->Color->SetColors(0x0000AA, 0x00AA00, 0xAA0000);
    ext->FontStyle->SetStyle(1, fsBold);
    Tv2dCrayons::Instance().AddCrayon(std::move(ext));
    auto print = std::make_unique<Tv2dPrintTextAttrib>("print");
    print->PrintStyle->SetFontName(0, "Times");
    print->PrintColor->SetColors(0x000011, 0x000022, 0x000033);
    Tv2dCrayons::Instance().AddCrayon(std::move(print));
    for (int kind : {dkScreen, dkPrinter})
        for (const char* crayon : {"", "ext", "print"})
            for (uint8_t state : {dsNormal, dsSelected, dsPale})
                for (bool pixels : {false, true})
                    for (double direction : {1.0, -1.0})
                    {
                        SCOPED_TRACE("kind " + std::to_string(kind) + " crayon " + crayon + " state " +
                                     std::to_string(state) + (pixels ? " pixels" : " vector") +
                                     " direction " + std::to_string(direction));
                        Tv2dNewText t(true);
                        t.SetText("Wand 1", 3, 4, 0.4, direction);
                        t.SetHorzAlign(1);
                        t.SetVertAlign(2);
                        if (*crayon)
                            t.SetCrayon(crayon);
                        if (pixels)
                            t.SetPixelHeight(14);
                        else
                            t.SetFontHeight(Height(0.5));
                        t.SetState(state);
                        Tv2dRecordingCanvas laidDevice(kind), onceDevice(kind);
                        Tv2dCanvas laid(laidDevice, kind), once(onceDevice, kind);
                        for (Tv2dCanvas* c : {&laid, &once})
                        {
                            c->SetViewport({0, 0, 1000, 1000});
                            c->SetScale(40);
                        }
                        t.ApplyAttrib(laid);
                        laid.DrawLaidOutText();
                        t.RestoreAttrib(laid);
                        t.Draw(once);
                        ASSERT_EQ(onceDevice.CallsOf("TextOut").size(), 1u);
                        EXPECT_EQ(onceDevice.Text(true), laidDevice.Text(true));
                        EXPECT_EQ(onceDevice.Calls()[0].Font, laidDevice.Calls()[0].Font);
                        EXPECT_EQ(onceDevice.Calls()[0].Points, laidDevice.Calls()[0].Points);
                        EXPECT_EQ(onceDevice.GetFont(), laidDevice.GetFont());
                        EXPECT_FALSE(once.GetTextRender().LaidOut);
                    }
}

// A text set again shows only its latest text, also when it was made with a
// provider of another kind; copies taken before keep theirs.
TEST_F(v2dNewTexts, ATextSetAgainShowsItsLatestText)
{
    struct TCountingProvider : Tv2dStaticTextProvider
    {
        using Tv2dStaticTextProvider::Tv2dStaticTextProvider;
        std::unique_ptr<Tv2dTextProvider> Clone() const override
        {
            return std::make_unique<TCountingProvider>(Text);
        }
        std::string GetText() const override { return "[" + Text + "]"; }
    };
    struct TCase
    {
        const char* Name;
        std::function<std::unique_ptr<Tv2dTextProvider>()> Made;
    };
    const TCase cases[] = {
        {"as made", nullptr},
        {"without a provider", [] { return std::unique_ptr<Tv2dTextProvider>(); }},
        {"a provider of a kind of its own", [] { return std::make_unique<TCountingProvider>("x"); }},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Tv2dNewText t(true);
        if (c.Made)
            t.Provider = c.Made();
        t.SetText("first", 1, 2, 0, 1);
        EXPECT_EQ(t.GetText(), "first");
        auto copy = t.Clone();
        t.SetText("the second, longer than any short string", 3, 4, 0.5, -1);
        EXPECT_EQ(t.GetText(), "the second, longer than any short string");
        EXPECT_EQ(t.Anchor.X, 3);
        EXPECT_EQ(t.Direction, -1.0);
        EXPECT_EQ(static_cast<Tv2dNewText&>(*copy).GetText(), "first");
        t.SetText("", 0, 0, 0, 1);
        EXPECT_EQ(t.GetText(), "");
    }
}

TEST_F(v2dNewTexts, TransformCloneAndCrayonHeights)
{
    Tv2dNewText t(true);
    t.SetText("ab", 1, 2, M_PI / 6, 1);
    t.SetFontHeight(Height(0.5));
    TgeoTransform2D mirror;
    mirror.Scale(-2, 2);
    t.Transform(mirror);
    EXPECT_NEAR(t.Angle, -150 * M_PI / 180, 1e-12);
    EXPECT_NEAR(t.Anchor.X, -2, 1e-12);
    EXPECT_NEAR(t.FontHeight->GetHeight(0), 1.0, 1e-12);

    auto clone = t.Clone();
    auto* c = dynamic_cast<Tv2dNewText*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetText(), "ab");
    EXPECT_NE(c->FontHeight.get(), t.FontHeight.get());
    Tv2dNewText plain(true);
    c->Assign(plain); // a source without height keeps the own height
    EXPECT_NE(c->FontHeight, nullptr);
    EXPECT_EQ(c->GetText(), "");

    // a screen text crayon without height removes the height; a plain text
    // crayon keeps it
    auto ext = std::make_unique<Tv2dExtTextAttrib>("ext");
    Tv2dCrayons::Instance().AddCrayon(std::move(ext));
    Tv2dCrayons::Instance().DefineTextCrayon("plain", clBlack, 1, 0, "Arial", 0);
    t.SetCrayon("plain");
    EXPECT_NE(t.FontHeight, nullptr);
    t.SetCrayon("ext");
    EXPECT_EQ(t.FontHeight, nullptr);
    // a name no crayon has keeps the crayon: a screen text crayon gives its
    // height (here none) again, a plain one leaves the own height
    const struct
    {
        const char* Kept;
        bool Height;
    } kept[] = {{"ext", false}, {"plain", true}};
    for (const auto& k : kept)
    {
        SCOPED_TRACE(k.Kept);
        t.SetCrayon(k.Kept);
        t.SetFontHeight(Height(3));
        t.SetCrayon("no such crayon");
        EXPECT_EQ(t.GetAttrib(), Tv2dCrayons::Instance().Find(k.Kept)->Attrib.get());
        ASSERT_EQ(t.FontHeight != nullptr, k.Height);
        if (k.Height)
        {
            EXPECT_EQ(t.FontHeight->GetHeight(0), 3.0);
        }
    }
}

TEST_F(v2dNewTexts, DimensionPairCentresOverBothTexts)
{
    Tv2dNewDimText d(true);
    d.SetText("1,36", "5", 100, 100, 0, 1);
    d.SetFontHeight(Height(10)); // 10 px: 6 px per character, cell 12 px
    d.SetHorzAlign(1);
    d.Prepare(canvas);
    // main 4 x 6 = 24 wide, digit 6: centred over 30
    EXPECT_NEAR(d.MainText->Anchor.X, 85, 1e-9);
    // the digit sits at the main text's right-middle point
    EXPECT_NEAR(d.DigitText->Anchor.X, 85 + 24, 1e-9);
    EXPECT_NEAR(d.DigitText->Anchor.Y, 100 + 6, 1e-9);
    d.Draw(canvas);
    const auto outs = device.CallsOf("TextOut");
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].Text, "1,36");
    EXPECT_EQ(outs[1].Text, "5");
    EXPECT_EQ(d.GetDistance(nullptr, 0, 0), 1e10);
}

TEST_F(v2dNewTexts, HelpLineReadOutsAreScaledTexts)
{
    Tv2dHelpLine h(true);
    h.SetPoints(0, 0, 2, 1);
    h.SetScale(1000);
    h.SetDigits(0);
    canvas.SetScale(100);
    EXPECT_EQ(h.BuildParts(&canvas).size(), 2u); // without the factory: the lines only
    RegisterNewTextFactories();
    std::vector<std::string> texts;
    for (const auto& part : h.BuildParts(&canvas))
        if (auto* t = dynamic_cast<Tv2dNewText*>(part.get()))
            texts.push_back(t->GetText());
    UnregisterNewTextFactories();
    EXPECT_EQ(texts, (std::vector<std::string>{"1000", "2000"})); // vertical, then horizontal
}

TEST_F(v2dNewTexts, ArrowTipAndQueries)
{
    canvas.SetScale(10);
    Tv2dArrow a(true);
    a.SetArrow(0, 0, 0, 1);
    auto p = a.CreatePolygon(&canvas);
    ASSERT_NE(p, nullptr);
    const double expected[3][2] = {{0, 0}, {-0.3, -1}, {0.3, -1}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(p->Polygon->GetPoint(i)->X, expected[i][0], 1e-12) << i;
        EXPECT_NEAR(p->Polygon->GetPoint(i)->Y, expected[i][1], 1e-12) << i;
    }
    EXPECT_FALSE(a.IsPickable());
    EXPECT_FALSE(a.MatchesKind(0xFFFF));
    EXPECT_EQ(a.GetDistance(&canvas, 0, 0), 1e10);
    // pixel sizes without canvas: empty answers
    EXPECT_EQ(a.CreatePolygon(nullptr), nullptr);
    EXPECT_FALSE(a.IsInsideBox(TgeoBoundingBox2D(-5, -5, 5, 5), nullptr));
    EXPECT_FALSE(a.CrossesBox(TgeoBoundingBox2D(-5, -5, 5, 5), nullptr));
    TgeoBoundingBox2D box;
    a.AddBounds(box, nullptr);
    EXPECT_FALSE(box.IsValid());
    EXPECT_TRUE(a.IsInsideBox(TgeoBoundingBox2D(-5, -5, 5, 5), &canvas));

    a.SetWorldSize(2, 0.5);
    TgeoTransform2D t;
    t.Scale(2, 2);
    a.Transform(t);
    EXPECT_EQ(a.WorldLength, 4);
    EXPECT_EQ(a.Length, 10);
    auto clone = a.Clone();
    EXPECT_TRUE(static_cast<Tv2dArrow&>(*clone).UseWorldSize);
    a.Draw(canvas);
    ASSERT_EQ(device.CallsOf("Polygon").size(), 1u);
}

} // namespace
} // namespace sy
