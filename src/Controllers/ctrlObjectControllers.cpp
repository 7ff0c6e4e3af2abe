/*
 * Supplies the registry, lock handling and small stores that the interactive tools build on.
 * Register grows a tree of categories; both lookups walk the chain that CategoriesOf returns, one
 * collecting the matches and the other stopping at the first controller made. A controller
 * requests its lock on construction and returns it on destruction, so its lifetime bounds the
 * lock.
 */
#include "Controllers/ctrlObjectControllers.h"

#include "Controllers/ctrlTools.h"
#include "Persistence/spLockTable.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <cctype>

namespace sy
{

// --- TObjectController

TObjectController::TObjectController(TObject* object, TObject* context) : fObject(object), fContext(context)
{
    // A refused lock does not stop construction; it only leaves HoldsLock() false. A null object
    // requests none.
    if (object)
        fLocked = TspLockTable::Instance().LockObject(this, object) != nullptr;
}

TObjectController::~TObjectController()
{
    if (fLocked)
        TspLockTable::Instance().ReleaseOwner(this);
}

// --- TObjectControllerList

void TObjectControllerList::Add(std::unique_ptr<TObjectController> controller)
{
    if (!controller)
        return;
    const int priority = controller->GetPriority();
    // Stopping at the first strictly greater priority keeps equal ones in order of arrival: adding
    // 0 to 0, 5 puts it second, adding 7 puts it last.
    auto at = std::find_if(fItems.begin(), fItems.end(),
                           [priority](const auto& c) { return c->GetPriority() > priority; });
    fItems.insert(at, std::move(controller));
}

std::unique_ptr<TObjectController> TObjectControllerList::Extract(int index)
{
    // at() throws on a bad index before the unchecked iterator arithmetic below is reached.
    std::unique_ptr<TObjectController> c = std::move(fItems.at(static_cast<size_t>(index)));
    fItems.erase(fItems.begin() + index);
    return c;
}

// --- TObjectControllers

TObjectControllers::TObjectControllers()
{
    fRoot.Name.assign(1, '~');
}

TObjectControllers::~TObjectControllers() = default;

std::vector<std::string> TObjectControllers::SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path)
    {
        // Empty parts are dropped, so "~/A//B" and "A.B" both give A, B.
        if (c == '.' || c == '/' || c == '\\')
        {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        }
        else
            part += c;
    }
    if (!part.empty())
        parts.push_back(part);
    if (!parts.empty() && parts.front() == "~")
        parts.erase(parts.begin());
    return parts;
}

void TObjectControllers::Register(const std::string& path, const TClassInfo& modelClass,
                                  const TClassInfo& controllerClass, TFactory factory)
{
    // The lookups call the factory without testing it, and calling an empty std::function throws.
    if (!factory)
        return;
    TCategory* category = &fRoot;
    for (const std::string& name : SplitPath(path))
    {
        // The index operator inserts an empty slot for a new name; the reference lets the code
        // below fill it in place.
        std::unique_ptr<TCategory>& child = category->Children[name];
        if (!child)
        {
            child = std::make_unique<TCategory>();
            child->Name = name;
        }
        category = child.get();
    }
    // Nothing filters duplicates: registering the same classes twice makes CollectControllers call
    // both factories. The class infos are kept by address and must outlive the registry.
    category->Providers.push_back({&modelClass, &controllerClass, std::move(factory)});
}

std::vector<const TObjectControllers::TCategory*>
TObjectControllers::CategoriesOf(const std::string& path) const
{
    std::vector<const TCategory*> chain{&fRoot};
    const TCategory* category = &fRoot;
    for (const std::string& name : SplitPath(path))
    {
        // An unknown name ends the walk without an error: if only A exists, "A/B/C" gives A, then
        // the root. The chain is thus never empty.
        auto it = category->Children.find(name);
        if (it == category->Children.end())
            break;
        category = it->second.get();
        chain.push_back(category);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

void TObjectControllers::CollectControllers(TObject* object, const std::string& categoryPath,
                                            TObject* context, TObjectControllerList& list) const
{
    if (!object)
        return;
    // Add sorts by priority, so the deepest-first order decides only between controllers of equal
    // priority. It also drops a null from a factory.
    for (const TCategory* category : CategoriesOf(categoryPath))
        for (const TProvider& p : category->Providers)
            if (object->InheritsFrom(*p.ModelClass))
                list.Add(p.Factory(object, context));
}

std::unique_ptr<TObjectController>
TObjectControllers::FindController(TObject* object, const std::string& categoryPath, TObject* context) const
{
    if (!object)
        return nullptr;
    const std::vector<const TCategory*> chain = CategoriesOf(categoryPath);
    // The exact pass covers the whole chain before the second begins, so an exact match at the
    // root beats a base-class match in the deepest category. A factory that answers null does not
    // end the search.
    for (bool exact : {true, false})
        for (const TCategory* category : chain)
            for (const TProvider& p : category->Providers)
            {
                const bool matches =
                    exact ? &object->ClassType() == p.ModelClass : object->InheritsFrom(*p.ModelClass);
                if (matches)
                    if (std::unique_ptr<TObjectController> c = p.Factory(object, context))
                        return c;
            }
    return nullptr;
}

// --- TLockedSelectionList

void TLockedSelectionList::Add(TObject* tool, TObject* object)
{
    if (!Contains(tool, object))
        fItems.push_back({tool, object});
}

void TLockedSelectionList::RemoveTool(const TObject* tool)
{
    fItems.erase(
        std::remove_if(fItems.begin(), fItems.end(), [tool](const TEntry& e) { return e.Tool == tool; }),
        fItems.end());
}

bool TLockedSelectionList::Contains(const TObject* tool, const TObject* object) const
{
    return std::any_of(fItems.begin(), fItems.end(),
                       [&](const TEntry& e) { return e.Tool == tool && e.Object == object; });
}

// --- TToolStateInfoTree

TToolStateInfoNode* TToolStateInfoTree::AddSibling(std::unique_ptr<TToolStateInfoNode> node)
{
    // Taken before the moves below, which leave node empty.
    TToolStateInfoNode* raw = node.get();
    if (fRoots.empty())
    {
        fRoots.push_back(std::move(node));
    }
    else
    {
        if (!fCurrent)
            throw Exception("Current undefiniert!");
        // The new node goes to the end of the parent's children, not directly after the current
        // one: with A, B and A current, adding C gives A, B, C. A current node without a parent
        // gets another root beside it.
        if (TToolStateInfoNode* parent = fCurrent->fParent)
        {
            node->fParent = parent;
            parent->fChildren.push_back(std::move(node));
        }
        else
            fRoots.push_back(std::move(node));
    }
    fCurrent = raw;
    return raw;
}

TToolStateInfoNode* TToolStateInfoTree::AddChild(std::unique_ptr<TToolStateInfoNode> node)
{
    if (!fCurrent)
        throw Exception("Root undefiniert!");
    TToolStateInfoNode* raw = node.get();
    node->fParent = fCurrent;
    fCurrent->fChildren.push_back(std::move(node));
    // Since the new node becomes current, a second AddChild goes one level deeper; AddSibling
    // stays on this level.
    fCurrent = raw;
    return raw;
}

// --- TToolActions

namespace
{
std::unique_ptr<TToolActions>& ActionsSlot()
{
    static std::unique_ptr<TToolActions> slot;
    return slot;
}
} // namespace

TToolActions& TToolActions::Instance()
{
    // After ReleaseInstance the next call builds a new, empty registry.
    if (!ActionsSlot())
        ActionsSlot() = std::make_unique<TToolActions>();
    return *ActionsSlot();
}

TToolActions::~TToolActions() = default;

void TToolActions::Add(std::unique_ptr<TToolActionBase> action)
{
    if (action)
        fActions.push_back(std::move(action));
}

int TToolActions::AddImage(std::vector<uint8_t> bitmap)
{
    fImages.push_back(std::move(bitmap));
    // The first image gets 137 + 1 - 1 = 137, directly behind the main window's 0 to 136.
    return MainImageCount + static_cast<int>(fImages.size()) - 1;
}

void TToolActions::ReleaseInstance()
{
    ActionsSlot().reset();
}

// --- TToolPopupMenu

void TToolPopupMenu::DispatchKey(int key, bool isDown, bool& handled)
{
    // only a letter or a digit key answers a one-letter item: other keys'
    // codes (F4 is 115) are no characters, though they fall in their range
    if (!isDown || handled || !IsCharacterKey(key))
        return;
    // the actions may change the menu's owner; the list is walked by index
    for (size_t i = 0; i < fItems.size(); ++i)
    {
        const TItem& item = fItems[i];
        // Only the item's letter is folded to upper case, so "m" answers key 77. The cast matters
        // because toupper is undefined for negative char values.
        if (item.KeyText.size() == 1 && std::toupper(static_cast<unsigned char>(item.KeyText[0])) == key &&
            item.Action)
        {
            // Runs a copy, because an action that changes the items could destroy the stored
            // function while it executes.
            std::function<void()> action = item.Action;
            action();
            return;
        }
    }
}

void TToolPopupMenu::Click(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    // Copied for the same reason as in DispatchKey; a separator's action is empty and is passed
    // over.
    std::function<void()> action = fItems[static_cast<size_t>(index)].Action;
    if (action)
        action();
}

} // namespace sy
