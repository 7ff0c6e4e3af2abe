/*
 * Decides which pairs of material reference and material a query lets through. A composite owns
 * its member filters, and the AND form asks them in order through Accepts, which refuses a null
 * material before the member sees it. Availability and engine properties are read from the
 * reference, thickness from the material, and attributes from whichever of the two has precedence.
 * Copies are deep, since Assign clones each member.
 */
#include "Material/matFilters.h"

#include "Utils/utlAssert.h"
#include "Utils/utlComparison.h"

#include <algorithm>

namespace sy
{

TMaterialAssociation* TMaterialAssociationList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError("Index überschreitet das Maximum der Liste");
    return fItems[static_cast<size_t>(index)].get();
}

bool TMaterialFilter::Accepts(TMaterialFilter& filter, TMaterialRef* reference, TMaterial* material)
{
    return material != nullptr && filter.Accept(reference, material);
}

bool TAvailabilityFilter::Accept(TMaterialRef* reference, TMaterial*)
{
    if (!reference || reference->Availability < 0 || reference->Availability > 7)
        return false;
    // Codes 5 (binary 101) accepts availability 0 and 2: shifted by 2 it leaves 1, shifted by 1 it
    // leaves 2, whose lowest bit is clear.
    return (Codes >> reference->Availability) & 1;
}

bool TThicknessFilter::Accept(TMaterialRef*, TMaterial* material)
{
    // an unknown operation refuses instead of stopping the query
    return material && Operation <= 5 &&
           CompareFloatOp(Operation, material->GetThickness(), Value, Tolerance);
}

bool TThicknessFilter::Implies(const std::string& keyword) const
{
    return keyword == "EQUALTHICKNESS" && Operation == 0;
}

bool TAttribFilter::Accept(TMaterialRef* reference, TMaterial* material)
{
    const TMaterialAttribs* a = GetAttribs(reference, material);
    return a && a->ContainsAll(Attribs);
}

const TMaterialAttribs* TEngineAttribFilter::GetAttribs(TMaterialRef* reference, TMaterial* material)
{
    // Attributes of its own on the reference hide the material's completely; the two sets are not
    // merged.
    if (reference && reference->Attribs.HasOwn(matcatEngine))
        return reference->Attribs.GetAttribs(matcatEngine);
    return material ? material->Attribs.GetAttribs(matcatEngine) : nullptr;
}

void TCompositeMaterialFilter::Add(std::unique_ptr<TMaterialFilter> filter)
{
    if (filter)
        fItems.push_back(std::move(filter));
}

TMaterialFilter* TCompositeMaterialFilter::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("Index überschreitet das Maximum der Liste");
    return fItems[static_cast<size_t>(index)].get();
}

void TCompositeMaterialFilter::Assign(const TCompositeMaterialFilter& other)
{
    // Clear would destroy the very filters that are to be cloned.
    if (&other == this)
        return;
    Clear();
    for (const auto& f : other.fItems)
        Add(f->Clone());
}

bool TCompositeMaterialFilter::Implies(const std::string& keyword) const
{
    // For the AND form one member is enough: a pair must pass them all, so what one guarantees
    // holds for the whole.
    return std::any_of(fItems.begin(), fItems.end(), [&](const auto& f) { return f->Implies(keyword); });
}

bool TAndMaterialFilter::Accept(TMaterialRef* reference, TMaterial* material)
{
    // An empty AND accepts nothing, although a conjunction without conditions would logically be
    // true.
    if (fItems.empty())
        return false;
    for (const auto& f : fItems)
        if (!TMaterialFilter::Accepts(*f, reference, material))
            return false;
    return true;
}

std::unique_ptr<TMaterialFilter> TAndMaterialFilter::Clone() const
{
    auto f = std::make_unique<TAndMaterialFilter>();
    f->Assign(*this);
    return f;
}

bool TEngineFilter::Accept(TMaterialRef* reference, TMaterial*)
{
    const TmatEngineProps* p = reference ? reference->GetEngineProps() : nullptr;
    // The type range is tested first, so GetStandardBit is asked only for types from mtBASE to
    // mtSTRP.
    return p && p->Type >= mtBASE && p->Type <= mtSTRP && p->GetStandardBit(BitIndex);
}

bool TEngineMaterialTypeFilter::Accept(TMaterialRef* reference, TMaterial*)
{
    const TmatEngineProps* p = reference ? reference->GetEngineProps() : nullptr;
    return p && std::find(Types.begin(), Types.end(), p->Type) != Types.end();
}

std::unique_ptr<TAndMaterialFilter>
MakeAndMaterialFilter(std::vector<std::unique_ptr<TMaterialFilter>> filters)
{
    auto f = std::make_unique<TAndMaterialFilter>();
    for (auto& m : filters)
        f->Add(std::move(m));
    return f;
}

} // namespace sy
