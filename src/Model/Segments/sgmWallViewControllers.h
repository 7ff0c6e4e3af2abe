#pragma once
// The model controller a segment gets in a wall view: it hands the selection
// tool's pop-up menu to the controller of the segment's role (the cuts,
// slots, pairing and connections of solids), which otherwise no menu ever
// asks.

#include "Controllers/ctrlModelControllers.h"

#include <memory>

namespace sy
{

class TsgmModelController;

class TsgmWallViewController : public TModelController
{
    SY_CLASS(TsgmWallViewController, TModelController)
public:
    using TModelController::TModelController;
    ~TsgmWallViewController() override;
    // A selection of several objects goes to a segment whose role offers
    // commands (pairing works on all selected bricks).
    bool AcceptsSelection(TSelectionList* selection) override;
    // The role controller's items; it is kept with this controller, which
    // the menu keeps while it is open.
    void FillPopupMenu(TToolPopupMenu& menu, TSelectionList* selection) override;

private:
    std::unique_ptr<TsgmModelController> CreateRoleController() const;

    std::unique_ptr<TsgmModelController> fRoleController;
};

// Start code: the controller for segments in the wall views ("~.Elevation"),
// when the model controller registry exists.
void RegisterWallViewControllers();

} // namespace sy
