/*
 * Checks how layouters and templates are registered and replaced, and how a model layouter spreads
 * a drawing over pages. The first two tests use layouters that carry an id and a destruction
 * counter, so replacing and dropping are seen through object identity and lifetime. The later
 * tests run a test layouter on a document through a fixture: its model view draws one diagonal
 * line of the wanted size, and its information view writes the page numbers back into the
 * layouter. Frame edges and window origins are then compared with values worked out by hand.
 * Registry, translation table and printer are global state, so tests and fixture reset them at the
 * end.
 */
#include "Printing/prtModelLayouters.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtTemplates.h"
#include "Printing/prtTranslations.h"

#include "prtTestSupport.h"

#include "v2d/v2dLines.h"
#include "v2d/v2dMultiView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy
{
namespace
{

// Two related classes, so that a lookup for the derived one would show whether the registry falls
// back to the base.
struct TBase : TObject
{
    SY_CLASS(TBase, TObject)
};
struct TDerived : TBase
{
    SY_CLASS(TDerived, TBase)
};

// The id tells apart two layouters of the same name. The destructor increments the caller's
// counter, which must therefore outlive the layouter; a null counter is skipped.
struct TNamedLayouter : TprtLayouter
{
    TNamedLayouter(std::string name, int id, int* freed) : TprtLayouter(std::move(name)), Id(id), Freed(freed) {}
    ~TNamedLayouter() override
    {
        if (Freed)
            ++*Freed;
    }
    void Layout(TprtDocument&) override {}
    int Id;
    int* Freed;
};

// The cast is unchecked and the result of Find is dereferenced directly: pass only names present
// in the list, and only lists filled with TNamedLayouter.
std::vector<int> Ids(const TprtLayouterList& list, const std::vector<std::string>& names)
{
    std::vector<int> ids;
    for (const auto& n : names)
        ids.push_back(static_cast<TNamedLayouter*>(list.Find(n))->Id);
    return ids;
}

TEST(prtTemplates, LayouterChainsReplaceInPlace)
{
    int freed = 0;
    TprtLayouterList list;
    list.Add(std::make_unique<TNamedLayouter>("Standard", 1, &freed));
    list.Add(std::make_unique<TNamedLayouter>("Kompakt", 2, &freed));
    // Id 3 takes the place of id 1 at the front instead of going to the end, so the names keep
    // their order, the ids read 3, 2, and id 1 is destroyed at once.
    list.Add(std::make_unique<TNamedLayouter>("Standard", 3, &freed));
    std::vector<std::string> names;
    list.GetNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard", "Kompakt"}));
    EXPECT_EQ(Ids(list, names), (std::vector<int>{3, 2}));
    EXPECT_EQ(freed, 1);
    // Unlike Add, AddFirst does not keep the old position: id 4 goes to the front, id 2 is
    // destroyed, and "Standard" with id 3 moves to second place.
    list.AddFirst(std::make_unique<TNamedLayouter>("Kompakt", 4, &freed));
    names.clear();
    list.GetNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Kompakt", "Standard"}));
    EXPECT_EQ(Ids(list, names), (std::vector<int>{4, 3}));
    EXPECT_EQ(freed, 2);
    list.Remove("Standard");
    EXPECT_EQ(list.Find("Standard"), nullptr);
    EXPECT_EQ(freed, 3);
}

TEST(prtTemplates, RegistryByExactClass)
{
    TprtDocumentTemplates& r = TprtDocumentTemplates::Instance();
    int freed = 0;
    ASSERT_NE(r.RegisterTemplate(TBase::StaticClass(), std::make_unique<TprtTemplate>("Verlegeplan")), nullptr);
    // A second template of the same name for the same class is refused with null; the first one
    // stays registered.
    EXPECT_EQ(r.RegisterTemplate(TBase::StaticClass(), std::make_unique<TprtTemplate>("Verlegeplan")), nullptr);
    r.RegisterTemplate(TBase::StaticClass(), std::make_unique<TprtTemplate>("Leer"));
    r.RegisterReportTemplate(TBase::StaticClass(), std::make_unique<TprtTemplate>("Bericht"));
    r.RegisterLayouter(TBase::StaticClass(), "Verlegeplan",
                       std::make_unique<TNamedLayouter>("Standard Layout", 1, &freed));
    r.RegisterLayouter(TBase::StaticClass(), "Bericht", std::make_unique<TNamedLayouter>("Tabelle", 2, &freed));
    // a layouter for a template or class that does not exist is dropped
    r.RegisterLayouter(TBase::StaticClass(), "Fehlt", std::make_unique<TNamedLayouter>("x", 3, &freed));
    r.RegisterLayouter(TDerived::StaticClass(), "Verlegeplan", std::make_unique<TNamedLayouter>("y", 4, &freed));
    // Ids 3 and 4 are destroyed within their calls. Ids 1 and 2 now belong to the registry and
    // keep pointing at the local counter until Release.
    EXPECT_EQ(freed, 2);

    // The lookup does not climb to the base class, which is also why id 4 found no place above.
    EXPECT_EQ(r.FindByClass(TDerived::StaticClass()), nullptr);
    TprtDocumentType& t = *r.FindByClass(TBase::StaticClass());
    std::vector<std::string> names;
    t.GetTemplateNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Bericht", "Verlegeplan"}));
    // without layouters not listed, but found and selected by name
    t.SelectTemplate("Leer");
    EXPECT_EQ(t.GetSelected()->GetName(), "Leer");
    // An unknown name clears the selection rather than leaving "Leer" selected, and without a
    // selection CreateDocument returns null.
    t.SelectTemplate("Nichts");
    EXPECT_EQ(t.GetSelected(), nullptr);
    prtTest::TPageCanvas canvas;
    EXPECT_EQ(t.CreateDocument(canvas.Device, ""), nullptr);

    t.SelectTemplate("Verlegeplan");
    TBase wall;
    // The item is a plain pointer to a local object. It is declared before the document, so it is
    // still alive when the document is destroyed.
    t.GetSelected()->SetItem("Wall", &wall, true);
    auto doc = t.CreateDocument(canvas.Device, "Titel");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTemplateName(), "Verlegeplan");
    EXPECT_EQ(doc->GetItems().GetObject("Wall"), &wall);
    // the template keeps nothing of the printed object
    EXPECT_EQ(t.GetSelected()->GetItems().Count(), 0);
    names.clear();
    t.GetLayouterNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard Layout"}));
    // The references r and t are dangling from here on. The release must also come before the
    // counter goes out of scope, because the registered layouters write to it when they are
    // destroyed.
    TprtDocumentTemplates::Release();
    EXPECT_FALSE(TprtDocumentTemplates::Exists());
}

// A drawing of W x H metres from the origin.
struct TDrawingView : TprtCustomView
{
    TDrawingView(Tv2dCanvas& c, double w, double h) : TprtCustomView(c, "Model"), W(w), H(h) {}
    void DrawContent(Tv2dViewManager& vm) override
    {
        // The diagonal spans exactly W x H, so its bounds are the size of the drawing. One zero
        // side still gives a line; only with both at zero does the scene stay empty.
        if (W > 0 || H > 0)
            vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, W, H, false), nullptr, "", 3, -1);
    }
    double W, H;
};

// Holds a reference to the layouter's list, so the recorded numbers survive the view, and the
// layouter has to outlive the document that owns the view.
struct TInfoView : TprtCustomView
{
    TInfoView(Tv2dCanvas& c, std::vector<std::pair<int, int>>& numbers) : TprtCustomView(c, "PlanInfo"), Numbers(numbers)
    {
        SetFixedSize(8, 3);
    }
    void SetPageNumber(int page, int count) override { Numbers.emplace_back(page, count); }
    std::vector<std::pair<int, int>>& Numbers;
};

// W and H are copied when the model view is created, so a test sets them before calling Run.
struct TTestLayouter : TprtModelLayouter
{
    TTestLayouter() : TprtModelLayouter("Standard Layout") {}
    std::string GetModelItemName() override { return "Model"; }
    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document, TprtPage&) override
    {
        return std::make_unique<TDrawingView>(document.GetCanvas(), W, H);
    }
    std::unique_ptr<TprtView> CreatePlanInfoView(TprtDocument& document) override
    {
        return std::make_unique<TInfoView>(document.GetCanvas(), Numbers);
    }
    double W = 1, H = 1;
    std::vector<std::pair<int, int>> Numbers;
};

// Both items are registered without an object; a test that sets "PlanInfo" again with false gets
// no information view.
struct prtModelLayouter : ::testing::Test
{
    prtModelLayouter()
    {
        TprtTranslationTable::Instance().FillDefaults();
        prtSetPrinter(std::make_unique<TprtRecordingPrinter>());
        items.SetItem("Model", nullptr, true);
        items.SetItem("PlanInfo", nullptr, true);
    }
    ~prtModelLayouter() override
    {
        prtSetPrinter(nullptr);
        TprtTranslationTable::Release();
    }
    // Layout creates the pages and LayoutPages then works on them, so frames are read only after
    // both. The document keeps a pointer to the fixture's item list.
    std::unique_ptr<TprtDocument> Run(TTestLayouter& l)
    {
        auto doc = std::make_unique<TprtDocument>(canvas.Device, nullptr, &items, "Test", "");
        l.Layout(*doc);
        doc->GetPages().LayoutPages();
        return doc;
    }
    prtTest::TPageCanvas canvas;
    TprtItemList items;
};

TEST_F(prtModelLayouter, FittedDrawingOnOnePageBetweenTitleAndInfo)
{
    TTestLayouter l;
    l.W = 40;
    l.H = 10;
    auto doc = Run(l);
    ASSERT_EQ(doc->GetPages().Count(), 1);
    TprtPage& page = *doc->GetPages().GetFirst();
    TprtFrame& model = *page.GetFrame("Model");
    TprtFrame& paper = page.GetPaperFrame();
    TprtFrame& info = *page.GetFrame("PlanInfo");
    EXPECT_NEAR(model.GetLeft(), paper.GetLeft() + 0.3, 1e-9);
    EXPECT_NEAR(model.GetTop(), paper.GetTop() + 0.3, 1e-9);
    // the plan information sits in the paper's bottom-right corner, the
    // model ends above it
    EXPECT_NEAR(info.GetRight(), paper.GetRight(), 1e-9);
    EXPECT_NEAR(info.GetBottom(), paper.GetBottom(), 1e-9);
    // The information view is 3 high and ends at the paper's bottom, so the model ends 3.3 above
    // that edge.
    EXPECT_NEAR(model.GetBottom(), info.GetTop() - 0.3, 1e-9);
    EXPECT_EQ(page.FindView("Model")->GetAlignment(), 16u);
    EXPECT_EQ(page.FindView("Model")->GetZoomMode(), TprtView::zmFit);
    EXPECT_EQ(l.Numbers, (std::vector<std::pair<int, int>>{{1, 1}}));
    // the disclaimer under the paper frame
    EXPECT_EQ(page.GetPaperFrameView()->GetFrameVisible(), true);
}

TEST_F(prtModelLayouter, TilesColumnByColumnCentredOverTheDrawing)
{
    // Run only to measure the model frame, from which the drawing sizes below are derived.
    TTestLayouter probe;
    auto first = Run(probe);
    TprtFrame& frame = *first->GetPages().GetFirst()->GetFrame("Model");
    // Paper is measured in centimetres and the drawing in metres: at 1:50 one metre takes 2 cm, so
    // a page shows frame width / 2 metres.
    const double scale = 2; // 1:50
    const double w = frame.GetWidth() / scale, h = frame.GetHeight() / scale;

    const struct
    {
        double cols, rows;
        int pages;
    } cases[] = {{2.5, 1.2, 6}, {0.5, 0.5, 1}, {1.0, 3.5, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
        TTestLayouter l;
        l.ScaleFactor = 0.02;
        l.W = c.cols * w;
        l.H = c.rows * h;
        auto doc = Run(l);
        ASSERT_EQ(doc->GetPages().Count(), c.pages);
        const int n = int(std::ceil(c.cols)), m = int(std::ceil(c.rows));
        if (c.pages == 1)
        {
            // centred
            Tv2dMultiViewWindow& win = doc->GetPages().GetFirst()->FindView("Model")->GetWindow();
            EXPECT_NEAR(win.OriginX, (w - l.W) / 2, 1e-6);
            EXPECT_NEAR(win.OriginY, (h - l.H) / 2, 1e-6);
            EXPECT_EQ(win.Scale, scale);
            continue;
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j)
            {
                // Pages run down a column before the next one starts: with 3 x 2 tiles, column 1,
                // row 0 is page index 2.
                TprtPage& page = *doc->GetPages().GetPage(i * m + j);
                Tv2dMultiViewWindow& win = page.FindView("Model")->GetWindow();
                // Left edge of the tile in drawing metres. The grid overhangs the drawing equally
                // on both sides: for 2.5 columns by (3w - 2.5w) / 2 = 0.25w, so the tiles start at
                // -0.25w, 0.75w and 1.75w. The window origin is the negated edge.
                const double x = -(n * w - l.W) / 2 + i * w;
                const double y = -(m * h - l.H) / 2 + j * h;
                EXPECT_NEAR(win.OriginX, -x, 1e-6) << i << "," << j;
                EXPECT_NEAR(win.OriginY, -y, 1e-6) << i << "," << j;
                EXPECT_EQ(win.Scale, scale);
            }
        // every page numbered with the count of the document
        ASSERT_EQ(l.Numbers.size(), size_t(c.pages));
        EXPECT_EQ(l.Numbers.back(), (std::pair<int, int>{c.pages, c.pages}));
    }
}

TEST_F(prtModelLayouter, TilingHasAPageBound)
{
    TTestLayouter l;
    l.ScaleFactor = 1; // 1:1 of a 500 m drawing
    l.W = 500;
    l.H = 300;
    // Built here instead of through Run, because the document must still be there for inspection
    // after the exception.
    auto doc = std::make_unique<TprtDocument>(canvas.Device, nullptr, &items, "Test", "");
    EXPECT_THROW(l.Layout(*doc), EprtAbort);
    EXPECT_LE(doc->GetPages().Count(), 1);
    // The layouter lets go of its document on the exception path too, so no pointer to it is left
    // behind.
    EXPECT_EQ(l.GetDocument(), nullptr);
}

// With no objects there are no bounds to centre on: the origin stays at zero, and one page is
// still produced.
TEST_F(prtModelLayouter, EmptySceneAtAScaleKeepsTheOrigin)
{
    TTestLayouter l;
    l.ScaleFactor = 0.01;
    l.W = 0;
    l.H = 0;
    items.SetItem("PlanInfo", nullptr, false);
    auto doc = Run(l);
    ASSERT_EQ(doc->GetPages().Count(), 1);
    TprtPage& page = *doc->GetPages().GetFirst();
    EXPECT_EQ(page.FindView("PlanInfo"), nullptr);
    EXPECT_EQ(page.FindView("Model")->GetWindow().OriginX, 0);
    EXPECT_EQ(page.FindView("Model")->GetWindow().OriginY, 0);
    // without the plan information the model reaches down to the paper
    EXPECT_NEAR(page.GetFrame("Model")->GetBottom(), page.GetPaperFrame().GetBottom() - 0.3, 1e-9);
}

} // namespace
} // namespace sy
