/*
 * Builds the property tree of a wall: two categories with a wall and a level group each, filled
 * with text, length and angle rows. Small local helpers create each row and bind its getter and
 * setter to the wall, which is looked up anew on every access. Values are read from the wall, its
 * shell and its level, while writes go through the wall's property controller. BuildCategories
 * does the work once and returns at once while the built flag is set.
 */
#include "ModelProperties/wWallPropertyHolder.h"

#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modWall.h"
#include "Model/modWallStates.h"
#include "Properties/propProviders.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlUnits.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace sy
{

namespace
{

// Indexed by the side byte. The VIEWPLANE setter compares against the same array, so the text
// shown is also the text it accepts.
const char* const ViewSideTexts[2] = {"Kante 0-1", "Kante 2-3"};

} // namespace

std::string TWallPropertyHolder::ViewSideText(std::uint8_t side)
{
    // a file may hold any byte here
    return side < 2 ? ViewSideTexts[side] : std::string();
}

double TWallPropertyHolder::AxisAngleDegrees(double radians)
{
    // NaN would fail every comparison below and reach the view as it is, so it is caught first,
    // together with the infinities.
    if (!std::isfinite(radians))
        return 0.0;
    // One turn is added at most, so the input is expected to lie within one turn of zero. For
    // example, -pi/2 becomes 3*pi/2 and shows as 270, while -0.00001 becomes about 359.9994
    // degrees and ends as 0 through the limit below.
    if (radians < 0)
        radians += 2 * std::numbers::pi;
    const double degrees = RadToDeg(radians);
    // A direction a hair below the positive x axis would otherwise show as
    // "360,00" at two decimals.
    if (degrees < 0 || degrees >= 359.995)
        return 0.0;
    return degrees;
}

TWall* TWallPropertyHolder::Wall() const
{
    return dynamic_cast<TWall*>(Object());
}

namespace
{

// Adds a read-only property with one node to the groups.
void AddReadOnly(TStdProperty* property, const std::vector<TPropertyGroup*>& groups, TStdPropertyNode* node,
                 std::uint8_t visibility = 2)
{
    // All wall rows pass through here, so this is the single place that marks them read-only, even
    // though several of their nodes carry a setter.
    property->SetReadOnly(true);
    property->SetVisibility(visibility);
    property->AddToGroups(groups, "", node);
}

// Accepts nullptr, so callers can pass the result of Wall() directly and need to test only the
// controller.
TWallPropertyController* Controller(TWall* wall)
{
    return wall ? wall->GetPropertyController() : nullptr;
}

} // namespace

void TWallPropertyHolder::BuildCategories()
{
    if (fBuilt)
        return;
    // When the built flag was reset, the old categories are still in the list; without clearing,
    // each would appear twice.
    fCategories.Clear();

    auto standard = std::make_unique<TPropertyGroupCategory>("Std", "StdCategory", "Standard");
    auto prototype = std::make_unique<TPropertyGroupCategory>("Prototype", "Prototype", "Prototyp");
    // Returns plain pointers to the new groups, which the category owns. They serve only to fill
    // the groups further down in this method.
    auto addGroups = [](TPropertyGroupCategory& category)
    {
        TPropertyGroup* wall = category.Groups().Add(
            std::make_unique<TPropertyGroup>("WALL", TPropertyCaption("Wand"), TPropertyHint("Wanddaten")));
        TPropertyGroup* level = category.Groups().Add(std::make_unique<TPropertyGroup>(
            "LEVEL", TPropertyCaption("Niveau"), TPropertyHint("Wandniveau")));
        return std::pair{wall, level};
    };
    const auto [stdWall, stdLevel] = addGroups(*standard);
    const auto [protoWall, protoLevel] = addGroups(*prototype);
    // These lists decide where a row appears. A row given one of the "both" lists is a single
    // property with a single node shown in both categories, not two copies to keep in step.
    const std::vector<TPropertyGroup*> stdOnly{stdWall};
    const std::vector<TPropertyGroup*> bothWall{stdWall, protoWall};
    const std::vector<TPropertyGroup*> bothLevel{stdLevel, protoLevel};

    using TTextGet = std::function<std::string(TWall&)>;
    using TTextSet = std::function<void(TWall&, const std::string&)>;
    using TLengthGet = std::function<double(TWall&)>;
    using TLengthSet = std::function<void(TWall&, std::int32_t)>;

    auto addText = [this](const char* key, const char* caption, const char* hint,
                          const std::vector<TPropertyGroup*>& groups, std::uint8_t visibility, TTextGet get,
                          TTextSet set)
    {
        auto* property = new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption));
        // Stays empty when the row has no set function, so the node gets no setter at all rather
        // than one that does nothing.
        TStringSetter setter;
        if (set)
            setter = [this, set](const std::string& value)
            {
                if (TWall* wall = Wall())
                    set(*wall, value);
            };
        // The callbacks outlive this method, so they hold their own copies of get and set. They
        // capture the holder and not the wall; a wall that has left the model reads as empty text.
        AddReadOnly(property, groups,
                    TStdPropertyNode::CreateString(
                        property, this,
                        [this, get]
                        {
                            TWall* wall = Wall();
                            return wall ? get(*wall) : std::string();
                        },
                        std::move(setter)),
                    visibility);
    };
    // Lengths and heights in metres, shown from tenths of millimetres.
    auto addLength = [this](const char* key, const char* caption, const char* hint,
                            const std::vector<TPropertyGroup*>& groups, TLengthGet get, TLengthSet set)
    {
        // The two directions use different units: get answers metres, but set receives tenths of a
        // millimetre. A thickness of 0.24 m is handed to the node as 2400, and a set function that
        // needs metres has to convert back itself.
        auto* property =
            new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption), MetricPropertyUnit());
        TIntegerSetter setter;
        if (set)
            setter = [this, set](std::int32_t value)
            {
                if (TWall* wall = Wall())
                    set(*wall, value);
            };
        AddReadOnly(property, groups,
                    TStdPropertyNode::CreateInteger(
                        property, this,
                        [this, get]
                        {
                            TWall* wall = Wall();
                            return wall ? MetersToTenthMillimeters(get(*wall)) : 0;
                        },
                        std::move(setter)));
    };
    // Reads one number from the shell, or 0 for a wall without one. The getters capture this
    // helper by copy because they run after the method has returned.
    auto shellOf = [](TWall& wall, auto read) -> double
    {
        TgeoShell2D* shell = wall.GetShell();
        return shell ? read(*shell) : 0.0;
    };
    // The counterpart for the level; a wall without a level gives 0.
    auto levelOf = [](TWall& wall, auto read) -> double
    {
        TgeoLevel* level = wall.GetLevel();
        return level ? read(*level) : 0.0;
    };

    addText(
        "ID", "Nummer", "Nummer der Wand", stdOnly, 1, [](TWall& wall) { return wall.Ident(); },
        [](TWall& wall, const std::string& value)
        {
            if (TWallPropertyController* controller = Controller(&wall))
                controller->SetIdent(value);
        });
    addText(
        "MATSYS", "System", "Materialsystem der Wand", bothWall, 2,
        [](TWall& wall) { return wall.MaterialSystemName(); },
        [](TWall& wall, const std::string& value)
        {
            if (TWallPropertyController* controller = Controller(&wall))
                controller->SetMaterialSystem(value);
        });
    addLength("THICKNESS", "Dicke", "Dicke der Wand", bothWall,
              [shellOf](TWall& wall)
              { return shellOf(wall, [](TgeoShell2D& s) { return s.GetThickness(); }); },
              {});
    addText(
        "MATERIAL", "Stein", "Grundstein der Wand", bothWall, 2,
        [](TWall& wall) { return wall.GetMaterialID(); },
        [](TWall& wall, const std::string& value)
        {
            if (TWallPropertyController* controller = Controller(&wall))
                controller->SetBaseBrick(value);
        });
    // The shell keeps the height relative to the level, so both directions convert. If the level
    // maps 2.5 m to 5.5 m absolute, the row holds 55000; setting 55000 gives 5.5 m, back to 2.5 m,
    // and the controller receives 25000. Without a level the row shows 0, even if the shell has a
    // height, and a write is ignored, as there is nothing to convert against.
    addLength(
        "ABSHEIGHT", "Abs. H\xC3\xB6he", "Abs. H\xC3\xB6he", bothWall,
        [shellOf, levelOf](TWall& wall)
        {
            const double height = shellOf(wall, [](TgeoShell2D& s) { return s.GetHeight(); });
            return levelOf(wall, [height](TgeoLevel& l) { return l.ToAbsolute(height); });
        },
        [](TWall& wall, std::int32_t value)
        {
            TWallPropertyController* controller = Controller(&wall);
            TgeoLevel* level = wall.GetLevel();
            if (controller && level)
                controller->SetHeight(
                    MetersToTenthMillimeters(level->ToRelative(TenthMillimetersToMeters(value))));
        });
    addLength(
        "HEIGHT", "Rel. H\xC3\xB6he", "H\xC3\xB6he der Wand", bothWall,
        [shellOf](TWall& wall) { return shellOf(wall, [](TgeoShell2D& s) { return s.GetHeight(); }); },
        [](TWall& wall, std::int32_t value)
        {
            // No conversion here: the value is already relative and in tenths of a millimetre, the
            // same form the absolute row passes after converting.
            if (TWallPropertyController* controller = Controller(&wall))
                controller->SetHeight(value);
        });
    addText(
        "VIEWPLANE", "Ansicht", "Ansichtsrichtung der Wand", stdOnly, 2,
        [](TWall& wall) { return ViewSideText(wall.GetViewSide()); },
        [](TWall& wall, const std::string& value)
        {
            TWallPropertyController* controller = Controller(&wall);
            // The controller is tested in the loop condition, so without one the loop ends at
            // once. A text that matches neither side, including the empty text shown for an
            // unknown byte, changes nothing.
            for (std::uint8_t side = 0; controller && side < 2; ++side)
                if (value == ViewSideTexts[side])
                    controller->SetViewSide(side);
        });
    // This length comes from the wall's position, whereas the effective length below comes from
    // the shell, so the two rows can differ and the second stays empty of a setter.
    addLength(
        "WALLLENGTH", "L\xC3\xA4nge", "L\xC3\xA4nge der Wand", stdOnly,
        [](TWall& wall) { return wall.GetPosition().GetLength(); },
        [](TWall& wall, std::int32_t value)
        {
            if (TWallPropertyController* controller = Controller(&wall))
                controller->SetLength(value);
        });
    addLength("EFFLENGTH", "Eff. L\xC3\xA4nge", "Effektive L\xC3\xA4nge der Wand", stdOnly,
              [shellOf](TWall& wall) { return shellOf(wall, [](TgeoShell2D& s) { return s.GetLength(); }); },
              {});

    // Built by hand because the helpers above cover only text and integer lengths, while an angle
    // needs a float node. The getter turns radians into normalised degrees; the setter converts
    // back without normalising.
    auto* angle = new TStringProperty("WALLANGLE", TPropertyHint("Winkel der Wand"),
                                      TPropertyCaption("Winkel"), DegreePropertyUnit());
    AddReadOnly(angle, stdOnly,
                TStdPropertyNode::CreateFloat(
                    angle, this,
                    [this]
                    {
                        TWall* wall = Wall();
                        TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
                        return shell ? AxisAngleDegrees(shell->GetAxis().GetAngle()) : 0.0;
                    },
                    [this](double degrees)
                    {
                        if (TWallPropertyController* controller = Controller(Wall()))
                            controller->SetAngle(DegToRad(degrees));
                    }));

    addLength("ABS_LEVEL", "Absolut", "Absolutes Niveau", bothLevel,
              [levelOf](TWall& wall)
              { return levelOf(wall, [](TgeoLevel& l) { return l.GetAbsoluteHeight(); }); },
              {});
    addLength("REL_LEVEL", "Relativ", "Relatives Niveau", bothLevel,
              [levelOf](TWall& wall) { return levelOf(wall, [](TgeoLevel& l) { return l.GetOffset(); }); },
              {});

    // Only the owning pointers move, not the categories themselves, so the groups filled above
    // stay where they are.
    fCategories.Add(std::move(standard));
    fCategories.Add(std::move(prototype));
    // Set before the hook is called, so a BuildCategories call made from within
    // AfterBuildCategories returns at once instead of building again.
    fBuilt = true;
    AfterBuildCategories();
}

void RegisterWallPropertyHolder()
{
    TPropertyProvider::Instance()->RegisterHolderClass(TWall::StaticClass(),
                                                       PropertyHolderClass<TWallPropertyHolder>());
}

} // namespace sy
