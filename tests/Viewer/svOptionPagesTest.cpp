#include "svProgramFixture.h"

#include "Viewer/svStartList.h"

#include "Options/optClusters.h"
#include "Options/optPages.h"
#include "Persistence/spFilers.h"
#include "Platform/Options/pltOptionPages.h"
#include "Users/usrRights.h"
#include "v2d/Attribs/v2dColors.h"

#include <gtest/gtest.h>

#include <QTabWidget>

#include <functional>

using namespace sy;

namespace
{

// Whether an editor of this kind can show and write the entry: an editor
// over an entry of another class shows nothing and its changes are lost.
bool EditsEntry(ToptEditorKind kind, const ToptEntry* entry)
{
    using K = ToptEditorKind;
    switch (kind)
    {
    case K::CheckBox:
        return dynamic_cast<const ToptBooleanEntry*>(entry) != nullptr;
    case K::Logical:
    case K::Integer:
        return dynamic_cast<const ToptIntegerEntry*>(entry) != nullptr;
    case K::Double:
    case K::Metric:
        return dynamic_cast<const ToptDoubleEntry*>(entry) != nullptr;
    case K::Text:
    case K::Directory:
    case K::MaterialSystem:
        return dynamic_cast<const ToptStringEntry*>(entry) != nullptr;
    case K::Enumeration:
        return dynamic_cast<const ToptCustomComboEntry*>(entry) != nullptr;
    case K::DateTime:
        return dynamic_cast<const ToptDateTimeEntry*>(entry) != nullptr;
    case K::Color:
        return dynamic_cast<const Tv2dColorEntry*>(entry) != nullptr;
    default:
        return entry != nullptr; // the drawing engine's editors know their entries
    }
}

void ForEachPage(ToptPage& page, const std::function<void(ToptPage&)>& action)
{
    action(page);
    for (int i = 0; i < page.ChildCount(); ++i)
        ForEachPage(*page.GetChild(i), action);
}

} // namespace

TEST(OptionPages, EveryClusterOfTheProgramBuildsPagesWithWorkingEditors)
{
    test::TTestApplication app;
    TspFilerHierarchy filers;
    TStartList list;
    BuildStartList(list, &filers);
    list.Register();
    // a user who may read and write every setting, so that every option is built
    for (const char* right : {RightViewerUser, RightStandardUser, RightOptionsAdmin, RightAdministrator})
        TImplicitUserRights::Instance().Add(right);
    {
        ToptPageTree tree;
        tree.FillFrom(ToptAppBase::Instance());
        int pages = 0, options = 0, angles = 0;
        for (int r = 0; r < tree.Count(); ++r)
            ForEachPage(
                *tree.Get(r),
                [&](ToptPage& page)
                {
                    ToptOptionPage* optionPage = page.OptionPage();
                    if (!optionPage)
                        return;
                    ++pages;
                    QWidget scratch;
                    for (int s = 0; s < optionPage->SheetCount(); ++s)
                        for (const auto& group : optionPage->GetSheet(s)->Groups)
                            for (const auto& option : group->Options)
                            {
                                ++options;
                                // the part views' page offers the plan section's position,
                                // which their defaults do not hold: its editor shows the empty
                                // value and a change makes the entry
                                if (option->EntryName() == "CTopViewOffset" && !option->FindEntry())
                                    continue;
                                EXPECT_TRUE(EditsEntry(option->Kind(), option->FindEntry()))
                                    << page.GetPath() << " " << option->EntryName() << " kind "
                                    << static_cast<int>(option->Kind());
                                const std::string& entry = option->EntryName();
                                if (entry == "DirectionOpeningAngle" || entry == "SectionDirectionAngle")
                                {
                                    // held in radians: shown through the angle option in degrees
                                    auto* angle = dynamic_cast<ToptMetricOption*>(option.get());
                                    ASSERT_NE(angle, nullptr) << entry;
                                    EXPECT_EQ(angle->UnitKind, ToptMetricOption::ukDegree) << entry;
                                    EXPECT_NEAR(angle->GetValue(), 60.0, 1e-9) << entry;
                                    ++angles;
                                }
                                ToptRect rect{0, 0, 300, 18};
                                EXPECT_NE(pltCreateOptionEditor(*option, rect, &scratch), nullptr)
                                    << page.GetPath() << " " << option->EntryName();
                                EXPECT_GT(rect.Height(), 0) << page.GetPath() << " " << option->EntryName();
                            }
                    QTabWidget tabs;
                    tabs.resize(600, 400);
                    BuildTabs(page, tabs, false);
                    EXPECT_EQ(tabs.count(), optionPage->SheetCount()) << page.GetPath();
                    // showing a page writes nothing
                    EXPECT_FALSE(page.IsModified()) << page.GetPath();
                });
        EXPECT_GT(pages, 10);
        EXPECT_GT(options, 100);
        EXPECT_GE(angles, 2);
    }
    list.Release();
}
