#pragma once
// The building types and material types a site may name, loaded once from
// "BuildingTypes.xml" in the program's data folder.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

struct TBuildingType
{
    TBuildingType(std::string id, std::string name, int sortOrder)
        : Id(std::move(id)), SortOrder(sortOrder), Name(std::move(name))
    {
    }
    std::string Id;
    int SortOrder;
    std::string Name;
};

using TMaterialType = TBuildingType;

// The elements named elementName with start and end tag, an "ID" and an
// integer "SortOrder", in document order; their name is the text that
// directly follows the start tag. Sorted by ascending sort order.
std::vector<TBuildingType> ParseSiteTypes(std::string_view bytes, const std::string& elementName);

class TSiteTypeList
{
public:
    TSiteTypeList(const std::string& elementName, const std::string& fileName);
    virtual ~TSiteTypeList() = default;
    TSiteTypeList(const TSiteTypeList&) = delete;
    TSiteTypeList& operator=(const TSiteTypeList&) = delete;

    // The first in sorted order with exactly that id; none otherwise.
    const TBuildingType* FindById(const std::string& id) const;
    const std::vector<TBuildingType>& Types() const { return fTypes; }

private:
    std::vector<TBuildingType> fTypes;
};

class TBuildingTypes : public TSiteTypeList
{
public:
    // Loaded from the data folder on first use.
    static TBuildingTypes& Instance();
    static void ReleaseInstance();
    explicit TBuildingTypes(const std::string& fileName) : TSiteTypeList("BuildingType", fileName) {}
    ~TBuildingTypes() override;
};

class TMaterialTypes : public TSiteTypeList
{
public:
    static TMaterialTypes& Instance();
    static void ReleaseInstance();
    explicit TMaterialTypes(const std::string& fileName) : TSiteTypeList("MaterialType", fileName) {}
    ~TMaterialTypes() override;
};

// The file both lists load: the data folder and "BuildingTypes.xml".
std::string SiteTypesFileName();

} // namespace sy
