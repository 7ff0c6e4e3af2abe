/*
 * Splits a dimension line into points and sections at the projected vertices of the measured
 * polygons, and derives recipes that make those polygons follow a point that has moved. Build
 * creates the points, links them through sections and then attaches polygons, because a point gets
 * its direction, and with it its perpendicular, only from its sections. After loading, CheckLinks
 * repairs the links, lets each point build its recipes and releases the polygons. A recipe changes
 * a copy of a polygon so that a vertex or edge from the old perpendicular lies on the new one. A
 * separate registry of rules answers whether the polygons at a point come from a given class of
 * object.
 */
#include "Dimensions/dimAssociations.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"
#include "v2d/Attribs/v2dCrayons.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// These values are stored in files, so changing one makes existing records unreadable. kKindParts
// depends on the record and tag it appears with: polygons or neighbouring sections for a point,
// the two ends for a section, the points for an association.
constexpr uint32_t kAssociationsTagMain = 0x10000000;
constexpr uint32_t kTagPositions = 0x10000003;
constexpr uint32_t kKindParts = 0x20000002;
constexpr uint32_t kKindSections = 0x20000003;
constexpr uint32_t kKindDimension = 0x2000001d;
// One tolerance decides whether polygons, vertices and edges are equal, whether a vertex lies on a
// perpendicular, and whether a point has moved at all.
constexpr double kMatchTol = 1e-4;

// Yields null for anything that is not a living TwObject. Whoever stores the result gives it back
// through ReleaseObjectReference.
TwReference* TakeReference(TObject* object)
{
    auto* w = dynamic_cast<TwObject*>(object);
    return w && w->IsAlive() ? w->GetReference() : nullptr;
}

// The foot of a point on an HNF line.
TgeoPoint2D FootOn(const TgeoHNFLine2D& line, const TgeoPoint2D& p)
{
    double x = p.X, y = p.Y;
    line.ProjectXY(x, y);
    return TgeoPoint2D(x, y);
}

// Hands out the pointer itself by reference, so that Instance can fill it and Release can empty
// it.
TdimAssociationRules*& RulesSlot()
{
    static TdimAssociationRules* rules = nullptr;
    return rules;
}
} // namespace

// ---------------------------------------------------------------- recipes

TdimAssociatedRecipe::TdimAssociatedRecipe(const TgeoPolygon2D* polygon, TObject* source,
                                           const TgeoHNFLine2D* perpendicular)
    : fPolygon(polygon ? polygon->CreateCopy() : std::make_unique<TgeoPolygon2D>()),
      fSource(TakeReference(source)),
      fPerpendicular(perpendicular ? perpendicular->Clone() : nullptr)
{
}

TdimAssociatedRecipe::~TdimAssociatedRecipe()
{
    ReleaseObjectReference(fSource);
}

// A held reference can outlive its object, so the result is null once the source is dead and has
// to be tested on each use.
TwObject* TdimAssociatedRecipe::GetSource() const
{
    return fSource && fSource->IsAlive() ? fSource->GetObject() : nullptr;
}

std::unique_ptr<TdimAssociatedRecipe> TdimAssociatedRecipe::Clone() const
{
    auto copy = std::make_unique<TdimAssociatedRecipe>();
    copy->Assign(*this);
    return copy;
}

void TdimAssociatedRecipe::Assign(const TdimAssociatedRecipe& other)
{
    // The own source is released before the other's is read; on self-assignment that would be the
    // same field.
    if (&other == this)
        return;
    fPolygon->AssignPolygon(*other.fPolygon);
    ReleaseObjectReference(fSource);
    // Takes a separate reference through the living object, so both recipes can be destroyed
    // independently. If the other's source is dead, this one ends up without a source.
    fSource = TakeReference(other.GetSource());
    fPerpendicular = other.fPerpendicular ? other.fPerpendicular->Clone() : nullptr;
}

// The perpendicular is not compared: recipes with the same source and polygon count as equal even
// if they lead to different lines. Two recipes without a living source also agree on the source.
bool TdimAssociatedRecipe::IsSame(const TdimAssociatedRecipe& other) const
{
    return GetSource() == other.GetSource() && fPolygon->IsEqualPolygon(*other.fPolygon, kMatchTol);
}

// Works on the given polygon, or on the stored one when null is passed. The result is a copy
// either way, so Apply leaves its input and the recipe unchanged, and the output of one recipe can
// be fed into the next.
std::unique_ptr<TgeoPolygon2D> TdimAssociatedRecipe::Start(const TgeoPolygon2D* polygon) const
{
    return (polygon ? *polygon : *fPolygon).CreateCopy();
}

std::unique_ptr<TgeoPolygon2D> TdimAssociatedRecipe::Apply(const TgeoPolygon2D* polygon) const
{
    return Start(polygon)->CreateNormalizedCopy(1e-6);
}

std::unique_ptr<TdimAssociatedRecipe> TdimAssociatedVertexRecipe::Clone() const
{
    auto copy = std::make_unique<TdimAssociatedVertexRecipe>();
    copy->Assign(*this);
    return copy;
}

void TdimAssociatedVertexRecipe::Assign(const TdimAssociatedRecipe& other)
{
    TdimAssociatedRecipe::Assign(other);
    if (auto* v = dynamic_cast<const TdimAssociatedVertexRecipe*>(&other))
        Vertex.SetXY(v->Vertex.X, v->Vertex.Y);
}

bool TdimAssociatedVertexRecipe::IsSame(const TdimAssociatedRecipe& other) const
{
    auto* v = dynamic_cast<const TdimAssociatedVertexRecipe*>(&other);
    return v && TdimAssociatedRecipe::IsSame(other) && Vertex.IsEqualPoint(v->Vertex, kMatchTol);
}

// Moves only the first vertex that matches, so the shape changes. With the vertex (2,0) and the
// perpendicular x = 3, the rectangle (0,0), (2,0), (2,1), (0,1) gets (3,0) as its second corner
// and keeps the other three. Without a perpendicular or a match, the copy is merely normalised.
std::unique_ptr<TgeoPolygon2D> TdimAssociatedVertexRecipe::Apply(const TgeoPolygon2D* polygon) const
{
    auto p = Start(polygon);
    if (fPerpendicular)
        for (int i = 0; i < p->GetCount(); ++i)
            if (p->Vertex(i).IsEqualPoint(Vertex, kMatchTol))
            {
                const TgeoPoint2D foot = FootOn(*fPerpendicular, p->Vertex(i));
                p->GetPoint(i)->SetXY(foot.X, foot.Y);
                break;
            }
    return p->CreateNormalizedCopy(1e-6);
}

std::unique_ptr<TdimAssociatedRecipe> TdimAssociatedVertexMoveRecipe::Clone() const
{
    auto copy = std::make_unique<TdimAssociatedVertexMoveRecipe>();
    copy->Assign(*this);
    return copy;
}

// Finds the vertex as the vertex recipe does, but shifts the whole polygon by the way from that
// vertex to its foot, which keeps the shape. A vertex at (2,0) with its foot at (3,0) moves every
// corner by (1,0).
std::unique_ptr<TgeoPolygon2D> TdimAssociatedVertexMoveRecipe::Apply(const TgeoPolygon2D* polygon) const
{
    auto p = Start(polygon);
    if (fPerpendicular)
        for (int i = 0; i < p->GetCount(); ++i)
            if (p->Vertex(i).IsEqualPoint(Vertex, kMatchTol))
            {
                const TgeoPoint2D v = p->Vertex(i);
                const TgeoPoint2D foot = FootOn(*fPerpendicular, v);
                p->Translate(foot.X - v.X, foot.Y - v.Y);
                break;
            }
    return p->CreateNormalizedCopy(1e-6);
}

std::unique_ptr<TdimAssociatedRecipe> TdimAssociatedEdgeRecipe::Clone() const
{
    auto copy = std::make_unique<TdimAssociatedEdgeRecipe>();
    copy->Assign(*this);
    return copy;
}

void TdimAssociatedEdgeRecipe::Assign(const TdimAssociatedRecipe& other)
{
    TdimAssociatedRecipe::Assign(other);
    if (auto* e = dynamic_cast<const TdimAssociatedEdgeRecipe*>(&other))
        Edge.SetCoords(e->Edge.P1.X, e->Edge.P1.Y, e->Edge.P2.X, e->Edge.P2.Y);
}

bool TdimAssociatedEdgeRecipe::IsSame(const TdimAssociatedRecipe& other) const
{
    // The exact class is compared, which keeps an edge recipe and an edge move recipe for the same
    // edge apart and makes the cast below valid.
    if (&other.ClassType() != &ClassType())
        return false;
    auto& e = static_cast<const TdimAssociatedEdgeRecipe&>(other);
    return TdimAssociatedRecipe::IsSame(other) && Edge.IsSameLine(e.Edge, kMatchTol);
}

// Searches by geometry and not by a stored index, because the polygon passed to Apply may have its
// vertices numbered differently. Returns -1 if no edge matches, and Apply then leaves the outline
// as it is.
int TdimAssociatedEdgeRecipe::FindEdge(const TgeoPolygon2D& polygon) const
{
    for (int j = 0; j < polygon.GetCount(); ++j)
        if (std::unique_ptr<TgeoLine2D> edge = polygon.CreateEdge(j); edge && edge->IsSameLine(Edge, kMatchTol))
            return j;
    return -1;
}

std::unique_ptr<TgeoPolygon2D> TdimAssociatedEdgeRecipe::Apply(const TgeoPolygon2D* polygon) const
{
    auto p = Start(polygon);
    const int j = fPerpendicular ? FindEdge(*p) : -1;
    if (j >= 0)
    {
        const TgeoPoint2D start = p->Vertex(j);
        const TgeoPoint2D foot = FootOn(*fPerpendicular, start);
        double ux = 0, uy = 0;
        // Only the part of the shift across the edge counts. For an edge from (2,0) running in
        // direction (0,1) and a foot at (3,0), the offset is 1 * 1 - 0 * 0 = 1, which is to the
        // right. If the edge yields no direction, nothing is moved.
        if (p->GetEdgeVector(j, ux, uy, true))
            // the edge moves along its right normal, as OffsetEdge does
            p->OffsetEdge(j, true, (foot.X - start.X) * uy - (foot.Y - start.Y) * ux);
    }
    return p->CreateNormalizedCopy(1e-6);
}

std::unique_ptr<TdimAssociatedRecipe> TdimAssociatedEdgeMoveRecipe::Clone() const
{
    auto copy = std::make_unique<TdimAssociatedEdgeMoveRecipe>();
    copy->Assign(*this);
    return copy;
}

// Shifts the whole polygon by the vector from the start of the edge to its foot, where the edge
// recipe displaces the one edge.
std::unique_ptr<TgeoPolygon2D> TdimAssociatedEdgeMoveRecipe::Apply(const TgeoPolygon2D* polygon) const
{
    auto p = Start(polygon);
    const int j = fPerpendicular ? FindEdge(*p) : -1;
    if (j >= 0)
    {
        const TgeoPoint2D start = p->Vertex(j);
        const TgeoPoint2D foot = FootOn(*fPerpendicular, start);
        p->Translate(foot.X - start.X, foot.Y - start.Y);
    }
    return p->CreateNormalizedCopy(1e-6);
}

// Takes ownership. Null and any recipe equal to one already listed are dropped, and the first one
// added stays.
void TdimAssociatedRecipeList::Add(std::unique_ptr<TdimAssociatedRecipe> recipe)
{
    if (!recipe)
        return;
    for (const auto& r : fItems)
        if (r->IsSame(*recipe))
            return;
    fItems.push_back(std::move(recipe));
}

TdimAssociatedRecipe* TdimAssociatedRecipeList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

// ---------------------------------------------------------------- points

TdimAssociatedPoint::TdimAssociatedPoint(const TgeoPoint2D* at)
    : InitialPosition(at ? at->X : 0, at ? at->Y : 0), Position(at ? at->X : 0, at ? at->Y : 0)
{
    // Registration is tied to the object's lifetime: the destructor removes the entry, so the
    // manager does not keep a pointer to a destroyed point.
    TspRefManager::Instance().Register(this);
}

TdimAssociatedPoint::~TdimAssociatedPoint()
{
    TspRefManager::Instance().Unregister(this);
}

TdimAssociatedPoint* TdimAssociatedPoint::GetPreviousPoint() const
{
    return PreviousSection ? PreviousSection->First : nullptr;
}

TdimAssociatedPoint* TdimAssociatedPoint::GetNextPoint() const
{
    return NextSection ? NextSection->Second : nullptr;
}

// Gives the unit direction of the chain at this point, from the previous point to this one, or
// from this one to the next if there is no previous point or it coincides. Both run the same way
// along the chain. From (0,0) to (3,4) the result is (0.6, 0.8). With neither neighbour usable, it
// returns false and leaves dx and dy unchanged.
bool TdimAssociatedPoint::GetDirection(double& dx, double& dy) const
{
    auto unit = [&](const TgeoPoint2D& from, const TgeoPoint2D& to)
    {
        const double d = from.DistanceTo(to);
        if (!(d > 0))
            return false;
        dx = (to.X - from.X) / d;
        dy = (to.Y - from.Y) / d;
        return true;
    };
    if (TdimAssociatedPoint* prev = GetPreviousPoint(); prev && unit(prev->Position, Position))
        return true;
    if (TdimAssociatedPoint* next = GetNextPoint(); next && unit(Position, next->Position))
        return true;
    return false;
}

std::unique_ptr<TgeoHNFLine2D> TdimAssociatedPoint::PerpendicularThrough(const TgeoPoint2D& at) const
{
    double dx = 0, dy = 0;
    if (!GetDirection(dx, dy))
        return nullptr;
    auto line = std::make_unique<TgeoHNFLine2D>();
    // through the point, running across the dimension direction
    line->SetFromCoords(at.X, at.Y, at.X - dy, at.Y + dx);
    return line;
}

// Built on the first call that finds a direction and then kept, so the sections must be linked and
// Position set before that call. While there is no direction the result is null, and the next call
// tries again.
const TgeoHNFLine2D* TdimAssociatedPoint::GetPerpendicular()
{
    if (!fPerpendicular)
        fPerpendicular = PerpendicularThrough(Position);
    return fPerpendicular.get();
}

// Only the location is the initial one; the direction comes from the present positions of the
// neighbours. It is built anew on each call and belongs to the caller.
std::unique_ptr<TgeoHNFLine2D> TdimAssociatedPoint::CreateInitialPerpendicular() const
{
    return PerpendicularThrough(InitialPosition);
}

// Adds the polygon at most once, as soon as one of its vertices lies on the perpendicular. A point
// without a direction takes none. askSource chooses between the polygon from GetPolygon and the
// one from CurrentPolygon.
void TdimAssociatedPoint::AttachPolygon(TrelPolygon2D* polygon, bool askSource)
{
    const TgeoHNFLine2D* perpendicular = GetPerpendicular();
    if (!polygon || !perpendicular || Polygons.Contains(polygon))
        return;
    const TgeoPolygon2D& p = askSource ? polygon->GetPolygon() : polygon->CurrentPolygon();
    for (int i = 0; i < p.GetCount(); ++i)
        if (std::fabs(perpendicular->SignedDistance(p.Vertex(i))) <= kMatchTol)
        {
            Polygons.Add(polygon);
            return;
        }
}

// Looks for edges and vertices on the perpendicular at the initial position and makes recipes that
// bring them to the one at the current position. Earlier recipes are dropped first, so a point
// without a direction, or one that has moved by no more than the tolerance, ends with none.
void TdimAssociatedPoint::BuildRecipes()
{
    fRecipes.reset();
    std::unique_ptr<TgeoHNFLine2D> initial = CreateInitialPerpendicular();
    if (!initial || Position.IsEqualPoint(InitialPosition, kMatchTol))
        return;
    const TgeoHNFLine2D* current = GetPerpendicular();
    auto recipes = std::make_unique<TdimAssociatedRecipeList>();
    auto near = [&](const TgeoPoint2D& v) { return std::fabs(initial->SignedDistance(v)) <= kMatchTol; };
    for (int k = 0; k < Polygons.Count(); ++k)
    {
        TrelPolygon2D* rel = Polygons.GetItem(k);
        // bit 2 wins over bit 4
        const bool vertexEdge = rel->HasFlag(relPolyVertexRecipes);
        const bool moving = !vertexEdge && rel->HasFlag(relPolyMoveRecipes);
        if (!vertexEdge && !moving)
            continue;
        auto copy = rel->GetPolygon().CreateCopy();
        const int n = copy->GetCount();
        // Edges go first and mark both ends, so that a corner moved with its edge does not get a
        // vertex recipe as well. With the rectangle (0,0), (2,0), (2,1), (0,1) and the initial
        // line x = 2, edge 1 gives one recipe and marks vertices 1 and 2, and the second loop adds
        // nothing.
        std::vector<bool> noted(static_cast<size_t>(n), false);
        for (int j = 0; j < n; ++j)
        {
            // Wraps around for the closing edge: with four vertices, edge 3 runs from vertex 3 to
            // vertex 0.
            const int next = (j + 1) % n;
            if (!near(copy->Vertex(j)) || !near(copy->Vertex(next)))
                continue;
            TgeoLine2D edge(-1, copy->Vertex(j).X, copy->Vertex(j).Y, copy->Vertex(next).X, copy->Vertex(next).Y);
            if (vertexEdge)
                recipes->Add(std::make_unique<TdimAssociatedEdgeRecipe>(copy.get(), rel->GetSource(), current, edge));
            else
                recipes->Add(std::make_unique<TdimAssociatedEdgeMoveRecipe>(copy.get(), rel->GetSource(), current, edge));
            noted[static_cast<size_t>(j)] = noted[static_cast<size_t>(next)] = true;
        }
        for (int j = 0; j < n; ++j)
        {
            if (noted[static_cast<size_t>(j)] || !near(copy->Vertex(j)))
                continue;
            if (vertexEdge)
                recipes->Add(std::make_unique<TdimAssociatedVertexRecipe>(copy.get(), rel->GetSource(), current, copy->Vertex(j)));
            else
                recipes->Add(std::make_unique<TdimAssociatedVertexMoveRecipe>(copy.get(), rel->GetSource(), current, copy->Vertex(j)));
        }
    }
    // fRecipes stays null when nothing was found, so a list that exists is never empty at this
    // point.
    if (recipes->Count() > 0)
        fRecipes = std::move(recipes);
}

bool TdimAssociatedPoint::MatchesRule(const std::string& key, int orientation) const
{
    return TdimAssociationRules::Instance().Matches(Polygons, key, orientation);
}

// ---------------------------------------------------------------- sections

TdimAssociatedSection::TdimAssociatedSection(TdimAssociatedPoint* first, TdimAssociatedPoint* second)
    : First(first), Second(second)
{
    TspRefManager::Instance().Register(this);
    // Linking both ends here gives the points their direction. It replaces any link a point
    // already had on that side. Sections created by the reader have no ends yet, and their points
    // get their links from their own records.
    if (first)
        first->NextSection = this;
    if (second)
        second->PreviousSection = this;
}

// The links in the two points are not cleared here, so code that removes a single section has to
// reset them itself, as CheckLinks does.
TdimAssociatedSection::~TdimAssociatedSection()
{
    TspRefManager::Instance().Unregister(this);
}

// Measured between the current positions, not the initial ones; 0 if an end is missing.
double TdimAssociatedSection::GetLength() const
{
    return First && Second ? Second->Position.DistanceTo(First->Position) : 0.0;
}

// One matching end is enough.
bool TdimAssociatedSection::MatchesRule(const std::string& key, int orientation) const
{
    return (First && First->MatchesRule(key, orientation)) || (Second && Second->MatchesRule(key, orientation));
}

// ---------------------------------------------------------------- association

TdimAssociation::TdimAssociation()
{
    TspRefManager::Instance().Register(this);
}

TdimAssociation::~TdimAssociation()
{
    Clear();
    TspRefManager::Instance().Unregister(this);
}

// Sections go before the points they refer to. FreePart takes over each part, and the vectors then
// hold only empty pointers, which clear removes.
void TdimAssociation::Clear()
{
    ReleaseObjectReference(fDimension);
    for (auto& s : fSections)
        FreePart(std::move(s));
    fSections.clear();
    for (auto& p : fPoints)
        FreePart(std::move(p));
    fPoints.clear();
}

TdimAssociatedPoint* TdimAssociation::GetPoint(int index) const
{
    return index >= 0 && index < GetPointCount() ? fPoints[static_cast<size_t>(index)].get() : nullptr;
}

TdimAssociatedSection* TdimAssociation::GetSection(int index) const
{
    return index >= 0 && index < GetSectionCount() ? fSections[static_cast<size_t>(index)].get() : nullptr;
}

TwObject* TdimAssociation::GetDimension() const
{
    return fDimension && fDimension->IsAlive() ? fDimension->GetObject() : nullptr;
}

// The previous reference is given back first. Null, a dead object or one that is no TwObject
// leaves the association without a dimension.
void TdimAssociation::SetDimension(TObject* dimension)
{
    ReleaseObjectReference(fDimension);
    fDimension = TakeReference(dimension);
}

// Vertices that project to the same place share one point. The returned pointer stays valid while
// the vector grows, because the vector holds owning pointers and not the points themselves.
TdimAssociatedPoint* TdimAssociation::FindOrAddPoint(const TgeoPoint2D& point)
{
    for (auto& p : fPoints)
        if (p->IsAt(point))
            return p.get();
    fPoints.push_back(std::make_unique<TdimAssociatedPoint>(&point));
    return fPoints.back().get();
}

// Starts afresh, so pointers to earlier points and sections become invalid. Sorted parameters 0,
// 2, 2, 5 give three points and two sections, 0-2 and 2-5: the second 2 finds the existing point,
// and equal ends make no section. Without any measured vertex there are no points at all.
void TdimAssociation::Build(TObject* dimension, const TgeoLine2D& line, double axisSign,
                            TrelPolygon2DList& polygons, bool askSources)
{
    Clear();
    SetDimension(dimension);
    auto straight = line.CreateStraightLine();
    // The orientation decides in which direction the parameters grow, and therefore which point
    // comes first and which way the sections run.
    straight->OrientByQuadrant(axisSign, 1, 1e-6);
    std::vector<double> parameters;
    for (int k = 0; k < polygons.Count(); ++k)
    {
        TrelPolygon2D* rel = polygons.GetItem(k);
        if (!rel->HasFlag(relPolyMeasured))
            continue;
        const TgeoPolygon2D& p = askSources ? rel->GetPolygon() : rel->CurrentPolygon();
        for (int i = 0; i < p.GetCount(); ++i)
            parameters.push_back(straight->GetParameterOfXY(true, p.Vertex(i).X, p.Vertex(i).Y));
    }
    std::sort(parameters.begin(), parameters.end());
    auto pointAt = [&](double t)
    {
        double x = 0, y = 0;
        straight->GetPointAt(x, y, true, t);
        return TgeoPoint2D(x, y);
    };
    // each section starts at the point the one before it ended at
    TdimAssociatedPoint* b = parameters.empty() ? nullptr : FindOrAddPoint(pointAt(parameters[0]));
    for (size_t i = 0; i + 1 < parameters.size(); ++i)
    {
        TdimAssociatedPoint* a = b;
        b = FindOrAddPoint(pointAt(parameters[i + 1]));
        if (a != b)
            fSections.push_back(std::make_unique<TdimAssociatedSection>(a, b));
    }
    // A separate pass, since AttachPolygon needs the perpendicular and this needs the finished
    // sections. A polygon can take part here without being measured, as the flags are independent.
    for (int k = 0; k < polygons.Count(); ++k)
    {
        TrelPolygon2D* rel = polygons.GetItem(k);
        if (rel->HasFlag(relPolyVertexRecipes) || rel->HasFlag(relPolyMoveRecipes))
            for (auto& p : fPoints)
                p->AttachPolygon(rel, askSources);
    }
}

// Takes ownership without checking for duplicates or touching any links; these are sorted out in
// CheckLinks.
void TdimAssociation::AdoptPoint(std::unique_ptr<TdimAssociatedPoint> point)
{
    if (point)
        fPoints.push_back(std::move(point));
}

void TdimAssociation::AdoptSection(std::unique_ptr<TdimAssociatedSection> section)
{
    if (section)
        fSections.push_back(std::move(section));
}

// Links read from a file may lead to parts this association does not own. They are removed before
// BuildRecipes follows them to the neighbouring points. The order is sections first, then the
// links of the points, then the recipes.
void TdimAssociation::CheckLinks()
{
    auto ownPoint = [&](const TdimAssociatedPoint* p)
    { return std::any_of(fPoints.begin(), fPoints.end(), [p](const auto& q) { return q.get() == p; }); };
    // sections between points of another association (or none) go
    for (size_t i = fSections.size(); i-- > 0;)
        if (!ownPoint(fSections[i]->First) || !ownPoint(fSections[i]->Second))
        {
            // The section is kept alive until no own point refers to it any more, and is freed
            // only then.
            std::unique_ptr<TdimAssociatedSection> gone = std::move(fSections[i]);
            fSections.erase(fSections.begin() + static_cast<std::ptrdiff_t>(i));
            for (auto& p : fPoints)
            {
                if (p->PreviousSection == gone.get())
                    p->PreviousSection = nullptr;
                if (p->NextSection == gone.get())
                    p->NextSection = nullptr;
            }
            FreePart(std::move(gone));
        }
    auto ownSection = [&](const TdimAssociatedSection* s)
    { return std::any_of(fSections.begin(), fSections.end(), [s](const auto& q) { return q.get() == s; }); };
    // Catches links to sections that were never adopted, which the loop above cannot see. A null
    // link simply stays null.
    for (auto& p : fPoints)
    {
        if (!ownSection(p->PreviousSection))
            p->PreviousSection = nullptr;
        if (!ownSection(p->NextSection))
            p->NextSection = nullptr;
    }
    // with the links checked the points build their recipes; the polygons
    // a file names are not kept beyond that
    for (auto& p : fPoints)
    {
        // BuildRecipes reads the polygon list, so it has to run before the list is released.
        p->BuildRecipes();
        p->ReleasePolygons();
    }
}

// ---------------------------------------------------------------- rules

bool TdimAssociationRule::Matches(const TObject* object, const std::string& key) const
{
    // Requires exactly the target class; an object of a derived class does not match.
    return object && key == Key && &object->ClassType() == TargetClass;
}

// Created on first use. After Release, the next call makes a new registry without the rules
// registered before.
TdimAssociationRules& TdimAssociationRules::Instance()
{
    TdimAssociationRules*& slot = RulesSlot();
    if (!slot)
        slot = new TdimAssociationRules();
    return *slot;
}

void TdimAssociationRules::Release()
{
    // The slot is emptied before the old registry is destroyed at the end of the scope.
    std::unique_ptr<TdimAssociationRules> old(RulesSlot());
    RulesSlot() = nullptr;
}

void TdimAssociationRules::Register(std::unique_ptr<TdimAssociationRule> rule)
{
    if (rule)
        fRules.push_back(std::move(rule));
}

TdimAssociationRule* TdimAssociationRules::GetRule(int index) const
{
    return index >= 0 && index < Count() ? fRules[static_cast<size_t>(index)].get() : nullptr;
}

// True as soon as one polygon that is not excluded has a source fitting a rule with this key. A
// rule with orientation 4 accepts any requested orientation, others only their own: a rule with 1
// fits a request for 1 but not for 0.
bool TdimAssociationRules::Matches(const TrelPolygon2DList& polygons, const std::string& key, int orientation) const
{
    for (int k = 0; k < polygons.Count(); ++k)
    {
        TrelPolygon2D* p = polygons.GetItem(k);
        if (p->HasFlag(relPolyIgnoredByRules))
            continue;
        for (const auto& rule : fRules)
            if (rule->Matches(p->GetSource(), key) && (rule->Orientation == orientation || rule->Orientation == 4))
                return true;
    }
    return false;
}

void DefineAssociationCrayons()
{
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    for (int variant : {0, 1})
        crayons.DefineLineCrayon("DIM_LOOP_CRYN", 0xFF0000, 2, variant, 0);
}

// ---------------------------------------------------------------- filers

namespace
{
// Asserts that the filer was given its own class, so the callers use the result without a further
// test.
template <class T> T* CheckedDimAssociation(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "Dimensions\\dimAssociations: object of the wrong class");
    return typed;
}

class TdimAssociatedPointReader : public TspObjectReader
{
    SY_CLASS(TdimAssociatedPointReader, TspObjectReader)
public:
    TdimAssociatedPointReader() : TspObjectReader(TdimAssociatedPoint::StaticClass(), "DIM_ASSOC_POINT", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TdimAssociatedPoint>();
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* p = CheckedDimAssociation<TdimAssociatedPoint>(object);
        // Both positions come from one block, the initial one first, in the order the writer puts
        // them.
        return block.GetTag() == kTagPositions && p->InitialPosition.ReadData(block) && p->Position.ReadData(block);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* p = CheckedDimAssociation<TdimAssociatedPoint>(object);
        if (block.Kind != kKindParts)
            return false;
        if (block.Tag == kAssociationsTagMain)
        {
            // An entry that is no polygon makes the result false, but the remaining ones are still
            // read and added.
            bool ok = true;
            for (block.First(); !block.Eof(); block.Next())
                if (auto* polygon = dynamic_cast<TrelPolygon2D*>(block.ReadObject()))
                    p->Polygons.Add(polygon);
                else
                    ok = false;
            return ok;
        }
        if (block.Tag != kTagPositions)
            return false;
        block.First();
        auto* previous = block.Eof() ? nullptr : dynamic_cast<TdimAssociatedSection*>(block.ReadObject());
        block.Next();
        auto* next = block.Eof() ? nullptr : dynamic_cast<TdimAssociatedSection*>(block.ReadObject());
        // Both neighbours must be present, and a block that repeats a link already set is refused.
        // Nothing is stored until both have passed, so a refused block leaves the point as it was.
        if (!previous || !next || previous == p->PreviousSection || next == p->NextSection)
            return false;
        p->PreviousSection = previous;
        p->NextSection = next;
        return true;
    }
};

class TdimAssociatedPointWriter : public TspObjectWriter
{
    SY_CLASS(TdimAssociatedPointWriter, TspObjectWriter)
public:
    TdimAssociatedPointWriter() : TspObjectWriter(TdimAssociatedPoint::StaticClass(), "DIM_ASSOC_POINT", 1, 0) {}
    void Write(TObject* object) override
    {
        auto* p = CheckedDimAssociation<TdimAssociatedPoint>(object);
        p->InitialPosition.WriteData(static_cast<int32_t>(kTagPositions), *BlockWriter);
        p->Position.WriteData(static_cast<int32_t>(kTagPositions), *BlockWriter);
        p->Polygons.WriteReferences(kAssociationsTagMain, kKindParts, *BlockWriter);
        // The reader tells the two sections apart only by their order, so a single one would be
        // ambiguous and is not written.
        if (p->PreviousSection && p->NextSection)
        {
            WriteObjectReference(*BlockWriter, kTagPositions, kKindParts, p->PreviousSection);
            WriteObjectReference(*BlockWriter, kTagPositions, kKindParts, p->NextSection);
        }
    }
};

class TdimAssociatedSectionReader : public TspObjectReader
{
    SY_CLASS(TdimAssociatedSectionReader, TspObjectReader)
public:
    TdimAssociatedSectionReader() : TspObjectReader(TdimAssociatedSection::StaticClass(), "DIM_ASSOC_SECTION", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TdimAssociatedSection>();
    }
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* s = CheckedDimAssociation<TdimAssociatedSection>(object);
        if (block.Tag != kAssociationsTagMain || block.Kind != kKindParts)
            return false;
        block.First();
        auto* first = block.Eof() ? nullptr : dynamic_cast<TdimAssociatedPoint*>(block.ReadObject());
        block.Next();
        auto* second = block.Eof() ? nullptr : dynamic_cast<TdimAssociatedPoint*>(block.ReadObject());
        if (!first || !second)
            return false;
        // Sets only the section's own ends. The links back from the points are stored with the
        // points.
        s->First = first;
        s->Second = second;
        return true;
    }
};

class TdimAssociatedSectionWriter : public TspObjectWriter
{
    SY_CLASS(TdimAssociatedSectionWriter, TspObjectWriter)
public:
    TdimAssociatedSectionWriter() : TspObjectWriter(TdimAssociatedSection::StaticClass(), "DIM_ASSOC_SECTION", 1, 0) {}
    void Write(TObject* object) override
    {
        auto* s = CheckedDimAssociation<TdimAssociatedSection>(object);
        WriteObjectReference(*BlockWriter, kAssociationsTagMain, kKindParts, s->First);
        WriteObjectReference(*BlockWriter, kAssociationsTagMain, kKindParts, s->Second);
    }
};

class TdimAssociationReader : public TspObjectReader
{
    SY_CLASS(TdimAssociationReader, TspObjectReader)
public:
    TdimAssociationReader() : TspObjectReader(TdimAssociation::StaticClass(), "DIM_ASSOCIATION", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TdimAssociation>();
    }
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* a = CheckedDimAssociation<TdimAssociation>(object);
        if (block.Tag != kAssociationsTagMain)
            return false;
        // The kind separates the three groups that share the main tag. If an entry cannot be
        // claimed, reading of that block stops, and the parts adopted before it remain.
        switch (block.Kind)
        {
        case kKindDimension:
        {
            block.First();
            auto* w = block.Eof() ? nullptr : dynamic_cast<TwObject*>(block.ReadObject());
            if (!w)
                return false;
            a->SetDimension(w);
            return true;
        }
        case kKindParts:
            for (block.First(); !block.Eof(); block.Next())
            {
                // The claimed part passes straight into a unique_ptr, so from here on the
                // association owns it.
                auto* p = ClaimPartAs<TdimAssociatedPoint>(block.ReadObject(), a);
                if (!p)
                    return false;
                a->AdoptPoint(std::unique_ptr<TdimAssociatedPoint>(p));
            }
            return true;
        case kKindSections:
            for (block.First(); !block.Eof(); block.Next())
            {
                auto* s = ClaimPartAs<TdimAssociatedSection>(block.ReadObject(), a);
                if (!s)
                    return false;
                a->AdoptSection(std::unique_ptr<TdimAssociatedSection>(s));
            }
            return true;
        default:
            return false;
        }
    }
    // CheckLinks needs all points and sections, while ReadReferences sees one block at a time, so
    // the check waits for this call.
    void Loaded(TObject* object) override { CheckedDimAssociation<TdimAssociation>(object)->CheckLinks(); }
};

class TdimAssociationWriter : public TspObjectWriter
{
    SY_CLASS(TdimAssociationWriter, TspObjectWriter)
public:
    TdimAssociationWriter() : TspObjectWriter(TdimAssociation::StaticClass(), "DIM_ASSOCIATION", 1, 0) {}
    void Write(TObject* object) override
    {
        auto* a = CheckedDimAssociation<TdimAssociation>(object);
        // A dead dimension counts as none and leaves no entry.
        if (TwObject* d = a->GetDimension())
            WriteObjectReference(*BlockWriter, kAssociationsTagMain, kKindDimension, d);
        for (int i = 0; i < a->GetPointCount(); ++i)
            WriteObjectReference(*BlockWriter, kAssociationsTagMain, kKindParts, a->GetPoint(i));
        for (int i = 0; i < a->GetSectionCount(); ++i)
            WriteObjectReference(*BlockWriter, kAssociationsTagMain, kKindSections, a->GetSection(i));
    }
};
} // namespace

// Reader and writer of each record must agree on name and version, and the class given to each is
// the one its CheckedDimAssociation call expects.
void RegisterAssociationRecords(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TdimAssociatedPointReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimAssociatedPointWriter>());
    hierarchy.RegisterReader(std::make_unique<TdimAssociatedSectionReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimAssociatedSectionWriter>());
    hierarchy.RegisterReader(std::make_unique<TdimAssociationReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimAssociationWriter>());
}

} // namespace sy
