#include "Model/modShellViews.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modShells2D.h"
#include "modTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sy::test
{
namespace
{

class ShellViewTest : public ModelTest
{
};

TEST_F(ShellViewTest, NewViewTakesTheDefaults)
{
    auto view = wCreate<TmodShellView>();
    EXPECT_TRUE(view->AutoPositioned);
    EXPECT_EQ(view->TopViewOffset, -1.5);
    EXPECT_EQ(view->Viewport().GetLeft(), 0.2);
    EXPECT_EQ(view->Viewport().GetTop(), 1.0);
    EXPECT_EQ(view->Viewport().GetBottom(), 0.15);
    EXPECT_EQ(view->Clone(nullptr), nullptr);
    EXPECT_TRUE(view->GetShownObjects().empty());
    ToptPageDescriptions pages;
    TShellViewDefaults::Instance().BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Caption, "Teilansichten");
    ASSERT_EQ(pages[0].Options.size(), 10u);
    EXPECT_EQ(pages[0].Options[1].Entry, "CTopViewOffset");
    EXPECT_EQ(pages[0].Options[1].Min, -10.0);
}

TEST_F(ShellViewTest, AWallHasOneViewMadeOnDemand)
{
    auto wall = wCreate<TWall>();
    EXPECT_EQ(GetShellView(*wall, false), nullptr);
    TwObject* view = GetShellView(*wall, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetShellView(*wall, true), view);
    EXPECT_EQ(wall->GetChildCount(), 1);
    EXPECT_EQ(TmodShellView::FindShellView(wall.get()), view);
}

// A wall's view is found wherever it stands among the wall's children, as a
// look at each child's class finds it: none without one, the first of two.
TEST_F(ShellViewTest, TheViewIsFoundAmongTheWallsChildrenWhereverItStands)
{
    struct TCase
    {
        const char* Name;
        const char* Children; // v: a view, s: a plan shell
    };
    const TCase cases[] = {
        {"none", ""},
        {"a shell only", "s"},
        {"a view only", "v"},
        {"after a shell", "sv"},
        {"first", "vs"},
        {"after two shells", "ssv"},
        {"two views", "svv"},
        {"between shells", "svs"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto wall = wCreate<TWall>();
        for (const char* k = c.Children; *k; ++k)
            if (*k == 'v')
                wall->GetChildren().Add(wCreate<TmodShellView>().release());
            else
                wall->GetChildren().Add(wCreate<TmodShell2D>().release());
        ASSERT_EQ(wall->GetChildCount(), static_cast<int>(std::strlen(c.Children)));
        TmodShellView* expected = nullptr;
        for (TwObject* child : wall->GetChildren().Items())
            if ((expected = dynamic_cast<TmodShellView*>(child)) != nullptr)
                break;
        EXPECT_EQ(TmodShellView::FindShellView(wall.get()), expected);
        EXPECT_EQ(GetShellView(*wall, false), expected);
        EXPECT_EQ(expected != nullptr, std::strchr(c.Children, 'v') != nullptr);
    }
    EXPECT_EQ(TmodShellView::FindShellView(nullptr), nullptr);
}

TEST_F(ShellViewTest, AutoPositionWithAnEmptyPlanSectionKeepsTheSectionAtTheElevationsFoot)
{
    // a wall whose plan section holds nothing: no extent may move the
    // section by the empty box's sentinels (it put the partial floor plan
    // ten million kilometres away and the view's zoom to nothing)
    auto wall = wCreate<TWall>();
    auto* view = dynamic_cast<TmodShellView*>(GetShellView(*wall, true));
    ASSERT_NE(view, nullptr);
    view->SetOwner(wall.get());
    view->SetState(osInModel);
    view->TopViewOffset = 123.0; // moved by the positioning
    view->AutoPosition();
    EXPECT_NE(view->TopViewOffset, 123.0);
    EXPECT_TRUE(std::isfinite(view->TopViewOffset));
    EXPECT_LT(std::fabs(view->TopViewOffset), 100.0) << view->TopViewOffset;
    EXPECT_EQ(view->Viewport().Offset, view->TopViewOffset);
    view->SetState(osDetached);
}

TEST_F(ShellViewTest, AutoPositionPutsThePlanSectionBelowTheElevationAndItsDimensions)
{
    // the plan box started empty, so the section kept a height of nothing
    // and overlapped the lowest courses of the elevation
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetThickness(0.2);
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 4, 0);
    wall->RebuildShell();
    wall->GetShell()->SetThickness(0.2);
    wall->GetShell()->UpdateElevationOutline();
    auto* view = dynamic_cast<TmodShellView*>(GetShellView(*wall, true));
    ASSERT_NE(view, nullptr);
    view->SetOwner(wall.get());
    view->SetState(osInModel);

    struct Case
    {
        double DimensionBottom; // none when above the elevation's foot
        double Offset;
    };
    // plan window 0.2 thick plus the front and back margins: 0.6 high
    for (const Case& c : {Case{-0.4, -1.0}, Case{0.5, -0.6}})
    {
        // a dimension of the wall reaching down to the given height (the
        // view, the wall's only child, stands for it)
        SetDimensionExtent(
            [&c](TwObject&, TgeoBoundingBox2D& box)
            {
                box.IncludeXY(1, c.DimensionBottom);
                return true;
            });
        view->AutoPosition();
        EXPECT_NEAR(view->TopViewOffset, c.Offset, 1e-9) << c.DimensionBottom;
        EXPECT_EQ(view->Viewport().Offset, view->TopViewOffset);
        view->Viewport().Rebuild();
        TgeoBoundingBox2D plan;
        plan.IncludePolygon(view->Viewport().GetPlanPolygon());
        EXPECT_NEAR(plan.MaxY - plan.MinY, 0.6, 1e-9);
        EXPECT_LE(plan.MaxY, std::min(c.DimensionBottom, 0.0) + 1e-9) << "section overlaps the elevation";
    }
    SetDimensionExtent(nullptr);
    view->SetState(osDetached);
}

TEST_F(ShellViewTest, RecordFieldByFieldAndRoundTrip)
{
    Bytes b;
    b.ClassBlock(90, 3, 1, 0, "MOD_SHELL_VIEW");
    b.DataBlock(90, 0x10000000, 3, 1, 0, Bytes().U8(0).F64(-2.25));
    b.DataBlock(90, 0x10000003, 3, 1, 0, Bytes().F64(0.1).F64(0.2).F64(0.3).F64(0.4).F64(0.5).F64(0.6).F64(-2.0));
    auto read = Read(b);
    auto* view = read.First<TmodShellView>();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->AutoPositioned);
    EXPECT_EQ(view->TopViewOffset, -2.25);
    EXPECT_EQ(view->Viewport().GetRight(), 0.3);
    EXPECT_EQ(view->Viewport().GetBack(), 0.6);
    // Not auto-positioned: the offset stays as read.
    view->AutoPosition();
    EXPECT_EQ(view->TopViewOffset, -2.25);

    Bytes again;
    again.v = Written({view});
    auto back = Read(again);
    auto* copy = back.First<TmodShellView>();
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->AutoPositioned);
    EXPECT_EQ(copy->TopViewOffset, -2.25);
    EXPECT_EQ(copy->Viewport().GetFront(), 0.5);
}

TEST_F(ShellViewTest, TruncatedItemsAnswerFalse)
{
    auto view = wCreate<TmodShellView>();
    TmodShellViewReader reader;
    auto block = std::make_unique<TspDataBlock>(1, 0x10000000, 3);
    Bytes data;
    data.U8(1);
    block->WritableData().WriteBuffer(data.v.data(), static_cast<int64_t>(data.v.size()));
    block->Rewind();
    EXPECT_FALSE(reader.ReadData(*block, view.get()));
    auto other = std::make_unique<TspDataBlock>(1, 0x10000005, 3);
    EXPECT_FALSE(reader.ReadData(*other, view.get()));
}

} // namespace
} // namespace sy::test
