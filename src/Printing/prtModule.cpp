/*
 * Fills the shared registries that printing relies on at program start and empties them at the
 * end. Captions, labels and crayons are set up first, followed by the page defaults, scale
 * options, cut lists and floor legend crayons. The end code works backwards from the cut lists to
 * the label table, releasing the document templates and the printer on the way.
 */
#include "Printing/prtModule.h"

#include "Printing/prtCutListLayouter.h"
#include "Printing/prtFloorLegend.h"
#include "Printing/prtPageDefaults.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtScales.h"
#include "Printing/prtTranslations.h"

#include "Options/optTranslation.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"

namespace sy
{

void RegisterPrinting()
{
    RegisterOptionTranslation("Printing", "Druck");
    RegisterOptionTranslation("Page", "Seiteneinstellungen");
    RegisterOptionTranslation("Floorplan", "Grundrissdruck");
    RegisterOptionTranslation("Wallplan", "Verlegepläne");
    RegisterOptionTranslation("Cutplan", "Schnittpläne");
    RegisterOptionTranslation("Standard", "Standard");

    TprtTranslationTable::Instance().FillDefaults();

    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    // The same height of 0.4 is used for all three variants, so this text does not change size
    // between them.
    for (int variant = 0; variant < 3; ++variant)
        crayons.DefineTextCrayon("PRT_CVK_TEXT", 0x000000, 0.4, variant, "Arial", 0);
    auto bold = std::make_unique<Tv2dExtTextAttrib>("PRT_CVK_BOLDTEXT");
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.4, 0.4, 0.4);
    bold->SetFontHeight(std::move(height));
    bold->FontStyle = std::make_unique<Tv2dFontStyle>();
    // Font name and style are stored per variant, so each of the three has to be set.
    for (int variant = 0; variant < 3; ++variant)
    {
        bold->FontStyle->SetFontName(variant, "Arial");
        bold->FontStyle->SetStyle(variant, 1);
    }
    // Ownership passes to the crayon table here, so the attribute must be complete before this
    // call.
    crayons.AddCrayon(std::move(bold));

    RegisterPageDefaults();
    RegisterScaleOptions();
    RegisterCutLists();
    RegisterFloorLegendCrayons();
}

void UnregisterPrinting()
{
    UnregisterCutLists();
    // the templates every module registered for its classes go with printing
    if (TprtDocumentTemplates::Exists())
        TprtDocumentTemplates::Release();
    UnregisterScaleOptions();
    UnregisterPageDefaults();
    prtSetPrinter(nullptr);
    TprtTranslationTable::Release();
}

} // namespace sy
