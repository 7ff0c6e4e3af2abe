#pragma once
// Labels printed on plans (column heads, title-block captions, the
// disclaimer under the paper frame), keyed by a numeric id, with a default
// text and translations per language code ("GER", "NLD"). A code without
// translations gives the default texts.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

struct TprtTranslation
{
    // Compared exactly, case-sensitively.
    std::string Language;
    std::string Text;
};

struct TprtTranslationEntry
{
    std::string DefaultText;
    std::vector<TprtTranslation> Translations;
};

class TprtTranslationTable
{
public:
    static TprtTranslationTable& Instance();
    static bool Exists();
    static void Release();

    TprtTranslationTable();
    ~TprtTranslationTable();
    TprtTranslationTable(const TprtTranslationTable&) = delete;
    TprtTranslationTable& operator=(const TprtTranslationTable&) = delete;

    // An id added twice fails an assertion.
    void AddEntry(uint32_t id, const std::string& defaultText);
    // The id must be present; a translation of the same code is replaced.
    void AddTranslation(uint32_t id, const std::string& language, const std::string& text);
    // Empty for an unknown id; else the language's text or the default.
    void Lookup(uint32_t id, const std::string& language, std::string& text) const;
    std::string Lookup(uint32_t id, const std::string& language) const
    {
        std::string text;
        Lookup(id, language, text);
        return text;
    }
    // The labels the printing module offers (done by its start code).
    void FillDefaults();

private:
    std::unordered_map<uint32_t, TprtTranslationEntry> fEntries;
};

// Ids of the disclaimer formats under the paper frame.
constexpr uint32_t prtLabelDisclaimerWithPlan = 0x1;
constexpr uint32_t prtLabelDisclaimer = 0x2;
constexpr uint32_t prtLabelScale = 0x1000000f;

} // namespace sy
