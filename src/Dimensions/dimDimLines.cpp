/*
 * Keeps, edits, paints and stores a chain dimension: a direction line, and points whose feet on
 * that line bound the measured segments. The base class supplies its points through CollectPoints
 * and the extra points held here are merged in; that list feeds CreateBuilder, whose builder
 * serves both painting and the bounding box. Most edits run inside Changing, and those that move
 * the line send a message afterwards. Two record formats exist: the current one stores geometry
 * through the geometry classes, the legacy one stores lengths as ten-thousandths of a metre and
 * the line as a point and an angle. Each reader takes its fields in exactly the order its writer
 * puts them.
 */
#include "Dimensions/dimDimLines.h"

#include "Dimensions/dimAssociations.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Views/dimDepictions.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dLists.h"
#include "v2d/v2dMeasuring.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <limits>

namespace sy
{

namespace
{
// In metres. The one distance at which points count as equal in this code: for the sieves, the
// feet on the line and the grips at the segment's ends.
constexpr double kDimLinesPointTol = 1e-6;
constexpr uint32_t kTagMillimetres = 0x10000000;
constexpr uint32_t kDimLinesTagGeometry = 0x10000003;
// Some of these values repeat those above, such as 0x10000000 and 0x10000003. They do not clash,
// because the legacy tags occur only in "wDimLine" records and the others only in
// "DIM_CHAINDIMENSION" records.
constexpr uint32_t kLegacyMain = 0x10000000;
constexpr uint32_t kLegacyLine = 0x10000002;
constexpr uint32_t kLegacyDepiction = 0x10000013;
constexpr uint32_t kLegacyPoints = 0x10000006;
constexpr uint32_t kLegacyPolygonsTag = 0x10000003;
constexpr uint32_t kLegacyPolygonsKind = 0x20000001;

// A null object fails the cast as a wrong class does, so both end in the assertion.
TDimLine* CheckedDimLine(TObject* object)
{
    auto* d = dynamic_cast<TDimLine*>(object);
    SY_ASSERT(d != nullptr, "Dimensions\\dimDimLines: object of the wrong class");
    return d;
}

// A point goes when its foot on the line equals the given point and the
// dimension can spare it, asked anew for every point.
template <class CanSpare>
void RemoveAt(TgeoPointList2D& points, const TgeoStraightLine2D& line, const TgeoPoint2D& at, CanSpare canSpare)
{
    // Backwards, so that a deletion does not shift the indices still to be visited.
    for (int i = points.GetCount(); i-- > 0;)
    {
        const TgeoPoint2D* p = points.GetPoint(i);
        std::unique_ptr<TgeoPoint2D> foot = line.CreateFootPointXY(p->X, p->Y, kDimLinesPointTol);
        // canSpare comes last so that it is asked only for points that match, and it sees the
        // deletions made so far. With a condition of "more than 2 left", 4 points of which 3 match
        // shrink to 3, then to 2, and the third match stays.
        if (foot && foot->IsEqualPoint(at, kDimLinesPointTol) && canSpare())
            points.Delete(i);
    }
}

// Underlines the select variant of a text's own attribute.
void MarkText(Tv2dObject& text)
{
    // A dimension text wraps its visible text in MainText, so the attribute to change is the inner
    // one; without a MainText the object itself is marked.
    Tv2dObject* target = &text;
    if (auto* dim = dynamic_cast<Tv2dNewDimText*>(&text); dim && dim->MainText)
        target = dim->MainText.get();
    std::unique_ptr<Tv2dAttrib> copy;
    if (auto* plain = dynamic_cast<Tv2dTextAttrib*>(target->GetAttrib()))
    {
        // The mark goes onto a clone that replaces the attribute at the end; the attribute in
        // place now is left unchanged for whatever else may hold it.
        copy = plain->Clone();
        auto* textCopy = static_cast<Tv2dTextAttrib*>(copy.get());
        // The OR keeps the style bits already set and can be repeated without harm: 1 becomes 5,
        // and 5 stays 5.
        textCopy->SetStyle(1, static_cast<uint8_t>(textCopy->GetStyle(1) | 4));
    }
    else if (auto* extended = dynamic_cast<Tv2dExtTextAttrib*>(target->GetAttrib()))
    {
        // Crayons with a height keep their styles apart for screen and paper:
        // the mark shows on both.
        copy = extended->Clone();
        auto underline = [](Tv2dFontStyle* style)
        {
            if (style)
                style->SetStyle(1, static_cast<uint8_t>(style->GetStyle(1) | 4));
        };
        auto* extendedCopy = static_cast<Tv2dExtTextAttrib*>(copy.get());
        underline(extendedCopy->FontStyle.get());
        // A print attribute is an extended attribute with a second style for paper, so it gets the
        // mark twice, once in each style. A style that is null is passed over.
        if (auto* printCopy = dynamic_cast<Tv2dPrintTextAttrib*>(extendedCopy))
            underline(printCopy->PrintStyle.get());
    }
    else
        return;
    target->SetAttrib(std::move(copy));
}

// The anchor of a drawn dimension text.
bool TextAnchor(Tv2dObject& text, double& x, double& y)
{
    // Looks through the wrapper in the same way as MarkText. When the text is of another class the
    // result is false and x and y keep the caller's values.
    Tv2dObject* target = &text;
    if (auto* dim = dynamic_cast<Tv2dNewDimText*>(&text); dim && dim->MainText)
        target = dim->MainText.get();
    if (auto* t = dynamic_cast<Tv2dNewText*>(target))
    {
        x = t->Anchor.X;
        y = t->Anchor.Y;
        return true;
    }
    return false;
}

// The canvas the texts of a chain are laid out on (moved off the line when
// crowded): a printing canvas as it is, since its scale is the paper's;
// otherwise a canvas measuring as a screen does at the scale the extent is
// taken at. A screen view builds its objects once, at whatever zoom it has
// then (before its first fit one pixel per metre), so a text moved by its
// height in pixels taken as metres would stand metres away from its chain.
// The measuring canvas is made when none is given and kept in `measuring`.
Tv2dCanvas* LayoutCanvas(Tv2dCanvas* canvas, double sign, std::unique_ptr<Tv2dMeasuringCanvas>& measuring)
{
    // A null canvas is allowed and takes the measuring branch below. The pointer returned there
    // belongs to `measuring`, so the caller must keep that alive for as long as it uses the
    // canvas.
    if (canvas && canvas->IsPrinting())
        return canvas;
    if (!measuring)
        measuring = CreateMeasuringCanvas(1000.0);
    // Set on every call and not only on creation, since a kept canvas may serve dimensions of
    // either axis sign in turn. A sign of 0 counts as positive.
    measuring->Canvas().SetAxisDirections(sign < 0 ? -1 : 1, 1);
    return &measuring->Canvas();
}
} // namespace

// Converts metres to whole ten-thousandths for the legacy record: 1.23456 becomes 12346. Values
// outside the 32-bit range are clamped, so 300000 m is stored as 2147483647.
int32_t DimLengthToStored(double metres)
{
    const double r = std::nearbyint(metres * 10000);
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here; casting it to an integer would be undefined behaviour.
    if (!(r > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(r < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// ---------------------------------------------------------------- dimension

TDimLine::TDimLine() : ExtraPoints(std::make_unique<TgeoPointList2D>()) {}

TDimLine::~TDimLine() = default;

void TDimLine::AssignFrom(TwObject* source)
{
    TdimLinearDimension::AssignFrom(source);
    // The base class has already taken what it can from any source. The line, the extra points and
    // the millimetre flag follow only from another chain, and the self-check keeps the list from
    // being assigned to itself.
    auto* other = dynamic_cast<TDimLine*>(source);
    if (!other || other == this)
        return;
    ShowMillimetres = other->ShowMillimetres;
    Line.SetCoords(other->Line.P1.X, other->Line.P1.Y, other->Line.P2.X, other->Line.P2.Y);
    ExtraPoints->AssignList(*other->ExtraPoints);
}

void TDimLine::SetFreePoints(bool value)
{
    // only a chain that becomes associative again gives up its extra points
    const bool becomesAssociative = FreePoints && !value;
    // The old FreePoints had to be read before this, as the base call may overwrite it. Only the
    // step from true to false clears the extra points; setting false on a chain that is already
    // associative keeps them.
    Changing(0,
             [&]
             {
                 TdimLinearDimension::SetFreePoints(value);
                 if (becomesAssociative)
                     ExtraPoints->Clear();
             });
}

// Extra points alone keep a chain from being void, even when the base class has nothing left to
// measure.
bool TDimLine::IsVoid()
{
    return TdimLinearDimension::IsVoid() && ExtraPoints->IsEmpty();
}

void TDimLine::ToLocal(const TgeoTransform2D& system)
{
    Changing(0,
             [&]
             {
                 // The base data, the extra points and the line must all go through the same
                 // transform; if one were left behind, the feet of the points would land elsewhere
                 // on the line.
                 TdimLinearDimension::ToLocal(system);
                 for (int i = 0; i < ExtraPoints->GetCount(); ++i)
                     ExtraPoints->GetPoint(i)->Transform(system);
                 Line.Transform(system);
             });
}

// Makes a new line on each call, owned by the caller. The painter allows for a null result.
std::unique_ptr<TgeoStraightLine2D> TDimLine::GetLine() const
{
    return TgeoStraightLine2D::CreateFromCoords(-1, Line.P1.X, Line.P1.Y, Line.P2.X, Line.P2.Y);
}

void TDimLine::CollectPoints(TgeoPointList2D& list)
{
    TdimLinearDimension::CollectPoints(list);
    TdimPointSieve taken(kDimLinesPointTol);
    // The sieve first notes what the base class collected, so an extra point within the tolerance
    // of one of those, or of an earlier extra point, is dropped. AddPointXY puts a point into both
    // lists, which makes such repeats normal.
    taken.NoteAll(list);
    for (int i = 0; i < ExtraPoints->GetCount(); ++i)
        if (taken.Take(*ExtraPoints->GetPoint(i)))
            list.AddPointAt(*ExtraPoints->GetPoint(i), 0);
}

// Narrows the base answer: with both Points and ExtraPoints empty there is no stored point to
// remove, so the chain refuses.
bool TDimLine::CanRemovePoint()
{
    return TdimLinearDimension::CanRemovePoint() && !(Points->IsEmpty() && ExtraPoints->IsEmpty());
}

bool TDimLine::HasPointsToSpare(int n)
{
    // When the base class is void the extra points are all there is, and two must remain to span a
    // segment. With 5 extra points, n = 3 is granted (5 - 2 >= 3) and n = 4 is not.
    if (TdimLinearDimension::IsVoid())
        return ExtraPoints->GetCount() - 2 >= n;
    return TdimLinearDimension::HasPointsToSpare(n);
}

bool TDimLine::GetPosition(double& value) const
{
    // Kinds 0 and 1 give an x, kinds 2 and 3 a y, taken from the outermost of the line's two
    // defining points on that side. For a line from (2, 0) to (2.5, 4), kind 0 gives 2 and kind 1
    // gives 2.5. For other kinds value is left untouched.
    switch (Kind)
    {
    case 0:
        value = std::min(Line.P1.X, Line.P2.X);
        return true;
    case 1:
        value = std::max(Line.P1.X, Line.P2.X);
        return true;
    case 2:
        value = std::max(Line.P1.Y, Line.P2.Y);
        return true;
    case 3:
        value = std::min(Line.P1.Y, Line.P2.Y);
        return true;
    default:
        return false;
    }
}

void TDimLine::AddPointXY(double x, double y)
{
    Changing(0,
             [&]
             {
                 // Each list checks for repeats on its own, so a point already in one can still
                 // enter the other. CollectPoints merges the extra points without doubling them.
                 ExtraPoints->AddUniqueXY(x, y, kDimLinesPointTol);
                 Points->AddUniqueXY(x, y, kDimLinesPointTol);
             });
}

// Works on feet, not on the points themselves: every extra point whose foot on the line equals the
// given point is a candidate, however far from the line it lies. The count is taken anew for each,
// so a chain that is not associative stops at two points, while an associative one may lose all
// its extra points.
void TDimLine::RemovePointAt(const TgeoPoint2D& point)
{
    Changing(0,
             [&]
             {
                 TdimLinearDimension::RemovePointAt(point);
                 RemoveAt(*ExtraPoints, *GetLine(), point,
                          [this] { return GetPointCount() > 2 || IsAssociative(); });
             });
}

// Moves only the line. The points stay where they are, and the chain is drawn at their feet on the
// new line. A zero move returns early, so it causes neither a change nor a message.
void TDimLine::Translate(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    Changing(0, [&] { Line.Translate(dx, dy); });
    // Sent once Changing has returned, so receivers find the line in its new place.
    Notify(dimMsgLineMoved);
}

int TDimLine::GetPointCount() const
{
    return TdimLinearDimension::GetPointCount() + ExtraPoints->GetCount();
}

// Gives 1 for a line along y, 0 for one along x and 3 for an oblique one. The x part is tested
// first, so a direction with both parts below 1e-4 counts as 1. The painter hands this value to
// the association rules.
int TDimLine::GetOrientation() const
{
    double dx = 0, dy = 0;
    Line.GetDirection(dx, dy, false);
    if (std::fabs(dx) < 1e-4)
        return 1;
    if (std::fabs(dy) < 1e-4)
        return 0;
    return 3;
}

// Unlike Translate, this does not compare old and new: the message goes out even if the
// coordinates are the same.
void TDimLine::SetDirection(double x1, double y1, double x2, double y2)
{
    Changing(0, [&] { Line.SetCoords(x1, y1, x2, y2); });
    Notify(dimMsgLineMoved);
}

// For callers that need the points only here. The painter uses the other form, as it needs the
// same list again for the grips.
std::unique_ptr<Tv2dDimLine> TDimLine::CreateBuilder()
{
    return CreateBuilder(*CreatePointList());
}

std::unique_ptr<Tv2dDimLine> TDimLine::CreateBuilder(const TgeoPointList2D& points)
{
    auto builder = std::make_unique<Tv2dDimLine>(GetAxisSign(), 1.0);
    // The points go in at once, each unless one lies within the builder's
    // distance of it (as adding them one by one drops them), and the chain is
    // laid out once, when its direction is set: added one by one, it would be
    // laid out anew for every point.
    TdimPointSieve taken(kDimLinesPointTol, true);
    // The full count is an upper limit; points dropped by the sieve only leave some capacity
    // unused.
    builder->Measured.reserve(static_cast<size_t>(points.GetCount()));
    for (int i = 0; i < points.GetCount(); ++i)
        if (taken.Take(*points.GetPoint(i)))
            builder->Measured.push_back(*points.GetPoint(i));
    // Must follow the filling of Measured, because this call lays the chain out from the points
    // present at that moment.
    builder->SetDirection(Line.P1.X, Line.P1.Y, Line.P2.X, Line.P2.Y);
    builder->SetForcedBounds(false);
    TDimDepictions& depictions = TDimDepictions::Instance();
    builder->SetBoundStyle(depictions.GetDimBounds(Depiction));
    builder->SetValueFactor(1000.0);
    // ShowMillimetres can switch one dimension to millimetres where its depiction does not ask for
    // them, but it cannot switch off what the depiction demands. Coordinates are in metres, so
    // with the factor 1000 and no decimals a segment of 1.25 reads 1250.
    if (depictions.GetDimensionInMM(Depiction) || ShowMillimetres)
    {
        builder->SetTextStyle(1);
        builder->SetDecimals(0);
    }
    else
    {
        builder->SetDecimals(3);
        builder->SetTextStyle(0);
    }
    // Extension and mark lengths are kept separately for floor and elevation views of the same
    // depiction.
    const bool floor = !IsElevation();
    builder->SetOverhang(depictions.GetExtensionLength(Depiction, floor));
    builder->SetMarkSize(depictions.GetBoundsLength(Depiction, floor));
    builder->SetShiftTexts(depictions.GetMoveOutDimTexts(Depiction));
    return builder;
}

void TDimLine::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    const bool elevation = IsElevation();
    const std::string text = elevation ? depictions.GetElevationFont(Depiction) : depictions.GetFloorFont(Depiction);
    const std::string line = depictions.GetDimLineCrayon(Depiction);
    const double sign = GetAxisSign();
    // Declared outside the branch because it owns the canvas that AddObjectBounds uses further
    // down. A canvas passed in by the caller is used as it is, even one that does not print.
    std::unique_ptr<Tv2dMeasuringCanvas> measuring;
    if (!canvas)
        // measured as on a screen canvas, never on a window of the program
        canvas = LayoutCanvas(nullptr, sign, measuring);
    std::unique_ptr<Tv2dDimLine> builder = CreateBuilder();
    builder->AddObjectBounds(box, line, text, sign < 0 ? -1 : 1, canvas);
}

// ---------------------------------------------------------------- painter

TDimLinePainter::TDimLinePainter() : TvisPainter(TDimLine::StaticClass(), true) {}

TDimLinePainter::~TDimLinePainter() = default;

// Keeps one measuring canvas over many paints instead of making one for each dimension. The result
// may point into fLayout, so it is good only until a later call replaces that canvas.
Tv2dCanvas* TDimLinePainter::TextLayoutCanvas(Tv2dCanvas* canvas, double sign)
{
    // made anew once the platform installed another measuring device
    if (fLayout && fLayoutDevice != MeasuringDeviceGeneration())
        fLayout.reset();
    fLayoutDevice = MeasuringDeviceGeneration();
    return LayoutCanvas(canvas, sign, fLayout);
}

// Adds the chain to the view in one of two ways. Under a foreign owner all its objects go in
// alike; under its own, marks, line and texts are built separately, so that texts can be
// underlined and carry a reference to their segment. With fewer than two points the second way
// draws no chain.
void TDimLinePainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list)
{
    auto* dim = dynamic_cast<TDimLine*>(object);
    SY_ASSERT(dim != nullptr, "TDimLinePainter: object is no TDimLine");
    viewManager.SetCurrentLayer(list.QualifyLayerName("Bemaßungen"));
    viewManager.DefaultViewList = 1;
    // The layer and the default view list are state of the view manager and would apply to
    // whatever is painted next, so they are put back on both the normal and the throwing path.
    auto restore = [&]
    {
        viewManager.DefaultViewList = 0;
        viewManager.ClearCurrentLayer();
    };
    try
    {
        // Must come before the association is fetched and stay in scope while it is used. The
        // association may be null, which only means that no text is marked.
        const TdimPolygonPass pass(*dim);
        const TdimAssociation* association = dim->GetPassAssociation();
        const bool floor = !dim->IsElevation();
        TDimDepictions& depictions = TDimDepictions::Instance();
        const std::string& variant = dim->Depiction;
        const double sign = dim->GetAxisSign();
        const int side = sign < 0 ? -1 : 1;
        const std::string textCrayon = floor ? depictions.GetFloorFont(variant) : depictions.GetElevationFont(variant);
        const std::string lineCrayon = depictions.GetDimLineCrayon(variant);
        // the points once for the chain and its grips
        const std::unique_ptr<TgeoPointList2D> points = dim->CreatePointList();
        std::unique_ptr<Tv2dDimLine> builder = dim->CreateBuilder(*points);
        Tv2dCanvas* layout = TextLayoutCanvas(viewManager.Canvas, sign);

        if (owner != dim)
        {
            // as Tv2dDimLine::AddToView adds them, laid out as below
            Tv2dList all;
            builder->BuildObjects(all, lineCrayon, textCrayon, side, layout);
            for (all.First(); !all.Eof(); all.Next())
            {
                // Extract hands over ownership, so each object passes from the temporary list to
                // the view manager and is not freed with the list.
                std::unique_ptr<Tv2dObject> o = all.Extract();
                o->SetLevel(80);
                viewManager.AddObject(std::move(o), owner, "", 3, 1);
            }
        }
        else if (builder->GetPointCount() >= 2)
        {
            Tv2dList marks, texts;
            builder->BuildBounds(marks, lineCrayon, side);
            builder->BuildTexts(texts, textCrayon, layout, side);
            for (marks.First(); !marks.Eof(); marks.Next())
            {
                std::unique_ptr<Tv2dObject> mark = marks.Extract();
                mark->SetLevel(80);
                viewManager.AddObject(std::move(mark), owner, std::string(), 3, 1);
            }
            // A copy, because Extend below lengthens it and the builder's own line should keep its
            // length.
            TgeoLine2D overall(-1, builder->OverallLine.P1.X, builder->OverallLine.P1.Y, builder->OverallLine.P2.X,
                               builder->OverallLine.P2.Y);
            const double extension = depictions.GetExtensionLength(variant, floor);
            if (extension > 1e-6)
                overall.Extend(extension);
            auto line = std::make_unique<Tv2dLine>(overall, true);
            line->SetLevel(80);
            viewManager.AddObject(std::move(line), owner, lineCrayon, 3, 1);

            // Counted in a pass of its own, as the decision whether to mark must be made before
            // the first text is taken out.
            int textCount = 0;
            for (texts.First(); !texts.Eof(); texts.Next())
                ++textCount;
            // Text i is matched with section i, which makes sense only if both number the same
            // segments. Four points must give 3 texts and 3 sections; with only 2 sections no text
            // is marked, as the mark could land on the wrong one.
            const bool canMark = dim->IsAssociative() && association &&
                                 textCount == builder->GetPointCount() - 1 &&
                                 textCount == association->GetSectionCount();
            const std::string key = floor ? "~.Floor" : "~.Elevation";
            int i = 0;
            for (texts.First(); !texts.Eof(); texts.Next(), ++i)
            {
                std::unique_ptr<Tv2dObject> text = texts.Extract();
                if (canMark && association->GetSection(i)->MatchesRule(key, dim->GetOrientation()))
                    MarkText(*text);
                double x = 0, y = 0;
                if (TextAnchor(*text, x, y))
                {
                    // Text i belongs to the segment between points i and i + 1. A text beyond the
                    // last segment gets -1 in place of a length.
                    const double length = i < builder->GetPointCount() - 1 ? builder->GetSegmentLength(i) : -1;
                    text->SetReferencedObject(new TdimLinearDimensionRef(i, x, y, false, length));
                }
                text->SetLevel(80);
                viewManager.AddObject(std::move(text), owner, std::string(), 3, 1);
            }
        }

        // grips
        // a chain measures its segment as every linear dimension does
        std::unique_ptr<TgeoLine2D> segment = dim->MeasuredSegmentOf(*points);
        std::unique_ptr<TgeoStraightLine2D> dimLine = dim->GetLine();
        // Without a measured segment or a usable line there is nothing to place grips on, and the
        // chain is left without them.
        if (segment && dimLine)
        {
            auto grip = [&](int id, double x, double y, const char* crayon)
            { viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(id, x, y), owner, crayon, -1, -1, 1000); };
            auto atEnd = [&](const TgeoPoint2D& p)
            {
                return p.IsEqualPoint(segment->P1, kDimLinesPointTol) ||
                       p.IsEqualPoint(segment->P2, kDimLinesPointTol);
            };
            // An editable chain gets a base grip at each end of its measured segment. The point
            // grips below leave out those ends so that two grips do not lie on one spot.
            if (dim->Editable)
            {
                grip(0, segment->P1.X, segment->P1.Y, "BASEGRIP_CRAYON");
                grip(0, segment->P2.X, segment->P2.Y, "BASEGRIP_CRAYON");
            }
            // A free chain offers a grip for every projected point, its ends included unless base
            // grips already sit there. An associative chain offers grips only for its own stored
            // points, and never at the ends, even when it is not editable.
            if (dim->FreePoints)
            {
                std::unique_ptr<TgeoPointList2D> projected = dim->CreateProjectedPoints();
                for (int k = 0; k < projected->GetCount(); ++k)
                    if (auto foot = dimLine->CreateFootPointXY(projected->GetPoint(k)->X,
                                                               projected->GetPoint(k)->Y, kDimLinesPointTol))
                        if (!(dim->Editable && atEnd(*foot)))
                            grip(10, foot->X, foot->Y, "GRIP_CRAYON");
            }
            else
                for (int k = 0; k < dim->GetPoints().GetCount(); ++k)
                    if (auto foot =
                            dimLine->CreateFootPointXY(dim->GetPoints().GetPoint(k)->X,
                                                       dim->GetPoints().GetPoint(k)->Y, kDimLinesPointTol))
                        if (!atEnd(*foot))
                            grip(10, foot->X, foot->Y, "GRIP_CRAYON");
        }
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
    // Comes last, when all objects of the owner, grips included, are in the view.
    if (dim->IsSelected())
        viewManager.SelectOwner(owner);
}

// ---------------------------------------------------------------- filers

TDimLineReader::TDimLineReader() : TdimLinearDimensionReader(TDimLine::StaticClass(), "DIM_CHAINDIMENSION", 2, 0) {}

// False stands both for a tag not handled here and for a failed read. The geometry tag carries the
// line, a count and then that many points, as the writer puts them.
bool TDimLineReader::ReadData(TspDataBlock& block, TObject* object)
{
    TDimLine* d = CheckedDimLine(object);
    if (block.GetTag() == kTagMillimetres)
        return block.ReadBoolean(d->ShowMillimetres);
    if (block.GetTag() != kDimLinesTagGeometry)
        return false;
    // Read into a local first, so a failed read leaves the dimension's line and extra points as
    // they were.
    TgeoLine2D line;
    if (!line.ReadData(block))
        return false;
    d->Line.SetCoords(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    // Emptied first so that the record replaces the points instead of adding to them. Repeated
    // points are kept here; CollectPoints drops them when the chain is built.
    d->ExtraPoints->Clear();
    int32_t count = 0;
    if (!block.ReadInteger(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        TgeoPoint2D p;
        if (!p.ReadData(block))
            return false;
        d->ExtraPoints->AddPointAt(p, -1);
    }
    return true;
}

bool TDimLineReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

TDimLineWriter::TDimLineWriter() : TdimLinearDimensionWriter(TDimLine::StaticClass(), "DIM_CHAINDIMENSION", 2, 0) {}

void TDimLineWriter::Write(TObject* object)
{
    TDimLine* d = CheckedDimLine(object);
    // The order of the geometry values below is part of the format. They share one tag, so the
    // reader can tell them apart by position only, and a change here needs the same change in
    // ReadData.
    BlockWriter->WriteBoolean(kTagMillimetres, d->ShowMillimetres, kFieldX);
    d->GetOwnLine().WriteData(static_cast<int32_t>(kDimLinesTagGeometry), *BlockWriter);
    BlockWriter->WriteInteger(kDimLinesTagGeometry, d->GetExtraPoints().GetCount(), kFieldX);
    for (int i = 0; i < d->GetExtraPoints().GetCount(); ++i)
        d->GetExtraPoints().GetPoint(i)->WriteData(static_cast<int32_t>(kDimLinesTagGeometry), *BlockWriter);
}

TDimLineLegacyReader::TDimLineLegacyReader()
    : TwVisualReader(TDimLine::StaticClass(), "wDimLine", 1, 1, &TwVisualReader::StaticClass())
{
}

bool TDimLineLegacyReader::ReadData(TspDataBlock& block, TObject* object)
{
    TDimLine* d = CheckedDimLine(object);
    switch (block.GetTag())
    {
    case kLegacyMain:
        if (!block.ReadCardinal(d->LegacyType))
            return false;
        // Records with Minor 0 end after the type. For those, FreePoints and Editable keep the
        // values the object already has.
        if (block.Minor > 0)
            return block.ReadBoolean(d->FreePoints) && block.ReadBoolean(d->Editable);
        return true;
    case kLegacyLine:
    {
        // The string has no use here but must be read to reach the numbers behind it.
        std::string ignored;
        int32_t x1 = 0, y1 = 0;
        long double angle = 0;
        if (!(block.ReadString(ignored) && block.ReadInteger(x1) && block.ReadInteger(y1) && block.ReadExtended(angle)))
            return false;
        const double a = static_cast<double>(angle);
        // An infinite or NaN angle would make the second point NaN, so the record is refused
        // before the line is touched.
        if (!std::isfinite(a))
            return false;
        const double x = x1 / 10000.0, y = y1 / 10000.0;
        // The format keeps a start and an angle but no length, so the second point is set one
        // metre along. Stored x 12500, y 0 and angle 0 give a line from (1.25, 0) to (2.25, 0).
        d->Line.SetCoords(x, y, x + std::cos(a), y + std::sin(a));
        return true;
    }
    case kLegacyDepiction:
        return block.ReadString(d->Depiction);
    case kLegacyPoints:
    {
        d->ExtraPoints->Clear();
        // Unlike the current format, this one drops repeated points while reading; the first of
        // each group stays.
        TdimPointSieve taken(kDimLinesPointTol);
        int32_t count = 0;
        if (!block.ReadInteger(count))
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            // Only x and y are used. The string and the two integers are read to stay in step with
            // the next point.
            int32_t x = 0, y = 0, n1 = 0, n2 = 0;
            std::string ignored;
            if (!(block.ReadInteger(x) && block.ReadInteger(y) && block.ReadString(ignored) &&
                  block.ReadInteger(n1) && block.ReadInteger(n2)))
                return false;
            if (taken.Take(x / 10000.0, y / 10000.0))
                d->ExtraPoints->AddPoint(x / 10000.0, y / 10000.0, 0);
        }
        return true;
    }
    default:
        return false;
    }
}

bool TDimLineLegacyReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TDimLine* d = CheckedDimLine(object);
    // Tag and kind must both match, since the tag alone does not settle what a reference block
    // holds.
    if (block.Tag == kLegacyPolygonsTag && block.Kind == kLegacyPolygonsKind)
        return d->GetPolygons().ReadReferences(block, d);
    return false;
}

void TDimLineLegacyReader::DataRead(TObject* object)
{
    TwVisualReader::DataRead(object);
    TDimLine* d = CheckedDimLine(object);
    // Kind and Rank are not in the record; they are derived here, after the data is read, because
    // they depend on LegacyType.
    d->Kind = LegacyDimensionKind(d->LegacyType);
    d->Rank = LegacyDimensionRank(d->LegacyType);
}

TDimLineLegacyWriter::TDimLineLegacyWriter()
    : TwVisualWriter(TDimLine::StaticClass(), "wDimLine", 1, 1, &TwVisualWriter::StaticClass())
{
}

// Writes LegacyType as the dimension holds it. Kind and Rank are left out, as reading derives them
// from it.
void TDimLineLegacyWriter::Write(TObject* object)
{
    TDimLine* d = CheckedDimLine(object);
    const TgeoStraightLine2D& line = d->GetOwnLine();
    BlockWriter->WriteCardinal(kLegacyMain, d->LegacyType, kFieldX);
    BlockWriter->WriteBoolean(kLegacyMain, d->FreePoints, kFieldX);
    BlockWriter->WriteBoolean(kLegacyMain, d->Editable, kFieldX);
    BlockWriter->WriteString(kLegacyLine, std::string(), kFieldX);
    BlockWriter->WriteInteger(kLegacyLine, DimLengthToStored(line.P1.X), kFieldX);
    BlockWriter->WriteInteger(kLegacyLine, DimLengthToStored(line.P1.Y), kFieldX);
    // Only the direction survives, not the distance between the two points. If they coincide,
    // atan2(0, 0) gives 0 and the line reads back as running along x.
    BlockWriter->WriteExtended(kLegacyLine, std::atan2(line.P2.Y - line.P1.Y, line.P2.X - line.P1.X),
                               kFieldX);
    BlockWriter->WriteString(kLegacyDepiction, d->Depiction, kFieldX);
    BlockWriter->WriteInteger(kLegacyPoints, d->GetExtraPoints().GetCount(), kFieldX);
    for (int i = 0; i < d->GetExtraPoints().GetCount(); ++i)
    {
        const TgeoPoint2D* p = d->GetExtraPoints().GetPoint(i);
        BlockWriter->WriteInteger(kLegacyPoints, DimLengthToStored(p->X), kFieldX);
        BlockWriter->WriteInteger(kLegacyPoints, DimLengthToStored(p->Y), kFieldX);
        // The empty string and the two zeros fill fields that the reader skips; without them every
        // following point would be read out of step.
        BlockWriter->WriteString(kLegacyPoints, std::string(), kFieldX);
        BlockWriter->WriteInteger(kLegacyPoints, 0, kFieldX);
        BlockWriter->WriteInteger(kLegacyPoints, 0, kFieldX);
    }
    d->GetPolygons().WriteReferences(kLegacyPolygonsTag, kLegacyPolygonsKind, *BlockWriter);
}

} // namespace sy
