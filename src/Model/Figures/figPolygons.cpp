/*
 * Holds an open or closed polygon figure, its depiction options and its record, and works out
 * which edges carry direction arrows. The arrow kind, a number from 0 to 6, links these parts: it
 * is the item index of the combo entry, the row of the table in CollectArrowEdges and a value in
 * the record. It comes from the figure itself or, with ArrowsFromDepiction set, from the depiction
 * variant. Geometry edits run inside Change, while Initialize, AssignFrom and the reader write the
 * members directly. Closed and the kind share one tag, so reader and writer must keep them in the
 * same order.
 */
#include "Model/Figures/figPolygons.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modArrows.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "v2d/v2dArrows.h"

namespace sy
{

namespace
{

// A foreign object fails the cast and trips the assert; the reader and writer use the result
// without a test of their own.
TfigPolygon* PolygonFigureOf(TObject* object)
{
    auto* figure = dynamic_cast<TfigPolygon*>(object);
    SY_ASSERT(figure != nullptr, "PRE: object is TfigPolygon");
    return figure;
}

// Keeps the kind within the rows of the edge table: 6 stays 6, while 7 or -1 becomes 0, no arrows.
uint8_t ArrowCode(int32_t value)
{
    return value >= 1 && value <= 6 ? static_cast<uint8_t>(value) : 0;
}
} // namespace

// The order of the captions is part of the data: item 3, for example, must stay the kind that row
// 3 of kChoice handles. Moving an entry would change the meaning of stored kinds.
TfigPolyArrowsOption::TfigPolyArrowsOption(std::string name)
    : ToptFixedComboEntry(std::move(name),
                          {"<Keine>", "Endpunkt gegen Uhrzeigersinn", "Endpunkt im Uhrzeigersinn",
                           "Eckpunkte gegen Uhrzeigersinn", "Eckpunkte im Uhrzeigersinn",
                           "Endpunkt in Konstruktionsrichtung", "Eckpunkte in Konstruktionsrichtung"},
                          0)
{
}

// ---------------------------------------------------------------- depictions

TfigPolygonDepictions::TfigPolygonDepictions() : TfigDepictions(DepictionClusterPath("Polygons", "Polygone"))
{
}

void TfigPolygonDepictions::DefineEntries()
{
    AddString("ArrowDepiction", StandardName);
    AddEntry(std::make_unique<TfigPolyArrowsOption>("PolyArrows"));
    TfigDepictions::DefineEntries();
}

void TfigPolygonDepictions::FillDepictionPage(ToptPageDescription& page)
{
    TfigDepictions::FillDepictionPage(page);
    ToptOptionDescription arrows;
    arrows.Editor = ToptEditorKind::Enumeration;
    arrows.Entry = "PolyArrows";
    arrows.Caption = "Pfeile";
    arrows.Group = "Pfeildarstellung";
    // A temporary entry supplies the captions, so the page and the stored option share one list.
    arrows.Items = TfigPolyArrowsOption("PolyArrows").Items();
    page.Options.push_back(std::move(arrows));
    page.Options.push_back(
        TArrowDepictionOption("ArrowDepiction", "Darstellungstyp").Describe("Pfeildarstellung", ""));
}

// An entry that is absent or of another type counts as kind 0.
uint8_t TfigPolygonDepictions::GetPolyArrows(const std::string& variant)
{
    auto* entry = dynamic_cast<TfigPolyArrowsOption*>(SelectDepiction(variant).FindEntry("PolyArrows"));
    return entry ? ArrowCode(entry->GetItemIndex()) : 0;
}

void TfigPolygonDepictions::ApplyArrowDepiction(const std::string& variant, Tv2dArrow& arrow)
{
    std::string name;
    SelectDepiction(variant).GetString("ArrowDepiction", name);
    TArrowDepictions::Instance().ApplyLineArrow(name, arrow);
    TArrowDepictions::Instance().ApplyFillArrow(name, arrow);
}

// ---------------------------------------------------------------- figure

TfigPolygon::TfigPolygon() : Polygon(std::make_unique<TgeoPolygon2D>()) {}

// Defined here because the header only forward-declares TgeoPolygon2D, and unique_ptr needs the
// complete type to delete it.
TfigPolygon::~TfigPolygon() = default;

// Replaces the polygon object, so a reference obtained from GetPolygon before this call is no
// longer valid. The figure joins the arrow depictions too, since its arrows take their look from
// there.
void TfigPolygon::Initialize()
{
    TfigObject::Initialize();
    Polygon = std::make_unique<TgeoPolygon2D>();
    Closed = true;
    ArrowKind = 0;
    ArrowsFromDepiction = true;
    ConstructionSense = 1;
    JoinDepictions(TfigPolygonDepictions::Instance());
    JoinDepictions(TArrowDepictions::Instance());
}

int TfigPolygon::GetPointCount() const
{
    return Polygon->GetCount();
}

uint8_t TfigPolygon::GetArrowKind() const
{
    if (ArrowsFromDepiction)
        return TfigPolygonDepictions::Instance().GetPolyArrows(DepictionName);
    return ArrowKind;
}

void TfigPolygon::CollectArrowEdges(std::vector<std::pair<int, int>>& edges) const
{
    const int n = Polygon->GetCount();
    const uint8_t kind = GetArrowKind();
    // every edge list needs an edge: a polygon of fewer than two vertices
    // has no direction to show
    if (kind < 1 || kind > 6 || n < 2)
        return;
    const bool mirrored =
        wCapabilities::VisibleObjectOf(GetOwner()) != nullptr && wCapabilities::AxisSignOf(GetOwner()) < 0;
    enum TList
    {
        A,
        B,
        C,
        D
    };
    // Rows are kinds, columns are plain and mirrored view. Kind 1 takes list B in a plain view and
    // A in a mirrored one, because mirroring reverses the visible turn. Row 0 only keeps the index
    // equal to the kind.
    static const TList kChoice[7][2] = {{A, A}, {B, A}, {A, B}, {D, C}, {C, D}, {A, B}, {C, D}};
    TList list = kChoice[kind][mirrored ? 1 : 0];
    // kinds 5 and 6 follow the sense the polygon was drawn in
    if ((kind == 5 || kind == 6) && ConstructionSense != 1)
        list = list == A ? B : list == B ? A : list == C ? D : C;
    // With 4 vertices and Closed set, A gives 1-0, B gives 3-0, C gives 0-3, 3-2, 2-1, 1-0, and D
    // gives 0-1, 1-2, 2-3, 3-0. Left open, B gives 2-3, and C and D lose their closing edge.
    switch (list)
    {
    case A:
        edges.emplace_back(1, 0);
        break;
    case B:
        if (Closed)
            edges.emplace_back(n - 1, 0);
        else
            edges.emplace_back(n - 2, n - 1);
        break;
    case C:
        if (Closed)
            edges.emplace_back(0, n - 1);
        for (int k = n - 1; k >= 1; --k)
            edges.emplace_back(k, k - 1);
        break;
    case D:
        for (int i = 0; i + 1 < n; ++i)
            edges.emplace_back(i, i + 1);
        if (Closed)
            edges.emplace_back(n - 1, 0);
        break;
    }
}

void TfigPolygon::ApplyTransform(const TgeoTransform2D& transform)
{
    Change([&] { Polygon->Transform(transform); });
}

// Toggles the sense in the same change as the geometry, so kinds 5 and 6 pick the opposite list
// afterwards. A second mirroring restores the sense.
void TfigPolygon::MirrorAtLine(const TgeoLine2D& line)
{
    Change(
        [&]
        {
            Polygon->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
            ConstructionSense = ConstructionSense == 1 ? 0 : 1;
        });
}

// Without a centre the polygon turns about the origin.
void TfigPolygon::Rotate(const TgeoPoint2D* centre, double angle)
{
    Change([&] { Polygon->Rotate(angle, centre ? centre->X : 0.0, centre ? centre->Y : 0.0); });
}

void TfigPolygon::MoveBy(double dx, double dy)
{
    Change([&] { Polygon->Translate(dx, dy); });
}

// The caller owns the copy, so editing it leaves the figure alone until SetEditOutline brings it
// back.
std::unique_ptr<TgeoPolygon2D> TfigPolygon::GetOutline() const
{
    auto copy = std::make_unique<TgeoPolygon2D>();
    copy->Assign(*Polygon);
    return copy;
}

std::unique_ptr<TgeoPolygon2D> TfigPolygon::GetEditOutline()
{
    return GetOutline();
}

void TfigPolygon::SetEditOutline(const TgeoPolygon2D& outline)
{
    Change([&] { Polygon->Assign(outline); });
}

// The base part is taken over from whatever source is given; the polygon part needs another
// TfigPolygon. The vertices are copied into the existing polygon, so the two figures share no
// geometry.
void TfigPolygon::AssignFrom(TwObject* source)
{
    TfigObject::AssignFrom(source);
    auto* figure = dynamic_cast<TfigPolygon*>(source);
    if (!figure || figure == this)
        return;
    ConstructionSense = figure->ConstructionSense;
    Closed = figure->Closed;
    ArrowKind = figure->ArrowKind;
    ArrowsFromDepiction = figure->ArrowsFromDepiction;
    Polygon->Assign(*figure->Polygon);
}

// ---------------------------------------------------------------- filer

TfigPolygonReader::TfigPolygonReader() : TfigObjectReader(TfigPolygon::StaticClass(), "FIG_POLYGON", 1, 0) {}

bool TfigPolygonReader::ReadData(TspDataBlock& block, TObject* object)
{
    TfigPolygon* figure = PolygonFigureOf(object);
    switch (block.GetTag())
    {
    case 0x10000003:
        return figure->GetPolygon().ReadData(block);
    case 0x10000000:
    {
        bool closed = true;
        int32_t kind = 0;
        // Both values are read before either is stored, so a short record leaves Closed and
        // ArrowKind as they were.
        if (!block.ReadBoolean(closed) || !block.ReadInteger(kind))
            return false;
        figure->Closed = closed;
        figure->ArrowKind = ArrowCode(kind);
        // the sense code written after the kind is not read back: the
        // sense comes from item 0x10000002 when a record has one
        return true;
    }
    case 0x10000002:
    {
        int32_t sense = 0;
        if (!block.ReadInteger(sense))
            return false;
        // Reduces the stored number to the two senses in use: 1 stays 1, anything else becomes 0.
        figure->ConstructionSense = sense == 1 ? 1 : 0;
        return true;
    }
    case 0x10000012:
        return block.ReadBoolean(figure->ArrowsFromDepiction);
    default:
        return false;
    }
}

TfigPolygonWriter::TfigPolygonWriter() : TfigObjectWriter(TfigPolygon::StaticClass(), "FIG_POLYGON", 1, 0) {}

// Closed must precede the kind under their common tag, as ReadData takes them in that order. The
// kind passes through ArrowCode here as well, so an out-of-range value is stored as 0.
void TfigPolygonWriter::Write(TObject* object)
{
    TfigPolygon* figure = PolygonFigureOf(object);
    figure->GetPolygon().WriteData(0x10000003, *BlockWriter);
    BlockWriter->WriteBoolean(0x10000000, figure->Closed, kFieldX);
    BlockWriter->WriteInteger(0x10000000, ArrowCode(figure->ArrowKind), kFieldX);
    BlockWriter->WriteBoolean(0x10000012, figure->ArrowsFromDepiction, kFieldX);
    BlockWriter->WriteInteger(0x10000000, figure->ConstructionSense == 1 ? 1 : 0, kFieldX);
}

} // namespace sy
