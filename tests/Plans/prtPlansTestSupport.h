#pragma once
// The core started once for the whole test program (the update manager does
// not come back within one process), the sample house written by the
// generator as a plan file and as a viewer file, both opened as the viewer
// opens them, and a recording printer.

#include "App/syApp.h"
#include "App/syStartModules.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Options/optHive.h"
#include "Options/optWorkList.h"
#include "Persistence/spFilers.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtMultiObjects.h"
#include "Printing/prtPageDefaults.h"
#include "Printing/prtPages.h"
#include "Printing/prtPlanOptions.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtTemplates.h"
#include "Root/wElements.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Shell/syStartList.h"
#include "Utils/utlMessageSink.h"
#include "syDisplayObjects.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dCells.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dReportTableCells.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "syTestPaths.h"

namespace sy::plnTest
{

class TRecordingSink : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override { Texts.push_back(text); }
    std::vector<std::string> Texts;
};

struct THouse
{
    TDocument* Document = nullptr;
    TModel* Model = nullptr;
};

class TPlansEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/sy-plans-XXXXXX";
        Dir = mkdtemp(pattern);
        for (const char* args : {"house ", "house --viewer "})
        {
            const std::string file = Dir + (args[6] ? "/house.SYV" : "/house.SYM");
            const std::string command = SyBinDir() + "/sy-makesample " + args + "'" + file + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        THiveLocations::SetUserHive(Dir + "/user.reg");
        THiveLocations::SetMachineHive(Dir + "/machine.reg");
        fStart = std::make_unique<TStartList>();
        BuildCoreStartList(*fStart, fFilers);
        fStart->Register();
        prtSetPrinter(std::make_unique<TprtRecordingPrinter>());
        SetMessageSink(&Sink);
        Plan = Open(Dir + "/house.SYM");
        Viewer = Open(Dir + "/house.SYV");
    }
    void TearDown() override
    {
        SetMessageSink(nullptr);
        for (THouse* h : {&Plan, &Viewer})
            if (h->Document)
                TSYApp::Instance().RemoveDocument(h->Document);
        prtSetPrinter(nullptr);
        fStart->Release();
        fStart.reset();
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
        THiveLocations::Reset();
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }

    static THouse Open(const std::string& file)
    {
        THouse house;
        house.Document = TSYApp::Instance().OpenFile(file, house.Model);
        EXPECT_NE(house.Document, nullptr) << file;
        return house;
    }

    static inline std::string Dir;
    static inline THouse Plan, Viewer;
    static inline TRecordingSink Sink;

private:
    TspFilerHierarchy fFilers;
    std::unique_ptr<TStartList> fStart;
};

// The page defaults and the installed printer are one per process. A test
// that installs printers of its own keeps one of these: it puts back every
// variant of the defaults, the chosen one and a recording printer, so that
// the tests after it lay their pages out as before.
class TSavedPageDefaults
{
public:
    TSavedPageDefaults()
    {
        ToptWorkList& list = TprtPageDefaults::Instance().WorkList();
        fDefault = list.DefaultWorkgroup().CloneAs(list.DefaultWorkgroup().Name());
        for (int i = 0; i < list.GetCount(); ++i)
            fNamed.push_back(list.GetWorkgroup(i)->CloneAs(list.GetWorkgroup(i)->Name()));
        fDefaultChosen = &list.Selected() == &list.DefaultWorkgroup();
        fChosen = list.Selected().Name();
    }
    ~TSavedPageDefaults()
    {
        prtSetPrinter(std::make_unique<TprtRecordingPrinter>());
        ToptWorkList& list = TprtPageDefaults::Instance().WorkList();
        list.DefaultWorkgroup().CopyFrom(*fDefault);
        for (const auto& group : fNamed)
            if (ToptWorkgroup* current = list.FindWorkgroup(group->Name()))
                current->CopyFrom(*group);
        if (fDefaultChosen || !list.TrySelect(fChosen))
            list.SelectDefault();
    }
    TSavedPageDefaults(const TSavedPageDefaults&) = delete;
    TSavedPageDefaults& operator=(const TSavedPageDefaults&) = delete;

private:
    std::unique_ptr<ToptGroup> fDefault;
    std::vector<std::unique_ptr<ToptGroup>> fNamed;
    bool fDefaultChosen = true;
    std::string fChosen;
};

inline TwObject* Find(TwObject& node, const std::string& ident, int depth = 0)
{
    if (auto* e = dynamic_cast<TwElement*>(&node); e && e->Ident() == ident)
        return &node;
    if (TwObjectList* children = depth < 64 ? node.ChildrenIfAny() : nullptr)
        for (TwObject* child : children->Items())
            if (TwObject* found = child ? Find(*child, ident, depth + 1) : nullptr)
                return found;
    return nullptr;
}

template <class T> std::vector<T*> ObjectsOf(Tv2dViewManager& vm)
{
    return test::ShownObjectsOfAllGroups<T>(vm);
}

// Every text a view draws.
inline std::vector<std::string> Texts(TprtView& view)
{
    std::vector<std::string> out;
    for (auto* t : ObjectsOf<Tv2dText>(view.GetViewManager()))
        out.push_back(t->Text);
    for (auto* c : ObjectsOf<Tv2dReportTableCell>(view.GetViewManager()))
        out.push_back(c->Text);
    for (auto* c : ObjectsOf<Tv2dCell>(view.GetViewManager()))
        if (c->Text)
            out.push_back(c->Text->Text);
    return out;
}

inline std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const auto& t : texts)
        all += t + "\n";
    return all;
}

// A test of the plans: the message sink emptied, documents laid out on a
// recording canvas.
class PlanTest : public ::testing::Test
{
protected:
    void SetUp() override { TPlansEnvironment::Sink.Texts.clear(); }

    // The document of the template for the object, laid out with its
    // "Standard Layout" at the scale (0 fitted) and resolved at the printer.
    std::unique_ptr<TprtDocument> LayOut(TObject& object, const std::string& templateName, double scale = 0)
    {
        TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(object.ClassType());
        EXPECT_NE(type, nullptr);
        if (!type)
            return nullptr;
        type->Prepare(&object);
        type->SelectTemplate(templateName);
        TprtLayouter* layouter = type->FindLayouter("Standard Layout");
        EXPECT_NE(layouter, nullptr) << templateName;
        if (!layouter)
            return nullptr;
        if (auto* layout = dynamic_cast<IprtModelLayout*>(layouter))
            layout->SetModelScale(scale);
        if (auto* multi = dynamic_cast<TprtMultiObjectLayouter*>(layouter))
            if (auto* layout = dynamic_cast<IprtModelLayout*>(multi->GetLayouter()))
                layout->SetModelScale(scale);
        std::unique_ptr<TprtDocument> document = type->CreateDocument(fDevice, "");
        layouter->Layout(*document);
        document->GetPages().LayoutPages();
        return document;
    }

    // Every view inside the paper and no two views overlapping, but for the
    // model's frame: it may take the sheet with the title block and the
    // tables at its edges and corners, so long as nothing it draws reaches
    // into them.
    static void ExpectViewsInsideThePaperApart(TprtPage& page)
    {
        TprtFrame& paper = page.GetPaperFrame();
        const double eps = 1e-6;
        std::vector<TprtView*> views;
        for (int i = 0; i < page.ViewCount(); ++i)
            if (page.GetView(i)->GetName() != "PaperFrame")
                views.push_back(page.GetView(i));
        for (TprtView* v : views)
        {
            TprtFrame& f = v->GetFrame();
            SCOPED_TRACE(v->GetName());
            EXPECT_GT(f.GetWidth(), 0);
            EXPECT_GT(f.GetHeight(), 0);
            EXPECT_GE(f.GetLeft(), paper.GetLeft() - eps);
            EXPECT_GE(f.GetTop(), paper.GetTop() - eps);
            EXPECT_LE(f.GetLeft() + f.GetWidth(), paper.GetLeft() + paper.GetWidth() + eps);
            EXPECT_LE(f.GetTop() + f.GetHeight(), paper.GetTop() + paper.GetHeight() + eps);
        }
        // the model's drawing as printed, in page coordinates (paper y down)
        Tv2dRecordingCanvas device{dkPreview, 2000, 2000};
        Tv2dCanvas printer(device, dkPrinter);
        printer.SetAxisDirections(1, -1);
        std::unique_ptr<TgeoBoundingBoxList2D> drawn;
        if (TprtView* model = page.FindView("Model"))
            drawn = model->GetViewManager().GetShownBoundsList(&printer);
        for (size_t a = 0; a < views.size(); ++a)
            for (size_t b = a + 1; b < views.size(); ++b)
            {
                TprtFrame& p = views[a]->GetFrame();
                TprtFrame& q = views[b]->GetFrame();
                if (drawn && (views[a]->GetName() == "Model" || views[b]->GetName() == "Model"))
                {
                    const TprtFrame& other = views[a]->GetName() == "Model" ? q : p;
                    const TprtFrame& model = views[a]->GetName() == "Model" ? p : q;
                    for (int i = 0; i < drawn->GetCount(); ++i)
                    {
                        // what the model's frame clips away is not drawn
                        TgeoBoundingBox2D d = *drawn->GetBox(i);
                        d.MinX = std::max(d.MinX, model.GetLeft());
                        d.MinY = std::max(d.MinY, model.GetTop());
                        d.MaxX = std::min(d.MaxX, model.GetLeft() + model.GetWidth());
                        d.MaxY = std::min(d.MaxY, model.GetTop() + model.GetHeight());
                        if (d.MinX >= d.MaxX || d.MinY >= d.MaxY)
                            continue;
                        const bool clear = d.MaxX <= other.GetLeft() + eps ||
                                           other.GetLeft() + other.GetWidth() <= d.MinX + eps ||
                                           d.MaxY <= other.GetTop() + eps ||
                                           other.GetTop() + other.GetHeight() <= d.MinY + eps;
                        EXPECT_TRUE(clear) << "the model draws into " << other.GetName() << " at " << d.MinX << " "
                                           << d.MinY << " " << d.MaxX << " " << d.MaxY;
                        if (!clear)
                            break;
                    }
                    continue;
                }
                const bool apart = p.GetLeft() + p.GetWidth() <= q.GetLeft() + eps ||
                                   q.GetLeft() + q.GetWidth() <= p.GetLeft() + eps ||
                                   p.GetTop() + p.GetHeight() <= q.GetTop() + eps ||
                                   q.GetTop() + q.GetHeight() <= p.GetTop() + eps;
                EXPECT_TRUE(apart) << views[a]->GetName() << " overlaps " << views[b]->GetName();
            }
    }

    Tv2dRecordingCanvas fDevice{dkPreview, 2000, 2000};
};

} // namespace sy::plnTest
