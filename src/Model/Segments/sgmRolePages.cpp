#include "Model/Segments/sgmRolePages.h"

#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Model/Segments/sgmSegments.h"
#include "Properties/propProviders.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlUnits.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

void TsgmBrickProperties::AddProperties(TsgmPropertyHolder& holder, TPropertyGroupCategory& category)
{
    TsgmSegment* segment = GetSegment();
    auto brick = [segment]() -> TsgmBrick*
    { return segment ? dynamic_cast<TsgmBrick*>(segment->GetRole()) : nullptr; };
    auto group = [&category](const char* key, const char* caption)
    {
        return std::vector<TPropertyGroup*>{category.Groups().Add(
            std::make_unique<TPropertyGroup>(key, TPropertyCaption(caption), TPropertyHint(caption)))};
    };
    // every value is shown only: no setter
    auto text = [&](const std::vector<TPropertyGroup*>& groups, const char* key, const char* caption,
                    const char* hint, std::function<std::string(TsgmBrick&)> get, bool metric)
    {
        auto* property = metric ? new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption),
                                                      MetricPropertyUnit())
                                : new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption));
        property->AddToGroups(groups, "",
                              TStdPropertyNode::CreateString(
                                  property, &holder,
                                  [brick, get]
                                  {
                                      TsgmBrick* b = brick();
                                      return b ? get(*b) : std::string();
                                  },
                                  nullptr));
    };
    auto length = [&](const std::vector<TPropertyGroup*>& groups, const char* key, const char* caption, int gap)
    {
        auto* property =
            new TStringProperty(key, TPropertyHint(caption), TPropertyCaption(caption), MetricPropertyUnit());
        property->AddToGroups(groups, "",
                              TStdPropertyNode::CreateInteger(
                                  property, &holder,
                                  [brick, gap]
                                  {
                                      TsgmBrick* b = brick();
                                      return b ? MetersToTenthMillimeters(b->GetGap(gap)) : 0;
                                  },
                                  nullptr));
    };
    const auto part = group("BRICK", "Element");
    text(part, "PARTLABEL", "Bezeichnung des Bauteils", "Bezeichnung", [](TsgmBrick& b) { return b.Label; }, false);
    const auto material = group("MATERIAL", "Material");
    text(
        material, "THICKNESS", "Dicke", "Dicke der Wand",
        [](TsgmBrick& b) { return std::to_string(MetersToTenthMillimeters(b.GetThickness())); }, true);
    text(material, "MATERIAL", "Stein", "Material des Segments", [](TsgmBrick& b) { return b.MaterialKey; }, false);
    text(
        material, "MATERIAL2", "Stein 2", "Material 2 des Segments", [](TsgmBrick& b) { return b.SecondMaterialKey; },
        false);
    const auto gaps = group("GAPS", "Fugen");
    length(gaps, "LEFTGAP", "Links", 3);
    length(gaps, "RIGHTGAP", "Rechts", 1);
    length(gaps, "BOTTOMGAP", "Unten", 0);
    length(gaps, "TOPGAP", "Oben", 2);
}

void RegisterRoleJointSystems()
{
    TsgmJointSystems& systems = TsgmJointSystems::Instance();
    systems.Register(std::make_unique<TsgmGrooveAndTongueSystem>(1, "Nut und Feder", true));
    systems.Register(std::make_unique<TsgmProfileSystem>(2, "Labyrinth", true, true));
    systems.Register(std::make_unique<TsgmFlatJointSystem>(3, "Flache Seiten"));
}

void RegisterRolePages()
{
    TsgmPropertiesFactory::Instance().Register<TsgmBrick, TsgmBrickProperties>();
    RegisterRoleJointSystems();
}

} // namespace sy
