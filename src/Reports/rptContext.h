#pragma once
// The report context of a script: named text variables substituted into
// every script text, root items through which enumerators reach the model,
// and the language of "[[key]]" phrases. ExpandText is the one function all
// script text passes through.

#include "Utils/utlRtti.h"
#include "Utils/utlTranslation.h"
#include "Utils/utlTreeWalker.h"

#include <cstddef>
#include <memory>
#include <string>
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
inline constexpr size_t kMaxExpandedText = size_t(1) << 20;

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

    // Variables, then database parameters, then translations. Raises
    // EXMLScriptError when the text would grow beyond kMaxExpandedText.
    static void ExpandText(const TrptContext* context, const std::string& text, std::string& result);
    std::string Expand(const std::string& text) const;

private:
    struct TItem
    {
        std::string Name;
        std::unique_ptr<TrptCustomContextItem> Item;
    };
    std::vector<TItem> fItems;
    TStringArgumentReplacer fVariables{false};
    std::string fLanguage;
};

// Walks the model tree: the children of a persistent model object in order;
// any other node has none.
class TModelTreeChildrenEnumerator : public TutlChildrenEnumerator
{
    SY_CLASS(TModelTreeChildrenEnumerator, TutlChildrenEnumerator)

    void EnumerateChildren(TObject* node, TutlNodeList& list) override;
};

} // namespace sy
