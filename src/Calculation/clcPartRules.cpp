/*
 * Computes single values of a wall part from its solid, its material and the cut flags of a brick.
 * Each rule reports through a Set call; some set zero or false for a part they do not apply to,
 * while others set nothing, and that difference has to be kept. The rules on cuts share one
 * classification of the outline's edges, and the slot rules share one intersection of outline and
 * slots. Cut area does not measure anything itself but asks the part's segment for the cut length.
 */
#include "Calculation/clcPartRules.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modGeometryValues.h"

#include <cmath>
#include <limits>

namespace sy
{

namespace
{
// In model units of metres this is 0.1 mm. It decides both whether an edge counts as upright or
// level and whether two brick sizes are equal.
constexpr double kTol = 1e-4;

TsgmBrick* AsBrick(TsgmPart& part)
{
    return dynamic_cast<TsgmBrick*>(&part);
}

// The brick and its material, both or neither.
bool BrickWithMaterial(TsgmPart& part, TsgmBrick*& brick, TMaterial*& material)
{
    brick = AsBrick(part);
    material = brick ? brick->GetMaterial() : nullptr;
    return material != nullptr;
}

struct TOutlineMeasure
{
    double Slanted = 0;
    int Horizontal = 0;
    int Vertical = 0;
};

TOutlineMeasure Measure(TsgmPart& part)
{
    TOutlineMeasure m;
    TclcPartCutLength::MeasureOutline(part.Solid().GetOutlinePolygon(), m.Slanted, m.Horizontal, m.Vertical);
    return m;
}

// The pieces of the outline inside each slot's rectangle that are one loop.
template <class F> void ForEachSlotPiece(TsgmPart& part, F add)
{
    TgeoSlotList2D& slots = part.Slots();
    for (int i = 0; i < slots.Count(); ++i)
    {
        // The intersection works on a copy, so the part's own outline stays whole for the next
        // slot.
        auto outline = part.Solid().GetOutlinePolygon().CreateCopy();
        auto loops = outline->Intersect(slots.GetItem(i)->GetRectangle(), 1e-6, 1e-6);
        // A slot that misses the part, or whose rectangle cuts the outline into several loops,
        // contributes nothing.
        if (loops && loops->GetCount() == 1)
            add(*loops->GetLoop(0));
    }
}
} // namespace

void TclcPartCutLength::MeasureOutline(const TgeoPolygon2D& outline, double& slanted, int& horizontal,
                                       int& vertical)
{
    // The results are reset first, so values left in the caller's variables do not enter the sums.
    slanted = 0;
    horizontal = 0;
    vertical = 0;
    const int n = outline.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = *outline.GetPoint(i);
        const TgeoPoint2D& b = *outline.GetPoint(outline.NextIndex(i));
        const double dx = b.X - a.X;
        const double dy = b.Y - a.Y;
        // A plain rectangle gives two vertical edges, two horizontal ones and no slanted length.
        // If a corner is cut off by 0.3 across and 0.4 up, the new edge adds hypot(0.3, 0.4) =
        // 0.5. Since dx is tested first, an edge between two coinciding points counts as vertical.
        if (std::fabs(dx) < kTol)
            ++vertical;
        else if (std::fabs(dy) < kTol)
            ++horizontal;
        else
            slanted += std::hypot(dx, dy);
    }
}

void TclcRotatedBrick::ComputePart(TsgmPart& part)
{
    TsgmBrick* brick = AsBrick(part);
    if (!brick)
    {
        SetBoolean(false);
        return;
    }
    TMaterial* material = brick->GetMaterial();
    if (!material)
    {
        // A brick without material cannot be compared, so the answer is undefined and not false.
        SetLogical(TLogical::Undefined);
        return;
    }
    const double mh = material->GetHeight();
    // the brick lies with its height along the wall
    SetBoolean(std::fabs(part.GetWidth() - mh) < kTol && std::fabs(part.GetHeight() - mh) > kTol);
}

void TclcPartArea::ComputePart(TsgmPart& part)
{
    SetDouble(part.Solid().GetArea());
}

void TclcPartVolume::ComputePart(TsgmPart& part)
{
    SetDouble(part.Solid().GetVolume());
}

void TclcPartWeight::ComputePart(TsgmPart& part)
{
    TMaterial* material = part.GetMaterial();
    // The material's weight per volume is scaled to the part: 10 kg for 0.02 m3 makes a piece of
    // 0.01 m3 weigh 5 kg. The lower limit on the volume keeps the division away from zero.
    if (material && material->GetVolume() > 1e-6)
        SetDouble(material->Weight / material->GetVolume() * part.Solid().GetVolume());
    else
        SetDouble(0);
}

void TclcPartQuantity::ComputePart(TsgmPart& part)
{
    // Rounds up to whole pieces, but forgives a tiny excess: 2.1 becomes 3, while 2.0000005 stays
    // 2.
    const double q = std::ceil(part.GetQuantity() - 1e-6);
    // a count beyond the integers is no count
    if (std::isfinite(q) && q >= std::numeric_limits<int32_t>::min() && q <= std::numeric_limits<int32_t>::max())
        SetInteger(static_cast<int32_t>(q));
}

void TclcPartCutType::ComputePart(TsgmPart& part)
{
    // A brick reports its raw flag bits and a lintel its own cut type, so the number can be read
    // only together with the kind of part.
    if (TsgmBrick* brick = AsBrick(part))
        SetInteger(brick->GetCutFlags());
    else if (auto* lintel = dynamic_cast<TsgmLintel*>(&part))
        SetInteger(GetLintelCutType(*lintel));
    else
        SetInteger(0);
}

void TclcPartCutLength::InitDefaults()
{
    TclcPartRule::InitDefaults();
    MiterFactor = 2.0;
}

void TclcPartCutLength::DescribeParameters(std::vector<TclcParameter>& list)
{
    list.push_back(TclcParameter::Number("miterfactor", MiterFactor, "Gehrungen", "Faktoren"));
}

// Adds one share for each cut flag that is set; parts without brick or material get no value. With
// flags 5 (4 and 1), a material height of 0.25, a factor of 2 and two vertical edges, the total is
// 0.5 + 0.25 = 0.75.
void TclcPartCutLength::ComputePart(TsgmPart& part)
{
    TsgmBrick* brick = nullptr;
    TMaterial* material = nullptr;
    if (!BrickWithMaterial(part, brick, material))
        return;
    const uint8_t flags = brick->GetCutFlags();
    const TOutlineMeasure m = Measure(part);
    const double mh = material->GetHeight();
    double total = 0;
    if (flags & 4)
        total += mh * MiterFactor;
    if (flags & 8)
        total += m.Slanted;
    // The flag alone is not enough: the outline must still have at least two vertical edges. The
    // horizontal case below follows the same pattern.
    if ((flags & 1) && m.Vertical > 1)
        total += mh;
    if ((flags & 2) && m.Horizontal > 1)
        total += part.GetWidth();
    SetDouble(total);
}

void TclcPartCutArea::ComputePart(TsgmPart& part)
{
    double c = 0;
    // Taken from the segment's calculated value, so the area follows whatever rule supplies the
    // cut length. A thickness of 0.2 and a cut length of 0.75 give 0.15; without a cut length the
    // area is 0.
    if (modCalc::GetCalcValueDouble(part.GetSegment(), "part.cutlength", c))
        SetDouble(part.GetThickness() * c);
    else
        SetDouble(0);
}

void TclcPartSlotLength::ComputePart(TsgmPart& part)
{
    double sum = 0;
    // The length of a piece is its extent in Y, whatever its width.
    ForEachSlotPiece(part, [&sum](const TgeoPolygon2D& piece) { sum += piece.GetMaxY() - piece.GetMinY(); });
    SetDouble(sum);
}

void TclcPartSlotArea::ComputePart(TsgmPart& part)
{
    double sum = 0;
    ForEachSlotPiece(part, [&sum](const TgeoPolygon2D& piece) { sum += piece.GetArea(); });
    SetDouble(sum);
}

void TclcPartReportGroup::ComputePart(TsgmPart& part)
{
    if (auto* layer = dynamic_cast<TsgmBrickedLayer*>(&part))
        SetInteger(layer->Passive ? 1 : 2);
    else if (TsgmBrick* brick = AsBrick(part))
    {
        const uint8_t flags = brick->GetCutFlags();
        // The first group of bits outranks the second: flags 9 (1 and 8) give 4, flag 1 alone
        // gives 3, and a brick with none of these bits gives 1.
        SetInteger((flags & (2 | 4 | 8 | 16)) ? 4 : (flags & (1 | 32)) ? 3 : 1);
    }
    else if (dynamic_cast<TsgmRollerShutter*>(&part) || dynamic_cast<TsgmSpecialPart*>(&part))
        SetInteger(6);
    else if (dynamic_cast<TsgmLintel*>(&part) || dynamic_cast<TsgmBrickedArea*>(&part))
        SetInteger(5);
    else
        SetInteger(1);
}

void TclcPartMiterCut::InitDefaults()
{
    TclcPartRule::InitDefaults();
    Factor = 1.0;
}

void TclcPartMiterCut::DescribeParameters(std::vector<TclcParameter>& list)
{
    list.push_back(TclcParameter::Number("factor", Factor, "Faktor", ""));
}

void TclcPartMiterCut::ComputePart(TsgmPart& part)
{
    TsgmBrick* brick = nullptr;
    TMaterial* material = nullptr;
    // Without the miter flag no value is set at all, which differs from a length of 0.
    if (BrickWithMaterial(part, brick, material) && (brick->GetCutFlags() & 4))
        SetDouble(material->GetHeight() * Factor);
}

void TclcPartGableCut::ComputePart(TsgmPart& part)
{
    // Neither the material nor a cut flag is consulted, so a brick without slanted edges gets the
    // value 0.
    if (AsBrick(part))
        SetDouble(Measure(part).Slanted);
}

void TclcPartLengthCut::ComputePart(TsgmPart& part)
{
    TsgmBrick* brick = nullptr;
    TMaterial* material = nullptr;
    if (BrickWithMaterial(part, brick, material) && (brick->GetCutFlags() & 1) && Measure(part).Vertical > 1)
        SetDouble(material->GetLength());
}

void TclcPartHeightCut::ComputePart(TsgmPart& part)
{
    TsgmBrick* brick = nullptr;
    TMaterial* material = nullptr;
    if (BrickWithMaterial(part, brick, material) && (brick->GetCutFlags() & 2) && Measure(part).Horizontal > 1)
        SetDouble(part.GetWidth());
}

void TclcPartCompositeCutLength::ComputePart(TsgmPart& part)
{
    for (const char* word : {"mitercut", "gablecut", "lengthcut", "heightcut"})
    {
        double value = 0;
        if (modCalc::GetCalcValueDouble(part.GetSegment(), modCalc::MakeCalcValueName(word, "length"), value))
            SetDouble(value);
    }
}

void RegisterPartRules()
{
    TclcClasses& classes = TclcClasses::Instance();
    classes.Register<TclcRotatedBrick>();
    classes.Register<TclcPartArea>();
    classes.Register<TclcPartVolume>();
    classes.Register<TclcPartWeight>();
    classes.Register<TclcPartCutType>();
    classes.Register<TclcPartCutLength>();
    classes.Register<TclcPartCutArea>();
    classes.Register<TclcPartSlotLength>();
    classes.Register<TclcPartSlotArea>();
    classes.Register<TclcPartQuantity>();
    classes.Register<TclcPartReportGroup>();
    classes.Register<TclcPartMiterCut>();
    classes.Register<TclcPartGableCut>();
    classes.Register<TclcPartLengthCut>();
    classes.Register<TclcPartHeightCut>();
    classes.Register<TclcPartCompositeCutLength>();
}

} // namespace sy
