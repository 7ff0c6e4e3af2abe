/*
 * Attaches an overlay of construction lines to walls and floors and paints it by two routes. Start
 * code registers an updater that gives each new element its representation. In the element's own
 * view a painter draws the overlay as it is. In section views a second painter lengthens each
 * line, clips it to the viewport and adds the parts on top. Hit testing there walks the same
 * lengthened lines, so both agree on where a line runs. The settings cluster decides whether the
 * lines are copied along with their element.
 */
#include "Model/Figures/modHelpLines.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Model/Figures/figDepictions.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Options/optTranslation.h"
#include "Root/wElements.h"
#include "Views/visOverlays.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
// Multiplied by a unit direction, so it is a distance in model units, independent of how long the
// line was drawn.
constexpr double kSectionReach = 10000.0;

// A view manager without a canvas counts as off screen, so both painters leave before they draw
// anything.
bool HelpLinesOnScreen(const Tv2dViewManager& viewManager)
{
    return viewManager.Canvas && viewManager.Canvas->GetDeviceKind() == dkScreen;
}

// The lines of the overlay carried beyond their ends, as the section views
// use them.
template <class F> void ForEachLengthenedLine(const TmodHelpLines& lines, F&& action)
{
    // The list belongs to this loop and a null list ends it at once. Each lengthened line lives
    // just for its call, so an action must not keep a reference to it. An action that returns true
    // stops the walk.
    std::unique_ptr<TgeoLineList2D> list = lines.GetOverlay().LineList();
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (const TgeoLine2D* line = list->GetLine(i))
            if (std::unique_ptr<TgeoLine2D> longer = LengthenHelpLine(*line))
                if (action(*longer))
                    return;
}
} // namespace

// --- the representation ------------------------------------------------------------

TmodHelpLines::TmodHelpLines() : Overlay(std::make_unique<TvisOverlay>()) {}

// Defined here because the header only forward declares TvisOverlay, and the unique_ptr needs the
// complete type to delete it.
TmodHelpLines::~TmodHelpLines() = default;

// Starts over with an empty overlay. The one made by the constructor has no owner yet; it exists
// so that GetOverlay, which dereferences without a check, never meets a null pointer.
void TmodHelpLines::Initialize()
{
    TwRepresentation::Initialize();
    Overlay = std::make_unique<TvisOverlay>();
    Overlay->SetOwner(GetElement());
    fLocks = 0;
}

// Saves the undo state on the outermost call, before anything changes. Two nested brackets take
// the count 0, 1, 2, 1, 0 and save once. Without an element nothing is saved, but the call still
// counts, so that its EndChange matches.
void TmodHelpLines::BeginChange(int32_t)
{
    if (fLocks == 0)
        if (TwElement* element = GetElement())
            element->SaveUndoState(GetId());
    ++fLocks;
}

void TmodHelpLines::EndChange()
{
    // an unpaired end must not leave the count negative for good
    if (fLocks > 0)
        --fLocks;
}

void TmodHelpLines::Transform(const TgeoTransform2D& transform)
{
    Overlay->Transform(transform);
}

// A source of another class hands over just the base part, and assigning to itself leaves the
// overlay alone. The lock count is not copied: it belongs to the changes open on this object.
void TmodHelpLines::AssignFrom(const TwRepresentation& source)
{
    TwRepresentation::AssignFrom(source);
    if (const auto* other = dynamic_cast<const TmodHelpLines*>(&source); other && other != this)
    {
        Overlay->Assign(*other->Overlay);
        // the copied groups belong to this element, not to the source's
        Overlay->SetOwner(GetElement());
    }
}

// Worked out at each call, so a changed setting shows in the next query without touching existing
// help lines.
uint32_t TmodHelpLines::GetFlags()
{
    uint32_t flags = rfPainted | rfFixed;
    if (TmodHelpLineSettings::Instance().GetCloneable())
        flags |= rfCopied;
    return flags;
}

// An element that already has help lines keeps them, so a second run adds no duplicate.
void TmodHelpLinesUpdater::Update(int)
{
    if (HasRepresentation(TmodHelpLines::RepresentationName, TmodHelpLines::StaticClass()))
        return;
    // When Create yields nothing, the element simply stays without help lines. release() gives up
    // ownership here, so the element's side has to take it.
    if (auto lines = TwRepresentation::Create(TmodHelpLines::StaticClass(), nullptr))
        AddRepresentation(lines.release(), TmodHelpLines::RepresentationName,
                          TmodHelpLines::RepresentationOrder);
}

// --- settings ----------------------------------------------------------------------

TmodHelpLineSettings::TmodHelpLineSettings() : ToptSYCluster("Tools.HelpLines", false, nullptr) {}

TmodHelpLineSettings& TmodHelpLineSettings::Instance()
{
    return TfigDepictionSlot<TmodHelpLineSettings>::Instance();
}

bool TmodHelpLineSettings::Exists() noexcept
{
    return TfigDepictionSlot<TmodHelpLineSettings>::Exists();
}

void TmodHelpLineSettings::Release()
{
    TfigDepictionSlot<TmodHelpLineSettings>::Release();
}

// These names are the keys that the getters and the option page use, so a rename has to be made in
// all those places.
void TmodHelpLineSettings::DefineEntries()
{
    AddBoolean("Cloneable", false);
    // kept for the ini files that carry it; nothing reads it
    AddBoolean("Undoable", false);
}

void TmodHelpLineSettings::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = Path();
    page.Deletable = false;
    ToptOptionDescription cloneable;
    cloneable.Editor = ToptEditorKind::CheckBox;
    cloneable.Entry = "Cloneable";
    cloneable.Caption = "Hilfslinien mitkopieren";
    cloneable.Group = "Allgemein";
    page.Options.push_back(cloneable);
    pages.push_back(std::move(page));
}

// --- painters ----------------------------------------------------------------------

void TmodHelpLinesPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject*,
                                       TvisPainterList&)
{
    auto* lines = dynamic_cast<TmodHelpLines*>(object);
    if (!lines || !HelpLinesOnScreen(viewManager))
        return;
    TwElement* element = lines->GetElement();
    // Elements without the root flag are skipped, which keeps help lines of other elements out of
    // the view.
    if (!element || !element->RootFlag())
        return;
    lines->GetOverlay().Draw(viewManager);
}

void TmodShellViewHelpLinePainter::Paint(TObject* object, TvisShellViewport& viewport, TObject* owner, bool)
{
    auto* lines = dynamic_cast<TmodHelpLines*>(object);
    Tv2dViewManager& viewManager = viewport.ViewManager();
    if (!lines || !HelpLinesOnScreen(viewManager))
        return;
    ForEachLengthenedLine(*lines,
                          [&](const TgeoLine2D& line)
                          {
                              // Clipping can leave several parts of one line, or none; each part
                              // becomes a display line of its own.
                              std::unique_ptr<TgeoEdgeList2D> parts = viewport.ClipLine(line);
                              for (int i = 0; parts && i < parts->GetCount(); ++i)
                                  if (const TgeoLine2D* part = parts->GetEdge(i))
                                      viewManager.AddObjectOnTop(std::make_unique<Tv2dLine>(*part, true),
                                                                 owner, "OBJ_CRAYON", 1, 3);
                              // Goes on to the next line; true would end the painting after the
                              // first one.
                              return false;
                          });
}

bool TmodShellViewHelpLinePainter::Intersects(TObject* object, const TgeoOBB2D& box,
                                              const TgeoShellViewport2D&)
{
    auto* lines = dynamic_cast<TmodHelpLines*>(object);
    // The lambda's assignment both records the hit and returns it, so the walk stops at the first
    // line that meets the box.
    bool hit = false;
    if (lines)
        ForEachLengthenedLine(*lines, [&](const TgeoLine2D& line) { return hit = box.IntersectsLine(line); });
    return hit;
}

// For a segment from (0, 0) to (3, 4) the unit direction is (0.6, 0.8), so the ends move to
// (-6000, -8000) and (6003, 8004). A ray has just its start moved back; its second point stays and
// still lies on the same line.
std::unique_ptr<TgeoLine2D> LengthenHelpLine(const TgeoLine2D& line)
{
    // of the same kind: a ray stays a ray, a straight line has no ends
    std::unique_ptr<TgeoLine2D> longer = line.CloneWithTag(line.Tag);
    double dx = 0, dy = 0;
    line.GetDirection(dx, dy, true);
    // no direction to carry it along (or none that is finite)
    if (line.IsStraightLine() || !std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0))
        return longer;
    longer->P1.SetXY(line.P1.X - kSectionReach * dx, line.P1.Y - kSectionReach * dy);
    if (!line.IsRay())
        longer->P2.SetXY(line.P2.X + kSectionReach * dx, line.P2.Y + kSectionReach * dy);
    return longer;
}

// --- start code --------------------------------------------------------------------

void RegisterHelpLines()
{
    RegisterOptionTranslation("HelpLines", "Hilfslinien");
    TmodHelpLineSettings::Instance();
    // The class is registered before the updaters, since they create the representation through
    // it.
    TwRepresentation::RegisterClass<TmodHelpLines>();
    TwElementUpdaters& updaters = TwElementUpdaters::Instance();
    updaters.Register(TWall::StaticClass(), std::make_unique<TmodHelpLinesUpdater>());
    updaters.Register(TFloor::StaticClass(), std::make_unique<TmodHelpLinesUpdater>());
    TvisPainterManager::Instance().RegisterPainter("~", std::make_unique<TmodHelpLinesPainter>());
    TvisShellViewPainterList& sections = TvisShellView::Instance().SectionList();
    // The check keeps a repeated start from adding a second section painter, which would draw each
    // line twice.
    if (!sections.FindPainter(TmodHelpLines::StaticClass()))
        sections.Add(std::make_unique<TmodShellViewHelpLinePainter>());
}

void UnregisterHelpLines()
{
    TmodHelpLineSettings::Release();
}

} // namespace sy
