/*
 * Builds the property tree of a selected segment and keeps the registry that supplies the groups
 * special to a role class. BuildCategories fills two categories with nodes whose callbacks look up
 * the segment again at each read or write: reads come from the role, writes go to the segment's
 * property setter, and lengths cross over as whole tenths of a millimetre. SetSegmentType changes
 * the role through the state and clears fBuilt, so that the next build starts afresh. The role
 * groups appear only if the factory exists when the tree is built, which is why the start code
 * creates it and the end code releases it.
 */
#include "Model/Segments/sgmPropertyHolder.h"

#include "Geometry2D/geoLevels.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"
#include "Options/optPresetOptions.h"
#include "Properties/propProviders.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlUnits.h"

#include <functional>

namespace sy
{

void TsgmProperties::AddProperties(TsgmPropertyHolder&, TPropertyGroupCategory&) {}

std::unique_ptr<TsgmProperties> TsgmPropertiesProvider::CreateFor(TsgmSegment* segment) const
{
    // A missing segment and a segment without role both end as a null role, so one test covers
    // them.
    TsgmRole* role = segment ? segment->GetRole() : nullptr;
    // Class infos are compared by address, so a role of a derived class does not match a provider
    // registered for its base. Each concrete role class needs its own registration.
    if (!role || &role->ClassType() != fRoleClass || !fPropertiesClass)
        return nullptr;
    return fPropertiesClass(segment);
}

// --- factory --------------------------------------------------------------------------

namespace
{
// Hands out the pointer itself by reference, so that Instance can fill it, Exists can test it and
// ReleaseInstance can empty it. Only this small slot stays for the life of the process; the
// factory in it is freed by ReleaseInstance.
std::unique_ptr<TsgmPropertiesFactory>& PropertyHolderFactorySlot()
{
    // Never destroyed with the statics: the module's end code may run from
    // an exit handler after them.
    static auto* factory = new std::unique_ptr<TsgmPropertiesFactory>();
    return *factory;
}
} // namespace

TsgmPropertiesFactory& TsgmPropertiesFactory::Instance()
{
    auto& slot = PropertyHolderFactorySlot();
    // After a release this makes a new factory without the earlier registrations, so a late call
    // brings back an empty registry.
    if (!slot)
        slot = std::make_unique<TsgmPropertiesFactory>();
    return *slot;
}

bool TsgmPropertiesFactory::Exists()
{
    // Looks without creating. BuildCategories depends on that to leave out the role groups after a
    // release.
    return PropertyHolderFactorySlot() != nullptr;
}

void TsgmPropertiesFactory::ReleaseInstance()
{
    PropertyHolderFactorySlot().reset();
}

void TsgmPropertiesFactory::Register(const TClassInfo& roleClass, TsgmPropertiesClass propertiesClass)
{
    // Duplicates are not checked: a second entry for the same class goes to the end, and
    // CreateProperties reaches it only if the first one makes nothing.
    fProviders.push_back(std::make_unique<TsgmPropertiesProvider>(roleClass, propertiesClass));
}

std::unique_ptr<TsgmProperties> TsgmPropertiesFactory::CreateProperties(TsgmSegment* segment) const
{
    for (const auto& provider : fProviders)
        if (auto properties = provider->CreateFor(segment))
            return properties;
    return nullptr;
}

// --- holder ---------------------------------------------------------------------------

TsgmPropertyHolder::TsgmPropertyHolder(TObject* object, TCustomPropertyProvider* provider)
    : TwElementPropHolder(object, provider)
{
}

TsgmPropertyHolder::~TsgmPropertyHolder() = default;

TsgmSegment* TsgmPropertyHolder::Segment() const
{
    // Resolved at each call and not stored, because the node callbacks call this long after the
    // tree was built.
    return TsgmSegment::AsSegment(Object());
}

void TsgmPropertyHolder::SetSegmentType(const std::string& caption)
{
    TsgmSegment* segment = Segment();
    TsgmState* state = segment ? segment->SegmentState() : nullptr;
    if (!state)
        return;
    // Stays open until the function returns, so the change of role and the refresh of the tree
    // both fall inside it. A refused caption closes it by the early return.
    TsgmChangeBracket bracket(*segment);
    if (!state->SetRoleByCaption(caption))
        return;
    TCustomPropertyProvider* provider = Provider();
    if (provider)
        provider->BeginUpdate();
    // Must be cleared before the refresh: with fBuilt still set, BuildCategories returns at once
    // and the tree keeps the groups of the former role. Without a provider, clearing the flag is
    // all that happens, and the next BuildCategories call does the work.
    fBuilt = false;
    if (provider)
        provider->EndUpdateAndRefresh();
}

namespace
{
// The wall's level when the options show absolute levels; none otherwise.
TgeoLevel* AbsoluteLevel(TsgmSegment& segment)
{
    // Null stands for three cases: no wall, the option switched off, or a wall without level. The
    // callers then take the value as relative.
    TWall* wall = segment.GetWall();
    if (!wall || !TLevelOptions::Instance().GetAbsoluteLevels())
        return nullptr;
    return wall->GetLevel();
}
} // namespace

void TsgmPropertyHolder::BuildCategories()
{
    if (fBuilt)
        return;
    fCategories.Clear();
    fRoleProperties.reset();
    auto standard = std::make_unique<TPropertyGroupCategory>("Std", "StdCategory", "Standard");
    auto prototype = std::make_unique<TPropertyGroupCategory>("Prototype", "Prototype", "Prototyp");
    // The category takes over the group; the returned pointer is only borrowed to hang properties
    // into it.
    auto addGroup = [](TPropertyGroupCategory& category, const char* key, const char* caption, const char* hint)
    {
        return category.Groups().Add(
            std::make_unique<TPropertyGroup>(key, TPropertyCaption(caption), TPropertyHint(hint)));
    };

    // The one type property goes into both groups, so both categories read and write through the
    // same pair of callbacks.
    const std::vector<TPropertyGroup*> segmentGroups{addGroup(*standard, "SEGMENT", "Segment", "Segmentdaten"),
                                                     addGroup(*prototype, "SEGMENT", "Segment", "Segmentdaten")};
    auto* type = new TStringProperty("SEGTYPE", TPropertyHint("Typ des Segments"), TPropertyCaption("Typ"));
    type->AddToGroups(segmentGroups, "",
                      TStdPropertyNode::CreateString(
                          type, this,
                          [this]
                          {
                              std::string caption;
                              if (TsgmSegment* segment = Segment(); segment && segment->GetRole())
                                  segment->GetRole()->GetTypeCaption(caption);
                              return caption;
                          },
                          [this](const std::string& caption) { SetSegmentType(caption); }));

    // Placed here so that the role groups come between "SEGMENT" and "POSITION". They go into the
    // standard category only.
    if (TsgmPropertiesFactory::Exists())
        fRoleProperties = TsgmPropertiesFactory::Instance().CreateProperties(Segment());
    if (fRoleProperties)
    {
        // The holder is set first so that a page can already use GetHolder while it adds its
        // groups.
        fRoleProperties->SetHolder(this);
        fRoleProperties->AddProperties(*this, *standard);
    }

    const std::vector<TPropertyGroup*> positionGroups{
        addGroup(*standard, "POSITION", "Positionierung", "Positionierung des Segments"),
        addGroup(*prototype, "POSITION", "Positionierung", "Positionierung des Segments")};
    using TGet = std::function<double(TsgmSegment&, TsgmRole&)>;
    using TSet = std::function<void(TsgmSegment&, TsgmPropertySetter&, int32_t)>;
    // positionGroups is captured by reference because it is needed only while addLength runs. The
    // inner callbacks copy get and set, since they outlive this function.
    auto addLength = [this, &positionGroups](const char* key, const char* hint, const char* caption, TGet get,
                                             TSet set)
    {
        auto* property =
            new TStringProperty(key, TPropertyHint(hint), TPropertyCaption(caption), MetricPropertyUnit());
        property->AddToGroups(positionGroups, "",
                              TStdPropertyNode::CreateInteger(
                                  property, this,
                                  [this, get]
                                  {
                                      TsgmSegment* segment = Segment();
                                      TsgmRole* role = segment ? segment->GetRole() : nullptr;
                                      // A role at 1.25 m gives 12500. Without segment or role the
                                      // node shows 0.
                                      return role ? MetersToTenthMillimeters(get(*segment, *role)) : 0;
                                  },
                                  [this, set](int32_t value)
                                  {
                                      TsgmSegment* segment = Segment();
                                      // Without a setter the entered value is dropped and the role
                                      // stays as it was.
                                      if (TsgmPropertySetter* setter = segment ? segment->GetPropertySetter() : nullptr)
                                          set(*segment, *setter, value);
                                  }));
    };
    addLength(
        "XPOS", "X-Position des Segments", "X-Abstand", [](TsgmSegment&, TsgmRole& r) { return r.GetX(); },
        [](TsgmSegment&, TsgmPropertySetter& s, int32_t v) { s.SetX(TenthMillimetersToMeters(v)); });
    addLength(
        "YPOS", "Y-Position des Segments", "Y-Abstand",
        [](TsgmSegment& segment, TsgmRole& r)
        {
            // The option and the level are asked at each read, and the write below asks them in
            // the same way. Both directions must use the same rule, or an absolute entry would be
            // stored as a relative one.
            TgeoLevel* level = AbsoluteLevel(segment);
            return level ? level->ToAbsolute(r.GetY()) : r.GetY();
        },
        [](TsgmSegment& segment, TsgmPropertySetter& s, int32_t v)
        {
            const double value = TenthMillimetersToMeters(v);
            TgeoLevel* level = AbsoluteLevel(segment);
            s.SetY(level ? level->ToRelative(value) : value);
        });
    // Decided once per build, unlike the values: the row stays or stays away until the tree is
    // built anew.
    if (TsgmSegment* segment = Segment(); segment && segment->HasZPosition())
        addLength(
            "ZPOS", "Z-Position des Segments", "Z-Abstand", [](TsgmSegment&, TsgmRole& r) { return r.GetZ(); },
            [](TsgmSegment&, TsgmPropertySetter& s, int32_t v) { s.SetZ(TenthMillimetersToMeters(v)); });
    // Sizes below a millimetre are no input.
    addLength(
        "LENGTH", "L\xC3\xA4nge des Segments", "L\xC3\xA4nge",
        [](TsgmSegment&, TsgmRole& r) { return r.GetWidth(); },
        [](TsgmSegment&, TsgmPropertySetter& s, int32_t v)
        {
            // 10 tenths, or 0.001 m, is the smallest size taken. An entry of 9, zero or a negative
            // number is ignored.
            if (v >= 10)
                s.SetWidth(TenthMillimetersToMeters(v));
        });
    addLength(
        "HEIGHT", "H\xC3\xB6he des Segments", "H\xC3\xB6he", [](TsgmSegment&, TsgmRole& r) { return r.GetHeight(); },
        [](TsgmSegment&, TsgmPropertySetter& s, int32_t v)
        {
            if (v >= 10)
                s.SetHeight(TenthMillimetersToMeters(v));
        });

    addGroup(*standard, "DEPICTION", "Darstellung", "Darstellung");
    addGroup(*prototype, "DEPICTION", "Darstellung", "Darstellung");

    fCategories.Add(std::move(standard));
    fCategories.Add(std::move(prototype));
    // Set before the hook, so that a call of BuildCategories from within it returns at once and
    // does not build again.
    fBuilt = true;
    AfterBuildCategories();
}

void RegisterSegmentPropertyHolder()
{
    TsgmPropertiesFactory::Instance();
    TPropertyProvider::Instance()->RegisterHolderClass(TsgmSegment::StaticClass(),
                                                       PropertyHolderClass<TsgmPropertyHolder>());
}

void UnregisterSegmentPropertyHolder()
{
    // From here on Exists is false, and a tree built later has no role groups.
    TsgmPropertiesFactory::ReleaseInstance();
}

} // namespace sy
