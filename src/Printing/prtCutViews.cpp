/*
 * Turns one cut brick into a small dimensioned drawing and a caption. TprtBrickPainter::Setup
 * projects the brick and must run before Paint, which fills a TprtCutBrickView with one or two
 * arrangements of the same projections. Each arrangement is built by collecting dimension chains,
 * measuring them, moving the projections apart and drawing faces, angles and chains at the new
 * places. The view keeps the finished objects, chooses an arrangement in FitScale and hands clones
 * of it to the view manager. Both arrangements share one projection and two chain sets, so
 * PaintArranged clears the chains and undoes its moves before it returns.
 */
#include "Printing/prtCutViews.h"

#include "Printing/prtCutListLayouter.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoHatch2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBrickCutPositions.h"
#include "Model/Segments/sgmBrickProjections.h"
#include "Model/Segments/sgmBricks.h"
#include "Utils/utlFormat.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dAngleDims.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dHatch.h"
#include "v2d/v2dLists.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sy
{

const char* const prtNoMaterialText = "<Material nicht in der Steindatenbank!>";

namespace
{

// Tolerance in model metres, a tenth of a millimetre: coordinates this close to a box edge count
// as lying on it, and differences this small as no difference.
constexpr double kInterior = 1e-4;
constexpr double kHatchSpacing = 0.05;
// A cut face whose hatching would need more lines than this is outlined
// only: a corrupt brick extent must not ask for millions of lines.
constexpr double kMaxHatchLines = 20000;
// Shared by the registration below and by the chains, angles and slant distances, which find the
// crayon by this name alone.
constexpr const char* kDimCrayon = "prtCutViewDimLine";

double DimTextHeight(const TprtCutListOptions* o)
{
    // Without options, or with a height that is negative or not finite, 0.1 is used; zero is
    // accepted as it stands.
    const double h = o ? o->GetDimTextHeight() : 0.1;
    return std::isfinite(h) && h >= 0 ? h : 0.1;
}
double DimDistance(const TprtCutListOptions* o)
{
    const double d = o ? o->GetDimDistance() : 0.2;
    return std::isfinite(d) ? d : 0.2;
}

std::unique_ptr<Tv2dVectorFontHeight> FontHeight(double h)
{
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(h, h, h);
    return height;
}

// A chain builder as every chain of a drawing has it.
std::unique_ptr<Tv2dDimLine> CreateBuilder(const TprtCutListOptions* options)
{
    auto b = std::make_unique<Tv2dDimLine>(1, 1);
    b->SetFontHeight(FontHeight(DimTextHeight(options)));
    // Lengths are metres and the figures millimetres without decimals: 0.24 is written as 240.
    b->SetValueFactor(1000);
    b->SetDecimals(0);
    b->SetTextStyle(1);
    b->SetBoundStyle(0);
    b->SetForcedBounds(false);
    b->SetOverhang(0.01);
    b->SetMarkSize(0.05);
    b->SetShiftTexts(true);
    return b;
}

std::unique_ptr<Tv2dPolyline> ClosedLine(const TgeoPolygon2D& polygon, const char* crayon, int32_t level)
{
    auto line = std::make_unique<Tv2dPolyline>(polygon, true, false);
    line->SetCrayon(crayon);
    line->SetLevel(level);
    return line;
}

bool InteriorY(const TgeoBoundingBox2D& b, double y)
{
    // Both comparisons are strict and drawn in by the tolerance, so vertices on the box's edge
    // drop out; the callers add the box's own corners separately.
    return y > b.MinY + kInterior && y < b.MaxY - kInterior;
}
bool InteriorX(const TgeoBoundingBox2D& b, double x)
{
    return x > b.MinX + kInterior && x < b.MaxX - kInterior;
}

// The chain of level 1 on a side of a face (0 bottom, 1 right, 2 top,
// 3 left): the box's two corners on that side, then the outline's vertices
// on that half of the box that lie inside its extent along the chain.
void AddOutlineChain(TprtBrickDimensions& d, int side, const TsgmBrickFaces& f)
{
    const TgeoBoundingBox2D& b = f.Box;
    const double cx = (b.MinX + b.MaxX) / 2, cy = (b.MinY + b.MaxY) / 2;
    // Sides 1 and 3 measure along y at a fixed x, sides 0 and 2 along x at a fixed y; edge is that
    // fixed coordinate.
    const bool alongY = side == 1 || side == 3;
    const double edge = side == 0 ? b.MinY : side == 1 ? b.MaxX : side == 2 ? b.MaxY : b.MinX;
    if (alongY)
    {
        d.AddPointXY(side, 1, edge, b.MinY);
        d.AddPointXY(side, 1, edge, b.MaxY);
    }
    else
    {
        d.AddPointXY(side, 1, b.MinX, edge);
        d.AddPointXY(side, 1, b.MaxX, edge);
    }
    for (int i = 0; i < f.Outline.GetCount(); ++i)
    {
        const TgeoPoint2D& v = f.Outline.Vertex(i);
        // Each pair of opposite sides splits the box without overlap: a vertex exactly on the
        // middle goes to the top and to the right. In a box from y 0 to 0.25 a vertex at 0.125 is
        // dimensioned on side 2 and not on side 0.
        const bool onHalf = side == 0 ? v.Y < cy : side == 1 ? v.X >= cx : side == 2 ? v.Y >= cy : v.X < cx;
        if (onHalf && (alongY ? InteriorY(b, v.Y) : InteriorX(b, v.X)))
            d.AddPointXY(side, 1, v.X, v.Y);
    }
}

} // namespace

void RegisterCutViewCrayons()
{
    // The names given here must match the strings the drawing code passes to SetCrayon,
    // BuildObjects and AddLines, since nothing else ties the two together.
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    auto printLine = [&](const char* name, TColorRef color, uint8_t style, double width)
    {
        auto a = std::make_unique<Tv2dPrintLineAttrib>(name);
        a->ScreenStyle->SetAll(1, style);
        a->PrintStyle->SetAll(style, width);
        a->Color->SetColors(color, color, color, "", true);
        a->PrintColor->SetColors(color, color, color);
        crayons.AddCrayon(std::move(a));
    };
    const TColorRef grey = 0x808080;
    printLine("prtCutViewMiter", 0x000000, psDash, 0.25);
    printLine("prtConduitCrn", 0x000000, psDash, 0.1);
    printLine("prtConduitCircleCrn", 0x000000, psSolid, 0.25);
    printLine("prtCutConduitCircleCrn", grey, psSolid, 0.25);
    printLine("prtCutConduitCrn", grey, psDash, 0.1);
    printLine("prtCutViewBox", 0x000000, psDot, 0.05);

    auto poly = std::make_unique<Tv2DFillAttrib>("prtCutViewPoly");
    poly->SetVariant(1, 0x000000, 0xFFFFFF, 0, psSolid, 0);
    poly->SetPrintVariant(0x000000, 0xFFFFFF, 0.025, 0);
    crayons.AddCrayon(std::move(poly));
    // Unlike printLine, these crayons differ in nothing but the print width; colour and solid
    // style are fixed.
    auto plainLine = [&](const char* name, double width)
    {
        auto a = std::make_unique<Tv2dLineAttrib>(name);
        a->SetVariant(0x000000, 1, 0, psSolid);
        a->SetPrintPen(0x000000, 0, width);
        crayons.AddCrayon(std::move(a));
    };
    plainLine("prtCutViewHatch", 0.01);
    plainLine("prtCutViewCircle", 0.025);
    plainLine(kDimCrayon, 0.0125);
}

// ---------------------------------------------------------------- view

TprtCutBrickView::TprtCutBrickView(Tv2dCanvas& canvas, double margin, TsgmBrick* brick)
    : TprtPartView(canvas, margin, 1), fBrick(brick)
{
}

TprtCutBrickView::~TprtCutBrickView() = default;

void TprtCutBrickView::AddObject(std::unique_ptr<Tv2dObject> object)
{
    // A null object is dropped, so the loops over fObjects can dereference every entry.
    if (object)
        fObjects[fBuilding].push_back(std::move(object));
}

void TprtCutBrickView::BeginArrangement(int index)
{
    // Any index other than 1 selects the first arrangement. The call redirects later additions and
    // removes nothing already stored.
    fBuilding = index == 1 ? 1 : 0;
}

double TprtCutBrickView::FitScale(double width, double height)
{
    // the arrangement that gives the larger drawing in the room; the first
    // where both give the same
    auto fitted = [&](int index)
    {
        // The index has to change before RefreshBounds, because DrawContent takes its objects from
        // fObjects[fShown].
        fShown = index;
        RefreshBounds();
        return TprtPartView::FitScale(width, height);
    };
    const double stacked = fitted(0);
    // With a single arrangement the choice is over, and fShown already stands at 0.
    if (fObjects[1].empty())
        return stacked;
    const double beside = fitted(1);
    // The tiny relative margin keeps rounding noise from preferring the second arrangement on a
    // tie. When the first wins it is fitted again rather than returning the stored scale, since
    // the trial of the second left fShown and the bounds on arrangement 1.
    return beside > stacked * (1 + 1e-9) ? beside : fitted(0);
}

void TprtCutBrickView::AddList(Tv2dList& list)
{
    for (list.First(); !list.Eof(); list.Next())
        AddObject(list.Extract());
    // The objects have been extracted into the view by now; clearing leaves the caller an empty
    // list that it can fill again.
    list.Clear();
}

void TprtCutBrickView::DrawContent(Tv2dViewManager& viewManager)
{
    // Clearing first makes a repeated call replace the drawing instead of doubling it. Until
    // FitScale has run, fShown is 0 and the first arrangement is drawn.
    viewManager.Clear();
    for (const auto& object : fObjects[fShown])
        viewManager.AddObject(object->Clone(), nullptr, "", 3, -1);
    // No painter of this program draws under the "~.BrickCut" keys; the
    // drawing is the painter's objects alone.
}

// ---------------------------------------------------------------- caption

TprtCutBrickCaption::TprtCutBrickCaption(Tv2dCanvas& canvas, double height, int count, std::string label,
                                         std::string text)
    : TprtPartCaption(canvas, height, std::move(text)), fCount(count), fLabel(std::move(label))
{
    // DrawContent may raise the label and its circle above the caption's top edge, so the caption
    // must not cut off what lies outside its frame.
    SetClipped(false);
    SetCellMargin(0.175);
}

void TprtCutBrickCaption::DrawContent(Tv2dViewManager& vm)
{
    // The text fills the frame less the cell margin: a frame 0.5 high with the margin of 0.175
    // gives 0.325. The lower limit keeps the height positive in a very low frame.
    const double h = std::max(GetFrame().GetHeight() - GetCellMargin(), 0.01);
    auto text = [&](const std::string& s, double x, double y, uint8_t horz)
    {
        auto t = std::make_unique<Tv2dNewText>(false);
        t->SetText(s, x, y, 0, 1);
        t->SetHorzAlign(horz);
        t->SetVertAlign(3);
        t->SetFontHeight(FontHeight(h));
        t->SetLevel(70);
        return t;
    };
    Tv2dCanvas& canvas = GetCanvas();
    // clear of the cell's frame line on the left by the cell's margin, not
    // on it
    double x = std::max(0.07, GetCellMargin());
    double y = 0.07;
    auto label = text(fLabel, x, y, 1);
    // Half the larger text extent plus 0.03 of air. A label 0.6 wide and 0.325 high gets r = 0.33.
    const double r = std::max(label->GetTextWidth(&canvas), label->GetTextHeight(&canvas)) / 2 + 0.03;
    // the circle round the label's middle; a circle larger than the caption
    // stands up into the margin over it rather than down over the cell's
    // frame line
    TgeoBoundingBox2D box;
    // Placed provisionally at the circle's centre just to measure where the middle of the label
    // falls; the final placing follows once y and the width of the count are known.
    label->SetText(fLabel, x + r, y, 0, 1);
    label->AddBounds(box, &canvas);
    // Without usable bounds the middle is estimated from the radius less its air, which is half
    // the text extent below y.
    double middle = box.IsValid() ? (box.MinY + box.MaxY) / 2 : y + r - 0.03;
    const double lowest = GetFrame().GetHeight() - 0.03 - r;
    if (middle > lowest)
    {
        // y is lowered for all three texts, so count, label and material stay on one line. In a
        // frame 0.5 high with r = 0.33 the lowest middle is 0.5 - 0.03 - 0.33 = 0.14; a middle of
        // 0.23 then moves y from 0.07 to -0.02.
        y -= middle - lowest;
        middle = lowest;
    }
    if (fCount > 1)
    {
        auto count = text(std::to_string(fCount) + " x", x, y, 0);
        // Measured before the text is moved into the view manager, as the pointer is empty
        // afterwards. A count of one is left out and takes no room.
        const double w = count->GetTextWidth(&canvas);
        vm.AddObject(std::move(count), nullptr, "", 3, -1);
        x += w + 0.1;
    }
    auto circle = std::make_unique<Tv2dCircle>(false);
    circle->SetCircle(x + r, middle, r);
    circle->SetFilled(false);
    circle->SetCrayon("prtCutViewCircle");
    circle->SetLevel(65);
    vm.AddObject(std::move(circle), nullptr, "", 3, -1);
    label->SetText(fLabel, x + r, y, 0, 1);
    vm.AddObject(std::move(label), nullptr, "", 3, -1);
    x += 2 * r + 0.1;
    vm.AddObject(text(GetText(), x, y, 0), nullptr, "", 3, -1);
}

// ---------------------------------------------------------------- dimension chains

TprtBrickDimension::TprtBrickDimension(int side, int level, const TprtCutListOptions* options)
    : fSide(side), fLevel(level), fBuilder(CreateBuilder(options))
{
    // Gives the builder its axis at once. PlaceChain tests the texts of bottom and right chains
    // before their first real placing, and that test reads the line's angle.
    SetPosition(0);
}

TprtBrickDimension::~TprtBrickDimension() = default;

void TprtBrickDimension::AddPointXY(double x, double y)
{
    fBuilder->AddPointXY(x, y);
}

void TprtBrickDimension::SetPosition(double value)
{
    // Two points fix the line: (0, value) to (1, value) runs horizontally, (value, 0) to (value,
    // 1) vertically. The points collected so far are kept, so a chain can be placed after it is
    // filled.
    if (fSide == 0 || fSide == 2)
        fBuilder->SetDirection(0, value, 1, value);
    else
        fBuilder->SetDirection(value, 0, value, 1);
}

int TprtBrickDimension::GetPointCount() const
{
    return fBuilder->GetPointCount();
}

bool TprtBrickDimension::TextOverflows(TprtPartView& view)
{
    Tv2dCanvas& canvas = view.GetCanvas();
    // The trial text must have the height the chain itself is built with, or the test would judge
    // a different width from the one drawn.
    const double h = fBuilder->FontHeight ? fBuilder->FontHeight->ScreenHeight[0] : 0.1;
    for (const TgeoLine2D& segment : fBuilder->Segments)
    {
        const double length = segment.GetLength();
        Tv2dNewText t(false);
        t.SetText(fBuilder->FormatValue(length), segment.P1.X, segment.P1.Y, fBuilder->GetLineAngle(), 1);
        t.SetFontHeight(FontHeight(h));
        // The text height is added as clearance for the ends. A segment of 0.24 whose text is 0.18
        // wide and 0.1 high overflows, as 0.28 exceeds 0.24. One such segment decides for the
        // whole chain.
        if (t.GetTextWidth(&canvas) + t.GetTextHeight(&canvas) > length)
            return true;
    }
    return false;
}

void TprtBrickDimension::Build(Tv2dList& list, TprtPartView& view)
{
    fBuilder->BuildObjects(list, kDimCrayon, "", 1, &view.GetCanvas());
}

void TprtBrickDimension::AddBounds(TprtPartView& view, TgeoBoundingBox2D& box)
{
    // A trial build: the objects are measured and go with the local list, and nothing reaches the
    // view. It reflects the chain's present position, so Layout has to come first.
    Tv2dList list;
    Build(list, view);
    for (list.First(); !list.Eof(); list.Next())
        list.Current()->AddBounds(box, &view.GetCanvas());
}

void TprtBrickDimension::Draw(TprtCutBrickView& view)
{
    Tv2dList list;
    Build(list, view);
    view.AddList(list);
}

TprtBrickDimension* TprtBrickDimensions::Find(int side, int level) const
{
    for (const auto& c : fChains)
        if (c->GetSide() == side && c->GetLevel() == level)
            return c.get();
    // Null tells GetOrAdd that the chain has yet to be created.
    return nullptr;
}

TprtBrickDimension& TprtBrickDimensions::GetOrAdd(int side, int level)
{
    if (TprtBrickDimension* c = Find(side, level))
        return *c;
    // Chains are held by pointer, so a reference returned here outlives growth and sorting of the
    // vector, but not Clear or a Prune that removes the chain.
    fChains.push_back(std::make_unique<TprtBrickDimension>(side, level, fOptions));
    return *fChains.back();
}

namespace
{

// Places the chain at p and gives the place of the next chain of its side,
// a distance d further out. A chain whose texts overflow goes a text height
// c further out: below and right of the brick before it is placed, above
// and left after.
double PlaceChain(TprtBrickDimension& chain, TprtPartView& view, double p, double d, double c)
{
    // With d = 0.2 and c = 0.15, a bottom chain offered -0.2 stays there and passes on -0.4; if
    // its texts overflow it goes to -0.35 and passes on -0.55. A top chain offered 0.45 stays
    // there either way and passes on 0.65, or 0.80 on overflow.
    const int side = chain.GetSide();
    const double outward = side == 1 || side == 2 ? 1 : -1;
    const bool shiftFirst = side == 0 || side == 1;
    if (shiftFirst && chain.TextOverflows(view))
        p += outward * c;
    chain.SetPosition(p);
    p += outward * d;
    if (!shiftFirst && chain.TextOverflows(view))
        p += outward * c;
    return p;
}

} // namespace

void TprtBrickDimensions::Layout(TprtPartView& view, const TgeoBoundingBox2D& box)
{
    // Placing runs from the box outwards in vector order, so the levels must be ascending first. A
    // level that has no chain leaves no gap: the next one moves in.
    std::stable_sort(fChains.begin(), fChains.end(),
                     [](const auto& a, const auto& b) { return a->GetLevel() < b->GetLevel(); });
    const double d = DimDistance(fOptions);
    // The extra offset follows the text height, with 0.05 of air.
    const double c = DimTextHeight(fOptions) + 0.05;
    for (int side = 0; side < 4; ++side)
    {
        double p = side == 0 ? box.MinY - d : side == 1 ? box.MaxX + d : side == 2 ? box.MaxY + d : box.MinX - d;
        for (auto& chain : fChains)
            if (chain->GetSide() == side)
                p = PlaceChain(*chain, view, p, d, c);
    }
}

void TprtBrickDimensions::Prune(int side, int level, int minimum)
{
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = fChains.size(); i-- > 0;)
    {
        TprtBrickDimension& c = *fChains[i];
        if (c.GetSide() == side && c.GetLevel() == level && (c.GetPointCount() < 2 || c.GetPointCount() < minimum))
            fChains.erase(fChains.begin() + std::ptrdiff_t(i));
    }
}

std::unique_ptr<TgeoBoundingBox2D> TprtBrickDimensions::GetBounds(TprtPartView& view)
{
    // Covers lines and texts of the chains as last laid out. Callers check IsValid, since a set
    // without chains adds nothing to the box.
    auto box = TgeoBoundingBox2D::Create();
    for (auto& c : fChains)
        c->AddBounds(view, *box);
    return box;
}

void TprtBrickDimensions::Draw(TprtCutBrickView& view)
{
    for (auto& c : fChains)
        c->Draw(view);
}

// ---------------------------------------------------------------- painter

TprtBrickPainter::TprtBrickPainter(const TprtCutListOptions* options)
    : fOptions(options), fProjection(std::make_unique<TsgmBrickProjection>()), fLateral(options), fLid(options)
{
}

TprtBrickPainter::~TprtBrickPainter() = default;

void TprtBrickPainter::Setup(TsgmBrick& brick, int count)
{
    // Only the address is kept: the brick has to stay alive until Paint and CreateCaption are
    // done.
    fBrick = &brick;
    fCount = count;
    fProjection->Build(brick, 0);
    fCutPosition = false;
    // One attribute of this type is enough, and the loop stops there. The flag makes the bottom
    // chains also show where the piece lies within its uncut material.
    for (int i = 0; i < brick.Attributes().Count() && !fCutPosition; ++i)
        fCutPosition = dynamic_cast<TsgmBrickCutPosition*>(brick.Attributes().GetItem(i)) != nullptr;
}

std::unique_ptr<TprtCutBrickCaption> TprtBrickPainter::CreateCaption(Tv2dCanvas& canvas) const
{
    // Stands when there is no brick or the brick has no material, so the caption is never left
    // without text.
    std::string text = prtNoMaterialText;
    if (fBrick)
        if (const TMaterial* material = fBrick->GetMaterial())
            text = Format("%s - %s", {material->MaterialID, material->Descript});
    const double height = fOptions ? fOptions->GetCaptionHeight() : 0.5;
    return std::make_unique<TprtCutBrickCaption>(canvas, height, fCount, fBrick ? fBrick->Label : std::string(),
                                                 text);
}

void TprtBrickPainter::CollectLateralDims()
{
    const TsgmBrickFaces& f = fProjection->Front;
    const TgeoBoundingBox2D& b = f.Box;
    if (!b.IsValid())
        return;
    const TgeoBoundingBox2D& m = f.RawBox;

    TprtBrickDimensions& d = fLateral;
    // Reads the projection where it stands now; a set collected before a Translate holds outdated
    // coordinates and has to be cleared and collected again.
    AddOutlineChain(d, 3, f);
    AddOutlineChain(d, 0, f);
    d.AddPointXY(0, 2, b.MinX, b.MinY);
    d.AddPointXY(0, 2, b.MaxX, b.MinY);
    // The material's edges join the piece's own on one chain. For a piece from x 0.10 to 0.30 in
    // material from 0 to 0.365 the points are 100, 200 and 65 mm apart.
    if (fCutPosition && m.IsValid())
    {
        d.AddPointXY(0, 2, m.MinX, m.MinY);
        d.AddPointXY(0, 2, m.MaxX, m.MinY);
    }
    const bool overall = fOptions && fOptions->GetOverallDim();
    const TgeoBoundingBox2D& materialBox = fProjection->RawBox;
    // The chain appears if the material is wider than the piece by more than the tolerance;
    // otherwise it would repeat the width on level 2. The test takes the projection's RawBox, the
    // points come from that of the front face.
    if (overall && m.IsValid() && materialBox.IsValid() && materialBox.GetWidth() > b.GetWidth() + kInterior)
    {
        d.AddPointXY(0, 3, m.MinX, m.MinY);
        d.AddPointXY(0, 3, m.MaxX, m.MinY);
    }
    AddOutlineChain(d, 1, f);
    d.AddPointXY(1, 2, b.MaxX, b.MinY);
    d.AddPointXY(1, 2, b.MaxX, b.MaxY);
    if (overall && m.IsValid() && materialBox.IsValid() && materialBox.GetHeight() > b.GetHeight() + kInterior)
    {
        d.AddPointXY(1, 3, m.MaxX, m.MinY);
        d.AddPointXY(1, 3, m.MaxX, m.MaxY);
    }
    AddOutlineChain(d, 2, f);
    // Every outline chain starts with the two box corners, so fewer than three points means that
    // no vertex lies between them and the chain would show just the full extent.
    for (int side = 0; side < 4; ++side)
        d.Prune(side, 1, 3);
}

void TprtBrickPainter::CollectLidDims()
{
    const TsgmBrickFaces& f = fProjection->Top;
    const TgeoBoundingBox2D& b = f.Box;
    if (!b.IsValid())
        return;
    const double cx = (b.MinX + b.MaxX) / 2;
    const int n = f.Outline.GetCount();
    TprtBrickDimensions& d = fLid;

    // 1. side points
    struct TSidePoint
    {
        double X, Y;
        int Tag;
    };
    std::vector<TSidePoint> sidePoints;
    // Notches and steps: for vertices between bottom and top, records which of the two edges the
    // height is measured from, judged by the direction in which the outline leaves the vertex.
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& v = f.Outline.Vertex(i);
        if (!InteriorY(b, v.Y))
            continue;
        const TgeoPoint2D& w = f.Outline.Vertex((i + 1) % n);
        const double dx = w.X - v.X, dy = w.Y - v.Y;
        // Leaving to the right or downwards gives -1 and measures from MinY, anything else from
        // MaxY. Take the outline (0,0), (0.365,0), (0.365,0.115), (0.2,0.115), (0.2,0.24),
        // (0,0.24): at (0.365,0.115) it turns left, so the height runs from 0.115 up to 0.24, 125
        // mm.
        sidePoints.push_back({v.X, v.Y, dx > 1e-6 || dy < -1e-6 ? -1 : 1});
        // The far end of a horizontal edge has the same height and would yield the same dimension
        // again, so it is passed over.
        if (std::fabs(dy) < kInterior)
            ++i;
    }
    std::stable_sort(sidePoints.begin(), sidePoints.end(), [](const auto& a, const auto& c) { return a.X < c.X; });
    for (const TSidePoint& p : sidePoints)
    {
        const int side = p.X < cx ? 3 : 1;
        // Two points already make a real dimension here, from the vertex to an edge. The pruning
        // at the end therefore leaves out level 1 of the left and right sides.
        d.AddPointXY(side, 1, p.X, p.Y);
        d.AddPointXY(side, 1, p.X, p.Tag < 0 ? b.MinY : b.MaxY);
    }
    // 2. bottom and top
    d.AddPointXY(0, 1, b.MinX, b.MinY);
    d.AddPointXY(0, 1, b.MaxX, b.MinY);
    d.AddPointXY(2, 1, b.MinX, b.MaxY);
    d.AddPointXY(2, 1, b.MaxX, b.MaxY);
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& v = f.Outline.Vertex(i);
        if (!InteriorY(b, v.Y))
            continue;
        const TgeoPoint2D& w = f.Outline.Vertex((i + 1) % n);
        const double dx = w.X - v.X, dy = w.Y - v.Y;
        // The same direction rule picks the chain for the x position, here without skipping a
        // vertex. In the outline above both (0.365,0.115) and (0.2,0.115) go to the top chain,
        // whose points then lie 200 and 165 mm apart.
        if (dx > kInterior || dy < -kInterior)
            d.AddPointXY(0, 1, v.X, v.Y);
        if (dx < -kInterior || dy > kInterior)
            d.AddPointXY(2, 1, v.X, v.Y);
    }
    // 3. slanted edges
    for (int i = 0; i < f.SlantedEdges.GetCount(); ++i)
    {
        const TgeoLine2D& e = *f.SlantedEdges.GetEdge(i);
        // Kinds 1 and 2 are dimensioned on the right and top, the others on the left and bottom.
        // Several slants on the same sides share the level 2 chains, because AddPointXY reuses a
        // chain that exists.
        if (e.Kind == 1 || e.Kind == 2)
        {
            for (const auto& [x, y] : {std::pair{b.MaxX, b.MinY}, std::pair{b.MaxX, b.MaxY}})
                d.AddPointXY(1, 2, x, y);
            d.AddPointXY(1, 2, e.P1.X, e.P1.Y);
            d.AddPointXY(1, 2, e.P2.X, e.P2.Y);
            for (const auto& [x, y] : {std::pair{b.MinX, b.MaxY}, std::pair{b.MaxX, b.MaxY}})
                d.AddPointXY(2, 2, x, y);
            d.AddPointXY(2, 2, e.P1.X, e.P1.Y);
            d.AddPointXY(2, 2, e.P2.X, e.P2.Y);
        }
        else
        {
            for (const auto& [x, y] : {std::pair{b.MinX, b.MinY}, std::pair{b.MinX, b.MaxY}})
                d.AddPointXY(3, 2, x, y);
            d.AddPointXY(3, 2, e.P1.X, e.P1.Y);
            d.AddPointXY(3, 2, e.P2.X, e.P2.Y);
            for (const auto& [x, y] : {std::pair{b.MinX, b.MinY}, std::pair{b.MaxX, b.MinY}})
                d.AddPointXY(0, 2, x, y);
            d.AddPointXY(0, 2, e.P1.X, e.P1.Y);
            d.AddPointXY(0, 2, e.P2.X, e.P2.Y);
        }
    }
    // 4. overall chains
    d.AddPointXY(0, 3, b.MinX, b.MinY);
    d.AddPointXY(0, 3, b.MaxX, b.MinY);
    const TgeoBoundingBox2D& m = f.RawBox;
    if (fCutPosition && m.IsValid())
    {
        d.AddPointXY(0, 3, m.MinX, m.MinY);
        d.AddPointXY(0, 3, m.MaxX, m.MinY);
    }
    d.AddPointXY(1, 3, b.MaxX, b.MinY);
    d.AddPointXY(1, 3, b.MaxX, b.MaxY);
    // 5.
    for (const auto& [side, level] : {std::pair{0, 1}, std::pair{2, 1}, std::pair{3, 2}, std::pair{1, 2},
                                      std::pair{0, 2}, std::pair{2, 2}})
        d.Prune(side, level, 3);
}

TgeoBoundingBox2D TprtBrickPainter::Drawn(const TsgmBrickFaces& faces) const
{
    // the chains stand clear of the dotted material outline as of the
    // brick's: a figure must not sit on the outline beside its line
    TgeoBoundingBox2D box = faces.Box;
    // Missing options count as showing the material box; DrawFaces decides the same way, and the
    // two must agree for the chains to clear what is drawn.
    if ((!fOptions || fOptions->GetShowMaterialBox()) && faces.RawBox.IsValid())
        box.IncludeBox(faces.RawBox);
    return box;
}

void TprtBrickPainter::Paint(TprtCutBrickView& view)
{
    if (!fBrick)
        return;
    // the top view under the front view, and once more beside the end view:
    // the view shows whichever gives the larger drawing in its cell (a cell
    // of a sheet turned across is wide and low, one of a sheet upright
    // narrow and high)
    view.BeginArrangement(0);
    // The first arrangement has to be painted first: the room it reports on the left of the top
    // view is what the second needs for its spacing.
    const double lidLeftRoom = PaintArranged(view, false, 0);
    if (fProjection->Front.Box.IsValid() && fProjection->Top.Box.IsValid())
    {
        view.BeginArrangement(1);
        PaintArranged(view, true, lidLeftRoom);
    }
    // Later additions go to the first arrangement again, the one ObjectCount and GetObject read.
    view.BeginArrangement(0);
}

double TprtBrickPainter::PaintArranged(TprtCutBrickView& view, bool beside, double lidLeftRoom)
{
    TsgmBrickFaces& lateral = fProjection->Front;
    TsgmBrickFaces& lid = fProjection->Top;
    TsgmBrickFaces& side = fProjection->Side;
    const double d = DimDistance(fOptions);
    fLateral.Clear();
    fLid.Clear();
    // First pass, for measuring only: the chains are laid out round the unmoved projections to
    // learn how much room they need, and are thrown away further down.
    CollectLateralDims();
    CollectLidDims();
    if (lateral.Box.IsValid())
        fLateral.Layout(view, Drawn(lateral));
    if (lid.Box.IsValid())
        fLid.Layout(view, Drawn(lid));
    double lidX = 0, lidY = 0, sideX = 0;
    {
        // the room the chains take: where the other projections go
        std::unique_ptr<TgeoBoundingBox2D> b0 = fLateral.GetBounds(view);
        std::unique_ptr<TgeoBoundingBox2D> b1 = fLid.GetBounds(view);
        // A projection whose chains give no bounds still takes up its own outline.
        if (!b0->IsValid() && lateral.Box.IsValid())
            b0->IncludeBox(lateral.Box);
        if (!b1->IsValid() && lid.Box.IsValid())
            b1->IncludeBox(lid.Box);
        // Unless both front and top view exist nothing is moved: all offsets stay 0 and the moves
        // back at the end have no effect.
        if (b0->IsValid() && b1->IsValid() && lateral.Box.IsValid() && lid.Box.IsValid())
        {
            sideX = d + b0->GetWidth();
            side.Translate(sideX, 0);
            if (beside)
            {
                // right of the end view with the room its chains and angles
                // took on the left in the first arrangement, tops level
                const double right = side.Box.IsValid() ? Drawn(side).MaxX : b0->MaxX;
                // Sets the leftmost thing belonging to the top view a distance d right of the end
                // view. With right = 2.0, d = 0.2, chains from -0.4, a box from 0 and a left room
                // of 0.5, the minimum is -0.5 and lidX 2.7, which puts that edge at 2.2.
                lidX = right + d - std::min(b1->MinX, lid.Box.MinX - lidLeftRoom);
                lidY = lateral.Box.MaxY - lid.Box.MaxY;
            }
            else
                lidY = -(std::fabs(b1->MaxY - lid.Box.MinY) + std::fabs(b0->MinY - lateral.Box.MinY) + d);
            lid.Translate(lidX, lidY);
        }
    }
    // Has to follow the moves, since the faces are drawn at the projections' current coordinates.
    DrawFaces(view);
    // the chains go round a view's angle dimensions too, so that no text
    // of theirs stands on an angle's
    TgeoBoundingBox2D around[2];
    // Fills around with the extent of the angle dimensions, which the second layout of the chains
    // starts from; the chains are therefore placed after the angles.
    AddAngleDims(view, around);
    AddSlantDims(view);
    fLateral.Clear();
    fLid.Clear();
    // Second pass, at the final places and round the angle dimensions; these are the chains that
    // get drawn.
    CollectLateralDims();
    CollectLidDims();
    if (lateral.Box.IsValid())
    {
        around[0].IncludeBox(Drawn(lateral));
        fLateral.Layout(view, around[0]);
    }
    double leftRoom = 0;
    if (lid.Box.IsValid())
    {
        around[1].IncludeBox(Drawn(lid));
        fLid.Layout(view, around[1]);
        std::unique_ptr<TgeoBoundingBox2D> taken = fLid.GetBounds(view);
        taken->IncludeBox(around[1]);
        // Measured from the brick's left edge to the leftmost chain or angle, so the value holds
        // wherever the top view has been moved.
        leftRoom = taken->IsValid() ? std::max(0.0, lid.Box.MinX - taken->MinX) : 0.0;
    }
    fLid.Draw(view);
    fLateral.Draw(view);
    // the projections back where they were, for the next arrangement
    lid.Translate(-lidX, -lidY);
    // Without this the next arrangement would add its offsets to these and measure from a shifted
    // projection.
    side.Translate(-sideX, 0);
    return leftRoom;
}

void TprtBrickPainter::DrawFaces(TprtCutBrickView& view)
{
    const bool hatching = !fOptions || fOptions->GetHatching();
    for (int k = 0; k < 3; ++k)
    {
        TsgmBrickFaces& f = fProjection->GetFaces(k);
        if (f.Outline.GetCount() >= 2)
            view.AddObject(ClosedLine(f.Outline, "prtCutViewPoly", 45));
        for (int i = 0; i < f.FaceLoopsA.GetCount(); ++i)
        {
            const TgeoPolygon2D& loop = *f.FaceLoopsA.GetLoop(i);
            view.AddObject(ClosedLine(loop, "prtCutViewPoly", 45));
            // Loops with a positive Orientation keep their outline and get no hatching.
            if (loop.Orientation > 0 || !hatching)
                continue;
            TgeoBoundingBox2D box;
            box.IncludePolygon(loop);
            // Width plus height over the spacing estimates the number of lines: 0.365 by 0.24
            // gives about 12, and the limit is reached at 1000 metres. The negated comparison also
            // turns away an extent that is not a number.
            if (!box.IsValid() || !((box.GetWidth() + box.GetHeight()) / kHatchSpacing < kMaxHatchLines))
                continue;
            Tv2dHatch hatch(loop);
            hatch.Hatch->Compute(false, 1, std::numbers::pi / 4, kHatchSpacing, true);
            Tv2dList lines;
            hatch.AddLines(lines, "prtCutViewHatch", 60);
            view.AddList(lines);
        }
        for (int i = 0; i < f.FaceLoopsB.GetCount(); ++i)
            view.AddObject(ClosedLine(*f.FaceLoopsB.GetLoop(i), "prtCutViewMiter", 40));
    }
    if (fOptions && !fOptions->GetShowMaterialBox())
        return;
    for (int k = 0; k < 3; ++k)
    {
        const TgeoBoundingBox2D& m = fProjection->GetFaces(k).RawBox;
        if (!m.IsValid())
            continue;
        TgeoPolygon2D box;
        box.AddPoint(m.MinX, m.MinY, 0);
        box.AddPoint(m.MaxX, m.MinY, 0);
        box.AddPoint(m.MaxX, m.MaxY, 0);
        box.AddPoint(m.MinX, m.MaxY, 0);
        view.AddObject(ClosedLine(box, "prtCutViewBox", 40));
    }
}

void TprtBrickPainter::AddAngleDims(TprtCutBrickView& view, TgeoBoundingBox2D (&taken)[2])
{
    const double d = fOptions ? fOptions->GetAngleDistance() : 0.3;
    const double radius = fOptions ? fOptions->GetAngleRadius() : 0.2;
    for (int k = 0; k < 2; ++k)
    {
        TsgmBrickFaces& f = fProjection->GetFaces(k);
        // Each view has its own option; without options the angle is measured against the
        // horizontal.
        const bool vertical =
            fOptions && (k == 0 ? fOptions->GetGableAgainstVertical() : fOptions->GetMiterAgainstVertical());
        for (int i = 0; i < f.SlantedEdges.GetCount(); ++i)
        {
            const TgeoLine2D& e = *f.SlantedEdges.GetEdge(i);
            const TgeoPoint2D p1 = e.P1, p2 = e.P2;
            TgeoPoint2D vertex, start, end, offset;
            bool atEnd = false;
            // Each case pairs the slanted edge with an auxiliary leg one unit long from the
            // vertex. Start and end swap between the cases, and textAtEnd is true exactly where
            // the auxiliary leg is the end.
            auto set = [&](const TgeoPoint2D& v, const TgeoPoint2D& s, const TgeoPoint2D& t, bool textAtEnd,
                           double ox, double oy)
            {
                vertex = v;
                start = s;
                end = t;
                atEnd = textAtEnd;
                offset.SetXY(ox, oy);
            };
            const auto at = [](const TgeoPoint2D& p, double dx, double dy) { return TgeoPoint2D(p.X + dx, p.Y + dy); };
            if (vertical)
                switch (e.Kind)
                {
                case 0: set(p1, at(p1, 0, -1), p2, false, 0, -d); break;
                case 1: set(p2, p1, at(p2, 0, -1), true, 0, -d); break;
                case 2: set(p1, at(p1, 0, 1), p2, false, 0, d); break;
                default: set(p2, p1, at(p2, 0, 1), true, 0, d); break;
                }
            else
                switch (e.Kind)
                {
                case 0: set(p2, p1, at(p2, -1, 0), true, -d, 0); break;
                // For k = 0, d = 0.3 and an edge from (0.3,0) to (0.4,0.2), the vertex is (0.3,0)
                // and the auxiliary leg ends at (1.3,0). Shifted by d the vertex lies at (0.6,0)
                // and the legs end at (1.6,0) and (0.7,0.2), still about 63 degrees apart.
                case 1: set(p1, at(p1, 1, 0), p2, false, d, k == 1 ? -d : 0); break;
                case 2: set(p2, p1, at(p2, 1, 0), true, d, 0); break;
                default: set(p1, at(p1, -1, 0), p2, false, -d, 0); break;
                }
            Tv2dAngleDim dim;
            dim.SetArcExtension(0.01);
            dim.SetLegExtension(0.01);
            dim.SetRadius(radius);
            dim.SetFontHeight(FontHeight(DimTextHeight(fOptions)));
            dim.SetTextAtEnd(atEnd ? 1 : 0);
            // All three points move by the same offset, which takes the figure clear of the brick
            // without changing the angle.
            dim.SetPoints(at(vertex, offset.X, offset.Y), at(start, offset.X, offset.Y),
                          at(end, offset.X, offset.Y));
            Tv2dList list;
            dim.BuildObjects(list, kDimCrayon, "", 1, false);
            // Measured before AddList, which empties the list. The box gathers all angles of the
            // view, so the chains clear every one of them.
            for (list.First(); !list.Eof(); list.Next())
                list.Current()->AddBounds(taken[k], &view.GetCanvas());
            view.AddList(list);
        }
    }
}

void TprtBrickPainter::AddSlantDims(TprtCutBrickView& view)
{
    TsgmBrickFaces& f = fProjection->Front;
    if (f.SlantedEdges.GetCount() == 0 || !f.Box.IsValid())
        return;
    const TgeoBoundingBox2D& b = f.Box;
    const TgeoPoint2D corners[4] = {{b.MinX, b.MinY}, {b.MaxX, b.MinY}, {b.MaxX, b.MaxY}, {b.MinX, b.MaxY}};
    // One builder serves all edges; its points are replaced whenever a farther corner turns up.
    std::unique_ptr<Tv2dDimLine> builder = CreateBuilder(fOptions);
    for (int i = 0; i < f.SlantedEdges.GetCount(); ++i)
    {
        const TgeoLine2D& e = *f.SlantedEdges.GetEdge(i);
        const double dx = e.P2.X - e.P1.X, dy = e.P2.Y - e.P1.Y;
        const double len2 = dx * dx + dy * dy;
        // Rejects edges without length, which would divide by zero below, as well as coordinates
        // that are not finite.
        if (!(len2 > 0) || !std::isfinite(len2))
            continue;
        double farthest = 0;
        bool found = false;
        for (const TgeoPoint2D& c : corners)
        {
            // Drops a perpendicular from the corner onto the edge's endless line; t is not limited
            // to 0 to 1, so the foot may lie beyond the edge. For an edge from (0.2,0) to
            // (0.4,0.2) in a box 0.4 by 0.2, corner (0,0.2) gives t = 0, foot (0.2,0) and 0.283,
            // more than the other three corners.
            const double t = ((c.X - e.P1.X) * dx + (c.Y - e.P1.Y) * dy) / len2;
            const TgeoPoint2D foot(e.P1.X + t * dx, e.P1.Y + t * dy);
            const double dist = foot.DistanceTo(c);
            if (dist > farthest)
            {
                farthest = dist;
                found = true;
                builder->ClearPoints();
                builder->SetDirectionPoints(foot, c);
                builder->AddPoint(c);
                builder->AddPoint(foot);
            }
        }
        // If no corner lies off the line, the builder still holds the points of an earlier edge or
        // none, so nothing may be built.
        if (found)
        {
            Tv2dList list;
            builder->BuildObjects(list, kDimCrayon, "", 1, &view.GetCanvas());
            view.AddList(list);
        }
    }
}

} // namespace sy
