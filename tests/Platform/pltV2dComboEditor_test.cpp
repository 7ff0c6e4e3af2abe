/*
 * Checks how a combo box editor and a drawing option work together. The option finds its value in
 * a group, the editor lists the choices and writes a new selection back, and an access control can
 * disable it. Sample painting and the font preselection are checked without an editor.
 */
#include "Platform/pltV2dComboEditor.h"

#include "Options/optAccessControls.h"
#include "Options/optEntries.h"
#include "pltTestApp.h"
#include "v2d/Attribs/v2dAlignOptions.h"
#include "v2d/Attribs/v2dDimBoundOptions.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace sy
{
namespace
{

class TReadOnly : public TAccessControl
{
public:
    TReadOnly() : TAccessControl("R", "") {}
    bool CanRead() override { return true; }
    bool CanWrite() override { return false; }
    bool CanPublish() override { return false; }
    bool CanSetPersonally() override { return false; }
};

TEST(V2dComboEditors, ItemsSelectionWritesAndWriteRight)
{
    test::TestApp();
    ToptGroup group("Default");
    v2dExtLineAttribs::Tv2dPenStyleOption pen("Pen");
    pen.Group = &group;
    // The entry carries the option's name, "Pen"; through it the editor finds psDash at the start
    // and stores the new choice later.
    group.AddEntry(std::make_unique<v2dExtLineAttribs::Tv2dPenStyleEntry>("Pen", psDash));
    QRect rect(10, 20, 150, 5);
    TpltV2dComboEditor* editor = TpltV2dComboEditor::CreateEditor(pen, rect, nullptr);
    std::unique_ptr<TpltV2dComboEditor> owned(editor);
    EXPECT_EQ(editor->count(), 5);
    EXPECT_EQ(editor->currentIndex(), 2); // dash is the third item
    EXPECT_EQ(rect.bottom(), editor->geometry().bottom());
    EXPECT_TRUE(editor->isEnabled());
    // Selecting from code is enough to write: index 1 puts psDot into the entry with no further
    // confirmation.
    editor->setCurrentIndex(1);
    EXPECT_EQ(static_cast<Tv2dWordEntry*>(group.FindEntry("Pen"))->Value, psDot);

    Tv2dVertAlignOption vert("VertAlign");
    TReadOnly readOnly;
    vert.Group = &group;
    vert.Control = &readOnly;
    TpltV2dComboEditor vertEditor(vert);
    EXPECT_EQ(vertEditor.count(), 4);
    EXPECT_EQ(vertEditor.itemText(0), QString::fromUtf8("Oberlinie"));
    EXPECT_FALSE(vertEditor.isEnabled());
}

TEST(V2dComboEditors, SamplesArePaintedThroughTheCanvas)
{
    test::TestApp();
    v2dExtHatchAttribs::Tv2dHatchStyleOption hatch("Fill");
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        pltDrawComboItem(painter, hatch, hsSolid, image.rect(), false);
    }
    // the solid sample: a grey rectangle inset by two pixels
    EXPECT_EQ(QColor(image.pixel(30, 10)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white));
}

TEST(V2dComboEditors, FontSourcePreselectsTheResolvedArial)
{
    test::TestApp();
    TpltFontSource fonts;
    // Arial may not be installed, in which case the source names a substitute; the preselected
    // caption may therefore be either of the two.
    const std::string family = fonts.ResolvedFamily("Arial");
    EXPECT_FALSE(family.empty());
    Tv2dFontOption option("Font", &fonts);
    option.FillItems();
    ASSERT_GT(option.GetItemCount(), 0);
    ToptGroup group("Default");
    // The group holds no entry for the font, so the preselection does not come from a stored
    // value.
    option.Group = &group;
    const int index = option.GetItemIndex();
    EXPECT_TRUE(option.GetItemCaption(index) == "Arial" || option.GetItemCaption(index) == family)
        << option.GetItemCaption(index) << " / " << family;
}

} // namespace
} // namespace sy
