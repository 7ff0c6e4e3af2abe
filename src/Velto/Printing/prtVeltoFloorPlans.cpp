/*
 * Registers the floor plan print for floors and walls, and defines a wall elevation for
 * calculation with its own view and painters. The layouter picks the objects to show and gives its
 * view a painter key; the painters registered at the end under the same key draw those objects.
 * Painters look up styles by the wall's depiction name and hand the finished shapes to the view
 * manager. Registration has to run before a view with that key can find its painters, and it
 * passes ownership of the templates, layouters and painters to two shared registries.
 */
#include "Velto/Printing/prtVeltoFloorPlans.h"

#include "Calculation/clcResults.h"
#include "Calculation/clcWallCutValues.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpeningPainters.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmPartPainters.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSegmentsPainter.h"
#include "Model/modExpansionJoints.h"
#include "Model/modFloor.h"
#include "Model/modShellDepictions.h"
#include "Model/modShellViews.h"
#include "Model/modWall.h"
#include "Plans/prtFloorPlans.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtMultiObjects.h"
#include "Root/wModel.h"
#include "Root/wRootSeams.h"
#include "Views/visPainters.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

const char* const prtVeltoFloorPlanName = "Standard Grundrissdruck";
const char* const prtCalculatoryWallPlanName = "Kalkulatorischer Verlegeplan";
const char* const prtCalculatoryMultiWallPlanName = "Kalkulatorische Verlegepläne";
const char* const prtCalculationPainterKey = "~.Elevation.Calculation";

// ---------------------------------------------------------------- floor plan template

TprtVeltoFloorPlanTemplate::TprtVeltoFloorPlanTemplate() : TprtReportTemplate(prtVeltoFloorPlanName) {}

std::unique_ptr<TprtReportItem> TprtVeltoFloorPlanTemplate::CreateReportItem(TObject* object)
{
    // The floor is derived from the object because this template is registered for walls as well
    // as for floors.
    TwObject* floor = prtFloorOf(object);
    auto item = std::make_unique<TprtReportItem>(prtSiteOf(floor), nullptr, floor);
    // SetItem gets a plain pointer, while ownership goes to the caller with the return value.
    SetItem("Floor", item.get(), true, "Geschoss");
    return item;
}

// ---------------------------------------------------------------- calculatory wall plan

std::vector<TsgmSegment*> TprtVeltoCalculatoryWallPlanLayouter::CollectSegments(TWall& wall)
{
    std::vector<TsgmSegment*> segments;
    TwObjectList* children = wall.ChildrenIfAny();
    if (!children)
        return segments;
    for (int i = 0; i < children->GetCount(); ++i)
    {
        auto* segment = dynamic_cast<TsgmSegment*>(children->GetItem(i));
        TsgmRole* role = segment ? segment->GetRole() : nullptr;
        if (!role)
            continue;
        auto* layer = dynamic_cast<TsgmLayer*>(role);
        // Openings and lintels are taken in any case, a layer only when it overlaps the wall
        // shell; segments with another role are left out. The result keeps the order of the
        // children and does not own the segments.
        if (dynamic_cast<TsgmOpening*>(role) || dynamic_cast<TsgmLintel*>(role) ||
            (layer && layer->OverlapsWallShell()))
            segments.push_back(segment);
    }
    return segments;
}

std::unique_ptr<TprtView> TprtVeltoCalculatoryWallPlanLayouter::CreateModelView(TprtDocument& document)
{
    TWall* wall = GetWall();
    if (!wall)
        return nullptr;
    // The foil folder of the model's document is preferred. If a step of this chain fails, because
    // the root is no TModel, there is no document or its folder is of another class, folder stays
    // null and the layouter's own fFolder is used.
    TvisFoilFolder* folder = nullptr;
    if (auto* model = dynamic_cast<TModel*>(wall->GetRoot()))
        if (IwDocument* owner = model->GetModelDocument())
            folder = dynamic_cast<TvisFoilFolder*>(owner->GetFoilFolder());
    auto view =
        std::make_unique<TprtObjectView>(document.GetCanvas(), 1, folder ? *folder : fFolder, "Model");
    view->SetAlignment(16);
    // Must be the key the calculation painters are registered under, since it is what links this
    // view to them.
    view->SetViewKey(prtCalculationPainterKey);
    TvisVisibility& shown = view->GetVisibility();
    // Each object is entered under the foil name it reports itself. The lambda holds a reference
    // into the view, so it must not outlive it.
    auto show = [&shown](TwVisual* visual)
    {
        std::string foil;
        visual->GetFoilName(foil);
        shown.AddObject(visual, foil);
    };
    show(wall);
    for (TsgmSegment* segment : CollectSegments(*wall))
        show(segment);
    if (TwObjectList* children = wall->ChildrenIfAny())
    {
        bool shellView = false;
        for (int i = 0; i < children->GetCount(); ++i)
        {
            TwObject* child = children->GetItem(i);
            // Only the first shell view among the children is shown; expansion joints are all
            // shown. Children of other classes are skipped, the segments having been added above.
            if (auto* view2 = dynamic_cast<TmodShellView*>(child); view2 && !shellView)
            {
                shellView = true;
                show(view2);
            }
            else if (auto* joint = dynamic_cast<TmodExpansionJoint*>(child))
                show(joint);
        }
    }
    if (TvisPainterList* painters = view->GetPainterList())
    {
        painters->Definition().SetAxisSigns(1, 1);
        painters->Definition().Printing = true;
    }
    return view;
}

TprtVeltoCalculatoryWallPainter::TprtVeltoCalculatoryWallPainter()
    : TclcPainter(TWall::StaticClass(), "cutlength")
{
}

void TprtVeltoCalculatoryWallPainter::PaintExtras(TObject* object, Tv2dViewManager& viewManager,
                                                  TObject* owner)
{
    auto* wall = dynamic_cast<TWall*>(object);
    if (!wall)
        return;
    TclcWallCutValues* values = FindWallCutValues(*wall);
    // The dimension is drawn only for a wall whose cut values exist and report a height cut; other
    // walls get no extras.
    if (!values || !values->IsHeightCut())
        return;
    TgeoShell2D* shell = wall->GetShell();
    if (!shell)
        return;
    const TgeoPolygon2D& outline = shell->ElevationOutline();
    // An empty outline has no extent to measure from, so this test has to come before the minimum
    // and maximum are read.
    if (outline.GetCount() == 0)
        return;
    const double minX = outline.GetMinX();
    const double maxY = outline.GetMaxY();
    // Both points take maxY, and the cut length is measured from the left edge: with minX 1, maxY
    // 2.5 and a length of 4 the arguments are 5, 2.5, 1, 2.5.
    const TclcDimensionMarkup markup(minX + values->GetHeightCutLength(), maxY, minX, maxY);
    std::string depiction;
    wall->GetDepiction(depiction);
    markup.Paint(viewManager, owner, MarkupLevel, depiction);
}

TprtVeltoCalculatorySegmentPainter::TprtVeltoCalculatorySegmentPainter()
    : TsgmRolePainter(TsgmLayer::StaticClass(), true)
{
}

// Draws layers and ignores an object of any other class. The painter list is not needed, as the
// styles come from the wall depictions.
void TprtVeltoCalculatorySegmentPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager,
                                                     TObject* owner, TvisPainterList& /*list*/)
{
    if (auto* layer = dynamic_cast<TsgmLayer*>(object))
        PaintSolid(*layer, viewManager, owner);
}

void TprtVeltoCalculatorySegmentPainter::PaintSolid(TsgmLayer& layer, Tv2dViewManager& viewManager,
                                                    TObject* owner)
{
    // "Standard" remains the variant for a layer without a segment or a segment without a wall;
    // otherwise the wall is asked for its depiction.
    std::string variant = "Standard";
    TsgmSegment* segment = layer.GetSegment();
    if (TWall* wall = segment ? segment->GetWall() : nullptr)
        wall->GetDepiction(variant);
    TWallDepictions& depictions = TWallDepictions::Instance();
    const int viewList = viewManager.DefaultViewList;
    // the faces cache switches its gap mode on other queries: keep copies
    const auto outline = layer.GetFaces(true).GetOutline().CreateCopy();

    auto body = std::make_unique<Tv2dPolyHatch>(*outline, true);
    body->SetOutlined(false);
    body->SetLevel(58);
    depictions.ApplyElevationBody(variant, *body);
    viewManager.AddObject(std::move(body), owner, std::string(), 3, viewList);

    // Unlike the outline above, the loops are used by reference from the faces cache. No other
    // faces query on this layer may be put inside the loop, as it could change them while they are
    // being read.
    const TgeoPolyLoops2D& loops = layer.GetFaces(true).GetCutLineLoops();
    for (int i = 0; i < loops.GetCount(); ++i)
    {
        const TgeoPolygon2D& loop = *loops.GetLoop(i);
        auto line = std::make_unique<Tv2dPolyline>(loop, true, true);
        line->SetLevel(70);
        // A loop of orientation 1 gets a filled face and a boundary line; a loop of another
        // orientation gets just a line in the style for hidden edges.
        if (loop.Orientation == 1)
        {
            auto face = std::make_unique<Tv2dPolyHatch>(loop, true);
            face->SetOutlined(false);
            face->SetLevel(59);
            depictions.ApplyElevationBody(variant, *face);
            viewManager.AddObject(std::move(face), owner, std::string(), 3, viewList);
            depictions.ApplyElevationBoundary(variant, *line);
        }
        else
            depictions.ApplyHiddenElevationEdges(variant, *line);
        // Adding hands the line over to the view manager and leaves the local pointer empty, so
        // level and style have to be set before this call. The same holds for body, face and
        // border.
        viewManager.AddObject(std::move(line), owner, std::string(), 3, viewList);
    }

    // The border uses the copied outline again, which is why body and border follow the same
    // contour.
    auto border = std::make_unique<Tv2dPolyline>(*outline, true, true);
    border->SetLevel(71);
    depictions.ApplyElevationBoundary(variant, *border);
    viewManager.AddObject(std::move(border), owner, std::string(), 3, viewList);
}

// ---------------------------------------------------------------- start code

void RegisterVeltoFloorPlans()
{
    TprtDocumentTemplates& templates = TprtDocumentTemplates::Instance();
    // Floors and walls each get a template object of their own, since the registry takes
    // ownership. Floors go through RegisterReportTemplate, walls through RegisterTemplate.
    templates.RegisterReportTemplate(TFloor::StaticClass(), std::make_unique<TprtVeltoFloorPlanTemplate>());
    templates.RegisterTemplate(TWall::StaticClass(), std::make_unique<TprtVeltoFloorPlanTemplate>());
    // The layouters are registered under prtVeltoFloorPlanName, the name the templates above
    // carry, and after them. The loop makes a new layouter for each class.
    for (const TClassInfo* cls : {&TFloor::StaticClass(), &TWall::StaticClass()})
        templates.RegisterLayouter(
            *cls, prtVeltoFloorPlanName,
            std::make_unique<TprtFloorPlanLayouter>("Standard Layout", "Floorplan.xml"));

    // Several painters share the one key and divide the work by class: the wall painter adds the
    // cut length, the last one draws the layers.
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter(prtCalculationPainterKey, std::make_unique<TprtVeltoCalculatoryWallPainter>());
    painters.RegisterPainter(prtCalculationPainterKey, std::make_unique<TsgmSegmentPainter>());
    painters.RegisterPainter(prtCalculationPainterKey, std::make_unique<TsgmOpeningPainter>());
    // The prefab part painter is told its class by argument; here it covers the lintels that
    // CollectSegments puts into the view.
    painters.RegisterPainter(prtCalculationPainterKey,
                             std::make_unique<TsgmPrefabPartPainter>(TsgmLintel::StaticClass()));
    painters.RegisterPainter(prtCalculationPainterKey,
                             std::make_unique<TprtVeltoCalculatorySegmentPainter>());

    // No template of these names exists for walls or floors, so the
    // registry drops both layouters: the calculatory plan is not offered.
    templates.RegisterLayouter(
        TWall::StaticClass(), prtCalculatoryWallPlanName,
        std::make_unique<TprtVeltoCalculatoryWallPlanLayouter>(prtCalculatoryWallPlanName, "WallPlan.xml"));
    auto multi = std::make_unique<TprtMultiObjectLayouter>(prtCalculatoryMultiWallPlanName, "Wandauswahl");
    // The wrapped layouter is the same type as the one for single walls. It has to be set before
    // multi is moved into the registry, because the pointer is empty afterwards.
    multi->SetLayouter(
        std::make_unique<TprtVeltoCalculatoryWallPlanLayouter>(prtCalculatoryWallPlanName, "WallPlan.xml"));
    templates.RegisterLayouter(TFloor::StaticClass(), prtCalculatoryMultiWallPlanName, std::move(multi));
}

} // namespace sy
