#pragma once
// Printing paper-space plans: print types tie the key stored in each plan
// to a template, a layouter and a named variant of the page settings
// "Printing.Page".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TpsPrintType
{
public:
    TpsPrintType(uint32_t key, std::string layouterName, std::string templateName, std::string name)
        : Name(std::move(name)), Key(key), TemplateName(std::move(templateName)),
          LayouterName(std::move(layouterName))
    {
    }
    // Template name, ", " and layouter name.
    std::string GetPageVariantName() const { return TemplateName + ", " + LayouterName; }

    std::string Name;
    uint32_t Key;
    std::string TemplateName;
    std::string LayouterName;
};

class TpsPrintTypes
{
public:
    static TpsPrintTypes& Instance();
    static bool Exists() noexcept;
    // Frees the print types and the registry (module end).
    static void Free();

    TpsPrintTypes() = default;
    TpsPrintTypes(const TpsPrintTypes&) = delete;
    TpsPrintTypes& operator=(const TpsPrintTypes&) = delete;

    int Count() const noexcept { return static_cast<int>(fList.size()); }
    const TpsPrintType* GetItem(int index) const;
    // The print type of the key, else the default (none when there is none).
    const TpsPrintType* Find(uint32_t key) const;
    bool Contains(uint32_t key) const;
    // A second print type of one key fails an assertion.
    void Add(std::unique_ptr<TpsPrintType> type, bool makeDefault);

private:
    const TpsPrintType* fDefault = nullptr;
    std::vector<std::unique_ptr<TpsPrintType>> fList;
};

} // namespace sy
