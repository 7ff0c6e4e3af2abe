#pragma once
// German captions of the English key words that make up cluster paths, and
// the "features" (top-level option nodes) of the settings import and export.

#include "Options/optConfigFile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class ToptTranslation
{
public:
    static ToptTranslation& Instance();
    static void ReleaseInstance();
    static bool Exists() noexcept;
    ~ToptTranslation();

    // A key may be added more than once; the newest caption answers.
    void Add(const std::string& key, const std::string& caption);
    // Empty text when the key is not registered.
    void GetCaption(const std::string& key, std::string& caption) const;
    std::string GetCaption(const std::string& key) const;
    void Remove(const std::string& key);
    void Replace(const std::string& key, const std::string& caption);

private:
    ToptTranslation() = default;
    std::map<std::string, std::vector<std::string>> fTable;
};

void RegisterOptionTranslation(const std::string& key, const std::string& caption);
// The captions the program's modules register at start.
void RegisterProgramOptionTranslations();

class ToptFeature
{
public:
    explicit ToptFeature(std::string name);
    std::string Name;
    std::string Caption;
    bool Selected;
};

class ToptFeatureList
{
public:
    ToptFeature* Add(const std::string& name);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    ToptFeature* Get(int index) const;
    void Select(int index);
    void Deselect(int index);
    bool IsSelectedByName(const std::string& name) const;
    bool IsSelectedByCaption(const std::string& caption) const;
    void GetCaptions(std::vector<std::string>& captions) const;
    static std::string FeatureName(int i) { return "Feature" + std::to_string(i + 1); }
    void Clear() { fItems.clear(); }
    // Section "Import-Export": "Count" and Feature1.. of the selected features.
    void WriteTo(ToptConfigFile& store) const;
    void ReadFrom(ToptConfigFile& store);

private:
    std::vector<std::unique_ptr<ToptFeature>> fItems;
};

} // namespace sy
