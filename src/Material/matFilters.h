/*
 * Narrows material queries by testing a reference and its material together. Leaf filters clone
 * themselves by passing their public fields to their own constructor, the AND filter by cloning
 * its members. MakeAndMaterialFilter takes over the given filters, and the resulting composite
 * owns them. Matching pairs are held in a TMaterialAssociationList, which owns the associations
 * but not the objects they point to.
 */
#pragma once
// Predicates over (material reference, material) pairs, combined with AND,
// and the association lists that database queries answer.

#include "Material/matSystems.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

// Plain pointers without ownership: destroying an association frees neither object, so both must
// outlive its use.
struct TMaterialAssociation
{
    TMaterialAssociation(TMaterialRef* reference, TMaterial* material)
        : Reference(reference), Material(material)
    {
    }
    TMaterialRef* Reference;
    TMaterial* Material;
};

class TMaterialAssociationList
{
public:
    void Add(std::unique_ptr<TMaterialAssociation> association) { fItems.push_back(std::move(association)); }
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TMaterialAssociation* GetItem(int index) const;

private:
    std::vector<std::unique_ptr<TMaterialAssociation>> fItems;
};

class TMaterialFilter
{
public:
    virtual ~TMaterialFilter() = default;
    // The reference may be null even when the call comes through Accepts, which screens only the
    // material, so implementations test what they read.
    virtual bool Accept(TMaterialRef* reference, TMaterial* material) = 0;
    virtual std::unique_ptr<TMaterialFilter> Clone() const = 0;
    // Tells whether passing this filter guarantees the property named by the keyword; false means
    // only that nothing is promised.
    virtual bool Implies(const std::string&) const { return false; }

    // False without a material, else Accept.
    static bool Accepts(TMaterialFilter& filter, TMaterialRef* reference, TMaterial* material);
};

// Bit n of the set stands for availability code n.
class TAvailabilityFilter : public TMaterialFilter
{
public:
    explicit TAvailabilityFilter(uint8_t codes) : Codes(codes) {}
    bool Accept(TMaterialRef* reference, TMaterial* material) override;
    std::unique_ptr<TMaterialFilter> Clone() const override
    {
        return std::make_unique<TAvailabilityFilter>(Codes);
    }
    // With 0 no code passes, with 255 each code from 0 to 7 does.
    uint8_t Codes;
};

class TExtentFilter : public TMaterialFilter
{
public:
    TExtentFilter(uint8_t operation, double tolerance, double value)
        : Operation(operation), Tolerance(tolerance), Value(value)
    {
    }
    // Comparison code for CompareFloatOp; the thickness filter refuses values above 5.
    uint8_t Operation;
    double Tolerance;
    double Value;
};

class TThicknessFilter : public TExtentFilter
{
public:
    using TExtentFilter::TExtentFilter;
    bool Accept(TMaterialRef* reference, TMaterial* material) override;
    std::unique_ptr<TMaterialFilter> Clone() const override
    {
        return std::make_unique<TThicknessFilter>(Operation, Tolerance, Value);
    }
    // "EQUALTHICKNESS" for the equality operation.
    bool Implies(const std::string& keyword) const override;
};

class TAttribFilter : public TMaterialFilter
{
public:
    // Text is declared before Attribs and so is initialised first. Attribs is built from the
    // member because the parameter has already been moved from; swapping the two fields would read
    // a string not yet constructed.
    explicit TAttribFilter(std::string text) : Text(std::move(text)), Attribs(Text) {}
    bool Accept(TMaterialRef* reference, TMaterial* material) override;
    // Chooses whose attributes count; a null result makes Accept refuse.
    virtual const TMaterialAttribs* GetAttribs(TMaterialRef* reference, TMaterial* material) = 0;
    std::string Text;
    TMaterialAttribs Attribs;
};

class TEngineAttribFilter : public TAttribFilter
{
public:
    using TAttribFilter::TAttribFilter;
    const TMaterialAttribs* GetAttribs(TMaterialRef* reference, TMaterial* material) override;
    std::unique_ptr<TMaterialFilter> Clone() const override
    {
        return std::make_unique<TEngineAttribFilter>(Text);
    }
};

class TCompositeMaterialFilter : public TMaterialFilter
{
public:
    void Add(std::unique_ptr<TMaterialFilter> filter);
    void Clear() { fItems.clear(); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TMaterialFilter* GetItem(int index) const;
    // Null for an empty composite, where GetItem(0) throws.
    TMaterialFilter* First() const noexcept { return fItems.empty() ? nullptr : fItems.front().get(); }
    bool IsEmpty() const noexcept { return fItems.empty(); }
    void Assign(const TCompositeMaterialFilter& other);
    bool Implies(const std::string& keyword) const override;

protected:
    std::vector<std::unique_ptr<TMaterialFilter>> fItems;
};

class TAndMaterialFilter : public TCompositeMaterialFilter
{
public:
    bool Accept(TMaterialRef* reference, TMaterial* material) override;
    std::unique_ptr<TMaterialFilter> Clone() const override;
};

class TEngineFilter : public TMaterialFilter
{
public:
    explicit TEngineFilter(int32_t bitIndex) : BitIndex(bitIndex) {}
    bool Accept(TMaterialRef* reference, TMaterial* material) override;
    std::unique_ptr<TMaterialFilter> Clone() const override
    {
        return std::make_unique<TEngineFilter>(BitIndex);
    }
    int32_t BitIndex;
};

class TEngineMaterialTypeFilter : public TMaterialFilter
{
public:
    explicit TEngineMaterialTypeFilter(std::vector<int32_t> types) : Types(std::move(types)) {}
    bool Accept(TMaterialRef* reference, TMaterial* material) override;
    std::unique_ptr<TMaterialFilter> Clone() const override
    {
        return std::make_unique<TEngineMaterialTypeFilter>(Types);
    }
    // An empty list accepts no type.
    std::vector<int32_t> Types;
};

// An AND over the given filters, in order.
std::unique_ptr<TAndMaterialFilter>
MakeAndMaterialFilter(std::vector<std::unique_ptr<TMaterialFilter>> filters);

// An initializer list would have to copy its elements, which unique_ptr forbids, so the fold moves
// them in one by one, from left to right: given a, b and c, the AND asks a first. A call without
// arguments yields an empty AND, which refuses every pair.
template <class... F> std::unique_ptr<TAndMaterialFilter> MakeAndMaterialFilter(std::unique_ptr<F>... filters)
{
    std::vector<std::unique_ptr<TMaterialFilter>> list;
    (list.push_back(std::move(filters)), ...);
    return MakeAndMaterialFilter(std::move(list));
}

} // namespace sy
