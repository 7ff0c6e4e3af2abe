/*
 * Checks that an element painter paints the element first, then its painted representations, and
 * adds the extras on screen only. The test painters write to one shared log and put their lines
 * under the owner they are given, so both the order of calls and the content of the owner's group
 * can be compared. SetUp registers the representation painter and gives the element one painted
 * and one unpainted representation. Each row then varies device kind, selection and owner.
 */
#include "Model/modElementPainter.h"
#include "Root/wElements.h"
#include "Root/wRepresentations.h"
#include "modTestSupport.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sy;

namespace
{

// Global because the representation painter is handed to the manager, leaving the test no pointer
// to it; cleared before each row.
std::vector<std::string> gLog;

class TPaintedRep : public TwRepresentation
{
    SY_CLASS(TPaintedRep, TwRepresentation)
public:
    uint32_t GetFlags() override { return Flags; }
    // Set per object, so one class serves as painted and as hidden representation.
    uint32_t Flags = rfPainted;
};

class TPaintElem : public TwElement
{
    SY_CLASS(TPaintElem, TwElement)
};

// Draws one line per representation, owned by the painting owner.
class TRepPainter : public TvisPainter
{
    SY_CLASS(TRepPainter, TvisPainter)
public:
    TRepPainter() : TvisPainter(TPaintedRep::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&) override
    {
        gLog.push_back("rep " + static_cast<TwRepresentation*>(object)->Name());
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 1, 1, true), owner, "", 3, -1);
    }
};

class TLoggingElementPainter : public TwElementPainter
{
    SY_CLASS(TLoggingElementPainter, TwElementPainter)
public:
    TLoggingElementPainter() : TwElementPainter(TPaintElem::StaticClass(), true) {}
    // The same name under which SetUp registers TRepPainter; the representations are painted
    // through it.
    std::string GetSubCategory() const override { return "~.ElementTest.Parts"; }
    void PaintElement(TwElement*, Tv2dViewManager& vm, TwVisual* owner) override
    {
        gLog.push_back("element");
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 2, 2, true), owner, "", 3, -1);
    }
    // Only logs and draws nothing, so screen and printer rows both end with two objects in the
    // group.
    void PaintScreenExtras(TwElement*, Tv2dViewManager&, TwVisual*) override { gLog.push_back("extras"); }
};

class ElementPainterTest : public ::testing::Test
{
protected:
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    void SetUp() override
    {
        RegisterV2d();
        gLog.clear();
        // SetUp runs for each test but the manager is a singleton, so the flag keeps the painter
        // from being registered twice.
        static bool registered = false;
        if (!registered)
            TvisPainterManager::Instance().RegisterPainter("~.ElementTest.Parts", std::make_unique<TRepPainter>());
        registered = true;
        element = wCreate<TPaintElem>();
        auto painted = std::make_unique<TPaintedRep>();
        auto hidden = std::make_unique<TPaintedRep>();
        // Lacks rfPainted, which is why no row expects "rep Kontur" in the log.
        hidden->Flags = rfStored | rfFixed;
        element->AddRepresentation(painted.release(), "Achse", 10);
        element->AddRepresentation(hidden.release(), "Kontur", 20);
    }
    std::unique_ptr<TPaintElem> element;
    TLoggingElementPainter painter;
    TvisPainterList list;
};

TEST_F(ElementPainterTest, ElementThenPaintedRepresentationsThenScreenExtras)
{
    // The group counts as selected only when the view is a screen, the element is selected and it
    // is the owner itself; changing one of these gives dsNormal.
    struct Case
    {
        int Kind;
        bool Selected;
        bool OwnerIsElement;
        std::vector<std::string> Log;
        int GroupState;
    } cases[] = {
        {dkScreen, true, true, {"element", "rep Achse", "extras"}, dsSelected},
        {dkScreen, false, true, {"element", "rep Achse", "extras"}, dsNormal},
        {dkScreen, true, false, {"element", "rep Achse", "extras"}, dsNormal},
        {dkPrinter, true, true, {"element", "rep Achse"}, dsNormal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Kind) + (c.Selected ? " selected" : "") + (c.OwnerIsElement ? " own" : ""));
        gLog.clear();
        Tv2dCanvas canvas{device, c.Kind};
        canvas.SetViewport({0, 0, 1000, 1000});
        auto vm = c.Kind == dkScreen ? Tv2dViewManager::CreateForScreen(canvas)
                                     : Tv2dViewManager::CreateForPrint(canvas);
        // The element lives on through all rows, so its selection is set both ways and not
        // inherited from the row before.
        if (c.Selected)
            element->Select();
        else
            element->Deselect();
        auto other = wCreate<TPaintElem>();
        TObject* owner = c.OwnerIsElement ? static_cast<TObject*>(element.get()) : other.get();
        painter.PaintObject(element.get(), *vm, owner, list);
        EXPECT_EQ(gLog, c.Log);
        Tv2dGroup* group = vm->Groups.Find(owner);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->Objects.size(), 2u); // the element's line and one representation's
        EXPECT_EQ(int(group->State), c.GroupState);
        // Ends the view while other still exists; as the later local, other would otherwise be
        // destroyed before the view that was given it as owner.
        vm.reset();
    }
}

} // namespace
