#pragma once
// The Velto drawing folder ("Velto Zeichenmappe"): one print run that puts
// together, for the objects of the open plan file, a cover page per site,
// the paper-space plans, the block plans, the floor plans, the wall plans
// and the quantity overview last. The folder builds the tree of printable
// objects the user ticks (project, sites, floors, blocks, walls) and offers
// every ticked node to its six elements in order.

#include "Options/optClusters.h"
#include "Printing/Composite/prtCompositeTemplates.h"
#include "Utils/utlTreeWalker.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace sy
{

class TblockPolygon;
class TFloor;
class TModel;
class TpsPlan;
class TSite;
class TWall;
class TprtOverviewReportLayouter;

// "Printing.VeltoTemplate": the status dates of the folder; shown and
// stored, read by nothing else.
class TprtVeltoPrintOptions : public ToptSYCluster
{
    SY_CLASS(TprtVeltoPrintOptions, ToptSYCluster)

public:
    // Created in the application's option base on first use.
    static TprtVeltoPrintOptions& Instance();
    static bool Exists();

    TprtVeltoPrintOptions();
    ~TprtVeltoPrintOptions() override;

    void DefineEntries() override;
    // One page without a caption of its own: the three dates.
    void BuildPages(ToptPageDescriptions& pages) override;

    double GetPreliminaryDate() const { return GetDate("PreliminaryDate"); }
    double GetFinalDate() const { return GetDate("FinalDate"); }
    double GetModifiedDate() const { return GetDate("ModifiedDate"); }

private:
    // The value of a date-time entry; 0 for any other entry.
    double GetDate(const std::string& name) const;
};

namespace prtVeltoProject
{

// The children of a node of the folder's tree: for a floor its block
// polygons in natural order of their group names, each followed by the
// walls of its entries (natural order of their designations), then the
// floor's walls that belong to no block; other objects list all their
// children.
class TModelChildrenEnumerator : public TutlChildrenEnumerator
{
    SY_CLASS(TModelChildrenEnumerator, TutlChildrenEnumerator)

public:
    void EnumerateChildren(TObject* node, TutlNodeList& list) override;
};

// Builds the item tree: the project, sites and floors (each with its
// paper-space plans), blocks and walls. A wall hangs below the current block
// node when that block lists it, else below the current floor node, so that
// unticking a block drops its own walls only. A new floor (or site) ends the
// current block.
class TModelTreeWalker : public TutlTreeWalker
{
    SY_CLASS(TModelTreeWalker, TutlTreeWalker)

public:
    explicit TModelTreeWalker(TprtItemNodeList& roots) : fRoots(&roots) {}
    void Visit(TObject* node) override;

private:
    TprtItemNodeList* fRoots;
    TprtItemNode* fProject = nullptr;
    TprtItemNode* fSite = nullptr;
    TprtItemNode* fFloor = nullptr;
    TprtItemNode* fBlock = nullptr;
    // the walls of the current block's entries
    std::unordered_set<const TWall*> fBlockWalls;
};

} // namespace prtVeltoProject

// A folder element: a layouter with a page-defaults variant "<template>,
// <layout>". The report items it makes for a document go with that
// document.
class TprtVeltoReportElement : public TprtLayouterElement
{
public:
    TprtVeltoReportElement(std::unique_ptr<TprtCustomPageTemplateLayout> layouter,
                           std::string templateCaption, std::string layoutCaption);

    std::string GetTemplateName() const override;
    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, TObject* object,
                                                 TprtDocument* parent, TprtCompositeTemplate& owner) override;
    bool PrepareItems(TObject* object, TprtCompositeTemplate& owner) override
    {
        return AddItems(object, owner);
    }

    // The site of the object (a model's first site, else the first site up
    // the owner chain, remembering a floor met on the way) as a common
    // report item, "PlanInfo" ("Spiegel") and "Report" ("Bericht"); false
    // without a site.
    virtual bool AddItems(TObject* object, TprtCompositeTemplate& owner);

protected:
    // Kept until the element's next document, which takes it over.
    template <class T> T* Keep(std::unique_ptr<T> item)
    {
        T* raw = item.get();
        fMade.push_back(std::move(item));
        return raw;
    }

private:
    std::string fTemplateCaption, fLayoutCaption;
    std::vector<std::unique_ptr<TObject>> fMade;
};

// An element for the objects of one class (defined for the classes of the
// elements below).
template <class T> class TprtVeltoElementOf : public TprtVeltoReportElement
{
public:
    using TprtVeltoReportElement::TprtVeltoReportElement;
    bool AcceptsObject(TObject* object, TprtCompositeTemplate& owner) override;
};

extern template class TprtVeltoElementOf<TSite>;
extern template class TprtVeltoElementOf<TpsPlan>;
extern template class TprtVeltoElementOf<TFloor>;
extern template class TprtVeltoElementOf<TWall>;
extern template class TprtVeltoElementOf<TModel>;

class TprtVeltoCoverElement : public TprtVeltoElementOf<TSite>
{
public:
    TprtVeltoCoverElement();
};

// Paper-space plans: the item "Plan" with the plan.
class TprtVeltoPlanElement : public TprtVeltoElementOf<TpsPlan>
{
public:
    TprtVeltoPlanElement();
    bool AddItems(TObject* object, TprtCompositeTemplate& owner) override;
};

// Block plans: a block of a floor that no other block of the floor holds
// (a nested block is printed on its master's plan), or a block plan.
class TprtVeltoBlockPlanElement : public TprtVeltoReportElement
{
public:
    TprtVeltoBlockPlanElement();
    bool AcceptsObject(TObject* object, TprtCompositeTemplate& owner) override;
    // The base items; for a block also "BlockPolygon" ("Blockpolygon").
    bool AddItems(TObject* object, TprtCompositeTemplate& owner) override;
    // Another block of the block's floor holds it; of blocks with the same
    // outline the first in child order is the master of the others.
    static bool HasMasterPolygon(TblockPolygon& block);
};

class TprtVeltoFloorPlanElement : public TprtVeltoElementOf<TFloor>
{
public:
    TprtVeltoFloorPlanElement();
    // The base items and "Floor" ("Grundriss") for a floor.
    bool AddItems(TObject* object, TprtCompositeTemplate& owner) override;
};

class TprtVeltoWallPlanElement : public TprtVeltoElementOf<TWall>
{
public:
    TprtVeltoWallPlanElement();
    // "WallView" (the wall), "PlanInfo" and "Report" ("Materialtabelle")
    // with the wall's report item.
    bool AddItems(TObject* object, TprtCompositeTemplate& owner) override;
};

class TprtVeltoOverviewElement : public TprtVeltoElementOf<TModel>
{
public:
    TprtVeltoOverviewElement();
    // The base items; for a model the overview walks the folder's tree.
    bool AddItems(TObject* object, TprtCompositeTemplate& owner) override;

private:
    TprtOverviewReportLayouter* fOverview;
};

class TprtVeltoProjectTemplate : public TprtCompositeTemplate
{
public:
    explicit TprtVeltoProjectTemplate(TprtContext& context);
    // Unsaved edits of the options are discarded.
    ~TprtVeltoProjectTemplate() override;

    static const char* GetName() { return "Velto Zeichenmappe"; }
    // Every context: the dialog always lists the folder.
    static bool AcceptsContext(TprtContext&) { return true; }

    void Initialize() override;
    ToptCluster* GetConfig() override { return &TprtVeltoPrintOptions::Instance(); }
    void SortParts(TprtPrintPartList& parts) override;
    // Cover, plans, block plans, floor plans and wall plans keep the order
    // of the walk; the overview comes after them, other elements last.
    static bool CompareParts(const TprtPrintPart& a, const TprtPrintPart& b);

    // A tree per model of the print context.
    void BuildItemTree();
    void CreateElements();
};

// The composite template and the option caption.
void RegisterVeltoProject();

} // namespace sy
