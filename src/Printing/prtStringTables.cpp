/*
 * Keeps identifier and text pairs that can be set one by one or overlaid from an XML file, with
 * the file loader checking size and readability before it hands the bytes to the text loader. Both
 * ways of filling end in SetString, so a loaded entry replaces a default of the same identifier.
 * The provider at the end is one shared object made on first use.
 */
#include "Printing/prtStringTables.h"

#include "Utils/utlSingleton.h"
#include "Utils/utlTranslation.h"

#include <fstream>
#include <iterator>

namespace sy
{

namespace
{

constexpr std::streamoff kMaxFileSize = 4 * 1024 * 1024;

// Folds only the letters a to z, independent of the locale. Thus "Title" equals "TITLE", while any
// other bytes, such as those of umlauts, must match exactly.
bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

TSingletonSlot<TLanguageTemplateProvider> gProvider;

} // namespace

// The result indexes fIdentifiers and fTexts alike, because SetString always appends to both; -1
// means absent.
int TprtCustomStringTable::IndexOf(const std::string& identifier) const
{
    for (size_t i = 0; i < fIdentifiers.size(); ++i)
        if (SameText(fIdentifiers[i], identifier))
            return int(i);
    return -1;
}

void TprtCustomStringTable::SetString(const std::string& identifier, const std::string& text)
{
    const int i = IndexOf(identifier);
    if (i >= 0)
    {
        fTexts[size_t(i)] = text;
        return;
    }
    fIdentifiers.push_back(identifier);
    fTexts.push_back(text);
}

void TprtCustomStringTable::GetString(const std::string& identifier, std::string& text) const
{
    const int i = IndexOf(identifier);
    text = i >= 0 ? fTexts[size_t(i)] : std::string();
}

bool TprtCustomStringTable::LoadFromFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // The size is checked before anything is read, and a file of exactly 4 MB still passes. A
    // failed tellg gives -1 and ends here too.
    if (size < 0 || size > kMaxFileSize)
        return false;
    in.seekg(0);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    return LoadFromText(bytes);
}

bool TprtCustomStringTable::LoadFromText(std::string_view bytes)
{
    return ScanXmlTags(bytes,
                       [this](const std::string& name, const TXmlAttributeLookup& attribute)
                       {
                           if (name != "string")
                               return;
                           const char* id = attribute("id");
                           const char* value = attribute("value");
                           // An empty value is still a value and sets an empty text; only a
                           // missing attribute skips the element.
                           if (id && value)
                               SetString(id, value);
                       });
}

TLanguageTemplateProvider& TLanguageTemplateProvider::Instance()
{
    if (!gProvider)
        gProvider.Set(std::make_unique<TLanguageTemplateProvider>());
    return *gProvider.Get();
}

void TLanguageTemplateProvider::Release()
{
    gProvider.Release();
}

void TLanguageTemplateProvider::GetTemplatePath(const std::string& /*language*/, std::string& path) const
{
    path.clear();
}

} // namespace sy
