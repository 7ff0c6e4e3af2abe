/*
 * Implements the part view of a wall, a child object showing the wall's elevation together with a
 * plan section. Painting gathers the owner and its neighbours, places the section below the
 * elevation, lets TvisShellView draw both windows and then adds frames and grips. Margins and
 * switches come from an option cluster, while the view's own placement is stored in its record.
 * Two replaceable functions supply dimension extents and the section direction; while they are
 * unset, those steps are skipped. RegisterShellViews must run before the options are loaded.
 */
#include "Model/modShellViews.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modShellObjects.h"
#include "Model/modShellViewports.h"
#include "Model/modWall.h"
#include "Options/optClusterSlot.h"
#include "Options/optTranslation.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wElements.h"
#include "Views/visDepictions.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <typeinfo>

namespace sy
{

namespace
{
// Holds an empty function until SetDimensionExtent is called, which AutoPosition tests before use.
// Being a local static, it can be set from any module's start code.
TDimensionExtent& DimensionExtent()
{
    static TDimensionExtent extent;
    return extent;
}
} // namespace

void SetDimensionExtent(TDimensionExtent extent)
{
    DimensionExtent() = std::move(extent);
}

// --- defaults -------------------------------------------------------------------------

TShellViewDefaults::TShellViewDefaults(TAccessControl* control)
    : ToptSYCluster("Depiction.ShellViews", false, control)
{
}

TShellViewDefaults::~TShellViewDefaults()
{
    ToptClusterInstance<TShellViewDefaults>::Forget(this);
}

TShellViewDefaults& TShellViewDefaults::Instance()
{
    return ToptClusterInstance<TShellViewDefaults>::Instance();
}

void TShellViewDefaults::DefineEntries()
{
    // The margin names are repeated as strings in BuildPages and ApplyTo, so a renamed entry must
    // be changed in all three places. The values are metres.
    AddDouble("LeftMargin", 0.2);
    AddDouble("RightMargin", 0.2);
    AddDouble("TopMargin", 1.0);
    AddDouble("BottomMargin", 0.15);
    AddDouble("FrontMargin", 0.2);
    AddDouble("BackMargin", 0.2);
    AddBoolean("AutoPositioned", true);
    AddBoolean("DepictCWNumbers", true);
    AddBoolean("DepictHelpLines", true);
}

void TShellViewDefaults::BuildPages(ToptPageDescriptions& pages)
{
    using K = ToptEditorKind;
    struct TRow
    {
        K Editor;
        const char* Group;
        const char* Entry;
        const char* Caption;
        // Check boxes have no range; their rows carry 0, 0, 1 and an empty unit just to fill the
        // table.
        double Min, Max, Step;
        const char* Unit;
    };
    // Metric editors: increment 0.1, maximum 10, metres.
    static const TRow rows[] = {
        {K::CheckBox, "Grundrißauschnitt", "AutoPositioned", "Automatisch positionieren", 0, 0, 1, ""},
        {K::Metric, "Grundrißauschnitt", "CTopViewOffset", "Grundrissposition", -10, 10, 0.1, "m"},
        {K::CheckBox, "Angrenzende Wände", "DepictCWNumbers", "Wandnummern darstellen", 0, 0, 1, ""},
        {K::Metric, "Ansichtränder", "LeftMargin", "Linker Rand", 0, 10, 0.1, "m"},
        {K::Metric, "Ansichtränder", "RightMargin", "Rechter Rand", 0, 10, 0.1, "m"},
        {K::Metric, "Wandansichtsränder", "TopMargin", "Oberer Rand", 0, 10, 0.1, "m"},
        {K::Metric, "Wandansichtsränder", "BottomMargin", "Unterer Rand", 0, 10, 0.1, "m"},
        {K::Metric, "Grundrissränder", "FrontMargin", "Vorderer Rand", 0, 10, 0.1, "m"},
        {K::Metric, "Grundrissränder", "BackMargin", "Hinterer Rand", 0, 10, 0.1, "m"},
        {K::CheckBox, "Hilfslinien im Grundriss", "DepictHelpLines", "Hilfslinien darstellen", 0, 0, 1, ""},
    };
    ToptPageDescription page;
    page.Caption = "Teilansichten";
    page.ClusterPath = fPath;
    for (const TRow& r : rows)
    {
        ToptOptionDescription o;
        o.Editor = r.Editor;
        o.Entry = r.Entry;
        o.Caption = r.Caption;
        o.Group = r.Group;
        o.Sheet = "Teilansichten";
        o.Min = r.Min;
        o.Max = r.Max;
        o.Step = r.Step;
        o.Unit = r.Unit;
        page.Options.push_back(std::move(o));
    }
    pages.push_back(std::move(page));
}

void TShellViewDefaults::ApplyTo(TgeoShellViewport2D& viewport) const
{
    // Mind the order: left, bottom, right, top, front, back, which is not the order of
    // DefineEntries. All six are doubles, so a swap would compile unnoticed.
    viewport.SetMargins(GetDouble("LeftMargin"), GetDouble("BottomMargin"), GetDouble("RightMargin"),
                        GetDouble("TopMargin"), GetDouble("FrontMargin"), GetDouble("BackMargin"));
    // A fixed starting offset that is not read from the options. It stays in force until
    // AutoPosition computes one from the shell.
    viewport.Offset = -1.5;
}

// --- view -----------------------------------------------------------------------------

TmodShellView::TmodShellView() : fViewport(std::make_unique<TgeoShellViewport2D>(nullptr)) {}

TmodShellView::~TmodShellView()
{
    // Asks Exists first, so that a view destroyed late at program end does not bring the
    // depictions back to life through Instance.
    if (TModelDepictions::Exists())
        TModelDepictions::Instance().UnregisterClient(this);
}

void TmodShellView::AfterConstruction(bool initialize)
{
    TwVisual::AfterConstruction(initialize);
    // Any change of any depiction cluster redraws the part views.
    if (TModelDepictions::Exists())
        TModelDepictions::Instance().RegisterClient(this, nullptr);
    TShellViewDefaults& defaults = TShellViewDefaults::Instance();
    // Runs whatever initialize says. ApplyTo has to come before the next line, which copies the
    // offset it sets.
    defaults.ApplyTo(*fViewport);
    TopViewOffset = fViewport->Offset;
    AutoPositioned = defaults.GetAutoPositioned();
}

void TmodShellView::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    auto* other = dynamic_cast<TmodShellView*>(source);
    // A source of another class contributes only what TwVisual copies, and assigning a view to
    // itself stops here.
    if (!other || other == this)
        return;
    // The viewport's own offset is put back after Assign and before Rebuild, so the windows are
    // rebuilt with this view's offset and not with the source's.
    const double offset = fViewport->Offset;
    fViewport->Assign(*other->fViewport);
    fViewport->Offset = offset;
    fViewport->Rebuild();
    TopViewOffset = other->TopViewOffset;
    AutoPositioned = other->AutoPositioned;
}

// Returns plain pointers that the list does not own; it is gathered anew at each paint. Without an
// owner it is empty.
std::vector<TObject*> TmodShellView::GetShownObjects()
{
    std::vector<TObject*> shown;
    TwObject* owner = GetOwner();
    if (!owner)
        return shown;
    // The owner must come first: PaintAll tells painters that the object at index 0 is the view's
    // own.
    shown.push_back(owner);
    TwObject* outer = owner->GetOwner();
    TwObjectList* siblings = outer ? outer->ChildrenIfAny() : nullptr;
    // The siblings are the owner's neighbours in the same container. The owner is left out here
    // because it is already in the list and would be painted twice.
    for (int i = 0; siblings && i < siblings->GetCount(); ++i)
        if (siblings->GetItem(i) != owner)
            shown.push_back(siblings->GetItem(i));
    // Help lines hang on the surrounding element, not on the wall. The option is read on each
    // call, so switching it takes effect at the next paint.
    if (auto* element = dynamic_cast<TwElement*>(outer); element && TShellViewDefaults::Instance().GetDepictHelpLines())
        if (TwRepresentation* lines = element->FindRepresentation("HELPLINES"))
            shown.push_back(lines);
    return shown;
}

// Finds the lowest point of the elevation and shifts the plan section down from there by its own
// height. Nothing changes when automatic positioning is off, the view is not in the model or it
// has no owner, so a manually set offset survives.
void TmodShellView::AutoPosition()
{
    TwObject* owner = GetOwner();
    if (!AutoPositioned || GetState() != osInModel || !owner)
        return;
    TgeoBoundingBox2D box;
    // Goes through the interface, so an owner that is not a wall but offers a shell is handled
    // too.
    if (auto* shellObject = dynamic_cast<ImodShellObject*>(owner))
        if (TgeoShell2D* shell = shellObject->GetShell())
        {
            const TgeoPolygon2D& outline = shell->ElevationOutline();
            for (int i = 0; i < outline.GetCount(); ++i)
                box.IncludeXY(outline.Vertex(i).X, outline.Vertex(i).Y);
        }
    // Dimensions can reach below the wall's foot. Each child is offered to the function, which may
    // enlarge the box so that the section clears them as well.
    if (DimensionExtent())
        if (TwObjectList* children = owner->ChildrenIfAny())
            for (int i = 0; i < children->GetCount(); ++i)
                DimensionExtent()(*children->GetItem(i), box);
    // an empty box has no extent: it must not move the plan section by
    // the box's infinite sentinels
    const double a = box.MinY <= box.MaxY ? box.MinY : 0.0;
    // Reset before SetBearer, so that the plan window is built unshifted and the old offset does
    // not enter the new one.
    fViewport->Offset = 0;
    fViewport->SetBearer(owner);
    // the plan window as built for the bearer (its plan outline grown by
    // the margins) goes whole below the elevation's foot; a bearer without
    // a plan outline has no window to make room for
    double planHeight = 0;
    if (TgeoShell2D* shell = fViewport->GetShell(); shell && shell->GetFaces().GetLocalBox()->Valid)
    {
        TgeoBoundingBox2D plan;
        plan.IncludePolygon(fViewport->GetPlanPolygon());
        // The height only, so where the window lies does not matter.
        planHeight = plan.MaxY - plan.MinY;
    }
    // With the foot at 0 and a plan window 0.64 high the offset is -0.64; a dimension reaching
    // down to -0.5 makes it -1.14.
    fViewport->Offset = a - planHeight;
    // Kept equal to the viewport's offset because this is the value the writer stores.
    TopViewOffset = fViewport->Offset;
}

// Returns the first view in child order, or null when the object is null, has no children or has
// no view among them. A derived view is accepted as well, and an earlier one wins over a later
// exact match.
TmodShellView* TmodShellView::FindShellView(TwObject* object)
{
    TwObjectList* children = object ? object->ChildrenIfAny() : nullptr;
    if (!children)
        return nullptr;
    // asked at every change of a wall's shell: a child of this very class is
    // taken without walking the class tree
    for (TwObject* child : children->Items())
        if (child && &typeid(*child) == &typeid(TmodShellView))
            return static_cast<TmodShellView*>(child);
        else if (auto* view = dynamic_cast<TmodShellView*>(child))
            return view;
    return nullptr;
}

// --- record ---------------------------------------------------------------------------

TmodShellViewReader::TmodShellViewReader() : TwVisualReader(TmodShellView::StaticClass(), "MOD_SHELL_VIEW", 1, 0) {}

bool TmodShellViewReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* view = static_cast<TmodShellView*>(object);
    switch (block.GetTag())
    {
    // Both values share one tag and are told apart only by order: the boolean first, then the
    // offset, as Write puts them. If the first read fails, the second is not tried.
    case 0x10000000:
        return block.ReadBoolean(view->AutoPositioned) && block.ReadDouble(view->TopViewOffset);
    case 0x10000003:
        return view->Viewport().ReadData(block);
    // An unknown tag is reported as not read.
    default:
        return false;
    }
}

TmodShellViewWriter::TmodShellViewWriter() : TwVisualWriter(TmodShellView::StaticClass(), "MOD_SHELL_VIEW", 1, 0) {}

void TmodShellViewWriter::Write(TObject* object)
{
    auto* view = static_cast<TmodShellView*>(object);
    // The two writes under this tag must keep their order, since ReadData takes them back in
    // sequence.
    BlockWriter->WriteBoolean(0x10000000, view->AutoPositioned, IspFieldWriter::DefaultX);
    BlockWriter->WriteDouble(0x10000000, view->TopViewOffset, IspFieldWriter::DefaultX);
    view->Viewport().WriteData(0x10000003, *BlockWriter);
}

void RegisterShellViews(TspFilerHierarchy& hierarchy)
{
    RegisterOptionTranslation("Depiction.ShellViews", "Teilansichten");
    // made now, before the program loads the options: a cluster made on
    // first use would come after the load and never see its stored values
    TShellViewDefaults::Instance();
    hierarchy.RegisterReader(std::make_unique<TmodShellViewReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodShellViewWriter>());
    TwClassFactories::Register<TmodShellView>();
    // Gives walls a way to reach their view through a function, without knowing the view's class.
    SetShellViewSource(
        [](TWall& wall, bool create) -> TwObject*
        {
            // An existing view is returned whatever create says, so repeated calls do not add a
            // second one.
            if (TmodShellView* view = TmodShellView::FindShellView(&wall))
                return view;
            if (!create)
                return nullptr;
            auto view = wCreate<TmodShellView>();
            // The plain pointer is taken before release empties the unique_ptr. From Add onwards
            // the wall's children hold the view, and the caller gets a pointer it must not delete.
            TmodShellView* raw = view.get();
            wall.GetChildren().Add(view.release());
            return raw;
        });
}

// --- painter ------------------------------------------------------------------------

namespace
{
// Empty until set, like the dimension extent; PaintGrips then leaves the line unshifted.
TSectionDirectionOnEdge& SectionDirectionOnEdge()
{
    static TSectionDirectionOnEdge test;
    return test;
}
} // namespace

void SetSectionDirectionOnEdge(TSectionDirectionOnEdge test)
{
    SectionDirectionOnEdge() = std::move(test);
}

TmodShellViewPainter::TmodShellViewPainter() : TvisPainter(TmodShellView::StaticClass(), true) {}

void TmodShellViewPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                       TvisPainterList& list)
{
    auto* view = dynamic_cast<TmodShellView*>(object);
    if (!view)
        return;
    std::vector<TObject*> shown = view->GetShownObjects();
    // Must precede the painting, because both windows are drawn from the offset it leaves in the
    // viewport.
    view->AutoPosition();
    TgeoShellViewport2D& viewport = view->Viewport();
    // Set again although AutoPosition may have done so: that method returns early for manually
    // placed views, and otherwise changes the offset after setting the bearer.
    viewport.SetBearer(view->GetOwner());
    TvisShellView& painters = TvisShellView::Instance();
    painters.PaintSection(shown, viewManager, viewport, list, owner);
    painters.PaintElevation(shown, viewManager, viewport, list, owner);
    // The frames are taken after both paint calls and show the same polygons the contents were
    // clipped to.
    for (const TgeoPolygon2D* frame : {&viewport.GetPlanPolygon(), &viewport.GetElevationPolygon()})
        viewManager.AddSelectionObject(std::make_unique<Tv2dPolyline>(*frame, true, true), owner, "PREVIEW_CRAYON",
                                       1000, -1, -1);
    PaintGrips(*view, viewManager, owner);
    // Comes last, when the frames and grips of this owner have been added.
    if (view->IsSelected())
        viewManager.SelectOwner(owner);
}

// Adds grip 0 at the first corner of the plan window and, for walls with a shell only, grip 1 at
// the elevation number. The numbers tell the two grips apart.
void TmodShellViewPainter::PaintGrips(TmodShellView& view, Tv2dViewManager& viewManager, TObject* owner)
{
    TgeoShellViewport2D& viewport = view.Viewport();
    // An empty plan polygon has no first point, and grip 0 is then left out.
    if (const TgeoPoint2D* first = viewport.GetPlanPolygon().GetPoint(0))
        viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, first->X, first->Y), owner, "BASEGRIP_CRAYON",
                                       1000, -1, -1);
    auto* wall = dynamic_cast<TWall*>(view.GetOwner());
    if (!wall || !wall->GetShell())
        return;
    auto section = wall->GetShell()->GetMidLine(false);
    section->Transform(viewport.GetTransform());
    // Moves the line from the middle by half the thickness, after the transformation and thus in
    // view coordinates: a wall 0.3 thick gives a shift of -0.15.
    if (SectionDirectionOnEdge() && SectionDirectionOnEdge()(*wall))
        section->Translate(0, -wall->GetShell()->GetThickness() / 2);
    double x = 0, y = 0;
    // Fills x and y from the wall's ElevationNumberPosition, so the grip follows that value along
    // the line.
    section->GetPointAt(x, y, true, wall->ElevationNumberPosition);
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(1, x, y), owner, "GRIP_CRAYON", 1000, -1, -1);
}

} // namespace sy
