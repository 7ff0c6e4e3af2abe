#pragma once
// The property view of drawing overlays: name, layers, origin text and
// number of entities; scale, angle and origin of the placement; the pens of
// the entities; foil and groups. The angle's button hands the placement to
// the entities after asking the user.

#include "ModelProperties/wVisualPropHolder.h"

#include <string>

namespace sy
{

class TfigOverlay;

class TfigOverlayPropertyHolder : public TVisualPropHolder
{
    SY_CLASS(TfigOverlayPropertyHolder, TVisualPropHolder)

    using TVisualPropHolder::TVisualPropHolder;

    // The category "Std" with the groups "OVERLAY", "GEOMETRY", "DEPICTION"
    // and "VISUAL".
    void BuildCategories() override;

    // nullptr once the overlay left the model.
    TfigOverlay* Overlay() const;
};

// The scale field's input: the parsed scale, 1.0 ("1:1") for a text that
// gives none.
double OverlayScaleOfText(const std::string& text);

// Asks "Sichteigenschaften der <description> festlegen?" and on Yes hands the
// placement to the entities in one command transaction. True when resolved.
bool ConfirmResolvePlacement(TfigOverlay& overlay);

// Registers the holder for the exact class TfigOverlay with the program's
// provider.
void RegisterOverlayPropertyHolder();

} // namespace sy
