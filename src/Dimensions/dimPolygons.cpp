/*
 * Computes the points of four relation polygons from a wall or a segment, and stores the options
 * that steer them. Each constructor sets its options and runs UpdatePolygon, which gathers the
 * points in a new polygon and hands it to ReplacePolygon; the options are public, so a change to
 * them shows only after another update. Where the source does not fit, the polygon already held
 * stays. The filers at the end carry the options alone, and a polygon made by a reader starts
 * without a source.
 */
#include "Dimensions/dimPolygons.h"

#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
constexpr uint32_t kTag0 = 0x10000000;
constexpr uint32_t kTag1 = 0x10000001;
constexpr uint32_t kTag3 = 0x10000003;

// Appends unless the point equals the current last vertex.
void AppendUnlessLast(TgeoPolygon2D& polygon, double x, double y)
{
    // Only the last vertex is compared, so the heights 0, 0.25, 0 stay three points, while 0,
    // 0.25, 0.25 become two. An empty polygon has no last vertex and takes the point at once.
    const TgeoPoint2D* last = polygon.GetLastPoint();
    if (last && last->IsEqualXY(x, y, 1e-6))
        return;
    polygon.AppendXY(x, y);
}

// The filers below use the result without testing it, so this assertion is their one check that
// they were given an object of their own class.
template <class T> T* CheckedDimPolygon(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "Dimensions\\dimPolygons: object of the wrong class");
    return typed;
}
} // namespace

// ---------------------------------------------------------------- wall elevation

TdimWallElevation::TdimWallElevation(TObject* wall, bool useBoundingBox, uint8_t heightMode, int32_t flags)
    : TrelPolygon2D(wall, 0, nullptr, flags, 0), UseBoundingBox(useBoundingBox), HeightMode(heightMode)
{
    // During construction the call reaches this class's own version, even for an object of a
    // derived class. The options it reads are already set by the initialiser list.
    UpdatePolygon();
}

// Takes the outline or its bounding box and adds the heights as points at x = 0. For an outline
// from (0, 0) to (4, 2.5), a first-layer height of 0.25, a base height of 0.5 and HeightMode 0,
// the box gives (0, 0), (4, 0), (4, 2.5), (0, 2.5), followed by (0, 0.25) and (0, 0.5).
void TdimWallElevation::UpdatePolygon()
{
    auto* wall = dynamic_cast<TWall*>(GetSource());
    // A missing source, one that is not a wall, or a wall without a shell ends the update before
    // anything is replaced.
    if (!wall || !wall->GetShell())
        return;
    const TgeoPolygon2D& outline = wall->GetShell()->ElevationOutline();
    auto polygon = std::make_unique<TgeoPolygon2D>();
    if (!UseBoundingBox)
        polygon->AssignPolygon(outline);
    else if (outline.GetCount() > 0)
    {
        // The extremes are asked only of an outline that has vertices. With an empty one the
        // corners are left out, but the heights below are still added.
        const double x0 = outline.GetMinX(), y0 = outline.GetMinY(), x1 = outline.GetMaxX(), y1 = outline.GetMaxY();
        polygon->AppendXY(x0, y0);
        polygon->AppendXY(x1, y0);
        polygon->AppendXY(x1, y1);
        polygon->AppendXY(x0, y1);
    }
    // Mode 0 passes both tests, 1 only this one, 2 only the next, and 3 neither.
    if (HeightMode == 0 || HeightMode == 1)
        polygon->AppendXY(0, wall->GetFirstLayerHeight());
    if (HeightMode == 0 || HeightMode == 2)
        polygon->AppendXY(0, wall->GetBaseHeight());
    ReplacePolygon(std::move(polygon));
}

// The copy is built without a source, so the update in its constructor changes nothing; Assign
// then fills it.
std::unique_ptr<TrelPolygon2D> TdimWallElevation::Clone() const
{
    auto copy = std::make_unique<TdimWallElevation>();
    copy->Assign(*this);
    return copy;
}

// Any relation polygon may be the source. One of another class passes on only what the base
// copies, and the options here keep their values. No update is run, so the vertices are those the
// base leaves.
void TdimWallElevation::Assign(const TrelPolygon2D& source)
{
    TrelPolygon2D::Assign(source);
    if (auto* other = dynamic_cast<const TdimWallElevation*>(&source))
    {
        UseBoundingBox = other->UseBoundingBox;
        HeightMode = other->HeightMode;
    }
}

// ---------------------------------------------------------------- lintel contour

TdimLintelContour::TdimLintelContour(TObject* segment, bool includeOpenings, int32_t flags)
    : TrelPolygon2D(segment, 0, nullptr, flags, kLintelKind), IncludeOpenings(includeOpenings)
{
    // The kind passed to the base above is the same one UpdatePolygon uses to ask the openings for
    // their polygons.
    UpdatePolygon();
}

void TdimLintelContour::UpdatePolygon()
{
    // The base has to update first, because its result is what the openings are added to. It also
    // stands as the final polygon at each early return below.
    TrelPolygon2D::UpdatePolygon();
    if (!IncludeOpenings)
        return;
    // A source that is no segment, or a segment whose role is not a lintel, leaves a null here and
    // so keeps the plain polygon.
    auto* segment = TsgmSegment::AsSegment(GetSource());
    auto* lintel = segment ? dynamic_cast<TsgmLintel*>(segment->GetRole()) : nullptr;
    if (!lintel)
        return;
    std::unique_ptr<TsgmSegmentList> openings = lintel->GetCoveredOpenings();
    if (!openings)
        return;
    // a fresh copy: the openings are added to what the lintel gives now, not
    // to what an earlier update added
    auto polygon = CurrentPolygon().CreateCopy();
    // Null entries and openings that provide no polygon are passed over. The vertices of all
    // openings run on in one row, so a point shared by the end of one polygon and the start of the
    // next is taken once.
    for (int i = 0; i < openings->GetCount(); ++i)
        if (TsgmSegment* opening = openings->GetItem(i))
            if (std::unique_ptr<TgeoPolygon2D> p = opening->GetProvidedPolygon(kLintelKind))
                for (int v = 0; v < p->GetCount(); ++v)
                    AppendUnlessLast(*polygon, p->Vertex(v).X, p->Vertex(v).Y);
    ReplacePolygon(std::move(polygon));
}

std::unique_ptr<TrelPolygon2D> TdimLintelContour::Clone() const
{
    auto copy = std::make_unique<TdimLintelContour>();
    copy->Assign(*this);
    return copy;
}

void TdimLintelContour::Assign(const TrelPolygon2D& source)
{
    TrelPolygon2D::Assign(source);
    if (auto* other = dynamic_cast<const TdimLintelContour*>(&source))
        IncludeOpenings = other->IncludeOpenings;
}

// ---------------------------------------------------------------- wall layers

TdimWallLayer::TdimWallLayer(TObject* wall, bool includeSpecial, bool includeBase, int32_t flags)
    : TrelPolygon2D(wall, 0, nullptr, flags, 0), IncludeSpecial(includeSpecial), IncludeBase(includeBase)
{
    // The selector arrays still hold their defaults here, so this first update takes, apart from
    // gap layers, only those with SecondFlag unset and Kind 1. Whoever sets the arrays afterwards
    // has to call UpdatePolygon again.
    UpdatePolygon();
}

void TdimWallLayer::UpdatePolygon()
{
    auto* wall = dynamic_cast<TWall*>(GetSource());
    if (!wall || !wall->GetShell())
        return;
    // Layers stacked from the top take their place from the list's total
    // height, which is the top of the elevation outline. Measuring works on a
    // copy: a dimension being drawn must not change the wall's layers.
    std::unique_ptr<TWallLayerList> layers = wall->GetLayers().Clone();
    const TgeoPolygon2D& outline = wall->GetShell()->ElevationOutline();
    // The total has to be set before the loop asks for positions, since layers stacked from the
    // top depend on it. An empty outline counts as height 0.
    layers->TotalHeight = outline.GetCount() > 0 ? outline.GetMaxY() : 0.0;
    auto polygon = std::make_unique<TgeoPolygon2D>();
    for (int i = 0; i < layers->Count(); ++i)
    {
        const TWallLayer* layer = layers->GetItem(i);
        bool takesPart = false;
        // A gap layer is decided by IncludeSpecial alone. Any other layer needs both of its
        // selectors switched on; the size test comes before the lookup, so a Kind of 3 or more is
        // left out instead of reading past the array.
        if (layer->Gap)
            takesPart = IncludeSpecial;
        else
            takesPart = EnabledA[layer->SecondFlag ? 1 : 0] && layer->Kind < EnabledB.size() && EnabledB[layer->Kind];
        if (!takesPart)
            continue;
        // Layers that touch share a point: 0 to 0.25 and 0.25 to 0.5 give 0, 0.25, 0.5. Where a
        // layer between two others is left out, both its edges remain as points of its neighbours.
        AppendUnlessLast(*polygon, 0, layer->GetPosition());
        AppendUnlessLast(*polygon, 0, layer->GetTop());
    }
    // The base point comes last and is compared with the last top only, so a layer from 0 to 0.25
    // gives 0, 0.25, 0. The repeated height does no harm to the chain, as CreateProjectedPoints
    // gives no duplicates.
    if (IncludeBase)
        AppendUnlessLast(*polygon, 0, 0);
    ReplacePolygon(std::move(polygon));
}

std::unique_ptr<TrelPolygon2D> TdimWallLayer::Clone() const
{
    auto copy = std::make_unique<TdimWallLayer>();
    copy->Assign(*this);
    return copy;
}

// The selector arrays are copied along with the two flags; without them a clone would fall back to
// the default choice of layers at its next update.
void TdimWallLayer::Assign(const TrelPolygon2D& source)
{
    TrelPolygon2D::Assign(source);
    if (auto* other = dynamic_cast<const TdimWallLayer*>(&source))
    {
        IncludeSpecial = other->IncludeSpecial;
        IncludeBase = other->IncludeBase;
        EnabledA = other->EnabledA;
        EnabledB = other->EnabledB;
    }
}

// ---------------------------------------------------------------- wall gaps

TdimWallGaps::TdimWallGaps(TObject* wall, bool includeOutline, int32_t flags)
    : TrelPolygon2D(wall, 0, nullptr, flags, 0), IncludeOutline(includeOutline)
{
    UpdatePolygon();
}

void TdimWallGaps::UpdatePolygon()
{
    auto* wall = dynamic_cast<TWall*>(GetSource());
    if (!wall || !wall->GetShell())
        return;
    std::unique_ptr<TgeoPolygon2D> polygon;
    if (IncludeOutline)
        polygon = wall->GetOutlinePolygon(0x30000000);
    // The outline may be unwanted or not given by the wall; the gaps then start from an empty
    // polygon.
    if (!polygon)
        polygon = std::make_unique<TgeoPolygon2D>();
    if (std::unique_ptr<TgeoIntervallList2D> gaps = wall->GetEndGapIntervals())
        for (int i = 0; i < gaps->Count(); ++i)
        {
            // Each gap gives its two ends as points at y = 0. Gaps from 1 to 1.5 and from 1.5 to 2
            // give 1, 1.5, 2.
            AppendUnlessLast(*polygon, gaps->GetItem(i)->Min, 0);
            AppendUnlessLast(*polygon, gaps->GetItem(i)->Max, 0);
        }
    // This is reached even when the wall has no gaps, so points of gaps that have since closed do
    // not linger.
    ReplacePolygon(std::move(polygon));
}

std::unique_ptr<TrelPolygon2D> TdimWallGaps::Clone() const
{
    auto copy = std::make_unique<TdimWallGaps>();
    copy->Assign(*this);
    return copy;
}

void TdimWallGaps::Assign(const TrelPolygon2D& source)
{
    TrelPolygon2D::Assign(source);
    if (auto* other = dynamic_cast<const TdimWallGaps*>(&source))
        IncludeOutline = other->IncludeOutline;
}

// ---------------------------------------------------------------- filers

namespace
{
// The filers of the four classes hang below "REL_POLYGON2D": they read and
// write only their own level.
template <class T> class TdimPolygonReader : public TrelPolygon2DReader
{
public:
    // The signature and the minor number have to agree with those the writer of the same class
    // passes.
    TdimPolygonReader(const char* signature, int32_t minor)
        : TrelPolygon2DReader(T::StaticClass(), signature, 1, minor)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        // no source yet; flags 3: measured, re-fitted by vertex and edge recipes
        auto p = std::make_unique<T>();
        p->Flags = 3;
        return p;
    }
    // These classes add no references of their own, so nothing is taken at this level.
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TdimWallElevationReader : public TdimPolygonReader<TdimWallElevation>
{
    SY_CLASS(TdimWallElevationReader, TrelPolygon2DReader)
public:
    TdimWallElevationReader() : TdimPolygonReader("DIM_WALLELEVATION", 1) {}
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* p = CheckedDimPolygon<TdimWallElevation>(object);
        switch (block.GetTag())
        {
        case kTag0:
        {
            // Blocks of minor 0 know only heights or no heights, which become mode 0 or 3. Later
            // blocks give the exact mode under kTag1, but this value must still be read to reach
            // the next one.
            bool withHeights = false;
            if (!block.ReadBoolean(withHeights) || !block.ReadBoolean(p->UseBoundingBox))
                return false;
            if (block.Minor < 1)
                p->HeightMode = withHeights ? 0 : 3;
            return true;
        }
        case kTag1:
        {
            int32_t stored = 0;
            if (!block.ReadInteger(stored))
                return false;
            // The mode is stored one higher, with 0 for none: 1 to 3 become 0 to 2, and any other
            // number becomes 3.
            p->HeightMode = stored >= 1 && stored <= 3 ? static_cast<uint8_t>(stored - 1) : 3;
            return true;
        }
        case kTag3:
            return block.ReadBoolean(p->UseBoundingBox);
        default:
            return false;
        }
    }
};

class TdimWallElevationWriter : public TrelPolygon2DWriter
{
    SY_CLASS(TdimWallElevationWriter, TrelPolygon2DWriter)
public:
    TdimWallElevationWriter() : TrelPolygon2DWriter(TdimWallElevation::StaticClass(), "DIM_WALLELEVATION", 1, 1) {}
    void Write(TObject* object) override
    {
        auto* p = CheckedDimPolygon<TdimWallElevation>(object);
        // The reader takes the two values under kTag0 by position, so their order is fixed. Mode 2
        // writes true here and 3 under kTag1, which reads back as 2.
        BlockWriter->WriteBoolean(kTag0, p->HeightMode != 3, kFieldX);
        BlockWriter->WriteBoolean(kTag0, p->UseBoundingBox, kFieldX);
        BlockWriter->WriteInteger(kTag1, p->HeightMode < 3 ? p->HeightMode + 1 : 0, kFieldX);
        BlockWriter->WriteBoolean(kTag3, p->UseBoundingBox, kFieldX);
    }
};

class TdimLintelContourReader : public TdimPolygonReader<TdimLintelContour>
{
    SY_CLASS(TdimLintelContourReader, TrelPolygon2DReader)
public:
    TdimLintelContourReader() : TdimPolygonReader("DIM_LINTELCONTOUR", 0) {}
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* p = CheckedDimPolygon<TdimLintelContour>(object);
        // The tag is tested first, so a block with another tag is refused without a value being
        // read from it.
        return block.GetTag() == kTag0 && block.ReadBoolean(p->IncludeOpenings);
    }
};

class TdimLintelContourWriter : public TrelPolygon2DWriter
{
    SY_CLASS(TdimLintelContourWriter, TrelPolygon2DWriter)
public:
    TdimLintelContourWriter() : TrelPolygon2DWriter(TdimLintelContour::StaticClass(), "DIM_LINTELCONTOUR", 1, 0) {}
    void Write(TObject* object) override
    {
        BlockWriter->WriteBoolean(kTag0, CheckedDimPolygon<TdimLintelContour>(object)->IncludeOpenings,
                                  kFieldX);
    }
};

class TdimWallLayerReader : public TdimPolygonReader<TdimWallLayer>
{
    SY_CLASS(TdimWallLayerReader, TrelPolygon2DReader)
public:
    TdimWallLayerReader() : TdimPolygonReader("DIM_WALLLAYER", 1) {}
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* p = CheckedDimPolygon<TdimWallLayer>(object);
        if (block.GetTag() == kTag0)
            return block.ReadBoolean(p->IncludeBase);
        if (block.GetTag() != kTag1)
            return false;
        // The values come in the order the writer's two loops give them. Reading stops at the
        // first that fails, and those read before it stay set.
        if (!(block.ReadBoolean(p->EnabledA[0]) && block.ReadBoolean(p->EnabledA[1]) &&
              block.ReadBoolean(p->EnabledB[0]) && block.ReadBoolean(p->EnabledB[1]) &&
              block.ReadBoolean(p->EnabledB[2])))
            return false;
        // Blocks of minor 0 end after the five selectors, and IncludeSpecial then keeps its
        // default of false.
        return block.Minor < 1 || block.ReadBoolean(p->IncludeSpecial);
    }
};

class TdimWallLayerWriter : public TrelPolygon2DWriter
{
    SY_CLASS(TdimWallLayerWriter, TrelPolygon2DWriter)
public:
    TdimWallLayerWriter() : TrelPolygon2DWriter(TdimWallLayer::StaticClass(), "DIM_WALLLAYER", 1, 1) {}
    void Write(TObject* object) override
    {
        auto* p = CheckedDimPolygon<TdimWallLayer>(object);
        BlockWriter->WriteBoolean(kTag0, p->IncludeBase, kFieldX);
        // The loops follow the array sizes while the reader names each element, so resizing an
        // array means changing the reader and the minor number too.
        for (bool b : p->EnabledA)
            BlockWriter->WriteBoolean(kTag1, b, kFieldX);
        for (bool b : p->EnabledB)
            BlockWriter->WriteBoolean(kTag1, b, kFieldX);
        BlockWriter->WriteBoolean(kTag1, p->IncludeSpecial, kFieldX);
    }
};

class TdimWallGapsReader : public TdimPolygonReader<TdimWallGaps>
{
    SY_CLASS(TdimWallGapsReader, TrelPolygon2DReader)
public:
    TdimWallGapsReader() : TdimPolygonReader("DIM_WALLGAPS", 0) {}
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* p = CheckedDimPolygon<TdimWallGaps>(object);
        return block.GetTag() == kTag0 && block.ReadBoolean(p->IncludeOutline);
    }
};

class TdimWallGapsWriter : public TrelPolygon2DWriter
{
    SY_CLASS(TdimWallGapsWriter, TrelPolygon2DWriter)
public:
    TdimWallGapsWriter() : TrelPolygon2DWriter(TdimWallGaps::StaticClass(), "DIM_WALLGAPS", 1, 0) {}
    void Write(TObject* object) override
    {
        BlockWriter->WriteBoolean(kTag0, CheckedDimPolygon<TdimWallGaps>(object)->IncludeOutline, kFieldX);
    }
};
} // namespace

// RegisterDimensions calls this. A further polygon class in this file needs its reader and writer
// added here.
void RegisterDimensionPolygons(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TdimWallElevationReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimWallElevationWriter>());
    hierarchy.RegisterReader(std::make_unique<TdimLintelContourReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimLintelContourWriter>());
    hierarchy.RegisterReader(std::make_unique<TdimWallLayerReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimWallLayerWriter>());
    hierarchy.RegisterReader(std::make_unique<TdimWallGapsReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimWallGapsWriter>());
}

} // namespace sy
