// A display list draws runs of objects in one line crayon with the crayon
// applied once (the canvas keeps its pen between objects). Whatever comes
// between two objects of the run must still find the pen from before, so
// every drawing here is held against the same objects painted one by one
// outside a list, where each applies and takes back its own crayon.

#include "v2d/v2dLists.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include "v2dTestSupport.h"

#include <memory>
#include <string>

namespace sy
{
namespace
{

using namespace sy::test;

// Widens the pen after applying its crayon and leaves it so: taking the
// crayon back is what puts the pen from before back.
class TWideningLine : public Tv2dLine
{
public:
    using Tv2dLine::Tv2dLine;
    void Draw(Tv2dCanvas& canvas) override
    {
        ApplyAttrib(canvas);
        canvas.SetPenWidth(7);
        canvas.DrawLine(*Line);
        RestoreAttrib(canvas);
    }
};

// Draws once in the pen it finds, then as a line of its crayon.
class TLeadingLine : public Tv2dLine
{
public:
    using Tv2dLine::Tv2dLine;
    void Draw(Tv2dCanvas& canvas) override
    {
        canvas.DrawLine(*Line);
        Tv2dLine::Draw(canvas);
    }
};

// Zooms the canvas in and draws nothing.
class TZoomingLine : public Tv2dLine
{
public:
    using Tv2dLine::Tv2dLine;
    void Draw(Tv2dCanvas& canvas) override { canvas.SetScale(canvas.GetScale() * 2); }
};

struct v2dKeptCrayons : V2dFixture
{
    v2dKeptCrayons()
    {
        auto& crayons = Tv2dCrayons::Instance();
        for (int v = 0; v < 3; ++v)
        {
            crayons.DefineLineCrayon("A", ColorRef(200, 0, uint8_t(v)), 3, v, psSolid);
            crayons.DefineLineCrayon("B", ColorRef(0, 0, 200), 5, v, psDash);
            crayons.DefineFillCrayon("F", 2, ColorRef(0, 90, 0), ColorRef(0, 0, 90), v, psSolid, bsSolid);
            crayons.DefineTextCrayon("T", ColorRef(0, 60, 60), 12, v, "Arial", 0);
        }
        // screen-and-print line crayons: C dotted, Q with a dash pattern and
        // pitch of its own on screen and on paper
        auto c = std::make_unique<Tv2dPrintLineAttrib>("C");
        c->Color->SetColors(ColorRef(0, 120, 0), ColorRef(0, 130, 0), ColorRef(0, 140, 0));
        c->ScreenStyle->SetAll(2, psDot);
        c->PrintColor->SetColors(ColorRef(0, 0, 120), ColorRef(0, 0, 130), ColorRef(0, 0, 140));
        c->PrintStyle->SetAll(psDot, 0.5);
        crayons.AddCrayon(std::move(c));
        auto q = std::make_unique<Tv2dPrintLineAttrib>("Q");
        q->Color->SetColors(ColorRef(90, 0, 0), ColorRef(90, 0, 0), ColorRef(90, 0, 0));
        q->ScreenStyle->SetAll(1, psSolid);
        q->ScreenStyle->Pattern = {"- .", "- .", "- ."};
        q->ScreenStyle->Pitch = {4, 4, 4};
        q->PrintStyle->Pattern = {"- .", "- .", "- ."};
        q->PrintStyle->PrintPitch = {0.2, 0.2, 0.2};
        crayons.AddCrayon(std::move(q));
        Tv2dDevicePen start;
        start.Color = ColorRef(1, 2, 3);
        start.Width = 2;
        canvas.SetPen(start);
    }

    // One object of a sequence, at x = 20 * its place:
    // 'A' a line of crayon A, 'S' one selected (crayon A's variant 1),
    // 'L' one with a colour blend, 'H' one highlighted (outlined in the
    // canvas's outline colour), 'B' a line of crayon B, '-' a line without
    // a crayon, 'W' a TWideningLine and 'D' a TLeadingLine of crayon A,
    // 'T' a text of crayon T, 'P' a polygon of fill crayon F.
    static std::unique_ptr<Tv2dObject> Make(char kind, int place)
    {
        const double x = 20.0 * place + 10;
        auto line = [&](std::unique_ptr<Tv2dLine> l, const char* crayon)
        {
            if (crayon)
                l->SetCrayon(crayon);
            return l;
        };
        switch (kind)
        {
        case 'A':
            return line(std::make_unique<Tv2dLine>(lkSegment, x, 10, x + 10, 40, true), "A");
        case 'S':
        {
            auto l = line(std::make_unique<Tv2dLine>(lkSegment, x, 10, x + 10, 40, true), "A");
            l->Select();
            return l;
        }
        case 'L':
        {
            auto l = line(std::make_unique<Tv2dLine>(lkSegment, x, 10, x + 10, 40, true), "A");
            auto blend = std::make_unique<Tv2dColorBlend>();
            blend->SetShifts(-50, 0);
            l->SetColorBlend(std::move(blend));
            return l;
        }
        case 'H':
        {
            auto l = line(std::make_unique<Tv2dLine>(lkSegment, x, 10, x + 10, 40, true), "A");
            l->Highlight();
            return l;
        }
        case 'B':
            return line(std::make_unique<Tv2dLine>(lkSegment, x, 10, x + 10, 40, true), "B");
        case 'C':
        case 'Q':
        {
            const char name[2] = {kind, 0};
            return line(std::make_unique<Tv2dLine>(lkSegment, x, 10, x + 10, 40, true), name);
        }
        case 'c':
        {
            auto l = line(std::make_unique<Tv2dLine>(lkSegment, x, 10, x + 10, 40, true), "C");
            l->Select();
            return l;
        }
        case '-':
            return line(std::make_unique<Tv2dLine>(lkSegment, x, 10, x + 10, 40, true), nullptr);
        case 'W':
            return line(std::make_unique<TWideningLine>(lkSegment, x, 10, x + 10, 40, true), "A");
        case 'D':
            return line(std::make_unique<TLeadingLine>(lkSegment, x, 10, x + 10, 40, true), "A");
        case 'T':
        {
            auto t = std::make_unique<Tv2dNewText>(true);
            t->SetText("Ab", x, 30, 0, 1);
            t->SetCrayon("T");
            return t;
        }
        case 'P':
        {
            auto p = std::make_unique<Tv2dPolygon>(*TgeoPolygon2D::CreateRect(x, 10, x + 10, 40), true);
            p->SetCrayon("F");
            return p;
        }
        default:
            ADD_FAILURE() << "no object kind " << kind;
            return nullptr;
        }
    }

    static void Fill(Tv2dObjectList& list, const std::string& kinds)
    {
        for (size_t i = 0; i < kinds.size(); ++i)
            list.AddLast(new Tv2dObjectNode(Make(kinds[i], int(i)).release(), 0));
    }

    // What the list draws, with the pen, brush and font of every call, and
    // the pen left on the canvas.
    std::string Drawn(Tv2dCanvas& on, Tv2dRecordingCanvas& log, Tv2dObjectList& list)
    {
        log.ClearLog();
        list.Draw(on);
        return log.Text(true) + "\nleft " + PenText(on.GetPen());
    }

    // The same objects painted one by one.
    std::string Alone(Tv2dCanvas& on, Tv2dRecordingCanvas& log, Tv2dObjectList& list)
    {
        log.ClearLog();
        for (list.First(); !list.Eof(); list.Next())
            list.Current()->Paint(on);
        return log.Text(true) + "\nleft " + PenText(on.GetPen());
    }

    static std::string PenText(const Tv2dDevicePen& p)
    {
        return std::to_string(p.Color) + "/" + std::to_string(p.Width) + "/" + std::to_string(p.Style);
    }
};

TEST_F(v2dKeptCrayons, WhatComesBetweenFindsThePenFromBefore)
{
    canvas.SetOutlineColor(ColorRef(0, 0, 255));
    canvas.SetPenColor(ColorRef(1, 2, 3));
    // Each sequence is drawn as a list and object by object from the same
    // pen; the first line of crayon A is kept on for what follows.
    for (const char* kinds : {"AAA", "ABA", "A-A", "ASA", "SSA", "ALA", "LAA", "AHA", "ATA", "APA", "AWA",
                              "AWW", "ADA", "DDA", "A-B-A", "AT-PA"})
    {
        Tv2dObjectList list;
        Fill(list, kinds);
        const std::string inList = Drawn(canvas, device, list);
        const std::string alone = Alone(canvas, device, list);
        EXPECT_EQ(inList, alone) << kinds;
        // every object drew something
        EXPECT_GE(device.Calls().size(), std::string(kinds).size()) << kinds;
    }
}

// Screen-and-print line crayons without a dash pattern or pitch of their own
// stay on as the plain ones do, on the screen and on paper; one with a
// pattern is applied and taken back around each of its objects.
TEST_F(v2dKeptCrayons, ScreenAndPrintCrayonsStayOnOnlyWithoutPatterns)
{
    Tv2dRecordingCanvas paperDevice(dkPrinter);
    Tv2dCanvas paper(paperDevice, dkPrinter);
    paper.SetViewport({0, 0, 1000, 1000});
    paper.SetScale(10);
    struct Surface
    {
        Tv2dCanvas& On;
        Tv2dRecordingCanvas& Log;
    } surfaces[] = {{canvas, device}, {paper, paperDevice}};
    for (const Surface& s : surfaces)
        for (const char* kinds : {"CCC", "CcC", "CQC", "QCQ", "QQC", "CAC", "ACA", "CTC", "CPQ", "CLC"})
        {
            SCOPED_TRACE(kinds);
            Tv2dObjectList list;
            Fill(list, kinds);
            const std::string inList = Drawn(s.On, s.Log, list);
            EXPECT_EQ(inList, Alone(s.On, s.Log, list));
        }
    auto& crayons = Tv2dCrayons::Instance();
    auto* c = dynamic_cast<Tv2dPrintLineAttrib*>(crayons.Find("C")->Attrib.get());
    auto* q = dynamic_cast<Tv2dPrintLineAttrib*>(crayons.Find("Q")->Attrib.get());
    ASSERT_TRUE(c && q);
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_TRUE(c->SetsPenOnly(v, canvas));
        EXPECT_TRUE(c->SetsPenOnly(v, paper));
        EXPECT_FALSE(q->SetsPenOnly(v, canvas));
        EXPECT_FALSE(q->SetsPenOnly(v, paper));
    }
    // the screen's pattern does not matter on paper, nor the paper's on screen
    q->PrintStyle->Pattern = {"", "", ""};
    q->PrintStyle->PrintPitch = {0, 0, 0};
    EXPECT_TRUE(q->SetsPenOnly(0, paper));
    EXPECT_FALSE(q->SetsPenOnly(0, canvas));
}

TEST_F(v2dKeptCrayons, KeptPensDoNotOutliveTheDrawing)
{
    Tv2dObjectList list;
    Fill(list, "AA");
    Drawn(canvas, device, list);
    // the crayon changes between two drawings: the next one shows it
    Tv2dCrayons::Instance().FindLineCrayon("A")->SetVariant(ColorRef(9, 9, 9), 4, 0, psSolid);
    const std::string again = Drawn(canvas, device, list);
    const auto lines = device.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& call : lines)
    {
        EXPECT_EQ(call.Pen.Color, ColorRef(9, 9, 9));
        EXPECT_EQ(call.Pen.Width, 4);
    }
    EXPECT_EQ(again, Alone(canvas, device, list));
    EXPECT_EQ(canvas.GetPen().Color, ColorRef(1, 2, 3));
}

TEST_F(v2dKeptCrayons, PrintedWidthsFollowTheScale)
{
    // On paper the crayon's width is a world length: a line after the
    // canvas zoomed in is twice as wide as the one before.
    Tv2dRecordingCanvas paperDevice(dkPrinter);
    Tv2dCanvas paper(paperDevice, dkPrinter);
    paper.SetViewport({0, 0, 1000, 1000});
    paper.SetScale(10);
    for (int v = 0; v < 3; ++v)
        Tv2dCrayons::Instance().FindLineCrayon("A")->SetPrintPen(ColorRef(5, 5, 5), v, 0.3);
    Tv2dObjectList list;
    Fill(list, "AA");
    list.AddLast(new Tv2dObjectNode(new TZoomingLine(lkSegment, 1, 1, 2, 2, true), 0));
    Fill(list, "A");
    const std::string inList = Drawn(paper, paperDevice, list);
    const auto lines = paperDevice.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Pen.Width, 3);
    EXPECT_EQ(lines[1].Pen.Width, 3);
    EXPECT_EQ(lines[2].Pen.Width, 6);
    paper.SetScale(10);
    EXPECT_EQ(inList, Alone(paper, paperDevice, list));
}

} // namespace
} // namespace sy
