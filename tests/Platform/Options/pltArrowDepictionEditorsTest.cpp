/*
 * Tests the combo box in which a user picks an arrow variant: its items, what it writes to an
 * option group, and the sample drawn per item. The fixture fills process-wide crayon and arrow
 * lists before a test and empties them afterwards, so the tests do not see each other's variants.
 * Crayons go in first, then the variant that names them, then the reload that makes the variant
 * known.
 */
#include "Platform/Options/pltArrowDepictionEditors.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/Figures/modArrows.h"
#include "Options/optEntries.h"
#include "Platform/pltOptionEditors.h"
#include "Platform/pltV2dComboEditor.h"
#include "Views/visCrayons.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/v2dModule.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// Program end as the start-up list does it: the option clusters' update
// singletons go last.
class TUpdateEnvironment : public ::testing::Environment
{
public:
    // Runs once after the last test, when the fixtures have already unregistered their modules.
    void TearDown() override
    {
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};

// The initializer registers the environment before main starts the tests; googletest then owns the
// object and deletes it.
[[maybe_unused]] const auto* const gUpdateEnvironment =
    ::testing::AddGlobalTestEnvironment(new TUpdateEnvironment);

// A red line crayon, an arrow variant "Rotpfeil" outlined and filled with
// it, and the arrow selector registered.
struct pltArrowDepictionEditors : ::testing::Test
{
    // Red sits in the low byte, so 0x0000FF is pure red and not blue.
    static constexpr TColorRef Red = 0x0000FF;
    ToptGroup group{"Default"};

    pltArrowDepictionEditors()
    {
        RegisterV2d();
        RegisterViews();
        RegisterArrowDepictions();
        RegisterArrowDepictionEditor();
        auto line = std::make_unique<Tv2dLineAttrib>("");
        line->Color->SetColors(Red, Red, Red);
        TvisLineCrayonList::Instance().AddCrayon(std::move(line), "Rot");
        std::unique_ptr<Tv2dAttrib> fill = TvisFillCrayonList::Instance().CreateDefaultAttribute();
        fill->Color->SetColors(Red, Red, Red);
        TvisFillCrayonList::Instance().AddCrayon(std::move(fill), "Rot");
        ToptGroup* variant = TArrowDepictions::Instance().Node()->FindOrAddGroup("Rotpfeil");
        // The entries hold crayon names, not colours, so they must match the name "Rot" used in
        // both crayon lists.
        variant->AddEntry(std::make_unique<ToptStringEntry>("Boundary", "Rot"));
        variant->AddEntry(std::make_unique<ToptStringEntry>("Filling", "Rot"));
        // The variant was written straight into the node, so the list has to read its node again.
        TArrowDepictions::Instance().Reload(false);
    }
    // The lists are singletons that outlive the fixture; their groups are cleared while the
    // modules are still registered.
    ~pltArrowDepictionEditors() override
    {
        UnregisterArrowDepictionEditor();
        TArrowDepictions::Instance().Node()->ClearGroups();
        // The casts give the braced list a single element type, without which the loop would not
        // compile.
        for (TvisCrayonList* list : {static_cast<TvisCrayonList*>(&TvisLineCrayonList::Instance()),
                                     static_cast<TvisCrayonList*>(&TvisFillCrayonList::Instance())})
            list->Node()->ClearGroups();
        UnregisterArrowDepictions();
        UnregisterViews();
        UnregisterV2d();
    }
    std::string Value() const
    {
        auto* e = dynamic_cast<ToptStringEntry*>(group.FindEntry("ArrowDepiction"));
        return e != nullptr ? e->Value : "<none>";
    }
    static bool SampleHasRed(Tv2dComboOption& option, int index)
    {
        QImage image(120, 18, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            pltDrawComboItem(painter, option, index, image.rect(), false);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < TpltNameComboOption::SampleWidth; ++x)
            {
                const QColor c = image.pixelColor(x, y);
                // The limits let slightly blended red pass: (255, 0, 0) counts, while a half-white
                // edge of (255, 127, 127) does not.
                if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        return false;
    }
};

TEST_F(pltArrowDepictionEditors, TheArrowOptionIsAComboOfTheVariants)
{
    const ToptOptionDescription description =
        TArrowDepictionOption("ArrowDepiction", "Darstellungstyp").Describe("Pfeildarstellung", "");
    EXPECT_EQ(description.Editor, ToptEditorKind::ArrowDepiction);
    QRect rect(5, 10, 180, 2);
    // No parent is given, so the test itself has to own the widget.
    std::unique_ptr<QWidget> widget(CreateOptionEditor(description, &group, nullptr, rect, nullptr));
    auto* editor = dynamic_cast<TpltV2dComboEditor*>(widget.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(rect.bottom(), editor->geometry().bottom());
    ASSERT_EQ(editor->count(), 2);
    EXPECT_EQ(editor->itemText(0), QStringLiteral("Standard"));
    EXPECT_EQ(editor->itemText(1), QStringLiteral("Rotpfeil"));
    EXPECT_EQ(editor->currentIndex(), 0);
    EXPECT_EQ(Value(), "<none>") << "showing writes nothing";
    editor->setCurrentIndex(1);
    EXPECT_EQ(Value(), "Rotpfeil");
    // a name no variant has any more shows "Standard" and stays stored
    group.AddEntry(std::make_unique<ToptStringEntry>("ArrowDepiction", "Alt"));
    // The entry was changed behind the editor's back, hence the explicit reload.
    editor->Reload();
    EXPECT_EQ(editor->currentIndex(), 0);
    EXPECT_EQ(Value(), "Alt");

    // The fixture's destructor unregisters once more, so a repeated call must be harmless.
    UnregisterArrowDepictionEditor();
    QRect none(0, 0, 100, 20);
    EXPECT_EQ(CreateOptionEditor(description, &group, nullptr, none, nullptr), nullptr);
}

TEST_F(pltArrowDepictionEditors, EachItemShowsItsVariantsHead)
{
    auto option = pltCreateArrowDepictionOption(
        TArrowDepictionOption("ArrowDepiction", "Darstellungstyp").Describe("", ""), &group, nullptr);
    ASSERT_EQ(option->GetItemCount(), 2);
    // Checking both items shows that the red comes from the variant and not from drawing common to
    // the two.
    EXPECT_TRUE(SampleHasRed(*option, 1));
    EXPECT_FALSE(SampleHasRed(*option, 0));
}

} // namespace
} // namespace sy
