/*
 * Draws a frame as a closed rectangle with optional text and two grips, styled by options the user
 * can edit. The painter passes the frame's depiction name to one shared options cluster, which
 * looks in the workgroup of that name, or else in its own entries, for crayons and text position.
 * Frames enrolled as clients of the cluster get a redraw message through NotifyClient.
 * Registration sets up the crayons first, then the cluster, then the painter.
 */
#include "Model/modFramePainter.h"

#include "Framework/UpdateLocks.h"
#include "Model/modFloor.h"
#include "Model/modFrames.h"
#include "Options/optObjects.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/Render/v2dDevice.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>

namespace sy
{

namespace
{
// Does not own the cluster: the constructor of the first instance sets it and that instance's
// destructor clears it.
TFrameDepictions* gFrameDepictions = nullptr;
constexpr const char* kFloorText = "FloorText";
constexpr const char* kElevationText = "ElevationText";
constexpr const char* kFrameLine = "FrameLine";
constexpr const char* kHorzPosition = "HorzTextPosition";
constexpr const char* kVertPosition = "VertTextPosition";
} // namespace

// The order of the items is a rule, here and in the vertical entry: GetPosition turns their index
// into -1, 0 or 1, and the painter places the text by that sign.
TFrameHorzTextPositionEntry::TFrameHorzTextPositionEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"Links", "Zentriert", "Rechts"}, 0)
{
}

TFrameVertTextPositionEntry::TFrameVertTextPositionEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"Oben", "Zentriert", "Unten"}, 0)
{
}

TFrameDepictions::TFrameDepictions(TAccessControl* control)
    : TDepictions("Depiction.Frames", control)
{
    if (!gFrameDepictions)
        gFrameDepictions = this;
}

TFrameDepictions::~TFrameDepictions()
{
    // A further instance never took over the pointer, so its end must not clear it for the first
    // one.
    if (gFrameDepictions == this)
        gFrameDepictions = nullptr;
}

// The result of CreateCluster is not needed, since the constructor enters the new cluster in the
// pointer. Current, by contrast, creates nothing and may return null.
TFrameDepictions& TFrameDepictions::Instance()
{
    if (!gFrameDepictions)
        ToptAppBase::Instance().CreateCluster<TFrameDepictions>();
    return *gFrameDepictions;
}

TFrameDepictions* TFrameDepictions::Current() noexcept
{
    return gFrameDepictions;
}

// The five entries are added before the base method runs, so it finds them in place.
void TFrameDepictions::DefineEntries()
{
    AddString(kFloorText, "Rahmentext Grundriss");
    AddString(kElevationText, "Rahmentext Ansicht");
    AddString(kFrameLine, "Rahmenlinie");
    AddEntry(std::make_unique<TFrameHorzTextPositionEntry>(kHorzPosition));
    AddEntry(std::make_unique<TFrameVertTextPositionEntry>(kVertPosition));
    TDepictions::DefineEntries();
}

// The crayon names are collected on each call, so a crayon registered later shows up only when the
// page is filled again.
void TFrameDepictions::FillDepictionPage(ToptPageDescription& page)
{
    std::vector<std::string> lineNames, textNames;
    TvisLineCrayonList::Instance().AddCrayonNames(lineNames);
    TvisTextCrayonList::Instance().AddCrayonNames(textNames);
    auto add = [&page](ToptEditorKind kind, const char* entry, const char* caption, const char* group,
                       std::vector<std::string> items)
    {
        ToptOptionDescription o;
        o.Editor = kind;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = "Darstellung";
        o.Items = std::move(items);
        page.Options.push_back(std::move(o));
    };
    // the crayons are chosen by name from their lists, the positions from their combo entries
    using K = ToptEditorKind;
    add(K::LineCrayon, kFrameLine, "", "Rahmenlinie", lineNames);
    add(K::TextCrayon, kFloorText, "", "Text im Grundriss", textNames);
    add(K::TextCrayon, kElevationText, "", "Text in der Ansicht", textNames);
    // A temporary entry is built just to read its items, which keeps the captions defined in one
    // place.
    add(K::Enumeration, kHorzPosition, "Horizontale Textposition", "Textposition",
        TFrameHorzTextPositionEntry(kHorzPosition).Items());
    add(K::Enumeration, kVertPosition, "Vertikale Textposition", "Textposition",
        TFrameVertTextPositionEntry(kVertPosition).Items());
}

void TFrameDepictions::NotifyClient(TObject* client)
{
    if (auto* frame = dynamic_cast<TFrame*>(client))
        frame->Notify(wmRedraw);
}

// Does not create the cluster: a frame added before it exists is not enrolled. The FindClient test
// keeps a frame from being enrolled twice.
void TFrameDepictions::AddFrame(TFrame* frame)
{
    if (gFrameDepictions && !gFrameDepictions->FindClient(frame))
        gFrameDepictions->AddClient(frame);
}

// A frame may outlive the cluster; there is then no client list left to leave.
void TFrameDepictions::RemoveFrame(TFrame* frame)
{
    if (!gFrameDepictions)
        return;
    gFrameDepictions->RemoveClient(frame);
}

// The cluster's own entries step in only when the variant has no workgroup. If the workgroup
// exists but lacks the entry, the result is what its FindEntry returns, with no second search.
ToptEntry* TFrameDepictions::FindVariantEntry(const std::string& variant, const std::string& entry) const
{
    if (ToptWorkgroup* group = WorkList().FindWorkgroup(variant))
        return group->FindEntry(entry);
    return FindEntry(entry);
}

// Index 0, 1, 2 becomes -1, 0, 1. A missing entry, or one that is no combo, also gives -1, which
// the painter reads as left or top.
int TFrameDepictions::GetPosition(const std::string& variant, const std::string& entry) const
{
    auto* combo = dynamic_cast<ToptCustomComboEntry*>(FindVariantEntry(variant, entry));
    return combo ? combo->GetItemIndex() - 1 : -1;
}

int TFrameDepictions::GetHorzPosition(const std::string& variant) const
{
    return GetPosition(variant, kHorzPosition);
}

int TFrameDepictions::GetVertPosition(const std::string& variant) const
{
    return GetPosition(variant, kVertPosition);
}

// The flag picks the list in which the name is looked up, so it has to match the entry: true for
// the frame line, false for the two texts.
void TFrameDepictions::Apply(const std::string& variant, const std::string& entry, bool line, Tv2dObject& object)
{
    TvisCrayonList& crayons = line ? static_cast<TvisCrayonList&>(TvisLineCrayonList::Instance())
                                   : static_cast<TvisCrayonList&>(TvisTextCrayonList::Instance());
    auto* text = dynamic_cast<ToptStringEntry*>(FindVariantEntry(variant, entry));
    // A name the list does not know falls back to its default crayon, and
    // the variant is told so.
    const std::string stored = text ? text->Value : std::string();
    const std::string name = crayons.Map().Contains(stored) ? stored : std::string(TvisCrayonList::StandardName);
    crayons.ApplyCrayon(name, object);
    // Painting can thus change an option. For a variant without a workgroup the corrected entry is
    // the cluster's own, which other such variants share.
    if (text)
        text->Value = name;
}

void TFrameDepictions::ApplyFrameLine(const std::string& variant, Tv2dObject& object)
{
    Apply(variant, kFrameLine, true, object);
}

void TFrameDepictions::ApplyFloorText(const std::string& variant, Tv2dObject& object)
{
    Apply(variant, kFloorText, false, object);
}

void TFrameDepictions::ApplyElevationText(const std::string& variant, Tv2dObject& object)
{
    Apply(variant, kElevationText, false, object);
}

TFramePainter::TFramePainter() : TvisPainter(TFrame::StaticClass(), true) {}

void TFramePainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList&)
{
    auto* frame = dynamic_cast<TFrame*>(object);
    if (!frame)
        return;
    TFrameDepictions& depictions = TFrameDepictions::Instance();
    const std::string& variant = frame->Depiction();
    const TgeoBoundingBox2D& r = frame->Rect();
    const int viewList = viewManager.DefaultViewList;

    auto line = std::make_unique<Tv2dPolyline>(true);
    line->AddPoint(r.MinX, r.MinY);
    line->AddPoint(r.MaxX, r.MinY);
    line->AddPoint(r.MaxX, r.MaxY);
    line->AddPoint(r.MinX, r.MaxY);
    // Only four corners were added; closing supplies the edge from the last back to the first.
    line->SetClosed(true);
    line->SetLevel(90);
    depictions.ApplyFrameLine(variant, *line);
    viewManager.AddObject(std::move(line), owner, std::string(), 3, viewList);

    if (!frame->Text().empty())
    {
        // Decides both the text crayon and which edge is the top. An owner that is not a floor, or
        // none, counts as an elevation.
        const bool onFloor = dynamic_cast<TFloor*>(frame->GetOwner()) != nullptr;
        const int p = depictions.GetHorzPosition(variant);
        const int q = depictions.GetVertPosition(variant);
        // For a frame from x = 2 to 6 the text is anchored at 2, 4 or 6, and the alignment code 0,
        // 1 or 2 must change along with it.
        const double x = p < 0 ? r.MinX : p > 0 ? r.MaxX : (r.MinX + r.MaxX) / 2;
        const uint8_t horz = p < 0 ? 0 : p > 0 ? 2 : 1;
        double y = (r.MinY + r.MaxY) / 2;
        // A floor plan has its y axis flipped, so its top edge is MinY. For y from 1 to 5, top
        // text sits at 1 on a floor and at 5 in an elevation; code 3 goes with the top, 2 with the
        // middle and 0 with the bottom.
        uint8_t vert = 2;
        if (q < 0)
        {
            vert = 3;
            y = onFloor ? r.MinY : r.MaxY;
        }
        else if (q > 0)
        {
            vert = 0;
            y = onFloor ? r.MaxY : r.MinY;
        }
        auto text = std::make_unique<Tv2dNewText>(true);
        text->SetText(frame->Text(), x, y, 0, 1);
        text->SetHorzAlign(horz);
        text->SetVertAlign(vert);
        text->SetLevel(91);
        if (onFloor)
            depictions.ApplyFloorText(variant, *text);
        else
            depictions.ApplyElevationText(variant, *text);
        viewManager.AddObject(std::move(text), owner, std::string(), 3, viewList);
    }

    // Two opposite corners are enough to fix the rectangle; the numbers 0 and 1 tell the minimum
    // corner from the maximum one.
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, r.MinX, r.MinY), owner, "GRIP_CRAYON", -1,
                                   viewList, 1000);
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(1, r.MaxX, r.MaxY), owner, "GRIP_CRAYON", -1,
                                   viewList, 1000);
    // Comes last, when the line, text and grips of this owner have been handed to the view.
    if (frame->IsSelected())
        viewManager.SelectOwner(owner);
}

namespace
{
// The frame colours of every schema and, inverted for a dark background, of "CAD".
void SetFrameColors(Tv2dAttrib& attrib, TColorRef normal)
{
    // The general colours are set before those of "CAD", so that the special pair has the last
    // word.
    attrib.Color->UseSchemas(true);
    attrib.Color->SetColors(normal, kvisDefaultSelectionColor, 0x808080, "", true);
    attrib.Color->SetColors(0xFFFF00, kvisDefaultSelectionColor, 0xC0C0C0, "CAD", false);
}

// The three variants share colour, font and height; only variant 1 gets the style value 1. The
// print colour is set apart from the screen colours, so inverted "CAD" text still has black for
// printing.
std::unique_ptr<Tv2dAttrib> FrameTextCrayon(double height)
{
    auto text = std::make_unique<Tv2dTextAttrib>("");
    for (int v = 0; v < 3; ++v)
        text->SetVariant(0x000000, v, height, "Arial", v == 1 ? 1 : 0);
    SetFrameColors(*text, 0x000000);
    text->Color->PrintColor = 0x000000;
    return text;
}
} // namespace

// The three names must match the strings given in DefineEntries, or Apply would not find them and
// would fall back to the standard crayon.
void RegisterFrameCrayons()
{
    auto line = std::make_unique<Tv2dLineAttrib>("");
    for (int v = 0; v < 3; ++v)
    {
        line->SetVariant(0x800000, 1, v, psDashDot);
        line->SetPrintPen(0x000000, v, v2dPrintWidthFromMillimetres(0.25));
    }
    SetFrameColors(*line, 0x800000);
    TvisLineCrayonList::Instance().AddCrayon(std::move(line), "Rahmenlinie");
    TvisTextCrayonList::Instance().AddCrayon(FrameTextCrayon(0.2), "Rahmentext Grundriss");
    TvisTextCrayonList::Instance().AddCrayon(FrameTextCrayon(0.15), "Rahmentext Ansicht");
}

void RegisterFramePainters()
{
    RegisterFrameCrayons();
    // Called for its effect: the cluster has to exist before frames are added, as AddFrame will
    // not create it.
    TFrameDepictions::Instance();
    TvisPainterManager::Instance().RegisterPainter("~", std::make_unique<TFramePainter>());
}


} // namespace sy
