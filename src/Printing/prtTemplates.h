#pragma once
// Layouters, print templates and the registry of what can be printed for
// which model class; the page template layouts whose BuildPage is the fixed
// sequence every page goes through.

#include "Printing/prtDocuments.h"

#include "Utils/utlAbort.h"
#include "Utils/utlAssert.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class ToptCluster;
class Tv2dDeviceCanvas;

// A layouter stops building a document with a message for the user; the
// print dialog shows "%s konnte nicht erstellt werden! (%s)" and frees the
// document. It is a silent abort: whoever does not catch it reports nothing.
class EprtAbort : public EAbort
{
public:
    using EAbort::EAbort;
};

class TprtLayouter;

// The option frames a layouter puts into the print dialog as sheets are
// bound to it through this interface.
// Identifier {5B05FE57-7221-4FA8-BEAA-6B6A3196239E}.
class IprtLayouterFrame
{
public:
    virtual TprtLayouter* GetLayouter() = 0;
    virtual void SetLayouter(TprtLayouter* layouter) = 0;
    virtual void Refresh() = 0;

protected:
    ~IprtLayouterFrame() = default;
};

// The sheets of the print dialog beside its general sheet, as a layouter
// sees them. The platform's dialog fills it.
class IprtPageControl
{
public:
    virtual ~IprtPageControl() = default;
    // The cluster's option pages as sheets, the first of them active.
    virtual void AddConfigPages(ToptCluster& cluster) = 0;
    // A sheet with the caption holding a frame of the named kind (for
    // example "prtObjectSelection"), bound to the layouter; the first sheet
    // is active again afterwards. Nothing for a kind the platform lacks.
    virtual void AddFramePage(const std::string& frameKind, TprtLayouter& layouter,
                              const std::string& caption) = 0;
};

class TprtLayouter
{
public:
    explicit TprtLayouter(std::string name) : fName(std::move(name)) {}
    virtual ~TprtLayouter() = default;
    TprtLayouter(const TprtLayouter&) = delete;
    TprtLayouter& operator=(const TprtLayouter&) = delete;

    const std::string& GetName() const { return fName; }
    // Builds the document's pages.
    virtual void Layout(TprtDocument& document) = 0;
    // The option cluster of the layouter's option page; none in the base.
    virtual ToptCluster* GetConfig() { return nullptr; }
    // Adds the layouter's option sheets to the print dialog; none in the base.
    virtual void CreateOptionPages(IprtPageControl& /*pages*/, TprtItemList& /*items*/) {}
    // The sheets of GetConfig's cluster, when there is one.
    void CreateConfigPage(IprtPageControl& pages);

private:
    std::string fName;
};

// Layouters by name, in chain order; owned.
class TprtLayouterList
{
public:
    // A layouter of the same name is replaced in place (and freed);
    // otherwise the new one is appended.
    void Add(std::unique_ptr<TprtLayouter> layouter);
    // Every layouter of the same name goes; the new one stands at the head.
    void AddFirst(std::unique_ptr<TprtLayouter> layouter);
    TprtLayouter* Find(const std::string& name) const;
    void Remove(const std::string& name);
    bool IsEmpty() const { return fItems.empty(); }
    int Count() const { return int(fItems.size()); }
    void GetNames(std::vector<std::string>& names) const;
    void Clear() { fItems.clear(); }

private:
    std::vector<std::unique_ptr<TprtLayouter>> fItems;
};

class TprtTemplate
{
public:
    explicit TprtTemplate(std::string name) : fName(std::move(name)) {}
    virtual ~TprtTemplate() = default;
    TprtTemplate(const TprtTemplate&) = delete;
    TprtTemplate& operator=(const TprtTemplate&) = delete;

    const std::string& GetName() const { return fName; }
    TprtItemList& GetItems() { return fItems; }
    TprtLayouterList& GetLayouters() { return fLayouters; }

    // Makes the items for the object to print; the base only clears them.
    virtual void Prepare(TObject* object);
    // A new document with a copy of the items, the template's name and the
    // title; the template's own items are cleared afterwards, so that it
    // keeps nothing of the printed object.
    virtual std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, const std::string& title);
    virtual void ClearItems() { fItems.Clear(); }
    void SetItem(const std::string& name, TObject* object, bool ticked, const std::string& caption = {})
    {
        fItems.SetItem(name, object, ticked, caption);
    }

private:
    std::string fName;
    TprtItemList fItems;
    TprtLayouterList fLayouters;
};

class TprtDocumentType
{
public:
    explicit TprtDocumentType(const TClassInfo& modelClass) : fClass(&modelClass) {}

    const TClassInfo& GetModelClass() const { return *fClass; }
    int Count() const { return int(fTemplates.size()); }
    TprtTemplate* GetTemplate(int index) const;
    TprtTemplate* FindTemplate(const std::string& name) const;
    // A template of a name already present is dropped.
    TprtTemplate* AddTemplate(std::unique_ptr<TprtTemplate> t);
    TprtTemplate* AddTemplateFirst(std::unique_ptr<TprtTemplate> t);
    // Without a template of that name the layouter is dropped.
    void AddLayouter(const std::string& templateName, std::unique_ptr<TprtLayouter> layouter);
    void AddLayouterFirst(const std::string& templateName, std::unique_ptr<TprtLayouter> layouter);
    // The templates that have a layouter, in list order.
    void GetTemplateNames(std::vector<std::string>& names) const;
    void SelectTemplate(const std::string& name);
    int GetSelectedIndex() const { return fSelected; }
    TprtTemplate* GetSelected() const { return GetTemplate(fSelected); }
    void GetLayouterNames(std::vector<std::string>& names) const;
    TprtLayouter* FindLayouter(const std::string& name) const;
    TprtItemList* GetItems() const;
    void Prepare(TObject* object);
    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, const std::string& title);

private:
    const TClassInfo* fClass;
    std::vector<std::unique_ptr<TprtTemplate>> fTemplates;
    int fSelected = -1;
};

class TprtDocumentTemplates
{
public:
    static TprtDocumentTemplates& Instance();
    static bool Exists();
    static void Release();

    int Count() const { return int(fTypes.size()); }
    TprtDocumentType* Get(int index) const;
    // Exactly that class; base classes are not searched.
    TprtDocumentType* FindByClass(const TClassInfo& modelClass) const;
    TprtTemplate* RegisterTemplate(const TClassInfo& modelClass, std::unique_ptr<TprtTemplate> t);
    TprtTemplate* RegisterReportTemplate(const TClassInfo& modelClass, std::unique_ptr<TprtTemplate> t);
    void RegisterLayouter(const TClassInfo& modelClass, const std::string& templateName,
                          std::unique_ptr<TprtLayouter> layouter);
    void RegisterLayouterFirst(const TClassInfo& modelClass, const std::string& templateName,
                               std::unique_ptr<TprtLayouter> layouter);

private:
    TprtDocumentType& FindOrAdd(const TClassInfo& modelClass);
    std::vector<std::unique_ptr<TprtDocumentType>> fTypes;
};

// A layouter that builds pages from views and constraint texts.
class TprtCustomPageTemplateLayout : public TprtLayouter
{
public:
    using TprtLayouter::TprtLayouter;

    virtual void CreateViews(TprtDocument& /*document*/, TprtPage& /*page*/) {}
    virtual void AddConstraints(TprtPage& /*page*/) {}
    // Scale 1, then added to the page; a refused view is freed.
    virtual TprtView* AddView(TprtDocument& document, TprtPage& page, std::unique_ptr<TprtView> view);
    // After the page was resolved at the printer.
    virtual void ResolveFrames(TprtPage& /*page*/) {}
    virtual std::string GetPageCaptionPart() { return {}; }
    virtual void FillPage(TprtDocument& /*document*/, TprtPage& /*page*/) {}
    virtual TprtPage* CreatePage(TprtDocument& document);
    virtual void BuildPage(TprtDocument& document, TprtPage& page);
};

// Pages with the plan title at the top and the plan information in the
// bottom-right corner of the paper.
class TprtPageTemplateLayout : public TprtCustomPageTemplateLayout
{
public:
    using TprtCustomPageTemplateLayout::TprtCustomPageTemplateLayout;

    std::string Language = "GER";

    virtual std::unique_ptr<TprtView> CreatePlanTitleView(TprtDocument& /*document*/) { return nullptr; }
    virtual std::unique_ptr<TprtView> CreatePlanInfoView(TprtDocument& /*document*/) { return nullptr; }
    void SetPlanInfoScale(TprtDocument& document, double scale);
    // Pages first to last (1-based, inclusive) get their plan information
    // numbered 1, 2 ... with the top document's page count.
    void NumberPlanInfos(TprtDocument& document, int first, int last);
    virtual std::string GetReferenceNumber() { return {}; }
    virtual std::string GetReferenceDate() { return {}; }

    void CreateViews(TprtDocument& document, TprtPage& page) override;
    void AddConstraints(TprtPage& page) override;
    TprtPage* CreatePage(TprtDocument& document) override;
};

} // namespace sy
