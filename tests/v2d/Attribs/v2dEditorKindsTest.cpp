// The drawing engine's combo editor kinds of the option page descriptions.

#include "v2d/Attribs/v2dAlignOptions.h"
#include "v2d/Attribs/v2dDimBoundOptions.h"
#include "v2d/Attribs/v2dEditorKinds.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"

#include <gtest/gtest.h>

#include <functional>

namespace sy
{
namespace
{

// Compares the exact dynamic type. A dynamic_cast would also accept a derived class, and some
// option classes here share their short name across namespaces, so the test has to tell them apart
// strictly.
template <class T> bool Is(const Tv2dComboOption& o)
{
    return typeid(o) == typeid(T);
}

TEST(EditorKinds, EachComboKindMakesItsOwnOptionOnTheEntry)
{
    struct Case
    {
        ToptEditorKind Kind;
        // Holds one instantiation of Is per row, so a single loop can check different classes.
        std::function<bool(const Tv2dComboOption&)> IsExpected;
        int Items; // -1: depends on the fonts
    };
    const Case cases[] = {
        {ToptEditorKind::HatchStyle, Is<v2dExtHatchAttribs::Tv2dHatchStyleOption>, 6},
        {ToptEditorKind::ToolHatchStyle, Is<v2dHatchStyleOptions::Tv2dHatchStyleOption>, 4},
        {ToptEditorKind::PenStyle, Is<v2dExtLineAttribs::Tv2dPenStyleOption>, -1},
        {ToptEditorKind::ToolPenStyle, Is<v2dPenStyleOptions::Tv2dPenStyleOption>, -1},
        {ToptEditorKind::Font, Is<Tv2dFontOption>, 0},
        {ToptEditorKind::FontStyle, Is<Tv2dFontStyleOption>, -1},
        {ToptEditorKind::DimBound, Is<Tv2dDimBoundOption>, -1},
        {ToptEditorKind::HorzAlign, Is<Tv2dHorzAlignOption>, -1},
        {ToptEditorKind::VertAlign, Is<Tv2dVertAlignOption>, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.Kind));
        // The predicate and the factory must agree: a kind reported as combo has to yield an
        // option, and the test below checks the reverse.
        EXPECT_TRUE(v2dIsComboEditorKind(c.Kind));
        ToptOptionDescription d;
        d.Editor = c.Kind;
        d.Entry = "Eintrag";
        // The description has no caption yet, so the option must supply its own.
        const auto option = v2dCreateComboOption(d);
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(c.IsExpected(*option));
        EXPECT_EQ(option->EntryName, "Eintrag");
        EXPECT_FALSE(option->Caption.empty()) << "an empty caption keeps the option's own";
        // Rows with -1 skip the count; the others fix it.
        if (c.Items >= 0)
        {
            EXPECT_EQ(option->GetItemCount(), c.Items);
        }
        // A caption in the description overrides the option's own; a second option is made because
        // the first was built without it.
        d.Caption = "Seitentitel";
        EXPECT_EQ(v2dCreateComboOption(d)->Caption, "Seitentitel");
    }
}

TEST(EditorKinds, OtherKindsAreNoCombos)
{
    for (auto kind : {ToptEditorKind::CheckBox, ToptEditorKind::Text, ToptEditorKind::Enumeration,
                      ToptEditorKind::MaterialSystem})
    {
        EXPECT_FALSE(v2dIsComboEditorKind(kind));
        ToptOptionDescription d;
        d.Editor = kind;
        // A kind that is no combo gives null, not an exception, so callers can try the factory and
        // test the result.
        EXPECT_EQ(v2dCreateComboOption(d), nullptr);
    }
}

} // namespace
} // namespace sy
