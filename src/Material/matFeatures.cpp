#include "Material/matFeatures.h"

#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TmatFeatureTable> gFeatures;
}

TmatFeature* TmatFeatureList::Find(const std::string& name) const
{
    for (const auto& f : fFeatures)
        if (f->Name == name)
            return f.get();
    return nullptr;
}

void TmatFeatureList::Apply(TObject& solid, TMaterialRef& reference)
{
    if (TmatFeature* f = Find(reference.GetFeatureName()))
        f->Apply(solid, reference);
}

TmatFeatureTable& TmatFeatureTable::Instance()
{
    if (!gFeatures)
        gFeatures.Set(std::unique_ptr<TmatFeatureTable>(new TmatFeatureTable()));
    return *gFeatures.Get();
}

void TmatFeatureTable::ReleaseInstance()
{
    gFeatures.Release();
}

TmatFeatureTable::~TmatFeatureTable()
{
    SY_ASSERT_NOTHROW(gFeatures.Releasing(), "TmatFeatureTable is singleton");
}

TmatFeatureList* TmatFeatureTable::FindList(const TClassInfo& solidClass) const
{
    for (const auto& l : fLists)
        if (l->SolidClass == &solidClass)
            return l.get();
    return nullptr;
}

TmatFeatureList& TmatFeatureTable::GetList(const TClassInfo& solidClass)
{
    if (TmatFeatureList* l = FindList(solidClass))
        return *l;
    fLists.push_back(std::make_unique<TmatFeatureList>(solidClass));
    return *fLists.back();
}

void TmatFeatureTable::Apply(TObject& solid, const std::string& materialID, TMaterialSystem* system)
{
    if (!system)
        return;
    TmatFeatureList* list = FindList(solid.ClassType());
    TMaterialRef* r = system->FindReference(materialID);
    if (list && r)
        list->Apply(solid, *r);
}

} // namespace sy
