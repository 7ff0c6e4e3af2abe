#pragma once
// Composite prints ("Mappe", a drawing folder): several kinds of plan for
// many objects of a model in one document. A print context says what is to
// be printed; print elements are one kind of plan each with eight per-copy
// switches; the item tree (project, sites, floors, blocks, walls) is what
// the user ticks; a composite template applies every enabled element to
// every ticked item, merges the part documents' pages into one document and
// numbers them per copy. Concrete folder templates register their class.

#include "Printing/prtTemplates.h"

#include "Utils/utlRtti.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TWall;
class Tv2dDeviceCanvas;

// ---------------------------------------------------------------- print context

class TprtContextItem
{
public:
    TprtContextItem(TObject* object, bool owned) : fObject(object), fOwned(owned) {}
    ~TprtContextItem();
    TprtContextItem(const TprtContextItem&) = delete;
    TprtContextItem& operator=(const TprtContextItem&) = delete;

    TObject* GetObject() const { return fObject; }
    bool IsOwned() const { return fOwned; }

private:
    TObject* fObject;
    bool fOwned;
};

// Owning unless made by GetItemsOfClass.
class TprtContextItemList
{
public:
    explicit TprtContextItemList(bool owning = true) : fOwning(owning) {}
    ~TprtContextItemList();
    TprtContextItemList(const TprtContextItemList&) = delete;
    TprtContextItemList& operator=(const TprtContextItemList&) = delete;

    void Add(std::unique_ptr<TprtContextItem> item);
    int Count() const { return int(fItems.size()); }
    TprtContextItem* GetItem(int index) const
    {
        return index >= 0 && index < Count() ? fItems[size_t(index)] : nullptr;
    }

private:
    friend class TprtContext;
    void AddShared(TprtContextItem* item) { fItems.push_back(item); }
    bool fOwning;
    std::vector<TprtContextItem*> fItems;
};

class TprtContext
{
public:
    TprtContextItemList& GetItems() { return fItems; }
    // The items whose object is of the class or derived from it, in order;
    // the list does not own them.
    std::unique_ptr<TprtContextItemList> GetItemsOfClass(const TClassInfo& cls) const;

private:
    TprtContextItemList fItems;
};

// ---------------------------------------------------------------- elements

class TprtCompositeTemplate;

class TprtElement
{
public:
    static constexpr int kCopySwitches = 8;

    TprtElement() { fSwitches.fill(true); }
    virtual ~TprtElement() = default;
    TprtElement(const TprtElement&) = delete;
    TprtElement& operator=(const TprtElement&) = delete;

    // False outside 0 to 7.
    bool GetCopySwitch(int index) const;
    // Ignored outside 0 to 7.
    void SetCopySwitch(int index, bool value);

    virtual std::string GetName() const = 0;
    // The page-defaults variant the element prints with; none in the base.
    virtual std::string GetTemplateName() const { return {}; }
    // Selects the element's page-defaults variant (not forced).
    virtual void ApplyPageDefaults();
    virtual bool AcceptsObject(TObject* /*object*/, TprtCompositeTemplate& /*owner*/) { return true; }
    virtual std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, TObject* object,
                                                         TprtDocument* parent,
                                                         TprtCompositeTemplate& owner) = 0;

private:
    std::array<bool, kCopySwitches> fSwitches{};
};

class TprtElementList
{
public:
    void Add(std::unique_ptr<TprtElement> element) { fElements.push_back(std::move(element)); }
    void Clear() { fElements.clear(); }
    int Count() const { return int(fElements.size()); }
    TprtElement* GetElement(int index) const
    {
        return index >= 0 && index < Count() ? fElements[size_t(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<TprtElement>> fElements;
};

// An element printing through a page-template layouter: its print items are
// made per object by PrepareItems.
class TprtLayouterElement : public TprtElement
{
public:
    explicit TprtLayouterElement(std::unique_ptr<TprtCustomPageTemplateLayout> layouter);
    ~TprtLayouterElement() override;

    std::string GetName() const override { return fLayouter->GetName(); }
    // Nothing when PrepareItems finds nothing to print; otherwise a document
    // named after the element with a copy of the items, laid out.
    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, TObject* object,
                                                 TprtDocument* parent, TprtCompositeTemplate& owner) override;
    virtual bool PrepareItems(TObject* object, TprtCompositeTemplate& owner) = 0;

    TprtCustomPageTemplateLayout& GetLayouter() const { return *fLayouter; }
    TprtItemList& GetItems() { return fItems; }
    // Objects the element made for its items; freed with it.
    void AddOwnedObject(std::unique_ptr<TObject> object) { fOwned.push_back(std::move(object)); }

private:
    std::unique_ptr<TprtCustomPageTemplateLayout> fLayouter;
    TprtItemList fItems;
    std::vector<std::unique_ptr<TObject>> fOwned;
};

// ---------------------------------------------------------------- composite items

class TprtItemNode;

namespace prtCompositeTemplates
{

// What one node of the tree the user ticks stands for. The model objects are
// not owned: the tree lives while the dialog shows them and the document is
// built, during which the model cannot change.
class TprtItem
{
public:
    explicit TprtItem(TObject* object) : fObject(object) {}
    virtual ~TprtItem() = default;
    TprtItem(const TprtItem&) = delete;
    TprtItem& operator=(const TprtItem&) = delete;

    TObject* GetObject() const { return fObject; }
    bool IsSelected() const { return fSelected; }
    TprtItemNode* GetNode() const { return fNode; }

    virtual std::string GetCaption() const = 0;
    // Every child node's item takes the selection.
    virtual void SelectionChanged(bool selected);
    void SetSelected(bool value);
    void ToggleSelected() { SetSelected(!fSelected); }

private:
    friend class sy::TprtItemNode;
    TObject* fObject;
    bool fSelected = true;
    TprtItemNode* fNode = nullptr;
};

} // namespace prtCompositeTemplates

using TprtCompositeItem = prtCompositeTemplates::TprtItem;

// Nodes are model-like objects: report scripts walk an item tree through
// the children enumerators registered for these two classes.
class TprtItemNodeList : public TObject
{
    SY_CLASS(TprtItemNodeList, TObject)

public:
    TprtItemNodeList() = default;
    ~TprtItemNodeList() override;
    TprtItemNodeList(const TprtItemNodeList&) = delete;
    TprtItemNodeList& operator=(const TprtItemNodeList&) = delete;

    TprtItemNode* Add(std::unique_ptr<TprtItemNode> node);
    int Count() const { return int(fNodes.size()); }
    TprtItemNode* GetNode(int index) const
    {
        return index >= 0 && index < Count() ? fNodes[size_t(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<TprtItemNode>> fNodes;
};

class TprtItemNode : public TObject
{
    SY_CLASS(TprtItemNode, TObject)

public:
    // The item's node is this one from now on.
    TprtItemNode(std::unique_ptr<TprtCompositeItem> item, TprtItemNode* parent);
    ~TprtItemNode() override;
    TprtItemNode(const TprtItemNode&) = delete;
    TprtItemNode& operator=(const TprtItemNode&) = delete;

    TprtCompositeItem& GetItem() const { return *fItem; }
    TprtItemNode* GetParent() const { return fParent; }
    TprtItemNodeList& GetChildren() { return fChildren; }
    // A child node for the item, appended.
    TprtItemNode* AddChild(std::unique_ptr<TprtCompositeItem> item);

private:
    std::unique_ptr<TprtCompositeItem> fItem;
    TprtItemNode* fParent;
    TprtItemNodeList fChildren;
};

// The root nodes.
class TprtItemTree : public TprtItemNodeList
{
    SY_CLASS(TprtItemTree, TprtItemNodeList)

public:
    TprtItemNode* AddRoot(std::unique_ptr<TprtCompositeItem> item);
};

// "Projekt %s": the project name of the model's project information.
class TprtProjectItem : public TprtCompositeItem
{
public:
    using TprtCompositeItem::TprtCompositeItem;
    std::string GetCaption() const override;
};

// "Bauabschnitt %s".
class TprtSiteItem : public TprtCompositeItem
{
public:
    using TprtCompositeItem::TprtCompositeItem;
    std::string GetCaption() const override;
};

// "Geschoss %s".
class TprtFloorItem : public TprtCompositeItem
{
public:
    using TprtCompositeItem::TprtCompositeItem;
    std::string GetCaption() const override;
};

// "Wand %s".
class TprtWallItem : public TprtCompositeItem
{
public:
    using TprtCompositeItem::TprtCompositeItem;
    std::string GetCaption() const override;
};

// A block (its label) or a block plan ("Blöcke" with its blocks' labels),
// with the walls of its block(s): the entries that are walls or wall
// references (their walls), then the members of the block's group not among
// them. Changing its selection re-derives the sibling wall items.
class TprtBlockItem : public TprtCompositeItem
{
public:
    explicit TprtBlockItem(TObject* object);
    std::string GetCaption() const override;
    void SelectionChanged(bool selected) override;
    const std::vector<TWall*>& GetWalls() const { return fWalls; }
    bool ListsWall(const TWall* wall) const;

private:
    void CollectWalls(TObject* block);
    std::vector<TWall*> fWalls;
};

// ---------------------------------------------------------------- templates

class TprtPrintPart
{
public:
    TprtPrintPart(TprtElement& element, TprtCompositeItem& item, std::unique_ptr<TprtDocument> document,
                  int index);
    ~TprtPrintPart();
    TprtPrintPart(const TprtPrintPart&) = delete;
    TprtPrintPart& operator=(const TprtPrintPart&) = delete;

    TprtElement& GetElement() const { return *fElement; }
    TprtCompositeItem& GetItem() const { return *fItem; }
    TprtDocument* GetDocument() const { return fDocument.get(); }
    int GetIndex() const { return fIndex; }

private:
    TprtElement* fElement;
    TprtCompositeItem* fItem;
    std::unique_ptr<TprtDocument> fDocument;
    int fIndex;
};

using TprtPrintPartList = std::vector<std::unique_ptr<TprtPrintPart>>;

class TprtCompositeTemplate
{
public:
    // Keeps the context (not owned); subclasses call Initialize from their
    // constructor, once they are whole.
    explicit TprtCompositeTemplate(TprtContext& context) : fContext(&context) {}
    virtual ~TprtCompositeTemplate();
    TprtCompositeTemplate(const TprtCompositeTemplate&) = delete;
    TprtCompositeTemplate& operator=(const TprtCompositeTemplate&) = delete;

    TprtContext& GetContext() const { return *fContext; }
    TprtElementList& GetElements() { return fElements; }
    TprtItemTree& GetItemTree() { return fTree; }
    int GetCopyIndex() const { return fCopyIndex; }

    virtual void CollectParts(TprtPrintPartList& parts, TprtDocument& document, TprtItemNodeList& nodes);
    // Creates the elements and builds the item tree.
    virtual void Initialize() = 0;
    virtual void BuildCopies(Tv2dDeviceCanvas& canvas, bool allCopies, TprtDocument& document);
    virtual ToptCluster* GetConfig() { return nullptr; }
    virtual bool IsElementEnabled(TprtElement& element, TprtCompositeItem& item);
    virtual void MergeParts(TprtDocument& document, TprtPrintPartList& parts);
    virtual void SortParts(TprtPrintPartList& /*parts*/) {}
    // The pages the copy added, numbered 1 to pagesPerCopy (their count).
    virtual void NumberCopy(TprtDocument& document, int copyIndex, int pagesPerCopy);
    // A document with the title and the copies, every pass built into it.
    virtual std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, const std::string& title,
                                                         int copies, bool allCopies);
    virtual void CreateOptionPages(IprtPageControl& pages);
    void SelectAllElements();
    void DeselectAllElements();

private:
    TprtContext* fContext;
    TprtElementList fElements;
    TprtItemTree fTree;
    Tv2dDeviceCanvas* fCanvas = nullptr;
    int fCopyIndex = 0;
    // The index of the current copy's first page.
    int fCopyStart = 0;
};

// The registry of composite template classes, in registration order.
class TprtCompositeTemplates
{
public:
    struct TClass
    {
        std::string Name;
        std::function<bool(TprtContext&)> Accepts;
        std::function<std::unique_ptr<TprtCompositeTemplate>(TprtContext&)> Create;
    };

    static TprtCompositeTemplates& Instance();
    static bool Exists();
    static void Release();

    void Register(TClass cls);
    int Count() const { return int(fClasses.size()); }
    const TClass* GetClass(int index) const
    {
        return index >= 0 && index < Count() ? &fClasses[size_t(index)] : nullptr;
    }
    // The names of the classes that accept the context.
    void FillNames(TprtContext& context, std::vector<std::string>& names) const;
    // An instance of the first class of that name; none otherwise.
    std::unique_ptr<TprtCompositeTemplate> CreateByName(const std::string& name, TprtContext& context) const;

private:
    std::vector<TClass> fClasses;
};

} // namespace sy
