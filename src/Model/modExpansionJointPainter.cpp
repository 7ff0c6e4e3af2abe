/*
 * Turns one expansion joint into display objects for the wall elevation. PaintObject resolves the
 * crayons of the joint's variant, then adds the gap strips, the support lines and the hint, and
 * after them the grips and side marks as selection objects, all under the same owner. The hint
 * text is looked up under two phrase keys in the language of the site, which is reached from the
 * joint through wall and floor. RegisterExpansionJointPainter adds those phrases and registers the
 * painter, so it has to run before joints are painted.
 */
#include "Model/modExpansionJointPainter.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/modExpansionJointDepictions.h"
#include "Model/modExpansionJoints.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlTranslation.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr int32_t kGapLevel = 99;
constexpr int32_t kTopLevel = 101;
constexpr int32_t kGripLevel = 100;
constexpr int32_t kMarkLevel = 95;
// In model units, which are metres: the hint multiplies GapWidth by 1000 to get millimetres.
constexpr double kMarkOffset = 0.1;
constexpr double kArrowSize = 0.05;

// The language of the site that holds the joint's wall; empty when the chain
// of owners breaks.
std::string JointLanguage(const TmodExpansionJoint& joint)
{
    // dynamic_cast gives null for a null owner as well as for one of another class, so one test
    // per step covers both.
    auto* wall = dynamic_cast<TWall*>(joint.GetOwner());
    auto* floor = wall ? dynamic_cast<TFloor*>(wall->GetOwner()) : nullptr;
    auto* site = floor ? dynamic_cast<TSite*>(floor->GetOwner()) : nullptr;
    return site ? site->Country : std::string();
}

// A positive angle turns from the X axis towards the Y axis: (1, 0) about the origin by pi/2
// becomes (0, 1).
TgeoPoint2D Rotated(const TgeoPoint2D& p, const TgeoPoint2D& centre, double angle)
{
    const double dx = p.X - centre.X, dy = p.Y - centre.Y, c = std::cos(angle), s = std::sin(angle);
    return TgeoPoint2D(centre.X + dx * c - dy * s, centre.Y + dx * s + dy * c);
}
} // namespace

std::string ExpansionJointHintText(const TmodExpansionJoint& joint)
{
    const std::string language = JointLanguage(joint);
    TTranslationTable& table = TTranslationTable::Instance();
    std::string plain;
    table.Lookup("GAPNOTE", language, plain);
    // The width phrase needs both a positive gap and the variant's ShowGapWidth; a NaN width fails
    // the comparison too.
    if (joint.GapWidth > 0 && TmodExpansionJointDepictions::Instance().GetShowGapWidth(joint.Depiction))
    {
        std::string format;
        table.Lookup("GAPNOTEW", language, format);
        // translation files are outside data: the text is a format only
        // where it takes exactly this one number
        try
        {
            // Converts metres to millimetres: a gap of 0.002 is passed to the format as 2.
            return Format(format, {joint.GapWidth * 1000});
        }
        catch (const EConvertError&)
        {
        }
    }
    // Reached when the width is not to be shown, when the gap is not positive, or when the format
    // did not accept the number.
    return plain;
}

TmodExpansionJointPainter::TmodExpansionJointPainter() : TvisPainter(TmodExpansionJoint::StaticClass(), true)
{
}

void TmodExpansionJointPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                            TvisPainterList&)
{
    auto* joint = dynamic_cast<TmodExpansionJoint*>(object);
    // The object must be an expansion joint, because the pointer is used without a further test
    // from here on.
    SY_ASSERT(joint != nullptr, "Model\\modExpansionJointPainter: object is no expansion joint");
    TmodExpansionJointDepictions& depictions = TmodExpansionJointDepictions::Instance();
    const std::string& variant = joint->Depiction;
    std::string jointCrayon, supportCrayon, hintLineCrayon, hintTextCrayon;
    // Resolving can also write a replaced crayon name back to the variant's entry, so these calls
    // are more than plain reads.
    depictions.ResolveJointLineCrayon(variant, jointCrayon);
    depictions.ResolveSupportLineCrayon(variant, supportCrayon);
    depictions.ResolveHintLineCrayon(variant, hintLineCrayon);
    depictions.ResolveHintTextCrayon(variant, hintTextCrayon);
    const int n = joint->GetSectionCount();

    // the gaps
    std::unique_ptr<TgeoPolyLoops2D> gaps = joint->GetGapPolygons();
    // Hidden sections yield no loop, so i counts loops here and must not be used as a section
    // index.
    for (int i = 0; i < gaps->GetCount(); ++i)
    {
        auto strip = std::make_unique<Tv2dPolygon>(*gaps->GetLoop(i), true);
        strip->SetLevel(kGapLevel);
        viewManager.AddObject(std::move(strip), owner, jointCrayon, 3, -1);
    }

    // support lines from a section that carries one to the next section
    const double supportLength = depictions.GetSupportLineLength(variant);
    const double supportAngle = depictions.GetSupportLineAngle(variant);
    // The bound i + 1 < n guarantees a next section, so JoinedToNext on the last one has no
    // effect.
    for (int i = 0; i + 1 < n; ++i)
    {
        const TmodJointSection* s = joint->GetSection(i);
        const TmodJointSection* next = joint->GetSection(i + 1);
        if (!s->JoinedToNext)
            continue;
        auto link = std::make_unique<Tv2dLine>(s->P2, next->P1, lkSegment, false);
        link->SetLevel(kTopLevel);
        viewManager.AddObjectOnTop(std::move(link), owner, supportCrayon, 3, -1);
        // The stub points away from the next section and slopes towards smaller Y on either side.
        // With P2 = (2, 3), length 0.3 and 30 degrees, a next section at X = 2.5 gives an end at
        // about (1.74, 2.85), and one at X = 1.5 gives about (2.26, 2.85). Equal X counts as
        // backwards.
        const bool backwards = next->P1.X >= s->P2.X;
        const TgeoPoint2D end(s->P2.X + (backwards ? -supportLength : supportLength), s->P2.Y);
        auto stub = std::make_unique<Tv2dLine>(
            s->P2, Rotated(end, s->P2, backwards ? supportAngle : -supportAngle), lkSegment, true);
        stub->SetLevel(kTopLevel);
        viewManager.AddObjectOnTop(std::move(stub), owner, supportCrayon, 3, -1);
    }

    // the hint beside the first visible end
    if (n > 0)
    {
        const TmodJointSection* first = joint->GetSection(0);
        const TmodJointSection* last = joint->GetSection(n - 1);
        const double length = depictions.GetHintLineLength(variant);
        // Just the first and the last section are considered. If both are hidden there is no hint,
        // even when a section between them is visible.
        const TmodJointSection* at = !first->Hidden ? first : !last->Hidden ? last : nullptr;
        if (at)
        {
            // A single section is both first and last, and then counts as the start. The line runs
            // from P1 towards smaller X at the start and from P2 towards larger X at the end: with
            // X = 2 and length 0.1 it ends at 1.9 or 2.1.
            const bool atStart = at == first;
            const TgeoPoint2D from = atStart ? at->P1 : at->P2;
            const TgeoPoint2D to(from.X + (atStart ? -length : length), from.Y);
            auto line = std::make_unique<Tv2dLine>(from, to, lkSegment, true);
            line->SetLevel(kTopLevel);
            viewManager.AddObjectOnTop(std::move(line), owner, hintLineCrayon, 3, -1);
            auto text = std::make_unique<Tv2dNewText>(true);
            text->SetText(ExpansionJointHintText(*joint), to.X, to.Y, 0, 1);
            text->SetVertAlign(atStart ? 3 : 0);
            text->SetHorzAlign(1);
            text->SetLevel(kTopLevel);
            viewManager.AddObjectOnTop(std::move(text), owner, hintTextCrayon, 3, -1);
        }
    }

    // grips, then the marks of the gap's side
    for (int i = 0; i < n; ++i)
    {
        const TmodJointSection* s = joint->GetSection(i);
        auto grip = [&](int id, double x, double y, const char* crayon, bool circle)
        {
            auto g = std::make_unique<Tv2dGrip>(id, x, y);
            if (circle)
            {
                g->SetShape(1);
                g->SetSize(8);
            }
            viewManager.AddSelectionObject(std::move(g), owner, crayon, kGripLevel, -1, 1000);
        };
        // Id 0 is the base grip at P1 of the first section, i + 1 the circle at the middle of
        // section i, and -1 is shared by the remaining end points. Two sections give 0, 1, -1, -1,
        // 2, -1 in this order.
        grip(i == 0 ? 0 : -1, s->P1.X, s->P1.Y, i == 0 ? "BASEGRIP_CRAYON" : "GRIP_CRAYON", false);
        grip(i + 1, s->P1.X, (s->P1.Y + s->P2.Y) / 2, "GRIP_CRAYON", true);
        grip(-1, s->P2.X, s->P2.Y, "GRIP_CRAYON", false);

        if (s->Hidden)
        {
            // A hidden section has no gap strip, so its line is added as a selection object in the
            // hidden crayon and once more as an invisible object. It gets no side marks.
            auto mark = std::make_unique<Tv2dLine>(s->P1, s->P2, lkSegment, true);
            viewManager.AddSelectionObject(std::move(mark), owner,
                                           TmodExpansionJointDepictions::HiddenSectionCrayon, kGapLevel, -1,
                                           1000);
            viewManager.AddInvisibleObject(std::make_unique<Tv2dLine>(s->P1, s->P2, lkSegment, true), owner,
                                           0);
            continue;
        }
        // Without a positive width there is no gap whose side could be marked; the negated test
        // also skips NaN.
        if (!(joint->GapWidth > 0))
            continue;
        const int side = s->GetSideSign();
        // Draws three copies of the section line, and the one whose k equals the side sign gets
        // the active crayon. With the section at X = 2 and side 1, the lines stand at 1.9, 2 and
        // 2.1, and the one at 2.1 is active.
        for (int k = -1; k <= 1; ++k)
        {
            const double d = k * kMarkOffset;
            auto copy = std::make_unique<Tv2dLine>(TgeoPoint2D(s->P1.X + d, s->P1.Y),
                                                   TgeoPoint2D(s->P2.X + d, s->P2.Y), lkSegment, true);
            viewManager.AddSelectionObject(std::move(copy), owner,
                                           k == side ? TmodExpansionJointDepictions::ActiveSectionCrayon
                                                     : TmodExpansionJointDepictions::SectionCrayon,
                                           kMarkLevel, -1, 1000);
        }
        const double midY = (s->P1.Y + s->P2.Y) / 2;
        auto arrow = [&](double x, double dx)
        {
            auto a = std::make_unique<Tv2dArrow>(false);
            a->SetArrow(x, midY, dx, 0);
            a->SetWorldSize(kArrowSize, kArrowSize / 2);
            viewManager.AddSelectionObject(std::move(a), owner, TmodExpansionJointDepictions::SectionCrayon,
                                           kMarkLevel, -1, 1000);
        };
        // One arrow starts at the active outer line and points away from the section. Side 0
        // favours neither direction, so two arrows start at half the offset: for X = 2, one at
        // 1.95 to the left and one at 2.05 to the right.
        if (side < 0)
            arrow(s->P1.X - kMarkOffset, -1);
        else if (side > 0)
            arrow(s->P1.X + kMarkOffset, 1);
        else
        {
            arrow(s->P1.X - kMarkOffset / 2, -1);
            arrow(s->P1.X + kMarkOffset / 2, 1);
        }
    }
    if (joint->IsSelected())
        viewManager.SelectOwner(owner);
}

void RegisterExpansionJointPainter()
{
    // ExpansionJointHintText looks the phrases up by these same keys, so a key has to be changed
    // in both places.
    TTranslationTable& table = TTranslationTable::Instance();
    TTranslationPhrase* note = table.FindOrCreatePhrase("GAPNOTE");
    note->AddTranslation("GER", "Dehnungsfuge", true);
    note->AddTranslation("NLD", "dilatatie", false);
    // The text is used as a format for exactly one number; a translation that does not take it
    // makes the hint fall back to "GAPNOTE".
    TTranslationPhrase* withWidth = table.FindOrCreatePhrase("GAPNOTEW");
    withWidth->AddTranslation("GER", "Dehnungsfuge %f mm", true);
    withWidth->AddTranslation("NLD", "dilatatie %f mm", false);
    TvisPainterManager::Instance().RegisterPainter("~.Elevation",
                                                   std::make_unique<TmodExpansionJointPainter>());
}

} // namespace sy
