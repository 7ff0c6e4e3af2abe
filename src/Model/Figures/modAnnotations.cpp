/*
 * Holds, draws and stores text boxes whose pointers are spikes merged into the box outline. A box
 * carries its corners, pointer tips, lines, wrap flag and the name of a variant; crayons,
 * distances, alignments and text height are looked up under that name in one shared depictions
 * cluster. Painting turns the outline into a hatched frame, then the wrapped lines into texts,
 * then adds grips, and the same outline feeds the spatial index. Changes to the geometry run
 * between BeginChange and EndChange. Reader and writer must agree on the order of values under
 * each tag, and registration defines the crayons before the cluster that names them.
 */
#include "Model/Figures/modAnnotations.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modTextUtils.h"
#include "Model/Figures/modTexts2D.h"
#include "Options/optClusters.h"
#include "Options/optPageDescriptions.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Utils/utlUnits.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAlignOptions.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace sy
{

namespace
{
// The writer emits these tags and the reader branches on them, so a changed value makes stored
// annotations unreadable.
constexpr uint32_t kTagWrap = 0x10000000;
constexpr uint32_t kTagText = 0x10000001;
constexpr uint32_t kAnnotationsTagGeometry = 0x10000002;
// In metres. Serves as the least length of a pointer, as the distance below which wedge points
// coincide, and as the tolerance of the union.
constexpr double kAnnotationsTol = 1e-6;

// The entry names are keys: DefineEntries creates under them, the getters look up by them and the
// options page refers to them.
constexpr const char* kAnnotationsTextCrayon = "TextCrayon";
constexpr const char* kAnnotationsFillCrayon = "FillCrayon";
constexpr const char* kAnnotationsLineCrayon = "LineCrayon";
constexpr const char* kLineDistance = "LineDistance";
constexpr const char* kFrameDistance = "FrameDistance";
constexpr const char* kHorzAlign = "HorzAlign";
constexpr const char* kVertAlign = "VertAlign";
constexpr const char* kTextHeight = "TextHeight";

// Not an owner. It is null until the first cluster is constructed and again once that cluster is
// destroyed.
TAnnoDepictions* gAnnotationsDepictions = nullptr;

// A null object fails the check just like one of another class, since dynamic_cast yields null for
// both.
TAnnotation* CheckedAnnotation(TObject* object)
{
    auto* a = dynamic_cast<TAnnotation*>(object);
    SY_ASSERT(a != nullptr, "Model\\Figures\\modAnnotation: object of the wrong class");
    return a;
}

// EndChange runs on the normal path and on an exception, so the calls stay paired. The exception
// goes on to the caller, and whatever the change had already altered stays altered.
template <class F> void Changing(TAnnotation& a, F&& change)
{
    a.BeginChange(0);
    try
    {
        change();
    }
    catch (...)
    {
        a.EndChange();
        throw;
    }
    a.EndChange();
}

// The coordinates come by value, so a caller may compute them from the very box that is cleared
// here first.
void SetBox(TgeoBoundingBox2D& box, double x1, double y1, double x2, double y2)
{
    box.Clear();
    box.IncludeXY(x1, y1);
    box.IncludeXY(x2, y2);
}
} // namespace

// ---------------------------------------------------------------- annotation

TAnnotation::TAnnotation()
{
    // Attaches only to a cluster that already exists; constructing an annotation does not create
    // one.
    if (gAnnotationsDepictions)
        gAnnotationsDepictions->AddClient(this);
}

TAnnotation::~TAnnotation()
{
    // The cluster may have gone first. Its destructor clears the pointer, and then there is no
    // client list left to leave.
    if (gAnnotationsDepictions)
        gAnnotationsDepictions->RemoveClient(this);
}

// Starts with the plain rectangle and unites it with one triangle per pointer, running from the
// box centre to the pointer's tip. Each union builds on the result of the one before.
std::unique_ptr<TgeoPolygon2D> TAnnotation::GetOutline() const
{
    std::unique_ptr<TgeoPolygon2D> outline =
        TgeoPolygon2D::CreateRect(Box.MinX, Box.MinY, Box.MaxX, Box.MaxY);
    // Half the width of a wedge at the centre, a fifth of the shorter side. A box from (0, 0) to
    // (4, 2) gives h = 0.4 and the centre (2, 1); a pointer at (2, 5) then has the wedge (2.4, 1),
    // (2, 5), (1.6, 1).
    const double h = 0.2 * std::min(Box.MaxX - Box.MinX, Box.MaxY - Box.MinY);
    const double cx = (Box.MinX + Box.MaxX) / 2, cy = (Box.MinY + Box.MaxY) / 2;
    for (const TgeoPoint2D& p : Pointers)
    {
        // The negated comparison below also catches NaN, which would pass a plain "length <=
        // tolerance" test.
        const double length = std::hypot(p.X - cx, p.Y - cy);
        // a pointer at the centre has no direction to point in
        if (!(length > kAnnotationsTol) || !std::isfinite(length))
            continue;
        // The unit vector towards the tip. Turned by a right angle, as (dy, -dx) and (-dy, dx), it
        // gives the two base corners on either side of the centre.
        const double dx = (p.X - cx) / length, dy = (p.Y - cy) / length;
        auto wedge = TgeoPolygon2D::Create();
        for (const TgeoPoint2D& q :
             {TgeoPoint2D(cx + h * dy, cy - h * dx), p, TgeoPoint2D(cx - h * dy, cy + h * dx)})
            if (wedge->GetCount() == 0 ||
                !wedge->GetPoint(wedge->GetCount() - 1)->IsEqualPoint(q, kAnnotationsTol))
                wedge->AppendXY(q.X, q.Y);
        // Fewer than three distinct points enclose no area, so there is nothing to unite.
        if (wedge->GetCount() < 3)
            continue;
        // Only a union of exactly one loop is taken over; otherwise the outline stays as it was
        // and lacks this pointer. The loop is copied because the united loops go away at the end
        // of this pass.
        std::unique_ptr<TgeoPolyLoops2D> united = outline->Unite(*wedge, kAnnotationsTol, kAnnotationsTol);
        if (united && united->GetCount() == 1)
            outline = united->GetLoop(0)->CreateCopy();
    }
    return outline;
}

// The owner's axis factors take precedence over the canvas; without either, Y counts as pointing
// up. A factor of zero counts as positive.
double TAnnotation::GetYDirection(const Tv2dCanvas* canvas)
{
    if (IsyVisibleObject* visible = wCapabilities::VisibleObjectOf(GetOwner()))
    {
        double x = 1, y = 1;
        visible->GetAxisFactors(x, y);
        return y < 0 ? -1.0 : 1.0;
    }
    if (canvas)
    {
        int x = 1, y = 1;
        canvas->GetAxisDirections(x, y);
        return y < 0 ? -1.0 : 1.0;
    }
    return 1.0;
}

// Without word wrap the lines are drawn as stored. With it their breaks become blanks and the
// whole text is broken anew, while Lines itself stays unchanged.
std::vector<std::string> TAnnotation::GetDrawnLines()
{
    if (!WordWrap)
        return Lines;
    std::string text;
    for (size_t i = 0; i < Lines.size(); ++i)
    {
        if (i > 0)
            text += ' ';
        text += Lines[i];
    }
    // The frame distance goes off on both sides: a box 3 m wide with a distance of 0.1 leaves 2.8
    // for the text. No crayon or height is passed here; the painter calls Setup on the same shared
    // instance beforehand.
    const double f = TAnnoDepictions::Instance().GetFrameDistance(DepictionName);
    return TmodTextUtils::Instance().WrapText(text, (Box.MaxX - Box.MinX) - 2 * f);
}

TObject* TAnnotation::QueryFacet(int kind, TObject*)
{
    // The listed kinds are answered by the annotation itself; null means that it does not offer
    // the facet.
    switch (kind)
    {
    case 1:
    case 3:
    case 5:
    case 7:
    case 10:
    case 15:
    case 16:
        return this;
    default:
        return nullptr;
    }
}

void TAnnotation::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    // The base has taken its part by now. A source of another class adds nothing more, and
    // assigning to itself ends here.
    auto* other = dynamic_cast<TAnnotation*>(source);
    if (!other || other == this)
        return;
    Lines = other->Lines;
    Pointers = other->Pointers;
    Box = other->Box;
    DepictionName = other->DepictionName;
    WordWrap = other->WordWrap;
}

void TAnnotation::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container)
{
    // Null is tested on its own because an annotation without an owner would otherwise match a
    // null container.
    if (!container || container != GetOwner() || !Box.IsValid())
        return;
    // The full outline is entered, not just the box, so the pointers count as part of the
    // annotation's area.
    AddSpatialPolygon(location, this, *GetOutline());
}

void TAnnotation::ToLocal(const TgeoTransform2D& system)
{
    Changing(*this,
             [&]
             {
                 // Collects all four corners, as two opposite ones do not suffice under a
                 // rotation: (0, 0) and (2, 2) turned by 45 degrees lie above each other and would
                 // span no width, while all four give about 2.83 by 2.83. A separate box is needed
                 // because the loops still read the old one.
                 TgeoBoundingBox2D converted;
                 for (double x : {Box.MinX, Box.MaxX})
                     for (double y : {Box.MinY, Box.MaxY})
                     {
                         // TransformPoint works in place. Without the copies the changed x would
                         // spoil the next corner of the same outer pass.
                         double u = x, v = y;
                         system.TransformPoint(u, v);
                         converted.IncludeXY(u, v);
                     }
                 Box = converted;
                 for (TgeoPoint2D& p : Pointers)
                     p.Transform(system);
             });
}

void TAnnotation::MoveBy(double dx, double dy)
{
    // A zero shift returns before BeginChange, so it does not count as a change.
    if (dx == 0 && dy == 0)
        return;
    Changing(*this,
             [&]
             {
                 SetBox(Box, Box.MinX + dx, Box.MinY + dy, Box.MaxX + dx, Box.MaxY + dy);
                 for (TgeoPoint2D& p : Pointers)
                     p.Translate(dx, dy);
             });
}

void TAnnotation::MirrorAtLine(const TgeoLine2D& line)
{
    Changing(*this,
             [&]
             {
                 // the box stays axis-parallel and keeps its size: only its
                 // centre is mirrored
                 const double w = Box.MaxX - Box.MinX, h = Box.MaxY - Box.MinY;
                 // For a box from (1, 0) to (3, 1) mirrored at the line y = x, the centre (2, 0.5)
                 // moves to (0.5, 2) and the box becomes (-0.5, 1.5) to (1.5, 2.5), still 2 wide
                 // and 1 high. The pointer tips are mirrored exactly.
                 TgeoPoint2D c((Box.MinX + Box.MaxX) / 2, (Box.MinY + Box.MaxY) / 2);
                 c.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
                 SetBox(Box, c.X - w / 2, c.Y - h / 2, c.X + w / 2, c.Y + h / 2);
                 for (TgeoPoint2D& p : Pointers)
                     p.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
             });
}

// ---------------------------------------------------------------- depictions

TAnnoDepictions::TAnnoDepictions(TAccessControl* control)
    : TDepictions(DepictionClusterPath("Annotations", "Textfelder"), control)
{
    // The first instance becomes the shared one; a further instance leaves it in place.
    if (!gAnnotationsDepictions)
        gAnnotationsDepictions = this;
}

TAnnoDepictions::~TAnnoDepictions()
{
    // Only the shared instance clears the pointer, so the end of another one does not cut off the
    // annotations.
    if (gAnnotationsDepictions == this)
        gAnnotationsDepictions = nullptr;
}

TAnnoDepictions& TAnnoDepictions::Instance()
{
    // The result of CreateCluster is not needed: the constructor enters the new cluster in the
    // pointer that is dereferenced below.
    if (!gAnnotationsDepictions)
        ToptAppBase::Instance().CreateCluster<TAnnoDepictions>();
    return *gAnnotationsDepictions;
}

bool TAnnoDepictions::Exists() noexcept
{
    // Unlike Instance, this asks without creating the cluster.
    return gAnnotationsDepictions != nullptr;
}

void TAnnoDepictions::DefineEntries()
{
    // The default crayon names are those under which DefineAnnotationCrayons registers its
    // crayons, so both places must use the same constants.
    AddString(kAnnotationsTextCrayon, TextCrayonName);
    AddString(kAnnotationsFillCrayon, FillCrayonName);
    AddString(kAnnotationsLineCrayon, LineCrayonName);
    AddDouble(kLineDistance, 0.1);
    AddDouble(kFrameDistance, 0.1);
    // The defaults 0 and 2 are repeated as fallbacks in GetHorzAlign and GetVertAlign; change them
    // together.
    AddEntry(std::make_unique<Tv2dHorzAlignEntry>(kHorzAlign, nullptr, 0));
    AddEntry(std::make_unique<Tv2dVertAlignEntry>(kVertAlign, nullptr, 2));
    AddDouble(kTextHeight, 0.2);
    TDepictions::DefineEntries();
}

void TAnnoDepictions::FillDepictionPage(ToptPageDescription& page)
{
    // Returns a pointer into the vector, valid only until the next option is pushed. Callers
    // therefore use it at once and do not keep it.
    auto add = [&page](ToptEditorKind editor, const char* entry, const char* caption, const char* group)
    {
        ToptOptionDescription o;
        o.Editor = editor;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = "Darstellung";
        page.Options.push_back(std::move(o));
        return &page.Options.back();
    };
    std::vector<std::string> lines, fills, texts;
    TvisLineCrayonList::Instance().AddCrayonNames(lines);
    TvisFillCrayonList::Instance().AddCrayonNames(fills);
    TvisTextCrayonList::Instance().AddCrayonNames(texts);
    add(ToptEditorKind::LineCrayon, kAnnotationsLineCrayon, "Umrandung", "Stifte")->Items = lines;
    add(ToptEditorKind::FillCrayon, kAnnotationsFillCrayon, "Füllung", "Stifte")->Items = fills;
    add(ToptEditorKind::TextCrayon, kAnnotationsTextCrayon, "Schrift", "Stifte")->Items = texts;
    // Lengths share the range of 0 to 100 m with three decimals, that is, whole millimetres; only
    // the step differs.
    auto metric = [&](const char* entry, const char* caption, double step)
    {
        ToptOptionDescription* o = add(ToptEditorKind::Metric, entry, caption, "Textdarstellung");
        o->Step = step;
        o->Min = 0;
        o->Max = 100;
        o->Decimals = 3;
        o->Unit.assign(1, 'm');
    };
    metric(kTextHeight, "Texthöhe", 0.01);
    add(ToptEditorKind::HorzAlign, kHorzAlign, "Horizontale Ausrichtung", "Textdarstellung");
    add(ToptEditorKind::VertAlign, kVertAlign, "Vertikale Ausrichtung", "Textdarstellung");
    metric(kLineDistance, "Zeilenabstand", 0.05);
    metric(kFrameDistance, "Randabstand", 0.05);
}

std::string TAnnoDepictions::GetTextCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString(kAnnotationsTextCrayon, name);
    // The text crayon's name is resolved by its list here, whereas the fill and line names go out
    // as stored and are handed to ApplyCrayon by the painter.
    return TvisTextCrayonList::Instance().ResolveCrayonName(name);
}

std::string TAnnoDepictions::GetFillCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString(kAnnotationsFillCrayon, name);
    return name;
}

std::string TAnnoDepictions::GetLineCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString(kAnnotationsLineCrayon, name);
    return name;
}

double TAnnoDepictions::GetLineDistance(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kLineDistance);
}

double TAnnoDepictions::GetFrameDistance(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kFrameDistance);
}

double TAnnoDepictions::GetTextHeight(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kTextHeight);
}

uint8_t TAnnoDepictions::GetHorzAlign(const std::string& variant)
{
    auto* e = dynamic_cast<Tv2dHorzAlignEntry*>(SelectDepiction(variant).FindEntry(kHorzAlign));
    // An entry that is missing or of another type counts as the default 0, which the painter
    // places at the left edge.
    return e ? e->Value : 0;
}

uint8_t TAnnoDepictions::GetVertAlign(const std::string& variant)
{
    auto* e = dynamic_cast<Tv2dVertAlignEntry*>(SelectDepiction(variant).FindEntry(kVertAlign));
    // The fallback 2 is neither 0 nor 3, so the painter puts the text at middle height.
    return e ? e->Value : 2;
}

// ---------------------------------------------------------------- painter

void TAnnotationPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                     TvisPainterList&)
{
    TAnnotation* a = CheckedAnnotation(object);
    TAnnoDepictions& d = TAnnoDepictions::Instance();
    const std::string& variant = a->DepictionName;
    // Without a valid box nothing at all is added, neither frame and texts nor grips.
    if (!a->Box.IsValid())
        return;

    auto frame = std::make_unique<Tv2dPolyHatch>(*a->GetOutline(), true);
    frame->SetLevel(70);
    TvisLineCrayonList::Instance().ApplyCrayon(d.GetLineCrayon(variant), *frame);
    TvisFillCrayonList::Instance().ApplyCrayon(d.GetFillCrayon(variant), *frame);
    viewManager.AddObject(std::move(frame), owner, std::string(), 3, -1);

    const double f = d.GetFrameDistance(variant);
    const uint8_t v = d.GetVertAlign(variant), h = d.GetHorzAlign(variant);
    const TgeoBoundingBox2D& box = a->Box;
    const double yDirection = a->GetYDirection(viewManager.Canvas);
    // With a box from 0 to 4 and a frame distance of 0.1, alignment 0 starts at 0.1, 2 ends at
    // 3.9, and any other value centres at 2 regardless of the distance.
    const double x = h == 0 ? box.MinX + f : h == 2 ? box.MaxX - f : (box.MinX + box.MaxX) / 2;
    const double low = box.MinY + f, high = box.MaxY - f, middle = (box.MinY + box.MaxY) / 2;
    // the bottom alignment stays at the bottom of the screen in either view
    double y = middle;
    // For a box from 0 to 2 with a frame distance of 0.1, alignment 0 gives y = 0.1 when Y points
    // up and 1.9 when it points down; 3 gives the opposite pair.
    if (v == 0)
        y = yDirection >= 0 ? low : high;
    else if (v == 3)
        y = yDirection >= 0 ? high : low;
    TmodTextUtils& utils = TmodTextUtils::Instance();
    // Has to come before GetDrawnLines and BuildTexts: both work with this shared instance, and
    // neither is given the crayon, height or alignment again.
    utils.Setup(h, v, d.GetTextCrayon(variant), d.GetLineDistance(variant), d.GetTextHeight(variant));
    const std::vector<std::string> lines = a->GetDrawnLines();
    TgeoTransform2D place;
    place.Translate(x, y);
    std::unique_ptr<Tv2dList> texts = utils.BuildTexts(lines, place, yDirection);
    for (texts->First(); !texts->Eof(); texts->Next())
    {
        // Taken out of the list because the view manager becomes the owner of each text.
        std::unique_ptr<Tv2dObject> text = texts->Extract();
        text->SetLevel(71);
        viewManager.AddObject(std::move(text), owner, std::string(), 3, -1);
    }

    // Grips 0 and 1 are the lower and upper corner of the box, and pointer i has grip i + 2, so
    // the order of Pointers decides the grip numbers. They are added whether or not the annotation
    // is selected.
    auto grip = [&](int id, double gx, double gy)
    {
        viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(id, gx, gy), owner, "GRIP_CRAYON", -1, -1,
                                       1000);
    };
    grip(0, box.MinX, box.MinY);
    grip(1, box.MaxX, box.MaxY);
    for (size_t i = 0; i < a->Pointers.size(); ++i)
        grip(2 + static_cast<int>(i), a->Pointers[i].X, a->Pointers[i].Y);
    if (a->IsSelected())
        viewManager.SelectOwner(owner);
}

// ---------------------------------------------------------------- filers

TAnnotationReader::TAnnotationReader() : TwVisualReader(TAnnotation::StaticClass(), "wAnno", 1, 0) {}

bool TAnnotationReader::ReadData(TspDataBlock& block, TObject* object)
{
    TAnnotation* a = CheckedAnnotation(object);
    switch (block.GetTag())
    {
    case kTagWrap:
        return block.ReadBoolean(a->WordWrap);
    case kTagText:
    {
        // The first string is not used but must be read to reach the other two. Nothing is
        // assigned until all three have been read, so a short block leaves the old name and lines.
        std::string unused, depiction, text;
        if (!block.ReadString(unused) || !block.ReadString(depiction) || !block.ReadString(text))
            return false;
        a->DepictionName = depiction;
        a->Lines.clear();
        // Splits at each carriage return and keeps empty pieces: "A\r\rB" gives "A", an empty line
        // and "B". The rest after the last return is always added, so at least one line results.
        size_t start = 0;
        for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start))
        {
            a->Lines.push_back(text.substr(start, cr - start));
            start = cr + 1;
        }
        a->Lines.push_back(text.substr(start));
        return true;
    }
    case kAnnotationsTagGeometry:
    {
        // All five integers are required, though the count only has to be present. If one is
        // missing, box and pointers stay as they were.
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, count = 0;
        if (!block.ReadInteger(x1) || !block.ReadInteger(y1) || !block.ReadInteger(x2) ||
            !block.ReadInteger(y2) || !block.ReadInteger(count))
            return false;
        // Stored in tenths of a millimetre: 12345 becomes 1.2345 m.
        SetBox(a->Box, TenthMillimetersToMeters(x1), TenthMillimetersToMeters(y1),
               TenthMillimetersToMeters(x2), TenthMillimetersToMeters(y2));
        // points as they read (the count bounds nothing); one per spot
        std::set<std::pair<int32_t, int32_t>> seen;
        // Pointers already held are kept and entered first, so reading the same spots again does
        // not double them. Comparing the stored integers avoids comparing rounded metres.
        for (const TgeoPoint2D& p : a->Pointers)
            seen.emplace(MetersToTenthMillimeters(p.X), MetersToTenthMillimeters(p.Y));
        int32_t px = 0, py = 0;
        // Ends at the first value that cannot be read; an x without its y is dropped and the block
        // still counts as read. Of equal spots the first one stays, and the order is kept.
        while (block.ReadInteger(px) && block.ReadInteger(py))
            // equal within 1e-6 m means equal in tenths of a millimetre
            if (seen.emplace(px, py).second)
                a->Pointers.emplace_back(TenthMillimetersToMeters(px), TenthMillimetersToMeters(py));
        return true;
    }
    default:
        return false;
    }
}

TAnnotationWriter::TAnnotationWriter() : TwVisualWriter(TAnnotation::StaticClass(), "wAnno", 1, 0) {}

void TAnnotationWriter::Write(TObject* object)
{
    TAnnotation* a = CheckedAnnotation(object);
    BlockWriter->WriteBoolean(kTagWrap, a->WordWrap, kFieldX);
    std::string text;
    // Joined by the character at which the reader splits, so a carriage return inside a line would
    // come back as a line break.
    for (size_t i = 0; i < a->Lines.size(); ++i)
    {
        if (i > 0)
            text += '\r';
        text += a->Lines[i];
    }
    // Fills the place of the string that the reader skips; without it the variant name would be
    // skipped and the text taken for the name.
    BlockWriter->WriteString(kTagText, std::string(), kFieldX);
    BlockWriter->WriteString(kTagText, a->DepictionName, kFieldX);
    BlockWriter->WriteString(kTagText, text, kFieldX);
    // The reader expects MinX, MinY, MaxX, MaxY, the count and then x and y of each pointer, all
    // under one tag. It takes them as 32-bit integers, which reach to about 214 km on either side
    // of zero.
    BlockWriter->WriteInteger(kAnnotationsTagGeometry, MetersToTenthMillimeters(a->Box.MinX), kFieldX);
    BlockWriter->WriteInteger(kAnnotationsTagGeometry, MetersToTenthMillimeters(a->Box.MinY), kFieldX);
    BlockWriter->WriteInteger(kAnnotationsTagGeometry, MetersToTenthMillimeters(a->Box.MaxX), kFieldX);
    BlockWriter->WriteInteger(kAnnotationsTagGeometry, MetersToTenthMillimeters(a->Box.MaxY), kFieldX);
    BlockWriter->WriteInteger(kAnnotationsTagGeometry, static_cast<int32_t>(a->Pointers.size()), kFieldX);
    for (const TgeoPoint2D& p : a->Pointers)
    {
        BlockWriter->WriteInteger(kAnnotationsTagGeometry, MetersToTenthMillimeters(p.X), kFieldX);
        BlockWriter->WriteInteger(kAnnotationsTagGeometry, MetersToTenthMillimeters(p.Y), kFieldX);
    }
}

// ---------------------------------------------------------------- start

namespace
{
// The three names are the defaults of the depiction entries, so a variant with unchanged entries
// finds its crayons in the lists.
void DefineAnnotationCrayons()
{
    auto fill = std::make_unique<Tv2dPrintHatchAttrib>("");
    fill->HatchStyle->SetSolid();
    fill->PrintHatchStyle->SetSolid();
    fill->Color->UseSchemas(true);
    fill->Color->SetColors(0xFFFFFF, 0xFFFFFF, 0xC0C0C0, "", true);
    // In the "CAD" schema the fill turns from white to black and the line below from black to
    // white, so the border stands out from the fill in both.
    fill->Color->SetColors(0x000000, 0x000000, 0xC0C0C0, "CAD", false);
    fill->PrintColor->SetColor(0xFFFFFF, "", true);
    TvisFillCrayonList::Instance().AddCrayon(std::move(fill), TAnnoDepictions::FillCrayonName);

    auto line = std::make_unique<Tv2dPrintLineAttrib>("");
    line->ScreenStyle->SetAll(1, psSolid);
    line->PrintStyle->SetAll(psSolid, 0.25);
    line->Color->UseSchemas(true);
    line->Color->SetColors(0x000000, kvisDefaultSelectionColor, 0x808080, "", true);
    line->Color->SetColors(0xFFFFFF, kvisDefaultSelectionColor, 0xC0C0C0, "CAD", false);
    line->PrintColor->SetColor(0x000000, "", true);
    TvisLineCrayonList::Instance().AddCrayon(std::move(line), TAnnoDepictions::LineCrayonName);

    TvisTextCrayonList::Instance().AddCrayon(CreateFreeTextCrayon(0.25), TAnnoDepictions::TextCrayonName);
}
} // namespace

void RegisterAnnotations(TspFilerHierarchy& hierarchy)
{
    DefineAnnotationCrayons();
    // Called for its effect of creating the cluster: annotations constructed from here on can
    // attach to it. The crayons come first because its entries name them.
    TAnnoDepictions::Instance();
    hierarchy.RegisterReader(std::make_unique<TAnnotationReader>());
    hierarchy.RegisterWriter(std::make_unique<TAnnotationWriter>());
    TwClassFactories::Register<TAnnotation>();
    TvisPainterManager::Instance().RegisterPainter("~", std::make_unique<TAnnotationPainter>());
}

} // namespace sy
