#pragma once
// The report context of a script: named text variables substituted into
// every script text, root items through which enumerators reach the model,
// and the language of "[[key]]" phrases. ExpandText is the one function all
// script text passes through.

#include "Reports/rptSqlTexts.h"
#include "Utils/utlRtti.h"
#include "Utils/utlTranslation.h"
#include "Utils/utlTreeWalker.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TrptCustomContextItem : public TObject
{
    SY_CLASS(TrptCustomContextItem, TObject)

    virtual void GetName(std::string& name) const = 0;
};

class TrptContextItem : public TrptCustomContextItem
{
    SY_CLASS(TrptContextItem, TrptCustomContextItem)

    explicit TrptContextItem(std::string name) : fName(std::move(name)) {}
    void GetName(std::string& name) const override { name = fName; }

private:
    std::string fName;
};

// An item standing for an object or object list of the print (not owned).
class TrptRootContextItem : public TrptContextItem
{
    SY_CLASS(TrptRootContextItem, TrptContextItem)

    TrptRootContextItem(std::string name, TObject* root) : TrptContextItem(std::move(name)), Root(root) {}
    TObject* Root;
};

// Longest text an expansion may produce. Variables whose values refer to
// other variables can double a text with every substitution; a script
// must not be able to fill the memory that way.
inline constexpr size_t kMaxExpandedText = size_t(256) << 10;

// Identities a script hands out for objects outside the object registry
// (their registry handle serves for all others), so that tables joined by
// "...Addr" agree within the run. Ids start above every 32-bit handle.
class TrptObjectIds
{
public:
    static constexpr int64_t kFirstId = int64_t(1) << 32;
    int64_t IdOf(const TObject* object);

private:
    std::unordered_map<const TObject*, int64_t> fIds;
};

class TrptContext
{
public:
    TrptContext();
    ~TrptContext();
    TrptContext(const TrptContext&) = delete;
    TrptContext& operator=(const TrptContext&) = delete;

    // Sets SHORTDATE, LONGDATE, SHORTTIME, LONGTIME, VERSION and TEMP from
    // one reading of the clock.
    void UpdateVariables();
    void AddItem(std::unique_ptr<TrptCustomContextItem> item);
    TrptCustomContextItem* FindItem(const std::string& name) const;
    int ItemCount() const noexcept { return static_cast<int>(fItems.size()); }
    void Clear();

    TStringArgumentReplacer& Variables() noexcept { return fVariables; }
    const TStringArgumentReplacer& Variables() const noexcept { return fVariables; }
    const std::string& Language() const noexcept { return fLanguage; }
    void SetLanguage(const std::string& language) { fLanguage = language; }

    // Sets (adds or replaces) a variable whose value is a value: set by the
    // program or taken from plan data, it never becomes SQL (see ExpandSql).
    void SetVariable(const std::string& name, const std::string& value);
    // Sets a variable from plan data ("datadefine").
    void SetDataVariable(const std::string& name, const std::string& value) { SetVariable(name, value); }
    // Sets a variable to the expansion of a text of the script ("define"):
    // in SQL texts its value counts as the script's own SQL unless a value
    // went into it.
    void DefineVariable(const std::string& name, const std::string& rawValue);
    // Whether the variable's value is the script's own text.
    bool IsScriptVariable(const std::string& name) const;

    // Variables, then database parameters, then translations. Raises
    // EXMLScriptError when the text would grow beyond kMaxExpandedText.
    static void ExpandText(const TrptContext* context, const std::string& text, std::string& result);
    std::string Expand(const std::string& text) const;
    // ExpandText for SQL texts: the script's own text and its own variables
    // are SQL; every other variable and every database parameter enters as
    // a value (bound, or quoted inside a literal; see rptSqlTexts.h).
    TrptSqlText ExpandSql(const std::string& text) const;

    // The template folder: files named by scripts (translations, images,
    // included scripts) are read only from below it.
    const std::string& TemplateFolder() const noexcept { return fTemplateFolder; }
    void SetTemplateFolder(const std::string& folder) { fTemplateFolder = folder; }
    // The file named by a script ("\" read as "/", relative names against the
    // template folder); false when it does not lie below the template folder.
    bool ResolveTemplateFile(const std::string& name, std::string& path) const;
    TrptObjectIds& ObjectIds() noexcept { return fObjectIds; }

private:
    struct TItem
    {
        std::string Name;
        std::unique_ptr<TrptCustomContextItem> Item;
    };
    std::vector<TItem> fItems;
    // ExpandText with every value as a marker (see rptSqlTexts.h).
    std::string ExpandMarked(const std::string& text, std::vector<std::string>& values) const;

    TStringArgumentReplacer fVariables{false};
    std::vector<std::string> fScriptVariables;
    std::string fLanguage;
    std::string fTemplateFolder;
    TrptObjectIds fObjectIds;
};

// Walks the model tree: the children of a persistent model object in order;
// any other node has none.
class TModelTreeChildrenEnumerator : public TutlChildrenEnumerator
{
    SY_CLASS(TModelTreeChildrenEnumerator, TutlChildrenEnumerator)

    void EnumerateChildren(TObject* node, TutlNodeList& list) override;
};

} // namespace sy
