/*
 * Adds read-only pages to the property tree, one page class per kind of role, and registers them
 * with the properties factory along with three joint systems. A page's AddProperties makes groups
 * in the given category and hangs properties into them whose getters fetch the segment's role and
 * cast it at each read. TPageBuilder does this for openings, slots and prefabricated parts, while
 * the brick page uses local lambdas to the same effect. The lintel page reuses the prefabricated
 * part page and replaces just the key and caption of its first group. The factory matches exact
 * role classes, so RegisterRolePages lists each class separately.
 */
#include "Model/Segments/sgmRolePages.h"

#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLintels.h"
#include "Geometry2D/geoLevels.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/modWall.h"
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
    // The getters keep this plain pointer and not the page or the holder's lookup, so the nodes
    // must not be read once the segment is freed.
    TsgmSegment* segment = GetSegment();
    // The cast runs at each read because the segment can get another role while the nodes exist. A
    // role of another class then gives null, and the node shows an empty text or 0.
    auto brick = [segment]() -> TsgmBrick*
    { return segment ? dynamic_cast<TsgmBrick*>(segment->GetRole()) : nullptr; };
    // Wraps the single new group in a list, the form AddToGroups takes. The caption serves as the
    // hint too.
    auto group = [&category](const char* key, const char* caption)
    {
        return std::vector<TPropertyGroup*>{category.Groups().Add(
            std::make_unique<TPropertyGroup>(key, TPropertyCaption(caption), TPropertyHint(caption)))};
    };
    // every value is shown only: no setter
    auto text = [&](const std::vector<TPropertyGroup*>& groups, const char* key, const char* caption,
                    const char* hint, std::function<std::string(TsgmBrick&)> get, bool metric)
    {
        // The unit changes only how the property treats its text. A getter used with metric set
        // has to deliver tenths of a millimetre as a decimal number, not metres.
        auto* property = metric ? new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption),
                                                      MetricPropertyUnit())
                                : new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption));
        // get is copied into the node, because the parameter is gone when the first read comes.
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
    // gap is the index of a side for GetGap. It is captured by value, so each of the four rows
    // keeps its own side.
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
    // Goes through the text path although it is a length: a wall of 0.24 m yields the string
    // "2400", which the metric unit expects in tenths of a millimetre.
    text(
        material, "THICKNESS", "Dicke", "Dicke der Wand",
        [](TsgmBrick& b) { return std::to_string(MetersToTenthMillimeters(b.GetThickness())); }, true);
    text(material, "MATERIAL", "Stein", "Material des Segments", [](TsgmBrick& b) { return b.MaterialKey; }, false);
    text(
        material, "MATERIAL2", "Stein 2", "Material 2 des Segments", [](TsgmBrick& b) { return b.SecondMaterialKey; },
        false);
    const auto gaps = group("GAPS", "Fugen");
    // The sides are numbered from the bottom by way of the right: 0 bottom, 1 right, 2 top, 3
    // left. The rows are shown in another order, so the index cannot be taken from the row.
    length(gaps, "LEFTGAP", "Links", 3);
    length(gaps, "RIGHTGAP", "Rechts", 1);
    length(gaps, "BOTTOMGAP", "Unten", 0);
    length(gaps, "TOPGAP", "Oben", 2);
}

namespace
{
// Read-only nodes of one role class: every value is shown only (no setter).
template <class R> class TPageBuilder
{
public:
    // Holds references to the holder and the category, so a builder is meant to live no longer
    // than the AddProperties call that makes it.
    TPageBuilder(TsgmSegment* segment, TsgmPropertyHolder& holder, TPropertyGroupCategory& category)
        : fSegment(segment), fHolder(holder), fCategory(category)
    {
    }
    // The nodes outlive the builder: they keep the segment, not the builder.
    static R* RoleOf(TsgmSegment* segment) { return segment ? dynamic_cast<R*>(segment->GetRole()) : nullptr; }
    // Takes strings, since the prefabricated part page passes a caption that is put together at
    // run time.
    std::vector<TPropertyGroup*> Group(const std::string& key, const std::string& caption)
    {
        return {fCategory.Groups().Add(
            std::make_unique<TPropertyGroup>(key, TPropertyCaption(caption), TPropertyHint(caption)))};
    }
    void Text(const std::vector<TPropertyGroup*>& groups, const char* key, const char* caption,
              std::function<std::string(R&)> get)
    {
        // The short form: the caption doubles as the hint and there is no unit.
        Text(groups, key, caption, caption, std::move(get), false);
    }
    void Text(const std::vector<TPropertyGroup*>& groups, const char* key, const char* caption, const char* hint,
              std::function<std::string(R&)> get, bool metric)
    {
        auto* property = metric ? new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption),
                                                      MetricPropertyUnit())
                                : new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption));
        // fHolder is a reference, so its address is that of the holder itself and stays good after
        // the builder is gone.
        property->AddToGroups(groups, "",
                              TStdPropertyNode::CreateString(
                                  property, &fHolder,
                                  [segment = fSegment, get]
                                  {
                                      R* r = RoleOf(segment);
                                      return r ? get(*r) : std::string();
                                  },
                                  nullptr));
    }
    // metres shown in tenths of a millimetre
    void Length(const std::vector<TPropertyGroup*>& groups, const char* key, const char* caption,
                std::function<double(R&)> get)
    {
        // The getters handed in return metres and the conversion happens here once: 1.5 m is shown
        // as 15000 tenths. A getter that converted by itself would scale the value twice.
        auto* property =
            new TStringProperty(key, TPropertyHint(caption), TPropertyCaption(caption), MetricPropertyUnit());
        property->AddToGroups(groups, "",
                              TStdPropertyNode::CreateInteger(
                                  property, &fHolder,
                                  [segment = fSegment, get]
                                  {
                                      R* r = RoleOf(segment);
                                      return r ? MetersToTenthMillimeters(get(*r)) : 0;
                                  },
                                  nullptr));
    }

private:
    TsgmSegment* fSegment;
    TsgmPropertyHolder& fHolder;
    TPropertyGroupCategory& fCategory;
};

// Unlike the Y position in the general groups, this does not ask the level options, because the
// opening page shows absolute and relative values side by side. Without a wall or level both rows
// show the same number.
double Absolute(TsgmSegment* segment, double relative)
{
    TWall* wall = segment ? segment->GetWall() : nullptr;
    TgeoLevel* level = wall ? wall->GetLevel() : nullptr;
    return level ? level->ToAbsolute(relative) : relative;
}
} // namespace

std::string TsgmOpeningProperties::KindCaption(int32_t kind)
{
    switch (kind)
    {
    case 0:
        // The umlaut is written as its two UTF-8 bytes. A hex escape runs on as long as hex digits
        // follow; here the "r" ends it, but a following a to f would need a split literal.
        return "Fenster/T\xC3\xBCr";
    case 1:
        return "Durchbruch";
    case 2:
        return "Autom. Durchbruch";
    // An unknown kind leaves the row empty and raises no error.
    default:
        return "";
    }
}

std::string TsgmOpeningProperties::HingeCaption(int32_t hinge)
{
    // The values skip 2, which therefore ends in the default with the caption "Kein", as do
    // negative numbers and those above 4.
    switch (hinge)
    {
    case 0:
        return "Links vorne";
    case 1:
        return "Links hinten";
    case 3:
        return "Rechts vorne";
    case 4:
        return "Rechts hinten";
    default:
        return "Kein";
    }
}

void TsgmOpeningProperties::AddProperties(TsgmPropertyHolder& holder, TPropertyGroupCategory& category)
{
    TsgmSegment* segment = GetSegment();
    // The builder is a local, but the nodes it creates stay in the category. The lambdas below
    // therefore capture at most the segment pointer and get the cast role as their argument.
    TPageBuilder<TsgmOpening> b(segment, holder, category);
    const auto opening = b.Group("OPENING", "Aussparung");
    b.Text(opening, "TEXT", "Text", [](TsgmOpening& o) { return o.Label; });
    b.Text(opening, "KIND", "Art", [](TsgmOpening& o) { return KindCaption(o.Kind); });
    b.Text(opening, "HINGE", "T\xC3\xBCranschlag", [](TsgmOpening& o) { return HingeCaption(o.Hinge); });
    const auto top = b.Group("TOP_EDGE_LEVEL", "Niveau Oberkante");
    // The top edge is derived, not stored: with Y at 0.9 m and a height of 1.25 m it lies at 2.15
    // m, shown as 21500 before any level is applied.
    b.Length(top, "ABS_TOPEDGE", "Absolut",
             [segment](TsgmOpening& o) { return Absolute(segment, o.GetY() + o.GetHeight()); });
    b.Length(top, "REL_TOPEDGE", "Relativ", [](TsgmOpening& o) { return o.GetY() + o.GetHeight(); });
    const auto parapet = b.Group("PARAPET_LEVEL", "Br\xC3\xBCstungsniveau");
    // The parapet is the lower edge of the opening, so Y alone is enough: 0.9 m is shown as 9000.
    b.Length(parapet, "ABS_PARAPET", "Absolut", [segment](TsgmOpening& o) { return Absolute(segment, o.GetY()); });
    b.Length(parapet, "REL_PARAPET", "Relativ", [](TsgmOpening& o) { return o.GetY(); });
    const auto gaps = b.Group("GAPS", "Fugen");
    b.Length(gaps, "LEFTGAP", "Links", [](TsgmOpening& o) { return o.GetGap(3); });
    b.Length(gaps, "RIGHTGAP", "Rechts", [](TsgmOpening& o) { return o.GetGap(1); });
    b.Length(gaps, "BOTTOMGAP", "Unten", [](TsgmOpening& o) { return o.GetGap(0); });
}

void TsgmSlotProperties::AddProperties(TsgmPropertyHolder& holder, TPropertyGroupCategory& category)
{
    TPageBuilder<TsgmSlot> b(GetSegment(), holder, category);
    const auto slot = b.Group("SLOT", "Schlitz");
    b.Length(slot, "DEPTH", "Tiefe", [](TsgmSlot& s) { return s.GetDepth(); });
    // The side is read from the sign of the depth. Zero counts as the front, so a depth of 0 gives
    // "Vorderseite" and -0.03 gives "Hinterseite".
    b.Text(slot, "LOCATION", "Seite",
           [](TsgmSlot& s) { return std::string(s.GetSignedDepth() >= 0 ? "Vorderseite" : "Hinterseite"); });
}

void TsgmPrefabPartProperties::GetPartGroup(std::string& key, std::string& caption)
{
    // Key and caption are fixed when the page is built and are not read again like the values. A
    // change of role needs a new tree to get the new heading.
    key = "PART";
    TsgmSegment* segment = GetSegment();
    TsgmRole* role = segment ? segment->GetRole() : nullptr;
    // Cleared first so that a segment without role gives an empty heading, whatever the caller's
    // string held.
    caption.clear();
    if (role)
        role->GetTypeCaption(caption);
}

void TsgmPrefabPartProperties::AddProperties(TsgmPropertyHolder& holder, TPropertyGroupCategory& category)
{
    // The getters cast to TsgmPrefabPart, so a role class registered for this page has to derive
    // from it; otherwise the texts stay empty and the lengths show 0.
    TPageBuilder<TsgmPrefabPart> b(GetSegment(), holder, category);
    std::string key, caption;
    // A virtual call: a derived page changes the heading here and keeps all the rows below.
    GetPartGroup(key, caption);
    const auto part = b.Group(key, caption);
    b.Text(part, "LABEL", "Bezeichnung", [](TsgmPrefabPart& p) { return p.Label; });
    b.Text(part, "TEXT", "Text", [](TsgmPrefabPart& p) { return p.Text; });
    const auto material = b.Group("MATERIAL", "Material");
    // As on the brick page, the number is handed over as text in tenths of a millimetre: 0.175 m
    // becomes "1750".
    b.Text(
        material, "THICKNESS", "Dicke", "Dicke der Wand",
        [](TsgmPrefabPart& p) { return std::to_string(MetersToTenthMillimeters(p.GetThickness())); }, true);
    b.Text(
        material, "MATERIAL", "Stein", "Material des Segments", [](TsgmPrefabPart& p) { return p.MaterialKey; },
        false);
    b.Text(
        material, "MATERIAL2", "Stein 2", "Material 2 des Segments",
        [](TsgmPrefabPart& p) { return p.SecondMaterialKey; }, false);
    const auto gaps = b.Group("GAPS", "Fugen");
    b.Length(gaps, "LEFTGAP", "Links", [](TsgmPrefabPart& p) { return p.GetLeftGap(); });
    b.Length(gaps, "RIGHTGAP", "Rechts", [](TsgmPrefabPart& p) { return p.GetRightGap(); });
    b.Length(gaps, "BOTTOMGAP", "Unten", [](TsgmPrefabPart& p) { return p.GetBottomGap(); });
    b.Length(gaps, "TOPGAP", "Oben", [](TsgmPrefabPart& p) { return p.GetTopGap(); });
}

void TsgmLintelProperties::GetPartGroup(std::string& key, std::string& caption)
{
    // Needs no role, so the heading is there even when the segment has none.
    key = "LINTEL";
    caption = "Sturz";
}

void RegisterRoleJointSystems()
{
    TsgmJointSystems& systems = TsgmJointSystems::Instance();
    // The IDs are passed explicitly, so the order of these three calls does not decide which
    // system gets which number.
    systems.Register(std::make_unique<TsgmGrooveAndTongueSystem>(1, "Nut und Feder", true));
    systems.Register(std::make_unique<TsgmProfileSystem>(2, "Labyrinth", true, true));
    systems.Register(std::make_unique<TsgmFlatJointSystem>(3, "Flache Seiten"));
}

void RegisterRolePages()
{
    // Creates the factory if there is none yet, so the pages can be registered before or after the
    // property holder.
    TsgmPropertiesFactory& factory = TsgmPropertiesFactory::Instance();
    factory.Register<TsgmBrick, TsgmBrickProperties>();
    RegisterRoleJointSystems();
    factory.Register<TsgmOpening, TsgmOpeningProperties>();
    factory.Register<TsgmSlot, TsgmSlotProperties>();
    // The order of the registrations does not matter, since each names a different class and the
    // match is exact. A new kind of prefabricated part needs its own line here, or its segments
    // show the general groups alone.
    factory.Register<TsgmLintel, TsgmLintelProperties>();
    factory.Register<TsgmRollerShutter, TsgmPrefabPartProperties>();
    factory.Register<TsgmBrickedArea, TsgmPrefabPartProperties>();
    factory.Register<TsgmSpecialPart, TsgmPrefabPartProperties>();
    factory.Register<TsgmBrickedLayer, TsgmPrefabPartProperties>();
}

} // namespace sy
