/*
 * Supplies what the prefabricated part kinds share: the rounding of piece counts, the property
 * setter, the reader and writer of their common record level and the default crayons.
 * RegisterPrefabParts translates the option key, fills the crayon lists and then hands reader and
 * writer to the filer hierarchy. PartHatch and SetPartColors build the attributes that go into
 * those lists.
 */
#include "Model/Segments/sgmPrefabParts.h"

#include "Options/optTranslation.h"
#include "Persistence/spFilers.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"

#include <cmath>
#include <limits>

namespace sy
{

int32_t CeilPieces(double value) noexcept
{
    // 12.00003 gives 12 and 12.001 gives 13. The limits are tested before the cast, because
    // converting a double outside the int32_t range is undefined; NaN fails the first comparison
    // and yields the minimum.
    const double pieces = std::ceil(value - 1e-4);
    if (!(pieces > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(pieces < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(pieces);
}

std::unique_ptr<TsgmPropertySetter> TsgmPrefabPart::CreatePropertySetter(TsgmState& state)
{
    return std::make_unique<TsgmPrefabPartPropSetter>(state.GetSegment());
}

TsgmPrefabPartReader::TsgmPrefabPartReader()
    : TsgmPartReader(TsgmPrefabPart::StaticClass(), "SGM_PREFABPART", 1, 0, nullptr)
{
}

TsgmPrefabPartWriter::TsgmPrefabPartWriter() : TsgmPartWriter(TsgmPrefabPart::StaticClass(), "SGM_PREFABPART", 1, 0)
{
}

namespace
{
constexpr TColorRef kPrefabPartsGrey = 0x808080;
constexpr TColorRef kPrefabPartsSilver = 0xC0C0C0;

// Normal, selected and pale of every schema; "CAD" pales to silver.
void SetPartColors(Tv2dColor& color, TColorRef normal)
{
    color.UseSchemas(true);
    // The colours for every schema go first, so that the "CAD" call after them can replace the
    // pale colour; the reverse order would undo it.
    color.SetColors(normal, kvisDefaultSelectionColor, kPrefabPartsGrey, "", true);
    color.SetColors(normal, kvisDefaultSelectionColor, kPrefabPartsSilver, "CAD", false);
}

std::unique_ptr<Tv2dPrintHatchAttrib> PartHatch(bool hatched)
{
    const TColorRef green = ColorRef(192, 255, 192);
    auto hatch = std::make_unique<Tv2dPrintHatchAttrib>("");
    // Screen and print style get the same pattern, either hatch lines at pi/4, which is 45
    // degrees, or a solid fill.
    for (Tv2dHatchStyleAttrib* style : {hatch->HatchStyle.get(), hatch->PrintHatchStyle.get()})
        if (hatched)
            style->SetHatch(true, false, 3.14159265358979323846 / 4, 0.05);
        else
            style->SetSolid();
    SetPartColors(*hatch->Color, green);
    hatch->PrintColor->SetColors(green, kvisDefaultSelectionColor, kPrefabPartsGrey);
    return hatch;
}
} // namespace

void RegisterPrefabPartCrayons()
{
    const TColorRef olive = ColorRef(105, 125, 68);
    auto line = std::make_unique<Tv2dLineAttrib>("");
    for (int v = 0; v < 3; ++v)
        line->SetVariant(olive, 1, v, psSolid);
    SetPartColors(*line->Color, olive);
    const double width = v2dPrintWidthFromMillimetres(0.25);
    // The print pens are set one by one: 0 normal, 1 selected, 2 pale, all with the width for 0.25
    // mm.
    line->SetPrintPen(olive, 0, width);
    line->SetPrintPen(kvisDefaultSelectionColor, 1, width);
    line->SetPrintPen(kPrefabPartsGrey, 2, width);
    TvisLineCrayonList::Instance().AddCrayon(std::move(line), "Bauteil\xC3\xBC" "berstand");

    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    fills.AddCrayon(PartHatch(false), "Bauteilf\xC3\xBCllung");
    fills.AddCrayon(PartHatch(true), "Bauteilschnittfacetten");
    // The hatch line is attached to its crayon by name, so that crayon has to be in the list
    // first.
    fills.AddHatchLine("Bauteilschnittfacetten", 0, "Standard");
}

void RegisterPrefabParts(TspFilerHierarchy& hierarchy)
{
    RegisterOptionTranslation("NParts", "Bauteile");
    RegisterPrefabPartCrayons();
    hierarchy.RegisterReader(std::make_unique<TsgmPrefabPartReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmPrefabPartWriter>());
}

void UnregisterPrefabParts() {}

} // namespace sy
