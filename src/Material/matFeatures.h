#pragma once
// Material features: behaviours that a solid of a given class applies when
// its material (or the material's reference) names them. The program
// registers none; the table is the extension point.

#include "Material/matSystems.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TmatFeature
{
public:
    explicit TmatFeature(std::string name) : Name(std::move(name)) {}
    virtual ~TmatFeature() = default;
    virtual void Apply(TObject& solid, TMaterialRef& reference) = 0;
    std::string Name;
};

class TmatFeatureList
{
public:
    explicit TmatFeatureList(const TClassInfo& solidClass) : SolidClass(&solidClass) {}
    void Add(std::unique_ptr<TmatFeature> feature) { fFeatures.push_back(std::move(feature)); }
    // The first feature of exactly that name.
    TmatFeature* Find(const std::string& name) const;
    void Apply(TObject& solid, TMaterialRef& reference);
    int Count() const noexcept { return static_cast<int>(fFeatures.size()); }

    const TClassInfo* SolidClass;

private:
    std::vector<std::unique_ptr<TmatFeature>> fFeatures;
};

class TmatFeatureTable
{
public:
    static TmatFeatureTable& Instance();
    static void ReleaseInstance();
    ~TmatFeatureTable();
    TmatFeatureTable(const TmatFeatureTable&) = delete;
    TmatFeatureTable& operator=(const TmatFeatureTable&) = delete;

    // The list of exactly that class (not of an ancestor), none when absent.
    TmatFeatureList* FindList(const TClassInfo& solidClass) const;
    // The list of the class, created when missing.
    TmatFeatureList& GetList(const TClassInfo& solidClass);
    void Apply(TObject& solid, const std::string& materialID, TMaterialSystem* system);
    int Count() const noexcept { return static_cast<int>(fLists.size()); }

private:
    TmatFeatureTable() = default;
    std::vector<std::unique_ptr<TmatFeatureList>> fLists;
};

} // namespace sy
