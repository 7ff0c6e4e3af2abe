/*
 * Draws height marks in wall elevations, labels them, and saves and loads them. A mark adds little
 * more than a point, a flip flag and the name of a variant; when it is painted, the painter asks
 * the depictions cluster for that variant's sizes, crayons and label form. One global pointer ties
 * both sides together: the cluster's constructor sets it, and marks join and leave through it.
 * RegisterHeightIndications therefore creates the cluster before it registers the class.
 * Coordinates are metres in memory and whole tenths of a millimetre in the file.
 */
#include "Model/Figures/modHeightIndications.h"

#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Options/optPageDescriptions.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlUnits.h"
#include "Views/visCrayons.h"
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
constexpr uint32_t kTagDepiction = 0x10000000;
constexpr uint32_t kHeightIndicationsTagGeometry = 0x10000003;
constexpr int32_t kLevel = 70;
// Metres from the tip to the label's anchor, to the right for flipped marks too.
constexpr double kLabelOffset = 0.07;

// The same constants name an entry when it is defined, shown on the options page and read, so the
// three places cannot drift apart.
constexpr const char* kLeftLength = "LeftLength";
constexpr const char* kRightLength = "RightLength";
constexpr const char* kHeight = "Height";
constexpr const char* kHeightIndicationsTextCrayon = "TextCrayon";
constexpr const char* kHeightIndicationsFillCrayon = "FillCrayon";
constexpr const char* kHeightIndicationsLineCrayon = "LineCrayon";
constexpr const char* kDimensionsInMM = "DimensionsInMM";
constexpr const char* kTextAtArrow = "TextAtArrow";

THeightIndicationDepictions* gHeightIndicationsDepictions = nullptr;

THeightIndication* CheckedHeightIndication(TObject* object)
{
    // The cast gives null for a null object as well as for one of another class, so the assertion
    // covers both.
    auto* h = dynamic_cast<THeightIndication*>(object);
    SY_ASSERT(h != nullptr, "Model\\Figures\\modHeightIndications: object of the wrong class");
    return h;
}
} // namespace

// ---------------------------------------------------------------- mark

THeightIndication::THeightIndication()
{
    // Reads the global directly, since Instance would create the cluster as a side effect. A mark
    // made while there is no cluster does not become a client.
    if (gHeightIndicationsDepictions)
        gHeightIndicationsDepictions->AddClient(this);
}

THeightIndication::~THeightIndication()
{
    // The cluster may have been destroyed before the mark; its destructor clears the global, and
    // then there is nothing to leave.
    if (gHeightIndicationsDepictions)
        gHeightIndicationsDepictions->RemoveClient(this);
}

double THeightIndication::GetHeight()
{
    // Point.Y is relative to the owner's level. It is returned unchanged when the owner bears no
    // level, or when there is no owner at all.
    const double v = Point.Y;
    if (auto* bearer = dynamic_cast<IgeoLevelBearing*>(GetOwner()))
        if (TgeoLevel* level = bearer->GetLevel())
            return level->ToAbsolute(v);
    return v;
}

std::unique_ptr<TgeoPolygon2D> THeightIndication::CreateSymbol(double size) const
{
    // The symbol is twice as wide as it is high. With size 0.08 and the point at (2, 1) the
    // corners are (2, 1), (1.92, 1.08) and (2.08, 1.08); flipped, the last two lie at y 0.92.
    const double s = Flipped ? -1.0 : 1.0;
    auto triangle = TgeoPolygon2D::Create();
    TgeoPoint2D last;
    bool any = false;
    for (const TgeoPoint2D& p :
         {TgeoPoint2D(Point.X, Point.Y), TgeoPoint2D(Point.X - size, Point.Y + s * size),
          TgeoPoint2D(Point.X + size, Point.Y + s * size)})
    {
        // a symbol of no size keeps one point of each spot
        if (any && p.IsEqualPoint(last, 1e-6))
            continue;
        triangle->AppendXY(p.X, p.Y);
        last = p;
        any = true;
    }
    return triangle;
}

bool THeightIndication::CanMoveTo(TwObject* newOwner)
{
    // A null owner fails the cast too, so a mark cannot be moved out to no owner.
    return dynamic_cast<TWall*>(newOwner) != nullptr;
}

TObject* THeightIndication::QueryFacet(int kind, TObject*)
{
    // The whole chain of comparisons is the condition: these three kinds give the mark itself, all
    // others null, without asking the base class.
    return kind == 5 || kind == 10 || kind == 16 ? this : nullptr;
}

void THeightIndication::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    auto* other = dynamic_cast<THeightIndication*>(source);
    // The base part is already assigned here; a source of another class contributes nothing more.
    if (!other || other == this)
        return;
    DepictionName = other->DepictionName;
    Point = other->Point;
    Flipped = other->Flipped;
}

void THeightIndication::MoveBy(double dx, double dy)
{
    Point.X += dx;
    Point.Y += dy;
    Redraw();
}

std::string HeightIndicationText(double height, bool millimetres)
{
    // The sign is part of the format, so negative heights are passed as absolute values. 1.25
    // gives "+1.250" or "+1250", and -0.5 gives "-0.500" or "-500". The band of 0.0001 around zero
    // keeps rounding noise from putting a sign on a zero height.
    if (height > 0.0001)
        return millimetres ? Format("+%.0f", {height * 1000}) : Format("+%.3f", {height});
    if (height < -0.0001)
        return millimetres ? Format("-%.0f", {std::fabs(height) * 1000})
                           : Format("-%.3f", {std::fabs(height)});
    return millimetres ? "0" : "0.0";
}

// ---------------------------------------------------------------- depictions

THeightIndicationDepictions::THeightIndicationDepictions(TAccessControl* control)
    : TDepictions(DepictionClusterPath("HeightIndications", "Höhenkoten"), control)
{
    // The first cluster becomes the shared one; a further one leaves the global alone, and its
    // destructor does too.
    if (!gHeightIndicationsDepictions)
        gHeightIndicationsDepictions = this;
}

THeightIndicationDepictions::~THeightIndicationDepictions()
{
    if (gHeightIndicationsDepictions == this)
        gHeightIndicationsDepictions = nullptr;
}

THeightIndicationDepictions& THeightIndicationDepictions::Instance()
{
    // The return value of CreateCluster is not needed: the constructor it runs sets the global,
    // which the last line relies on.
    if (!gHeightIndicationsDepictions)
        ToptAppBase::Instance().CreateCluster<THeightIndicationDepictions>();
    return *gHeightIndicationsDepictions;
}

bool THeightIndicationDepictions::Exists() noexcept
{
    return gHeightIndicationsDepictions != nullptr;
}

void THeightIndicationDepictions::DefineEntries()
{
    // Lengths are in metres. With these defaults the level line starts right below the triangle's
    // left corner, 0.08 from the tip, and runs 0.08 past the right one, where the label extends.
    AddDouble(kLeftLength, 0.08);
    AddDouble(kRightLength, 0.16);
    AddDouble(kHeight, 0.08);
    AddString(kHeightIndicationsTextCrayon, "Standard");
    AddString(kHeightIndicationsFillCrayon, "Standard");
    AddString(kHeightIndicationsLineCrayon, "Standard");
    AddBoolean(kDimensionsInMM, false);
    AddBoolean(kTextAtArrow, true);
    TDepictions::DefineEntries();
}

void THeightIndicationDepictions::FillDepictionPage(ToptPageDescription& page)
{
    auto add = [&page](ToptEditorKind editor, const char* entry, const char* caption, const char* group)
    {
        ToptOptionDescription o;
        o.Editor = editor;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = "Darstellung";
        page.Options.push_back(std::move(o));
        // The pointer refers to the element just appended, so use it before the next call of add,
        // which may move the elements.
        return &page.Options.back();
    };
    for (auto [entry, caption] : {std::pair{kHeight, "Höhe"}, std::pair{kLeftLength, "Länge links"},
                                  std::pair{kRightLength, "Länge rechts"}})
    {
        ToptOptionDescription* o = add(ToptEditorKind::Double, entry, caption, "Geometrie");
        o->Step = 0.001;
        o->Min = 0;
        o->Max = 1000;
        o->Decimals = 3;
        o->Unit.assign(1, 'm');
    }
    add(ToptEditorKind::CheckBox, kDimensionsInMM, "Maßtext in mm", "Geometrie");
    add(ToptEditorKind::CheckBox, kTextAtArrow, "Maßtext unter/über Pfeil", "Geometrie");
    // The crayon names are collected once, when the page is filled, and copied into the three
    // pickers as their choices.
    std::vector<std::string> lines, fills, texts;
    TvisLineCrayonList::Instance().AddCrayonNames(lines);
    TvisFillCrayonList::Instance().AddCrayonNames(fills);
    TvisTextCrayonList::Instance().AddCrayonNames(texts);
    add(ToptEditorKind::LineCrayon, kHeightIndicationsLineCrayon, "Linie", "Umrandung")->Items = lines;
    add(ToptEditorKind::FillCrayon, kHeightIndicationsFillCrayon, "Füllung", "Füllung")->Items = fills;
    add(ToptEditorKind::TextCrayon, kHeightIndicationsTextCrayon, "Schrift", "Maßtext")->Items = texts;
}

double THeightIndicationDepictions::GetLeftLength(const std::string& variant)
{
    // The variant is looked up on every call and nothing is cached here, so a changed option shows
    // at the next paint.
    return SelectDepiction(variant).GetDouble(kLeftLength);
}

double THeightIndicationDepictions::GetRightLength(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kRightLength);
}

double THeightIndicationDepictions::GetHeight(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kHeight);
}

bool THeightIndicationDepictions::GetDimensionsInMM(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean(kDimensionsInMM);
}

bool THeightIndicationDepictions::GetTextAtArrow(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean(kTextAtArrow);
}

std::string THeightIndicationDepictions::GetTextCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString(kHeightIndicationsTextCrayon, name);
    // The stored name is resolved at each call rather than when it is set, so the result follows
    // the current contents of the crayon list.
    return TvisTextCrayonList::Instance().ResolveCrayonName(name);
}

std::string THeightIndicationDepictions::GetFillCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString(kHeightIndicationsFillCrayon, name);
    return TvisFillCrayonList::Instance().ResolveCrayonName(name);
}

std::string THeightIndicationDepictions::GetLineCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString(kHeightIndicationsLineCrayon, name);
    return TvisLineCrayonList::Instance().ResolveCrayonName(name);
}

// ---------------------------------------------------------------- painter

void THeightIndicationPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                           TvisPainterList&)
{
    THeightIndication* mark = CheckedHeightIndication(object);
    THeightIndicationDepictions& d = THeightIndicationDepictions::Instance();
    const std::string& variant = mark->DepictionName;
    const double h = d.GetHeight(variant);
    const double x = mark->Point.X, y = mark->Point.Y;
    const std::string lineCrayon = d.GetLineCrayon(variant);
    auto add = [&](std::unique_ptr<Tv2dObject> o, const std::string& crayon)
    {
        o->SetLevel(kLevel);
        viewManager.AddObject(std::move(o), owner, crayon, 3, -1);
    };
    std::unique_ptr<TgeoPolygon2D> triangle = mark->CreateSymbol(h);
    auto fill = std::make_unique<Tv2dPolygon>(*triangle, true);
    // The fill's own outline is off because the edge is drawn separately by the polyline below, in
    // the line crayon.
    fill->SetOutlined(false);
    add(std::move(fill), d.GetFillCrayon(variant));
    add(std::make_unique<Tv2dPolyline>(*triangle, true, true), lineCrayon);
    add(std::make_unique<Tv2dLine>(lkSegment, x - d.GetLeftLength(variant), y, x + d.GetRightLength(variant),
                                   y, true),
        lineCrayon);
    // beside the triangle's far side, or hanging from / standing on the line
    double textY = y;
    uint8_t vertAlign = 0;
    if (d.GetTextAtArrow(variant))
    {
        // With the tip at y 1 and h 0.08 the label is anchored at 1.08, or at 0.92 when flipped.
        // Without TextAtArrow it stays at y 1 and takes the opposite alignment, which puts it on
        // the side of the line away from the triangle.
        textY = mark->Flipped ? y - h : y + h;
        vertAlign = mark->Flipped ? 3 : 0;
    }
    else
        vertAlign = mark->Flipped ? 0 : 3;
    auto text = std::make_unique<Tv2dNewText>(true);
    // The label shows GetHeight, the absolute value, while everything is placed by the local
    // Point.Y.
    text->SetText(HeightIndicationText(mark->GetHeight(), d.GetDimensionsInMM(variant)), x + kLabelOffset,
                  textY, 0, 1);
    text->SetHorzAlign(0);
    text->SetVertAlign(vertAlign);
    add(std::move(text), d.GetTextCrayon(variant));
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, x, y), owner, "BASEGRIP_CRAYON", -1, -1,
                                   1000);
    // The display objects were newly made, so the mark's selected state has to be passed on to
    // them.
    if (mark->IsSelected())
        viewManager.SelectOwner(owner);
}

// ---------------------------------------------------------------- filers

THeightIndicationReader::THeightIndicationReader()
    : TwVisualReader(THeightIndication::StaticClass(), "wHeightIndication", 1, 0)
{
}

bool THeightIndicationReader::ReadData(TspDataBlock& block, TObject* object)
{
    THeightIndication* mark = CheckedHeightIndication(object);
    switch (block.GetTag())
    {
    case kTagDepiction:
        return block.ReadString(mark->DepictionName);
    case kHeightIndicationsTagGeometry:
    {
        // Six values in a fixed order that has to match the writer: x, y, three numbers read only
        // to get past them, and the flip flag.
        int32_t x = 0, y = 0, ignored = 0;
        bool flipped = false;
        if (!block.ReadInteger(x) || !block.ReadInteger(y) || !block.ReadInteger(ignored) ||
            !block.ReadInteger(ignored) || !block.ReadInteger(ignored) || !block.ReadBoolean(flipped))
            return false;
        // Assigned only after all six reads succeeded, so a short block leaves the point and the
        // flag untouched. A stored 12500 becomes 1.25 m.
        mark->Point.SetXY(TenthMillimetersToMeters(x), TenthMillimetersToMeters(y));
        mark->Flipped = flipped;
        return true;
    }
    default:
        return false;
    }
}

THeightIndicationWriter::THeightIndicationWriter()
    : TwVisualWriter(THeightIndication::StaticClass(), "wHeightIndication", 1, 0)
{
}

void THeightIndicationWriter::Write(TObject* object)
{
    THeightIndication* mark = CheckedHeightIndication(object);
    BlockWriter->WriteString(kTagDepiction, mark->DepictionName, kFieldX);
    // Stored in whole tenths of a millimetre, so finer detail is lost on saving: 1.25 m is written
    // as 12500.
    BlockWriter->WriteInteger(kHeightIndicationsTagGeometry, MetersToTenthMillimeters(mark->Point.X),
                              kFieldX);
    BlockWriter->WriteInteger(kHeightIndicationsTagGeometry, MetersToTenthMillimeters(mark->Point.Y),
                              kFieldX);
    // sizes of the symbol in old files, never read back
    BlockWriter->WriteInteger(kHeightIndicationsTagGeometry, 1600, kFieldX);
    // These numbers must still be written, because the reader takes three integers before it
    // reaches the flag.
    BlockWriter->WriteInteger(kHeightIndicationsTagGeometry, 800, kFieldX);
    BlockWriter->WriteInteger(kHeightIndicationsTagGeometry, 800, kFieldX);
    BlockWriter->WriteBoolean(kHeightIndicationsTagGeometry, mark->Flipped, kFieldX);
}

void RegisterHeightIndications(TspFilerHierarchy& hierarchy)
{
    // Called only for its side effect, and first, so that marks made through the class registered
    // below find a cluster to join.
    THeightIndicationDepictions::Instance();
    hierarchy.RegisterReader(std::make_unique<THeightIndicationReader>());
    hierarchy.RegisterWriter(std::make_unique<THeightIndicationWriter>());
    TwClassFactories::Register<THeightIndication>();
    TvisPainterManager::Instance().RegisterPainter("~.Elevation",
                                                   std::make_unique<THeightIndicationPainter>());
}

} // namespace sy
