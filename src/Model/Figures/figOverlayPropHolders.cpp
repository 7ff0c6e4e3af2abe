/*
 * Builds the property sheet of a drawing overlay and turns edits in it into calls on that overlay.
 * BuildCategories sets up one category with four groups and gives the fields getter and setter
 * closures; a closure fetches the overlay anew through Overlay() each time it runs, converts text
 * or units and calls TfigOverlay, whose setters do their own change handling. Read-only fields
 * have a null setter. The button of the angle field leads to ConfirmResolvePlacement, which asks
 * the user before it works the placement into the entities.
 */
#include "Model/Figures/figOverlayPropHolders.h"

#include "Model/Figures/figEntityDepictions.h"
#include "Model/Figures/figOverlays.h"
#include "Model/Figures/figScaleTexts.h"
#include "Properties/propProviders.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlFormat.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlUnits.h"

#include <cmath>
#include <vector>

namespace sy
{

namespace
{

// The angle in degrees with the button of its own: a float node that also
// answers clicks.
class TfigAngleNode : public TEllipsePropertyNode
{
    SY_CLASS(TfigAngleNode, TEllipsePropertyNode)
public:
    // The base gets null accessors because this node holds a float: it is switched to vkFloat and
    // the float accessors go into the inherited fields afterwards. BuildCategories adds the click
    // callback later.
    TfigAngleNode(TPropertyBase* property, TCustomPropertyHolder* holder, TFloatGetter getter,
                  TFloatSetter setter)
        : TEllipsePropertyNode(property, holder, nullptr, nullptr)
    {
        fKind = vkFloat;
        fFloatGetter = std::move(getter);
        fFloatSetter = std::move(setter);
    }

protected:
    ~TfigAngleNode() override = default;
};

// A closing call that runs on every way out of a scope.
template <class F> struct TScopeExit
{
    // Runs once as long as the object is built in place; a copy would run it again. It must not
    // throw, because destructors are noexcept by default and an escaping exception would end the
    // program.
    F Action;
    ~TScopeExit() { Action(); }
};
template <class F> TScopeExit(F) -> TScopeExit<F>;

} // namespace

double OverlayScaleOfText(const std::string& text)
{
    const double scale = ParseScale(text);
    // A NaN fails the comparison and an infinite value the finiteness test, so both become 1.0, as
    // do zero and negative results.
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

bool ConfirmResolvePlacement(TfigOverlay& overlay)
{
    std::string description;
    overlay.GetDescription(description);
    // the description is an argument, never a format of its own
    if (!AskYesNo(Format("Sichteigenschaften der %s festlegen?", {description})))
        return false;
    overlay.BeginTransaction(Format("Sichteigenschaften der %s festlegen", {description}));
    // Created after BeginTransaction, so EndTransaction answers a transaction that really began,
    // and it also runs when ResolvePlacement throws.
    TScopeExit close{[&overlay] { overlay.EndTransaction(); }};
    overlay.ResolvePlacement();
    return true;
}

TfigOverlay* TfigOverlayPropertyHolder::Overlay() const
{
    // The cast also gives nullptr for an object of another class, so callers must test the result.
    return dynamic_cast<TfigOverlay*>(Object());
}

void TfigOverlayPropertyHolder::BuildCategories()
{
    if (fBuilt)
        return;
    fCategories.Clear();
    TfigOverlay* overlay = Overlay();
    // Read once, at build time, to pick the caption of the layers field; the getter of that field
    // looks at the live flag on each call.
    const bool layersAsFoils = overlay && overlay->LayersAsFoils;

    auto standard = std::make_unique<TPropertyGroupCategory>("Std", "StdCategory", "Standard");
    // Uses standard by reference, so it must not be called once standard has been moved into
    // fCategories. The returned pointers do not own the groups and stay good after the move,
    // because the category keeps its address.
    auto addGroup = [&standard](const char* key, const char* caption, const char* hint)
    {
        return standard->Groups().Add(
            std::make_unique<TPropertyGroup>(key, TPropertyCaption(caption), TPropertyHint(hint)));
    };
    const std::vector<TPropertyGroup*> drawing{addGroup("OVERLAY", "Zeichnung", "")};
    const std::vector<TPropertyGroup*> geometry{addGroup("GEOMETRY", "Geometrie", "")};
    const std::vector<TPropertyGroup*> depiction{addGroup("DEPICTION", "Darstellung", "")};
    const std::vector<TPropertyGroup*> visual{addGroup("VISUAL", "Gruppierung", "Gruppierung der Objekte")};

    // Every getter and setter goes through the live overlay: the holder may
    // outlive it.
    auto text = [this](auto get) -> TStringGetter
    {
        // Captures by value, because the closure runs after BuildCategories and its local helpers
        // are gone. A missing overlay reads as an empty text.
        return [this, get]
        {
            TfigOverlay* o = Overlay();
            return o ? get(*o) : std::string();
        };
    };
    auto setText = [this](auto set) -> TStringSetter
    {
        return [this, set](const std::string& value)
        {
            if (TfigOverlay* o = Overlay())
                set(*o, value);
        };
    };

    auto* name =
        new TStringProperty("LAYERNAME", TPropertyHint("Bezeichnung"), TPropertyCaption("Bezeichnung"));
    name->SetVisibility(1);
    name->AddToGroups(
        drawing, "",
        TStdPropertyNode::CreateString(name, this, text([](TfigOverlay& o) { return o.Name; }),
                                       setText([](TfigOverlay& o, const std::string& v) { o.SetName(v); })));

    const char* layersCaption = layersAsFoils ? "Folien" : "Folie";
    auto* layers =
        new TStringProperty("LAYERS", TPropertyHint(layersCaption), TPropertyCaption(layersCaption));
    layers->SetReadOnly(true);
    // With foils the field shows the number of layers, such as "3"; otherwise the drawing counts
    // as one layer and the field shows its name.
    layers->AddToGroups(
        drawing, "",
        TStdPropertyNode::CreateString(
            layers, this,
            text([](TfigOverlay& o) { return o.LayersAsFoils ? IntToStr(o.GetGroups().Count()) : o.Name; }),
            nullptr));

    auto* origin = new TStringProperty("ORIGIN", TPropertyHint("Ursprung"), TPropertyCaption("Ursprung"));
    origin->AddToGroups(drawing, "",
                        TStdPropertyNode::CreateString(
                            origin, this, text([](TfigOverlay& o) { return o.OriginText; }),
                            setText([](TfigOverlay& o, const std::string& v) { o.SetOriginText(v); })));

    auto* count =
        new TStringProperty("COUNT", TPropertyHint("Anzahl Objekte"), TPropertyCaption("Anzahl Objekte"));
    count->SetReadOnly(true);
    count->AddToGroups(drawing, "",
                       TStdPropertyNode::CreateInteger(
                           count, this,
                           [this]
                           {
                               TfigOverlay* o = Overlay();
                               return o ? o->GetGroups().EntityCount() : 0;
                           },
                           nullptr));

    auto* scale =
        new TComboProperty("VIEWSCALE", TPropertyHint("Maßstab"), TPropertyCaption("Maßstab"), nullptr, 1);
    // A text that gives no scale reaches SetScale as 1.0, so it resets the drawing to 1:1 rather
    // than leaving the scale alone.
    scale->AddToGroups(
        geometry, "",
        new TComboPropertyNode(
            scale, this, text([](TfigOverlay& o) { return FormatScale(o.GetScale()); }),
            setText([](TfigOverlay& o, const std::string& v) { o.SetScale(OverlayScaleOfText(v)); }),
            [](std::vector<std::string>& items, TPropertyUnit*) { AddScaleTexts(items, false); }));

    auto* angle = new TEllipseProperty("ANGLE", TPropertyHint("Winkel"), TPropertyCaption("Winkel"),
                                       DegreePropertyUnit());
    // The field works in degrees, the overlay in radians. SetAngle ignores steps up to 0.0172 rad,
    // so going from 30 to 30.5 degrees, about 0.0087 rad, has no effect, while 30 to 31 turns the
    // drawing.
    auto* angleNode = new TfigAngleNode(
        angle, this,
        [this]
        {
            TfigOverlay* o = Overlay();
            return o ? RadToDeg(o->GetAngle()) : 0.0;
        },
        [this](double degrees)
        {
            if (TfigOverlay* o = Overlay())
                o->SetAngle(DegToRad(degrees));
        });
    angleNode->SetClickCallback(
        [this](TStdPropertyProxy*)
        {
            if (TfigOverlay* o = Overlay())
                ConfirmResolvePlacement(*o);
        });
    angle->AddToGroups(geometry, "", angleNode);

    // The accessors inside capture isX by value, since the references held by this outer lambda
    // die with BuildCategories. The field counts whole tenths of a millimetre: 1.25 m becomes
    // 12500.
    auto addOrigin = [&](const char* key, const char* caption, bool isX)
    {
        auto* property =
            new TStringProperty(key, TPropertyHint(caption), TPropertyCaption(caption), MetricPropertyUnit());
        property->AddToGroups(geometry, "",
                              TStdPropertyNode::CreateInteger(
                                  property, this,
                                  [this, isX]
                                  {
                                      TfigOverlay* o = Overlay();
                                      if (!o)
                                          return 0;
                                      const TgeoPoint2D p = o->GetOrigin();
                                      return MetersToTenthMillimeters(isX ? p.X : p.Y);
                                  },
                                  [this, isX](std::int32_t value)
                                  {
                                      TfigOverlay* o = Overlay();
                                      if (!o)
                                          return;
                                      // The other coordinate is read back and passed on unchanged,
                                      // so editing one field shifts the drawing along one axis.
                                      const TgeoPoint2D p = o->GetOrigin();
                                      const double v = TenthMillimetersToMeters(value);
                                      o->SetOrigin(isX ? v : p.X, isX ? p.Y : v);
                                  }));
    };
    addOrigin("ORIGINX", "X-Abstand", true);
    addOrigin("ORIGINXY", "Y-Abstand", false);

    auto* pens = new TComboProperty("DEPICTION", TPropertyHint("Typ"), TPropertyCaption("Typ"), nullptr, 0);
    pens->AddToGroups(
        depiction, "",
        new TComboPropertyNode(pens, this, text([](TfigOverlay& o) { return o.GetDepictionName(); }),
                               setText([](TfigOverlay& o, const std::string& v) { o.SetDepictionName(v); }),
                               [](std::vector<std::string>& items, TPropertyUnit*)
                               // "Standard" first, then the variants
                               { TfigEntityDepictions::Instance().GetDepictionNames(items); }));

    AddFoilProperties(visual);
    fCategories.Add(std::move(standard));
    // Set once the steps above have succeeded: if one throws, the next call clears the categories
    // and starts over. It precedes AfterBuildCategories so that a call back into this method from
    // there returns at once.
    fBuilt = true;
    AfterBuildCategories();
}

void RegisterOverlayPropertyHolder()
{
    TPropertyProvider::Instance()->RegisterHolderClass(TfigOverlay::StaticClass(),
                                                       PropertyHolderClass<TfigOverlayPropertyHolder>());
}

} // namespace sy
