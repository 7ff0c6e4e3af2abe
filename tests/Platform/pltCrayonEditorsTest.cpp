/*
 * Checks the combo boxes that choose a crayon or a dimension variant by name: the list they offer,
 * the string entry they read and write, and the sample drawn for each item. The fixture registers
 * the modules, adds one distinctly coloured crayon to each list and a variant that refers to the
 * red line crayon, then removes it all again. Tests either build a whole widget through
 * CreateOptionEditor or take the bare option from pltCreateNameComboOption and paint its items
 * into an image.
 */
#include "Platform/pltCrayonEditors.h"

#include "Views/dimDepictions.h"
#include "Options/optAccessControls.h"
#include "Options/optEntries.h"
#include "Platform/pltOptionEditors.h"
#include "Views/visCrayons.h"
#include "Views/visModule.h"
#include "pltTestApp.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/v2dModule.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// Grants reading and refuses everything else, so an editor made with it must appear but stay
// disabled.
class TNoWrite : public TAccessControl
{
public:
    TNoWrite() : TAccessControl("R", "") {}
    bool CanRead() override { return true; }
    bool CanWrite() override { return false; }
    bool CanPublish() override { return false; }
    bool CanSetPersonally() override { return false; }
};

// Crayons of every list in colours no default crayon has, a dimension
// variant drawn with the line crayon, and the option editors registered.
struct pltCrayonEditors : ::testing::Test
{
    // Colour values hold red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    static constexpr TColorRef Red = 0x0000FF;
    static constexpr TColorRef Green = 0x00C000;
    static constexpr TColorRef Blue = 0xFF0000;
    ToptGroup group{"Default"};

    pltCrayonEditors()
    {
        test::TestApp();
        RegisterV2d();
        RegisterViews();
        RegisterDimDepictions();
        RegisterOptionEditors();
        auto line = std::make_unique<Tv2dLineAttrib>("");
        line->Color->SetColors(Red, Red, Red);
        TvisLineCrayonList::Instance().AddCrayon(std::move(line), "Rot");
        std::unique_ptr<Tv2dAttrib> fill = TvisFillCrayonList::Instance().CreateDefaultAttribute();
        fill->Color->SetColors(Green, Green, Green);
        TvisFillCrayonList::Instance().AddCrayon(std::move(fill), "Grün");
        std::unique_ptr<Tv2dAttrib> text = TvisTextCrayonList::Instance().CreateDefaultAttribute();
        text->Color->SetColors(Blue, Blue, Blue);
        TvisTextCrayonList::Instance().AddCrayon(std::move(text), "Blau");
        // The variant holds no colour of its own: its "DimLine" entry names the crayon "Rot" added
        // above, and that is where its red sample comes from.
        ToptGroup* variant = TDimDepictions::Instance().Node()->FindOrAddGroup("Rotmaß");
        variant->AddEntry(std::make_unique<ToptStringEntry>("DimLine", "Rot"));
        // The variant was written straight into the settings node, so the list is reloaded to take
        // it in.
        TDimDepictions::Instance().Reload(false);
    }
    // The groups are emptied while their lists are still registered; the modules then go in the
    // reverse order of their registration.
    ~pltCrayonEditors() override
    {
        UnregisterOptionEditors();
        TDimDepictions::Instance().Node()->ClearGroups();
        // The casts give the three lists one common pointer type, which the braced list needs for
        // its element type to be deduced.
        for (TvisCrayonList* list : {static_cast<TvisCrayonList*>(&TvisLineCrayonList::Instance()),
                                     static_cast<TvisCrayonList*>(&TvisFillCrayonList::Instance()),
                                     static_cast<TvisCrayonList*>(&TvisTextCrayonList::Instance())})
            list->Node()->ClearGroups();
        UnregisterDimDepictions();
        UnregisterViews();
        UnregisterV2d();
    }
    static ToptOptionDescription Describe(ToptEditorKind kind, const char* entry)
    {
        ToptOptionDescription d;
        d.Editor = kind;
        d.Entry = entry;
        d.Caption = "Auswahl";
        return d;
    }
    std::string Value(const char* entry) const
    {
        auto* e = dynamic_cast<ToptStringEntry*>(group.FindEntry(entry));
        // The marker tells a missing entry from one that holds an empty string.
        return e != nullptr ? e->Value : "<none>";
    }
    // Whether the sample of an item holds a pixel of the colour.
    static bool SampleHas(Tv2dComboOption& option, int index, TColorRef color)
    {
        QImage image(120, 18, QImage::Format_RGB32);
        // A new QImage has undefined content, and a stray pixel could pass for the colour sought.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            pltDrawComboItem(painter, option, index, image.rect(), false);
        }
        // Split into red, green and blue: 0x00C000 gives 0, 192, 0.
        const int want[3] = {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)};
        // text is smoothed at its edges: a pixel near the colour counts
        auto near = [&want](QColor c)
        {
            // The tolerance still keeps the background out: for green, white is 255 away in red,
            // and black is 192 away in green.
            return std::abs(c.red() - want[0]) <= 80 && std::abs(c.green() - want[1]) <= 80 &&
                   std::abs(c.blue() - want[2]) <= 80;
        };
        // Only the columns of the sample are searched; what is drawn to the right of them does not
        // count.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < TpltNameComboOption::SampleWidth; ++x)
                if (near(image.pixelColor(x, y)))
                    return true;
        return false;
    }
};

TEST_F(pltCrayonEditors, SelectorsListTheirNamesSelectTheValueAndWriteTheChoice)
{
    struct Case
    {
        ToptEditorKind Kind;
        const char* Entry;
        const char* Name; // the list's own name beside "Standard"
    };
    const Case cases[] = {{ToptEditorKind::LineCrayon, "DimLine", "Rot"},
                          {ToptEditorKind::FillCrayon, "Fill", "Grün"},
                          {ToptEditorKind::TextCrayon, "Font", "Blau"},
                          {ToptEditorKind::DimDepiction, "Depiction", "Rotmaß"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Entry);
        // The rectangle is just 2 pixels high. Whatever height the editor takes, the rectangle and
        // the editor must end on the same row after the call.
        QRect rect(5, 10, 180, 2);
        std::unique_ptr<QWidget> widget(
            CreateOptionEditor(Describe(c.Kind, c.Entry), &group, nullptr, rect, nullptr));
        auto* editor = dynamic_cast<TpltV2dComboEditor*>(widget.get());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(rect.bottom(), editor->geometry().bottom());
        EXPECT_TRUE(editor->isEnabled());
        ASSERT_GE(editor->count(), 2);
        EXPECT_EQ(editor->itemText(0), QStringLiteral("Standard"));
        const int own = editor->findText(QString::fromStdString(c.Name));
        // findText gives -1 for a missing name, and 0 is "Standard", so only a higher index is the
        // list's own item.
        ASSERT_GT(own, 0);
        // no entry yet: "Standard" shows, nothing is written
        EXPECT_EQ(editor->currentIndex(), 0);
        EXPECT_EQ(Value(c.Entry), "<none>");
        // Setting the index from code is enough to write the entry; no user action has to be
        // simulated.
        editor->setCurrentIndex(own);
        EXPECT_EQ(Value(c.Entry), c.Name);
        // a value of another list (or an old name) shows "Standard" again
        group.AddEntry(std::make_unique<ToptStringEntry>(c.Entry, "Gibt es nicht"));
        // The new entry has taken the place of the one with the same key. Showing "Standard" for
        // its unknown name must not overwrite the stored text, so opening a page loses no setting.
        editor->Reload();
        EXPECT_EQ(editor->currentIndex(), 0);
        EXPECT_EQ(Value(c.Entry), "Gibt es nicht");
        group.AddEntry(std::make_unique<ToptStringEntry>(c.Entry, c.Name));
        editor->Reload();
        EXPECT_EQ(editor->currentIndex(), own);
        // without the write right the selector is shown, not editable
        TNoWrite noWrite;
        QRect other(0, 0, 100, 20);
        // The access object is declared before the widget and so outlives it, as locals are
        // destroyed in reverse order.
        std::unique_ptr<QWidget> locked(
            CreateOptionEditor(Describe(c.Kind, c.Entry), &group, &noWrite, other, nullptr));
        ASSERT_NE(locked, nullptr);
        EXPECT_FALSE(locked->isEnabled());
    }
}

TEST_F(pltCrayonEditors, SamplesAreDrawnWithTheCrayonOfTheirItem)
{
    struct Case
    {
        ToptEditorKind Kind;
        const char* Name;
        TColorRef Color;
    };
    const Case cases[] = {{ToptEditorKind::LineCrayon, "Rot", Red},
                          {ToptEditorKind::FillCrayon, "Grün", Green},
                          {ToptEditorKind::TextCrayon, "Blau", Blue},
                          {ToptEditorKind::DimDepiction, "Rotmaß", Red}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // No entry "E" exists in the group, so the sample can depend only on the item drawn, not
        // on a stored choice.
        std::unique_ptr<TpltNameComboOption> option =
            pltCreateNameComboOption(Describe(c.Kind, "E"), &group, nullptr);
        ASSERT_NE(option, nullptr);
        const auto& items = option->Items;
        // A name that is not found gives the position past the last item, which the following
        // check stops before it is used as an index.
        const int own = int(std::find(items.begin(), items.end(), c.Name) - items.begin());
        ASSERT_LT(own, option->GetItemCount());
        EXPECT_TRUE(SampleHas(*option, own, c.Color));
        // "Standard" is the default crayon, not the item's
        EXPECT_FALSE(SampleHas(*option, 0, c.Color));
    }
}

TEST_F(pltCrayonEditors, KindsWithoutFactoryMakeNoEditor)
{
    QRect rect(0, 0, 100, 20);
    EXPECT_EQ(CreateOptionEditor(Describe(ToptEditorKind::Text, "T"), &group, nullptr, rect, nullptr),
              nullptr);
    // A pen style has no name list, so this function gives null, although the registry does make
    // an editor for the same kind.
    EXPECT_EQ(pltCreateNameComboOption(Describe(ToptEditorKind::PenStyle, "P"), &group, nullptr), nullptr);
    // the drawing engine's combos come from the same registry
    std::unique_ptr<QWidget> pen(
        CreateOptionEditor(Describe(ToptEditorKind::PenStyle, "Pen"), &group, nullptr, rect, nullptr));
    EXPECT_NE(dynamic_cast<TpltV2dComboEditor*>(pen.get()), nullptr);
    // The fixture's destructor calls this once more, so a second call in a row has to be
    // tolerated.
    UnregisterOptionEditors();
    EXPECT_EQ(CreateOptionEditor(Describe(ToptEditorKind::LineCrayon, "L"), &group, nullptr, rect, nullptr),
              nullptr);
}

} // namespace
} // namespace sy
