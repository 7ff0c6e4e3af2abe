/*
 * Builds a fixed picture of three symbols with captions as a print view. The constructor creates
 * the string table, then sets the scale and calls Prepare; DrawContent hands lines and texts to
 * the view manager and looks the captions up by identifier. The objects carry only crayon names,
 * so their look comes from the crayons that RegisterFloorLegendCrayons puts into the shared
 * registry under the same names.
 */
#include "Printing/prtFloorLegend.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

void TprtFloorLegendStrings::DefineDefaults()
{
    SetString("DoorOpening", "Türöffnung");
    SetString("FloorLegend", "Legende");
    SetString("ViewPlane", "Ansichtsrichtung");
    SetString("WindowOpening", "Fensteröffnung");
}

TprtFloorLegend::TprtFloorLegend(Tv2dCanvas& canvas, std::string language, std::string name)
    : TprtCustomView(canvas, 0, std::move(name)), fLanguage(std::move(language)),
      fStrings(TprtSpecificStringTable::Create<TprtFloorLegendStrings>())
{
    // the language template provider is never active: the defaults stand
    SetScale(1);
    // Kept as the last step, because DrawContent reads fStrings, which the initializer list has
    // filled by now.
    Prepare(true, false);
}

TprtFloorLegend::~TprtFloorLegend() = default;

void TprtFloorLegend::DrawContent(Tv2dViewManager& viewManager)
{
    // The rows are 0.8 apart, with tops at y 0, 0.8 and 1.6, and each caption sits 0.4 below the
    // top of its row, at 0.4, 1.2 and 2.0. Move a symbol and its caption together.
    auto line = [&](double x0, double y0, double x1, double y1)
    {
        viewManager.AddObject(std::make_unique<Tv2dLine>(lkSegment, x0, y0, x1, y1, false), nullptr,
                              "LegendLines", 3, -1);
    };
    auto text = [&](const char* identifier, double x, double y)
    {
        auto t = std::make_unique<Tv2dText>(false);
        t->SetText(fStrings->GetString(identifier), x, y, 0);
        viewManager.AddObject(std::move(t), nullptr, "LegendText", 3, -1);
    };
    // door: a crossed box
    line(0, 0, 1.2, 0);
    line(1.2, 0, 1.2, 0.3);
    line(1.2, 0.3, 0, 0.3);
    line(0, 0.3, 0, 0);
    line(0, 0, 1.2, 0.3);
    line(0, 0.3, 1.2, 0);
    text("DoorOpening", 0, 0.4);
    // window: a box with its middle line
    line(0, 0.8, 1.2, 0.8);
    line(1.2, 0.8, 1.2, 1.1);
    line(1.2, 1.1, 0, 1.1);
    line(0, 1.1, 0, 0.8);
    line(0, 0.95, 1.2, 0.95);
    text("WindowOpening", 0, 1.2);
    // the view direction: an arrow head
    line(0.4, 1.9, 0.8, 1.9);
    line(0.4, 1.9, 0.6, 1.6);
    line(0.8, 1.9, 0.6, 1.6);
    text("ViewPlane", 0, 2.0);
}

void RegisterFloorLegendCrayons()
{
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    auto lines = std::make_unique<Tv2dPrintLineAttrib>("LegendLines");
    lines->ScreenStyle->SetAll(1, psSolid);
    // The arguments run the other way round from the ScreenStyle call above: the style comes first
    // here.
    lines->PrintStyle->SetAll(psSolid, 0.01);
    lines->Color->SetColors(0, 0, 0, "", true);
    lines->PrintColor->SetColors(0, 0, 0);
    crayons.AddCrayon(std::move(lines));
    for (int variant = 0; variant < 3; ++variant)
        crayons.DefineTextCrayon("LegendText", 0x000000, 0.22, variant, "Arial", 0);
}

} // namespace sy
