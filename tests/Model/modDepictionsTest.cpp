// Depiction clusters of the model read the variant an element names.
#include "Model/modFramePainter.h"
#include "Options/optEntries.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

struct modDepictions : ::testing::Test
{
    modDepictions() { RegisterV2d(); }
    // The depictions are a singleton, so groups added by a test are cleared here and do not reach
    // the next one.
    ~modDepictions() override { TFrameDepictions::Instance().Node()->ClearGroups(); }
};

TEST_F(modDepictions, FramesReadTheirVariant)
{
    TFrameDepictions& d = TFrameDepictions::Instance();
    RegisterFrameCrayons();
    {
        // a stored variant as a file holds it: only some entries
        ToptGroup fine("Fein");
        // The stored item index 2 is read back as position 1. The vertical position is left out
        // and comes back as -1, as in "Standard".
        auto horz = std::make_unique<TFrameHorzTextPositionEntry>("HorzTextPosition");
        horz->SetItemIndex(2);
        fine.AddEntry(std::move(horz));
        fine.AddEntry(std::make_unique<ToptStringEntry>("FrameLine", "Gibt es nicht"));
        d.Node()->FindOrAddGroup("Fein")->CopyFrom(fine);
    }
    // The variant was written straight into the node, so it is reloaded before names and values
    // are asked.
    d.Reload(false);
    std::vector<std::string> names;
    d.GetDepictionNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard", "Fein"}));
    struct Case
    {
        // Line is the crayon name before resolving; an unknown variant gets the values of
        // "Standard".
        const char* Variant;
        int Horz;
        int Vert;
        const char* Line;
    } cases[] = {
        {"Standard", -1, -1, "Rahmenlinie"},
        {"Unbekannt", -1, -1, "Rahmenlinie"},
        {"Fein", 1, -1, "Standard"}, // the variant's unknown crayon and missing position
    };
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Variant);
        EXPECT_EQ(d.GetHorzPosition(c.Variant), c.Horz);
        EXPECT_EQ(d.GetVertPosition(c.Variant), c.Vert);
        // A fresh line for each row, so a node left by the previous variant cannot satisfy the
        // check.
        Tv2dLine line(lkSegment, 0, 0, 1, 1, true);
        d.ApplyFrameLine(c.Variant, line);
        EXPECT_EQ(line.AttribNode, Tv2dCrayons::Instance().Find(lines.ResolveCrayonName(c.Line)));
    }
}

} // namespace
} // namespace sy
