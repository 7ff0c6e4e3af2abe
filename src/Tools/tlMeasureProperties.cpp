/*
 * Fills the property rows for measured object distances, angles and levels. BuildCategories does
 * its work once per holder, creating groups and read-only rows through shared helpers that receive
 * closures instead of values. A row therefore reads the measured object anew whenever it is asked,
 * and a missing or differently typed object gives 0 or empty text. RegisterMeasureProperties ties
 * the holders to the classes they cast to and needs an existing provider.
 */
#include "Tools/tlMeasureProperties.h"

#include "Properties/propModel.h"
#include "Properties/propProviders.h"
#include "Properties/propStdProperties.h"
#include "Properties/propUnits.h"
#include "Tools/tlMeasureTools.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace sy
{

namespace
{
// Shown only with one selected object.
constexpr std::uint8_t kVisibility = 1;

// Half of pi gives 90; a result that is not finite becomes 0.
double Degrees(double radians)
{
    const double degrees = radians * 180 / std::numbers::pi;
    return std::isfinite(degrees) ? degrees : 0;
}

// Metres as tenths of millimetres, which the metric unit shows.
std::int32_t TenthMillimetres(double metres)
{
    // 1.23456 m is 12345.6 tenths and rounds to 12346. The bound of 2.0e9, which is 200 km, lies
    // below the 32-bit maximum of 2147483647, so the cast cannot overflow; anything beyond it
    // gives 0.
    const double tenths = std::round(metres * 10000);
    if (!std::isfinite(tenths) || std::fabs(tenths) > 2.0e9)
        return 0;
    return static_cast<std::int32_t>(tenths);
}

TPropertyGroupCategory& AddPrototype(TCategoryList& categories)
{
    // The list takes the category over, so its address is kept before the move. The returned
    // reference must not be used after the list is cleared.
    auto prototype = std::make_unique<TPropertyGroupCategory>("Prototype", "Prototype", "Prototyp");
    TPropertyGroupCategory* raw = prototype.get();
    categories.Add(std::move(prototype));
    return *raw;
}

TPropertyGroup* AddGroup(TPropertyGroupCategory& category, const char* key, const char* caption,
                         const char* hint)
{
    return category.Groups().Add(
        std::make_unique<TPropertyGroup>(key, TPropertyCaption(caption), TPropertyHint(hint)));
}

void AddReadOnly(TStdProperty* property, TPropertyGroup* group, TStdPropertyNode* node)
{
    // Besides this flag the nodes get empty setters, so a write that reached one would change
    // nothing.
    property->SetReadOnly(true);
    property->SetVisibility(kVisibility);
    property->AddToGroups({group}, "", node);
}

// The texts in the order the string property takes them: hint, caption.
void AddLength(TCustomPropertyHolder* holder, TPropertyGroup* group, const char* key, const char* hint,
               const char* caption, std::function<double()> metres)
{
    auto* property =
        new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption), MetricPropertyUnit());
    // The closure is copied into the node's getter because it is called after this function has
    // returned. The integer it delivers must be in the tenths of a millimetre that the unit
    // expects.
    AddReadOnly(property, group,
                TStdPropertyNode::CreateInteger(
                    property, holder, [metres] { return TenthMillimetres(metres()); }, [](std::int32_t) {}));
}

void AddAngle(TCustomPropertyHolder* holder, TPropertyGroup* group, const char* key, const char* hint,
              const char* caption, std::function<double()> radians)
{
    auto* property =
        new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption), DegreePropertyUnit());
    // A float node keeps fractions of a degree: 0.5 radians reads as about 28.65.
    AddReadOnly(property, group,
                TStdPropertyNode::CreateFloat(
                    property, holder, [radians] { return Degrees(radians()); }, [](double) {}));
}
} // namespace

// --- object distances

TObjectMeasureContext* TObjectMeasurePropHolder::Context() const
{
    // Looked up at each read rather than stored, so the rows follow the holder's present object;
    // the cast gives null for another class.
    return dynamic_cast<TObjectMeasureContext*>(Object());
}

void TObjectMeasurePropHolder::BuildCategories()
{
    if (fBuilt)
        return;
    // fBuilt is set as the last step, so an exception half way leaves it false; the next call
    // clears the partial categories and starts again instead of doubling rows.
    fCategories.Clear();
    TPropertyGroupCategory& prototype = AddPrototype(fCategories);
    TPropertyGroup* measure = AddGroup(prototype, "MEASURE", "Messen", "Messung zwischen Objekten");
    TPropertyGroup* distances = AddGroup(prototype, "DISTANCES", "Abstände", "Abstände zwischen Objekten");
    TPropertyGroup* angles = AddGroup(prototype, "MEASURE", "Winkel", "Gemessene Winkel");

    auto* type = new TStringProperty("TYPE", TPropertyHint("Objekttypen"), TPropertyCaption("Typen"),
                                     DefaultPropertyUnit());
    AddReadOnly(type, measure,
                TStdPropertyNode::CreateString(
                    type, this,
                    [this]
                    {
                        TObjectMeasureContext* context = Context();
                        return context ? context->SubContext().GetTypeText() : std::string();
                    },
                    [](const std::string&) {}));
    // Turns a getter into the closure of one row. The closure copies this and the getter, not the
    // local helper, so it works after the build but must not be called once the holder is gone.
    auto value = [this](double (TMeasureSubContext::*get)() const)
    {
        return [this, get]
        {
            TObjectMeasureContext* context = Context();
            return context ? (context->SubContext().*get)() : 0.0;
        };
    };
    AddLength(this, distances, "DIRECT", "Direkter Abstand", "Abstand",
              value(&TMeasureSubContext::GetDistance));
    AddLength(this, distances, "HORZDISTANCE", "Horizontaler Abstand", "Horizontal",
              value(&TMeasureSubContext::GetHorzDistance));
    AddLength(this, distances, "VERTDISTANCE", "Vertikaler Abstand", "Vertikal",
              value(&TMeasureSubContext::GetVertDistance));
    AddAngle(this, angles, "ANGLE", "Winkel", "Winkel", value(&TMeasureSubContext::GetAngle));
    AddAngle(this, angles, "COUNTERANGLE", "Nebenwinkel", "Nebenwinkel",
             value(&TMeasureSubContext::GetCounterAngle));
    fBuilt = true;
}

// --- angles

TAngleMeasureContext* TAngleMeasurePropHolder::Context() const
{
    return dynamic_cast<TAngleMeasureContext*>(Object());
}

void TAngleMeasurePropHolder::BuildCategories()
{
    if (fBuilt)
        return;
    fCategories.Clear();
    TPropertyGroupCategory& prototype = AddPrototype(fCategories);
    TPropertyGroup* measure = AddGroup(prototype, "MEASURE", "Winkel", "Gemessene Winkel");
    auto value = [this](double (TAngleMeasureContext::*get)() const)
    {
        // These getters belong to the context itself, so there is no step through a sub-context as
        // with the object distances.
        return [this, get]
        {
            TAngleMeasureContext* context = Context();
            return context ? (context->*get)() : 0.0;
        };
    };
    AddAngle(this, measure, "ANGLE", "Winkel", "Winkel", value(&TAngleMeasureContext::GetAngle));
    AddAngle(this, measure, "COUNTERANGLE", "Nebenwinkel", "Nebenwinkel",
             value(&TAngleMeasureContext::GetCounterAngle));
    AddLength(this, measure, "DISTANCE", "Abstand", "Abstand", value(&TAngleMeasureContext::GetDistance));
    fBuilt = true;
}

// --- levels

TLevelMeasureTool* TLevelMeasurePropHolder::Tool() const
{
    // Here the holder's object is the measuring tool itself, not a context.
    return dynamic_cast<TLevelMeasureTool*>(Object());
}

void TLevelMeasurePropHolder::BuildCategories()
{
    if (fBuilt)
        return;
    fCategories.Clear();
    TPropertyGroupCategory& prototype = AddPrototype(fCategories);
    TPropertyGroup* measure = AddGroup(prototype, "MEASURE", "Niveau", "Ergebnis der Messung");
    AddLength(this, measure, "LEVEL", "Niveau", "Niveau",
              [this]
              {
                  TLevelMeasureTool* tool = Tool();
                  return tool ? tool->GetAbsoluteHeight() : 0.0;
              });
    fBuilt = true;
}

void RegisterMeasureProperties()
{
    // Without a provider nothing is registered and no error is raised, so a call made too early
    // has no effect.
    TPropertyProvider* provider = TPropertyProvider::Instance();
    if (!provider)
        return;
    // The class named here must match the one its holder casts to; a mismatched pair would
    // compile, but its rows would show 0 or empty text.
    provider->RegisterHolderClass(TObjectMeasureContext::StaticClass(),
                                  PropertyHolderClass<TObjectMeasurePropHolder>());
    provider->RegisterHolderClass(TAngleMeasureContext::StaticClass(),
                                  PropertyHolderClass<TAngleMeasurePropHolder>());
    provider->RegisterHolderClass(TLevelMeasureTool::StaticClass(),
                                  PropertyHolderClass<TLevelMeasurePropHolder>());
}

} // namespace sy
