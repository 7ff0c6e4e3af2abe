// A double click in the floor plan on a wall (or a wall reference) opens the
// wall view of its wall in the selection tool's window; other tools are
// ignored.

#include "v3dTestSupport.h"

#include "Controllers/ctrlModelControllers.h"
#include "Controllers/ctrlTools.h"
#include "Shell/syMainBaseForm.h"
#include "v3d/ViewerModelControllers.h"

#include <vector>

namespace sy::test
{
namespace
{

struct TRecordingForm : IViewerBaseForm
{
    std::vector<std::pair<TObject*, int32_t>> Opened;
    std::string GetCaption() override { return "Test"; }
    void ZoomAll() override {}
    void RedrawView() override {}
    void UpdateCommands() override {}
    void OpenView(TObject* object, int32_t kind) override { Opened.emplace_back(object, kind); }
};

class TTestTool : public TTool
{
    SY_CLASS(TTestTool, TTool)
public:
    explicit TTestTool(TObject* owner) : TTool(owner) {}
};

// A reference of the tests' own standing for the relations' class.
class TTestReference : public TObject
{
    SY_CLASS(TTestReference, TObject)
public:
    TWall* Wall = nullptr;
};

TEST(ViewerModelControllers, DoubleClickOnAWallOrItsReferenceOpensTheWallView)
{
    auto sample = OpenSample(TSampleOptions{});
    TWall* wall = CollectAll<TWall>(sample->Root).front();
    TRecordingForm form;
    auto selectionTool = TTool::Create<TTestTool>(nullptr);
    auto otherTool = TTool::Create<TTestTool>(nullptr);
    SetSelectionToolForm([&](TTool* tool) -> IViewerBaseForm*
                         { return tool == selectionTool.get() ? &form : nullptr; });

    auto controller = TModelControllers::Instance().GetController(wall, "~.Floor", nullptr);
    ASSERT_TRUE(controller);
    // the wall's controllers of the floor plan, ours among them
    TWallController* ours = dynamic_cast<TWallController*>(controller.get());
    if (auto* composite = dynamic_cast<TModelCompositeController*>(controller.get()))
        for (int i = 0; i < composite->GetCount() && !ours; ++i)
            ours = dynamic_cast<TWallController*>(composite->GetItem(i));
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->GetWall(), wall);
    controller->DoubleClick(otherTool.get());
    EXPECT_TRUE(form.Opened.empty()) << "a tool that is not the selection tool is ignored";
    controller->DoubleClick(selectionTool.get());
    ASSERT_EQ(form.Opened.size(), 1u);
    EXPECT_EQ(form.Opened[0].first, wall);
    EXPECT_EQ(form.Opened[0].second, 0x20000000);

    static bool registered = false;
    if (!registered)
    {
        RegisterWallReferenceController(TTestReference::StaticClass(), [](TObject* r)
                                        { return static_cast<TTestReference*>(r)->Wall; });
        registered = true;
    }
    TTestReference reference;
    reference.Wall = wall;
    auto refController = TModelControllers::Instance().GetController(&reference, "~.Floor", nullptr);
    ASSERT_TRUE(refController);
    refController->DoubleClick(selectionTool.get());
    ASSERT_EQ(form.Opened.size(), 2u);
    EXPECT_EQ(form.Opened[1].first, wall);
    // a reference whose wall is gone passes none; the window ignores it
    reference.Wall = nullptr;
    refController->DoubleClick(selectionTool.get());
    ASSERT_EQ(form.Opened.size(), 3u);
    EXPECT_EQ(form.Opened[2].first, nullptr);
    SetSelectionToolForm(nullptr);
}

} // namespace
} // namespace sy::test
