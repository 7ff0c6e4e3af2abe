/*
 * Loads the building types and the material types from one XML file and keeps each list as a
 * single object. The first Instance call reads the file named by SiteTypesFileName, ParseSiteTypes
 * picks the elements of one name and sorts them, and FindById searches the sorted result. A plain
 * pointer per list tells whether it is loaded, while a holder owns the object; the pointer has to
 * be cleared before the object dies.
 */
#include "Model/modSiteTypes.h"

#include "Options/optPathSettings.h"
#include "Utils/utlAssert.h"
#include "Utils/utlXmlParts.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace sy
{

namespace
{

// Takes the whole text or nothing: "+12" gives 12, while "", "12a" and " 12" are refused and leave
// value untouched. The plus sign is skipped by hand because from_chars does not accept one.
bool ParseSortOrder(const char* text, int& value)
{
    std::string_view s(text);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first < last && *first == '+')
        ++first;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || first == last)
        return false;
    // The range is symmetric, so -2147483648 is refused although an int could hold it.
    if (v < -2147483647LL || v > 2147483647LL)
        return false;
    value = static_cast<int>(v);
    return true;
}
} // namespace

std::vector<TBuildingType> ParseSiteTypes(std::string_view bytes, const std::string& elementName)
{
    std::vector<TBuildingType> types;
    const std::string text = XmlBytesToUtf8(bytes);
    pugi::xml_document doc;
    // A damaged document is walked as far as it was parsed, like a scanner
    // would deliver its parts up to the fault.
    doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // Document order, iteratively: deep nesting cannot exhaust the stack.
    std::vector<pugi::xml_node> stack;
    // Siblings are pushed last to first, so the first one is popped first and the walk keeps
    // document order.
    for (pugi::xml_node n = doc.last_child(); n; n = n.previous_sibling())
        stack.push_back(n);
    while (!stack.empty())
    {
        pugi::xml_node node = stack.back();
        stack.pop_back();
        if (node.type() != pugi::node_element)
            continue;
        // Children go on the stack before the name is checked, so matching elements are also found
        // inside elements that are skipped or match themselves.
        for (pugi::xml_node c = node.last_child(); c; c = c.previous_sibling())
            stack.push_back(c);
        if (elementName != node.name())
            continue;
        // The offset counts bytes in the parsed buffer and fits text only because the buffer was
        // loaded as UTF-8 without conversion.
        const ptrdiff_t offset = node.offset_debug();
        if (offset < 0)
            continue;
        size_t behind = 0;
        if (IsEmptyElementTag(text, static_cast<size_t>(offset), behind) || behind >= text.size())
            continue;
        pugi::xml_attribute id = node.attribute("ID");
        if (!id)
            continue;
        int sortOrder = 0;
        // A missing SortOrder reads as empty text, so the element is dropped rather than sorted as
        // 0.
        if (!ParseSortOrder(node.attribute("SortOrder").value(), sortOrder))
            continue;
        pugi::xml_node first = node.first_child();
        std::string name;
        if (first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
            name = first.value();
        types.emplace_back(id.value(), std::move(name), sortOrder);
    }
    // Stable, so types with equal SortOrder stay in document order and FindById returns the
    // earlier one of a duplicate id.
    std::stable_sort(types.begin(), types.end(),
                     [](const TBuildingType& a, const TBuildingType& b) { return a.SortOrder < b.SortOrder; });
    return types;
}

TSiteTypeList::TSiteTypeList(const std::string& elementName, const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    // An unreadable file leaves the list empty; Instance keeps that empty list until it is
    // released.
    if (!in)
        return;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return;
    fTypes = ParseSiteTypes(bytes, elementName);
}

const TBuildingType* TSiteTypeList::FindById(const std::string& id) const
{
    for (const auto& t : fTypes)
        if (t.Id == id)
            return &t;
    return nullptr;
}

std::string SiteTypesFileName()
{
    std::string folder = PathFolders().DataFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "BuildingTypes.xml";
}

namespace
{
TBuildingTypes* gBuildingTypes = nullptr;
TMaterialTypes* gMaterialTypes = nullptr;
template <class T> struct THolder
{
    std::unique_ptr<T> List;
    T*& Singleton;
    ~THolder()
    {
        // The destructor of the list asserts that the pointer no longer names it, so this must
        // come before the reset.
        Singleton = nullptr;
        List.reset();
    }
};
THolder<TBuildingTypes>& BuildingHolder()
{
    static THolder<TBuildingTypes> holder{nullptr, gBuildingTypes};
    return holder;
}
THolder<TMaterialTypes>& MaterialHolder()
{
    static THolder<TMaterialTypes> holder{nullptr, gMaterialTypes};
    return holder;
}
} // namespace

TBuildingTypes& TBuildingTypes::Instance()
{
    if (!gBuildingTypes)
    {
        BuildingHolder().List = std::make_unique<TBuildingTypes>(SiteTypesFileName());
        gBuildingTypes = BuildingHolder().List.get();
    }
    return *gBuildingTypes;
}

void TBuildingTypes::ReleaseInstance()
{
    // Cleared first for the same assertion; references handed out earlier dangle afterwards, and
    // the next Instance call reads the file again.
    gBuildingTypes = nullptr;
    BuildingHolder().List.reset();
}

TBuildingTypes::~TBuildingTypes()
{
    SY_ASSERT_NOTHROW(gBuildingTypes != this, "modSite (singleton)");
}

TMaterialTypes& TMaterialTypes::Instance()
{
    if (!gMaterialTypes)
    {
        MaterialHolder().List = std::make_unique<TMaterialTypes>(SiteTypesFileName());
        gMaterialTypes = MaterialHolder().List.get();
    }
    return *gMaterialTypes;
}

void TMaterialTypes::ReleaseInstance()
{
    gMaterialTypes = nullptr;
    MaterialHolder().List.reset();
}

TMaterialTypes::~TMaterialTypes()
{
    SY_ASSERT_NOTHROW(gMaterialTypes != this, "modSite (singleton)");
}

} // namespace sy
