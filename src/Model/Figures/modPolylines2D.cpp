/*
 * Implements a chain of vertices, open or closed, with arrows at its ends or along its edges. The
 * vertices live in one polygon, which painting, spatial entries, grips and outline editing share.
 * CollectPolylineArrows turns the arrow settings into positions and directions, and the painter
 * hands these to AddFigureArrow. Each grip id is a vertex index, by which the controller moves a
 * vertex, first in a private copy for the preview and then in the figure itself. Edits of the
 * figure's vertices run between BeginChange and EndChange.
 */
#include "Model/Figures/modPolylines2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Figures/modLines2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Views/visCrayonChoices.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{

// Painter and filers use the result unchecked, so the object must be a polyline.
TmodPolyline2D* PolylineOf(TObject* object)
{
    auto* polyline = dynamic_cast<TmodPolyline2D*>(object);
    SY_ASSERT(polyline != nullptr, "PRE: object is TmodPolyline2D (Model\\modPolylines2D)");
    return polyline;
}

// Strictly longer: two points exactly the given length apart do not pass, nor do coinciding ones.
bool LongerThan(const TgeoPoint2D& a, const TgeoPoint2D& b, double length)
{
    return std::hypot(b.X - a.X, b.Y - a.Y) > length;
}
} // namespace

void TmodPolyline2D::Initialize()
{
    TmodGeometry2D::Initialize();
    SetCrayon(std::make_unique<TvisSingleCrayon>(this, ckLine,
                                                 [](TObject* owner)
                                                 {
                                                     if (auto* polyline =
                                                             dynamic_cast<TmodPolyline2D*>(owner))
                                                         polyline->CrayonChanged();
                                                 }));
    // The chain starts without vertices, so code that reads the polygon has to cope with a count
    // of 0.
    Geometry = std::make_unique<TgeoPolygon2D>();
    Closed = false;
    StartArrow.clear();
    EndArrow.clear();
    ArrowMode = amNone;
    JoinArrowDepictions();
}

TgeoPolygon2D& TmodPolyline2D::GetPolygon() const
{
    auto* polygon = dynamic_cast<TgeoPolygon2D*>(Geometry.get());
    SY_ASSERT(polygon != nullptr, "INV: a polyline figure holds a polygon");
    return *polygon;
}

int TmodPolyline2D::GetVertexCount() const
{
    return GetPolygon().GetCount();
}

TvisSingleCrayon* TmodPolyline2D::GetLineCrayon() const
{
    return dynamic_cast<TvisSingleCrayon*>(GetCrayon());
}

// An empty chain lies in no box; without the early return the loop would find no vertex outside
// and report true. Testing the vertices is enough, because an edge between two points inside a box
// cannot leave it.
bool TmodPolyline2D::LiesInBox(const TgeoBoundingBox2D& box)
{
    const TgeoPolygon2D& polygon = GetPolygon();
    if (polygon.GetCount() == 0)
        return false;
    for (int i = 0; i < polygon.GetCount(); ++i)
        if (!box.ContainsPoint(polygon.Vertex(i), 1e-6))
            return false;
    return true;
}

// Draws just the chain; arrows and grips are added by the painter class. Subject ties the display
// object to this figure.
void TmodPolyline2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    auto shown = std::make_unique<Tv2dPolyline>(GetPolygon(), Closed, true);
    shown->Subject = this;
    const TvisSingleCrayon* crayon = GetLineCrayon();
    viewManager.AddObject(std::move(shown), owner, crayon ? crayon->GetHandleName() : std::string(), 3, -1);
}

// A source of another class passes on just the base part, so closing and arrow settings stay as
// they are.
void TmodPolyline2D::AssignFrom(TwObject* source)
{
    TmodGeometry2D::AssignFrom(source);
    auto* polyline = dynamic_cast<TmodPolyline2D*>(source);
    if (!polyline || polyline == this)
        return;
    Closed = polyline->Closed;
    StartArrow = polyline->StartArrow;
    EndArrow = polyline->EndArrow;
    ArrowMode = polyline->ArrowMode;
}

void TmodPolyline2D::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual*)
{
    const TgeoPolygon2D& polygon = GetPolygon();
    const int n = polygon.GetCount();
    TwVisual* entry = GetTopFigure();
    // Enters one line per edge and skips edges of 1e-6 or shorter, such as those between doubled
    // vertices. Three vertices give two lines here, and a closed chain gets a third below. With an
    // empty chain the condition 1 < 0 ends the loop at once.
    for (int i = 0; i + 1 < n; ++i)
        if (LongerThan(polygon.Vertex(i), polygon.Vertex(i + 1), 1e-6))
            AddSpatialLine(location, entry,
                           TgeoLine2D(-1, polygon.Vertex(i).X, polygon.Vertex(i).Y, polygon.Vertex(i + 1).X,
                                      polygon.Vertex(i + 1).Y));
    // The closing edge from the last vertex back to the first. The test n > 1 comes before the
    // vertices are read, since an empty chain would otherwise ask for index -1.
    if (Closed && n > 1 && LongerThan(polygon.Vertex(n - 1), polygon.Vertex(0), 1e-6))
        AddSpatialLine(location, entry,
                       TgeoLine2D(-1, polygon.Vertex(n - 1).X, polygon.Vertex(n - 1).Y, polygon.Vertex(0).X,
                                  polygon.Vertex(0).Y));
}

// The caller owns the copy and can edit it freely; the figure changes when the result comes back
// through SetEditOutline.
std::unique_ptr<TgeoPolygon2D> TmodPolyline2D::GetEditOutline()
{
    auto copy = std::make_unique<TgeoPolygon2D>();
    copy->Assign(GetPolygon());
    return copy;
}

// Replaces the vertices but not Closed, so an open chain stays open whatever outline it is given.
void TmodPolyline2D::SetEditOutline(const TgeoPolygon2D& outline)
{
    BeginChange(0);
    GetPolygon().Assign(outline);
    EndChange();
}

// Appends to the vector without clearing it. Each entry points to the name string inside the
// polyline, so the figure must outlive the entries and its arrow names must not change while they
// are in use.
void CollectPolylineArrows(const TmodPolyline2D& polyline, std::vector<TmodPolylineArrow>& arrows)
{
    const TgeoPolygon2D& polygon = polyline.GetPolygon();
    const int n = polygon.GetCount();
    // a chain without vertices has no end to put an arrow on
    if (n == 0 || polyline.ArrowMode == TmodPolyline2D::amNone)
        return;
    // Edge i as a vector from its vertex to the next. The modulo makes the closing edge work: with
    // 4 vertices, edge 3 runs from vertex 3 to vertex 0.
    auto d = [&](int i, double& dx, double& dy)
    {
        const TgeoPoint2D& a = polygon.Vertex(i % n);
        const TgeoPoint2D& b = polygon.Vertex((i + 1) % n);
        dx = b.X - a.X;
        dy = b.Y - a.Y;
    };
    auto add = [&](int vertex, double dx, double dy, const std::string& variant)
    {
        // Wraps as well, so vertex number n of a closed chain is vertex 0 again.
        const TgeoPoint2D& p = polygon.Vertex(vertex % n);
        arrows.push_back({p.X, p.Y, dx, dy, &variant});
    };
    double dx = 0, dy = 0;
    if (polyline.ArrowMode == TmodPolyline2D::amEnds)
    {
        if (!polyline.StartArrow.empty())
        {
            // The first edge leads away from the start, so its negated direction makes the head
            // point out of the chain.
            d(0, dx, dy);
            add(0, -dx, -dy, polyline.StartArrow);
        }
        // An end arrow needs an edge to follow; in an open chain with one vertex, n - 2 would be
        // -1.
        if (!polyline.EndArrow.empty() && n > 1)
        {
            if (polyline.Closed)
            {
                // A closed chain ends where it began, so the arrow sits on vertex 0 and follows
                // the closing edge. With 4 vertices that is edge 3.
                d(n - 1, dx, dy);
                add(0, dx, dy, polyline.EndArrow);
            }
            else
            {
                // With 4 vertices the last edge is number 2, from vertex 2 to vertex 3, and the
                // arrow sits on vertex 3.
                d(n - 2, dx, dy);
                add(n - 1, dx, dy, polyline.EndArrow);
            }
        }
        return;
    }
    if (polyline.ArrowMode != TmodPolyline2D::amEdges)
        return;
    // Four vertices make 3 edges when open and 4 when closed.
    const int edges = polyline.Closed ? n : n - 1;
    // In this mode StartArrow goes to the far vertex of each edge and points forward. Four open
    // vertices put it on 1, 2 and 3; when closed, i = 4 wraps to vertex 0.
    if (!polyline.StartArrow.empty())
        for (int i = 1; i <= edges; ++i)
        {
            d(i - 1, dx, dy);
            add(i, dx, dy, polyline.StartArrow);
        }
    // EndArrow goes to the near vertex of each edge and points backward, on vertices 0, 1 and 2 of
    // the same open chain.
    if (!polyline.EndArrow.empty())
        for (int k = 0; k < edges; ++k)
        {
            d(k, dx, dy);
            add(k, -dx, -dy, polyline.EndArrow);
        }
}

// ---------------------------------------------------------------- painter

void TmodPolyline2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                        TvisPainterList& list)
{
    // Stays in force for the whole paint, so both the normal exit and the handler reset it.
    viewManager.DefaultViewList = 1;
    try
    {
        TmodPolyline2D* polyline = PolylineOf(object);
        const TgeoPolygon2D& polygon = polyline->GetPolygon();
        auto shown = std::make_unique<Tv2dPolyline>(polygon, polyline->Closed, true);
        viewManager.SetCurrentLayer(list.QualifyLayerName(polyline->Layer));
        const TvisSingleCrayon* crayon = polyline->GetLineCrayon();
        viewManager.AddObject(std::move(shown), owner, crayon ? crayon->GetHandleName() : std::string(), 3,
                              -1);
        std::vector<TmodPolylineArrow> arrows;
        CollectPolylineArrows(*polyline, arrows);
        // Level -1 keeps the arrows at their default level, and false leaves out the filled body.
        for (const TmodPolylineArrow& a : arrows)
            AddFigureArrow(viewManager, owner, *a.Variant, a.X, a.Y, a.DX, a.DY, -1, false);
        viewManager.ClearCurrentLayer();
        // The vertex index serves as grip id, and the controller looks the vertex up by it. The
        // first vertex gets the base grip crayon. The layer is already cleared, so the grips stay
        // off it.
        for (int i = 0; i < polygon.GetCount(); ++i)
            viewManager.AddSelectionObject(
                std::make_unique<Tv2dGrip>(i, polygon.Vertex(i).X, polygon.Vertex(i).Y), owner,
                i == 0 ? "BASEGRIP_CRAYON" : "GRIP_CRAYON", -1, -1, 1000);
        if (polyline->IsSelected())
            viewManager.SelectOwner(owner);
    }
    catch (...)
    {
        // Clears the layer even if the error came before it was set, then passes the exception on.
        viewManager.ClearCurrentLayer();
        viewManager.ResetDefaultViewList();
        throw;
    }
    viewManager.ResetDefaultViewList();
}

// ---------------------------------------------------------------- grips

TmodPolylineGripController::TmodPolylineGripController(TObject* object, TObject* context)
    : TGripController(object, context), fCopy(std::make_unique<TgeoPolygon2D>())
{
    // The preview works on this copy. It is taken once, at the start of the drag, and stays empty
    // when the object is no polyline.
    if (auto* polyline = dynamic_cast<TmodPolyline2D*>(object))
        fCopy->Assign(polyline->GetPolygon());
}

TmodPolylineGripController::~TmodPolylineGripController() = default;

void TmodPolylineGripController::PaintPreview()
{
    Tv2dViewManager* vm = ViewManager();
    auto* polyline = dynamic_cast<TmodPolyline2D*>(GetObject());
    if (!vm || !polyline)
        return;
    // Moves the vertex in the copy, so each preview overwrites the last position and the figure
    // keeps its shape. A grip id without a vertex leaves the copy unchanged.
    if (TgeoPoint2D* vertex = fCopy->GetPoint(GetGripId()))
        vertex->SetXY(GetGripPoint().X, GetGripPoint().Y);
    vm->AddObjectOnTop(std::make_unique<Tv2dPolyline>(*fCopy, polyline->Closed, false), this, "", 3, -1);
}

void TmodPolylineGripController::ApplyDrag()
{
    TGripController::ApplyDrag();
    auto* polyline = dynamic_cast<TmodPolyline2D*>(GetObject());
    if (!polyline)
        return;
    polyline->BeginChange(0);
    // Writes the final position to the figure's own polygon, not to the preview copy, and inside
    // the change bracket.
    if (TgeoPoint2D* vertex = polyline->GetPolygon().GetPoint(GetGripId()))
        vertex->SetXY(GetGripPoint().X, GetGripPoint().Y);
    polyline->EndChange();
}

// ---------------------------------------------------------------- filer

TmodPolyline2DReader::TmodPolyline2DReader()
    : TmodGeometry2DReader(TmodPolyline2D::StaticClass(), "modPolyline2D", 1, 1)
{
}

bool TmodPolyline2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    TmodPolyline2D* polyline = PolylineOf(object);
    switch (block.GetTag())
    {
    case kmodPolylineClosedTag:
        return block.ReadBoolean(polyline->Closed);
    case kmodPolylineArrowsTag:
    {
        std::string start, end;
        int32_t mode = 0;
        // All three values must be read before any is stored, so a short block leaves the arrows
        // as they were.
        if (!block.ReadString(start) || !block.ReadString(end) || !block.ReadInteger(mode))
            return false;
        polyline->StartArrow = start;
        polyline->EndArrow = end;
        // The range is checked before the narrowing cast: 257 would otherwise shrink to 1 and pass
        // for a valid mode. Values outside 0 to 2 mean no arrows.
        polyline->ArrowMode = static_cast<uint8_t>(mode >= 0 && mode <= 2 ? mode : TmodPolyline2D::amNone);
        // files of 1.0 drew the arrows at the ends whenever one was named
        if (block.Minor < 1 && (!start.empty() || end != "1"))
            polyline->ArrowMode = TmodPolyline2D::amEnds;
        return true;
    }
    default:
        return false;
    }
}

TmodPolyline2DWriter::TmodPolyline2DWriter()
    : TmodGeometry2DWriter(TmodPolyline2D::StaticClass(), "modPolyline2D", 1, 1)
{
}

// Start name, end name and mode share one tag and are told apart by their order alone, so the
// reader has to take them in the same sequence.
void TmodPolyline2DWriter::Write(TObject* object)
{
    TmodPolyline2D* polyline = PolylineOf(object);
    BlockWriter->WriteBoolean(kmodPolylineClosedTag, polyline->Closed, kFieldX);
    BlockWriter->WriteString(kmodPolylineArrowsTag, polyline->StartArrow, kFieldX);
    BlockWriter->WriteString(kmodPolylineArrowsTag, polyline->EndArrow, kFieldX);
    BlockWriter->WriteInteger(kmodPolylineArrowsTag, polyline->ArrowMode, kFieldX);
}

} // namespace sy
