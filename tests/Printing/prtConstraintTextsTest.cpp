/*
 * Checks how TprtConstraintParser turns one line of text, a keyword, a colon and one or two frame
 * references, into a constraint object. A test hands Parse a text and reads the outcome from the
 * same parser: the constraint's dynamic type, its fields and the frame names. Frame names keep the
 * order of the text while source and target follow the operator, so IsReversed links the two. A
 * text that does not parse shows as a null constraint, and parsing again must leave nothing of the
 * text before.
 */
#include "Printing/prtConstraintTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace sy
{
namespace
{

// The colon of an operator stands on the target's side. In front (:= and :-) it makes the
// right-hand frame the source and sets IsReversed; behind (=: and -:) the left-hand frame is the
// source; on both sides the text order stays and OneWay is false. A minus sign instead of the
// equals sign gives the minimum class.
TEST(prtConstraintParser, Connections)
{
    const struct
    {
        const char* text;
        bool minimum, vertex, reversed, oneWay, resizeSource, resizeTarget;
        // Edges count Left 0, Bottom 1, Right 2, Top 3; vertices TopLeft 0, BottomLeft 1,
        // BottomRight 2, TopRight 3. In the first row PlanInfo is the source, so its Top gives
        // source index 3 and Model's Bottom gives target index 1.
        int sourceIndex, targetIndex;
        const char* sourceName;
    } cases[] = {
        {"ConnectEdges: Model.Bottom(resize) :- PlanInfo.Top(shift)", true, false, true, true, false, true, 3, 1,
         "PlanInfo"},
        {"ConnectVertices: Model.TopLeft(resize) := Paper.TopLeft(shift)", false, true, true, true, false, true, 0,
         0, "Paper"},
        {"ConnectVertices: Model.TopLeft(resize) =: Paper.TopLeft(shift)", false, true, false, true, true, false,
         0, 0, "Model"},
        {"ConnectVertices: Model.TopLeft(resize) :=: Paper.BottomRight", false, true, false, false, true, false, 0,
         2, "Model"},
        {"ConnectVertices: A.TopRight -: B.BottomLeft(resize)", true, true, false, true, false, true, 3, 1, "A"},
        {"ConnectEdges: A.Left :-: B.Right", true, false, false, false, false, false, 0, 2, "A"},
        // a vertex name in an edge text is found among the vertices first
        {"ConnectEdges: A.TopRight := B.Left", false, false, true, true, false, false, 0, 3, "B"},
        // extra blanks after the colon, the operator and a bracket
        {"ConnectVertices:   Model.TopLeft( resize) :=   Paper.TopLeft(  shift)", false, true, true, true, false,
         true, 0, 0, "Paper"},
        // only "resize" resizes; whatever follows the right mode is ignored
        {"ConnectEdges: A.Left(Resize) := B.Right(resize) trailing words", false, false, true, true, true, false,
         2, 0, "B"},
        // a mode without its closing bracket runs to the end
        {"ConnectEdges: A.Left := B.Right(resize", false, false, true, true, true, false, 2, 0, "B"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TprtConstraintParser p;
        p.Parse(c.text);
        TprtConnectedConstraint* k = p.GetConnection();
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(p.IsConnection());
        // The minimum classes for vertices and edges are separate types, so the row's vertex flag
        // picks the one to ask for.
        if (c.vertex)
            EXPECT_EQ(dynamic_cast<TprtMinVertexConstraint*>(k) != nullptr, c.minimum);
        else
            EXPECT_EQ(dynamic_cast<TprtMinEdgeConstraint*>(k) != nullptr, c.minimum);
        EXPECT_EQ(dynamic_cast<TprtVertexConstraint*>(k) != nullptr, c.vertex);
        EXPECT_EQ(p.IsReversed(), c.reversed);
        EXPECT_EQ(k->OneWay, c.oneWay);
        EXPECT_EQ(k->ResizeSource, c.resizeSource);
        EXPECT_EQ(k->ResizeTarget, c.resizeTarget);
        EXPECT_EQ(k->SourceIndex, c.sourceIndex);
        EXPECT_EQ(k->TargetIndex, c.targetIndex);
        EXPECT_EQ(p.GetNameCount(), 2);
        // Name 0 is the left-hand frame and name 1 the right-hand one, whatever the operator says;
        // a reversed text therefore has its source at 1. Indices outside the two names give an
        // empty string.
        EXPECT_EQ(p.GetFrameName(p.IsReversed() ? 1 : 0), c.sourceName);
        EXPECT_EQ(p.GetFrameName(2), "");
        EXPECT_EQ(p.GetFrameName(-1), "");
    }
}

// The keyword decides in which numbering the word after the dot is looked up. Without a word a
// size constraint gets 0, the same as Width; a word that is not found gives -1 but still yields a
// constraint.
TEST(prtConstraintParser, UnaryKindsAndIndexWords)
{
    const struct
    {
        const char* text;
        // A reference, because std::type_info cannot be copied; the objects typeid refers to live
        // until the program ends.
        const std::type_info& type;
        int kind;
        const char* name;
    } cases[] = {
        {"FixedSize: Legend.Height", typeid(TprtFixedSizeConstraint), 1, "Legend"},
        {"FixedSize: Legend", typeid(TprtFixedSizeConstraint), 0, "Legend"},
        {"VariableSize: Legend.Width", typeid(TprtSizeConstraint), 0, "Legend"},
        {"AlignHorz: Title.BottomRight", typeid(TprtHorzAlignConstraint), 4, "Title"},
        {"AlignVert: Title.WCSOrigin", typeid(TprtVertAlignConstraint), 9, "Title"},
        // "TopRight" of an alignment is reference point 6, of a position vertex 3
        {"AlignVert: Title.TopRight", typeid(TprtVertAlignConstraint), 6, "Title"},
        {"FixedPosition: Title.TopRight", typeid(TprtFixedPointConstraint), 3, "Title"},
        {"FixedPosition: Title.CenterCenter", typeid(TprtFixedPointConstraint), 8, "Title"},
        {"Aspect: Model.Height", typeid(TprtAspectConstraint), 1, "Model"},
        // an index word found nowhere
        {"FixedSize: Legend.height", typeid(TprtFixedSizeConstraint), -1, "Legend"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TprtConstraintParser p;
        p.Parse(c.text);
        ASSERT_NE(p.GetConstraint(), nullptr);
        // typeid needs the object itself to report the dynamic type; applied to the pointer it
        // would give the declared pointer type.
        const auto& constraint = *p.GetConstraint();
        EXPECT_EQ(typeid(constraint), c.type);
        EXPECT_FALSE(p.IsConnection());
        EXPECT_EQ(p.GetNameCount(), 1);
        EXPECT_EQ(p.GetFrameName(0), c.name);
        // -2 means that no cast below matched, which keeps it apart from the parser's own -1 for
        // an unknown word.
        int kind = -2;
        if (auto* k = dynamic_cast<TprtFixedSizeConstraint*>(p.GetConstraint()))
            kind = k->GetKind();
        else if (auto* s = dynamic_cast<TprtSizeConstraint*>(p.GetConstraint()))
            kind = s->GetKind();
        else if (auto* a = dynamic_cast<TprtAlignConstraint*>(p.GetConstraint()))
            kind = a->GetRefPoint();
        else if (auto* f = dynamic_cast<TprtFixedPointConstraint*>(p.GetConstraint()))
            kind = f->GetVertex();
        else if (auto* r = dynamic_cast<TprtAspectConstraint*>(p.GetConstraint()))
            kind = r->GetKind();
        EXPECT_EQ(kind, c.kind);
    }
}

// Keywords and index words are matched by case, a tab does not count as a blank, and a blank
// before the dot spoils the reference. Unlike a one-frame text, a connection with an unknown index
// word such as Middle is rejected as a whole.
TEST(prtConstraintParser, MalformedTextsGiveNoConstraint)
{
    for (const char* text : {
             "",
             ":",
             "connectVertices: Model.TopLeft(resize) := Paper.TopLeft(shift)",
             "ConnectVertices: Model.topleft(resize) := Paper.TopLeft(shift)",
             "ConnectVertices: Model.TopLeft(resize) == Paper.TopLeft(shift)",
             "ConnectVertices: Model.TopLeft(resize) = Paper.TopLeft(shift)",
             "ConnectVertices: Model .TopLeft(resize) := Paper.TopLeft(shift)",
             "ConnectVertices:\tModel.TopLeft(resize) := Paper.TopLeft(shift)",
             "ConnectVertices: Model.TopLeft(resize)\t:= Paper.TopLeft(shift)",
             "ConnectVertices: Model.TopLeft(resize) :=",
             "ConnectVertices: Model.TopLeft",
             "ConnectEdges: Model.Middle := Paper.Top",
             "ConnectVertices",
             "ConnectEdges:",
             "Unknown: Model.Width",
         })
    {
        SCOPED_TRACE(text);
        TprtConstraintParser p;
        p.Parse(text);
        EXPECT_EQ(p.GetConstraint(), nullptr);
    }
}

// The first text is a reversed connection with two names, so the constraint, the flag and name 1
// all hold something that the failing second parse has to clear.
TEST(prtConstraintParser, ReparsingForgetsThePreviousText)
{
    TprtConstraintParser p;
    p.Parse("ConnectEdges: A.Left := B.Right");
    ASSERT_TRUE(p.IsConnection());
    p.Parse("Nonsense");
    EXPECT_EQ(p.GetConstraint(), nullptr);
    EXPECT_FALSE(p.IsReversed());
    EXPECT_EQ(p.GetFrameName(1), "");
}

} // namespace
} // namespace sy
