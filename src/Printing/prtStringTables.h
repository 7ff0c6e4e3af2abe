#pragma once
// String tables of printed legends and title blocks: identifiers with texts,
// German defaults in code, optionally overlaid from an XML file whose
// "string" elements carry "id" and "value". Which file would be read comes
// from the language template provider, which is inactive in this program:
// the tables keep their defaults and layouters take their scripts from the
// template folder.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class TprtCustomStringTable
{
public:
    virtual ~TprtCustomStringTable() = default;

    // Replaces the text of a present identifier, else appends both.
    virtual void SetString(const std::string& identifier, const std::string& text);
    // Every "string" element with both attributes sets its text, later ones
    // over earlier ones. A file that cannot be read, or is larger than 4 MB,
    // changes nothing and answers false; a malformed one keeps what was read
    // before the fault and answers false.
    virtual bool LoadFromFile(const std::string& fileName);
    bool LoadFromText(std::string_view bytes);
    // Identifiers compare without regard to letter case; empty when absent.
    virtual void GetString(const std::string& identifier, std::string& text) const;
    std::string GetString(const std::string& identifier) const
    {
        std::string text;
        GetString(identifier, text);
        return text;
    }
    int Count() const { return int(fIdentifiers.size()); }

private:
    int IndexOf(const std::string& identifier) const;
    std::vector<std::string> fIdentifiers;
    std::vector<std::string> fTexts;
};

// A table with German defaults set by its DefineDefaults.
class TprtSpecificStringTable : public TprtCustomStringTable
{
public:
    // Creates the table and sets its defaults.
    template <class T> static std::unique_ptr<T> Create()
    {
        auto t = std::make_unique<T>();
        t->DefineDefaults();
        return t;
    }

protected:
    virtual void DefineDefaults() = 0;
};

// Maps a language to a folder of language-specific templates; inactive.
class TLanguageTemplateProvider
{
public:
    static TLanguageTemplateProvider& Instance();
    static void Release();
    bool IsActive() const { return false; }
    void GetTemplatePath(const std::string& language, std::string& path) const;
};

} // namespace sy
