/*
 * Draws, measures and files the width symbol of a joint. BuildSymbol works out the parts afresh
 * from position, width and depiction at every call, and both the painter and AddBounds go through
 * it, so the measured extent matches the picture. The object holds no part of the symbol itself.
 * It registers with the shared depictions if they exist, and reader and writer agree on the order
 * of values under each tag.
 */
#include "Dimensions/dimGapDimensions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Views/dimDepictions.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dMeasuring.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace sy
{

namespace
{
constexpr uint32_t kGapDimensionsTagGeometry = 0x10000003;
constexpr uint32_t kTagDepiction = 0x10000013;
constexpr uint32_t kTagMovable = 0x10000000;

TdimGapDimension* CheckedGapDimension(TObject* object)
{
    auto* d = dynamic_cast<TdimGapDimension*>(object);
    SY_ASSERT(d != nullptr, "Dimensions\\dimGapDimensions: object of the wrong class");
    return d;
}

// The crayon travels beside the object because its two users apply it differently: the painter
// passes it to AddObject, AddBounds sets it on the object itself.
struct TPart
{
    std::unique_ptr<Tv2dObject> Object;
    std::string Crayon;
};

// The symbol as the painter adds it, each part with its crayon.
std::vector<TPart> BuildSymbol(const TdimGapDimension& gap)
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    const std::string& variant = gap.DepictionName;
    const std::string lineCrayon = depictions.GetDimLineCrayon(variant);
    const double E = depictions.GetExtensionLength(variant, false);
    const double B = depictions.GetBoundsLength(variant, false);
    const bool dashed = depictions.GetDashedBounds(variant);
    // a is half the joint width: a joint of 0.02 at X = 5 has its edges at 4.99 and 5.01. m is the
    // reach of the slanted stroke to either side, so that stroke is B / 3 long.
    const double x = gap.Position.X, y = gap.Position.Y, a = gap.Width / 2, m = B / 6;
    const double c = std::cos(std::numbers::pi / 4), s = std::sin(std::numbers::pi / 4);
    std::vector<TPart> parts;
    auto line = [&](double x1, double y1, double x2, double y2, bool pickable) {
        parts.push_back({std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, pickable), lineCrayon});
    };
    auto bound = [&](double bx)
    {
        line(bx, y - B / 2, bx, y + B / 2, true);
        if (dashed)
            line(bx - m * c, y - m * s, bx + m * c, y + m * s, false);
    };
    // a joint no wider than the smallest length gets a single bound line
    if (depictions.GetMinLength(variant) >= gap.Width)
    {
        line(x - E, y, x + E, y, true);
        bound(x);
    }
    else
    {
        // The line overshoots each edge by E: with X = 5, width 0.02 and E = 0.1 it runs from 4.89
        // to 5.11.
        line(x - a - E, y, x + a + E, y, true);
        bound(x - a);
        bound(x + a);
    }
    auto text = std::make_unique<Tv2dNewText>(true);
    // Metres become whole millimetres, so a width of 0.012 is labelled 12; the text is placed at
    // the upper ends of the bound lines.
    text->SetText(FloatToStrFixed(gap.Width * 1000, 0), x, y + B / 2, 0, 1);
    text->SetHorzAlign(1);
    text->SetVertAlign(0);
    parts.push_back({std::move(text), depictions.GetElevationFont(variant)});
    return parts;
}
} // namespace

// ---------------------------------------------------------------- gap dimension

TdimGapDimension::TdimGapDimension()
{
    if (TDimDepictions::Exists())
        TDimDepictions::Instance().AddClient(this);
}

TdimGapDimension::~TdimGapDimension()
{
    // Asked again, since the depictions may have been destroyed before this object.
    if (TDimDepictions::Exists())
        TDimDepictions::Instance().RemoveClient(this);
}

void TdimGapDimension::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    auto* other = dynamic_cast<TdimGapDimension*>(source);
    if (!other || other == this)
        return;
    Position = other->Position;
    Width = other->Width;
    DepictionName = other->DepictionName;
    Movable = other->Movable;
}

std::unique_ptr<TwObject> TdimGapDimension::Clone(TspRelocationTable* map)
{
    // Callers must expect null here: it means that no copy was made.
    if (!Movable)
        return nullptr;
    return TwVisual::Clone(map);
}

void TdimGapDimension::ToLocal(const TgeoTransform2D& system)
{
    BeginChange(0);
    // Only the position is converted: the width keeps its value and the symbol stays horizontal.
    // Movable is not asked, because a change of coordinate system has to reach fixed dimensions
    // too.
    Position.Transform(system);
    EndChange();
}

void TdimGapDimension::MoveBy(double dx, double dy)
{
    if (!Movable)
        return;
    Position.X += dx;
    Position.Y += dy;
    Redraw();
}

void TdimGapDimension::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    // Declared outside the branch, as the canvas pointer refers into it until the loop ends.
    std::unique_ptr<Tv2dMeasuringCanvas> measuring;
    if (!canvas)
    {
        measuring = CreateMeasuringCanvas(1000.0);
        canvas = &measuring->Canvas();
    }
    for (TPart& part : BuildSymbol(*this))
    {
        // The crayon has to be set before measuring, because the text's extent depends on its
        // font.
        part.Object->SetCrayon(part.Crayon);
        part.Object->AddBounds(box, canvas);
    }
}

// ---------------------------------------------------------------- painter

void TdimGapDimensionPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                          TvisPainterList&)
{
    TdimGapDimension* gap = CheckedGapDimension(object);
    for (TPart& part : BuildSymbol(*gap))
        viewManager.AddObject(std::move(part.Object), owner, part.Crayon, 3, -1);
    // An immovable dimension gets no grip, in line with MoveBy, which ignores it.
    if (gap->Movable)
        viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, gap->Position.X, gap->Position.Y), owner,
                                       "BASEGRIP_CRAYON", -1, -1, 1000);
    if (gap->IsSelected())
        viewManager.SelectOwner(owner);
}

// ---------------------------------------------------------------- filer

TdimGapDimensionReader::TdimGapDimensionReader()
    : TwObjectReader(TdimGapDimension::StaticClass(), "DIM_GAPDIMENSION", 1, 0,
                     &TwObjectReader::StaticClass())
{
}

bool TdimGapDimensionReader::ReadData(TspDataBlock& block, TObject* object)
{
    TdimGapDimension* gap = CheckedGapDimension(object);
    switch (block.GetTag())
    {
    case kGapDimensionsTagGeometry:
    {
        TgeoPoint2D p;
        double width = 0;
        // Both values are read before either is stored, so a block that ends early leaves the
        // dimension as it was.
        if (!p.ReadData(block) || !block.ReadDouble(width))
            return false;
        gap->Position = p;
        gap->Width = width;
        return true;
    }
    case kTagDepiction:
        return block.ReadString(gap->DepictionName);
    case kTagMovable:
        return block.ReadBoolean(gap->Movable);
    default:
        return false;
    }
}

TdimGapDimensionWriter::TdimGapDimensionWriter()
    : TwObjectWriter(TdimGapDimension::StaticClass(), "DIM_GAPDIMENSION", 1, 0,
                     &TwObjectWriter::StaticClass())
{
}

void TdimGapDimensionWriter::Write(TObject* object)
{
    TdimGapDimension* gap = CheckedGapDimension(object);
    gap->Position.WriteData(static_cast<int32_t>(kGapDimensionsTagGeometry), *BlockWriter);
    // Position first, then width under the same tag: the reader takes them in this order.
    BlockWriter->WriteDouble(kGapDimensionsTagGeometry, gap->Width, kFieldX);
    BlockWriter->WriteString(kTagDepiction, gap->DepictionName, kFieldX);
    BlockWriter->WriteBoolean(kTagMovable, gap->Movable, kFieldX);
}

} // namespace sy
