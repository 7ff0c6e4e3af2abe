/*
 * Puts the commands of a segment's role into the pop-up menu of a wall view. The selection test
 * and the filling of the menu both build a role controller from the segment's present state; the
 * test drops it again, while the filling keeps it and lets TMenuItems turn its items into menu
 * entries. RegisterWallViewControllers ties this to segments in the elevation views.
 */
#include "Model/Segments/sgmWallViewControllers.h"

#include "Controllers/ctrlObjectControllers.h"
#include "Model/Segments/sgmSegments.h"
#include "Properties/propSelection.h"

#include <utility>

namespace sy
{

namespace
{
// The role controllers' items as menu items: "-" is a separator, and an item
// that is not enabled gets no action (the menu shows it disabled).
class TMenuItems : public IsgmMenuOwner
{
public:
    explicit TMenuItems(TToolPopupMenu& menu) : fMenu(menu) {}
    virtual ~TMenuItems() = default;
    void AddMenuItem(const std::string& caption, int imageIndex, std::function<void()> command,
                     bool enabled) override
    {
        if (caption == "-")
        {
            fMenu.AddSeparator();
            return;
        }
        fMenu.AddItem({caption, imageIndex, enabled ? std::move(command) : std::function<void()>()});
    }

private:
    TToolPopupMenu& fMenu;
};
} // namespace

TsgmWallViewController::~TsgmWallViewController() = default;

std::unique_ptr<TsgmModelController> TsgmWallViewController::CreateRoleController() const
{
    // Null comes back for an object that is no segment, a segment without a state, or a state that
    // makes no controller, so both callers test the result.
    auto* segment = dynamic_cast<TsgmSegment*>(GetObject());
    TsgmState* state = segment ? segment->SegmentState() : nullptr;
    return state ? state->CreateModelController(segment->GetWall()) : nullptr;
}

bool TsgmWallViewController::AcceptsSelection(TSelectionList*)
{
    std::unique_ptr<TsgmModelController> controller = CreateRoleController();
    return controller && controller->HasMenuItems();
}

void TsgmWallViewController::FillPopupMenu(TToolPopupMenu& menu, TSelectionList* selection)
{
    TModelController::FillPopupMenu(menu, selection);
    // Assigned before the test, so that a controller from an earlier filling goes even when the
    // role now offers nothing.
    fRoleController = CreateRoleController();
    if (!fRoleController || !fRoleController->HasMenuItems())
        return;
    TMenuItems items(menu);
    fRoleController->FillPopupMenu(items, selection);
}

void RegisterWallViewControllers()
{
    if (TModelControllers* controllers = TModelControllers::InstanceIfAny())
        controllers->Register<TsgmSegment, TsgmWallViewController>("~.Elevation");
}

} // namespace sy
