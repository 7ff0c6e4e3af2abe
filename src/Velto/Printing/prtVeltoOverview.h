#pragma once
// The cover page ("Deckblatt") and the quantity overview ("Übersicht") that
// open and close the drawing folder and can be printed alone for a floor.
// The overview is a table per floor (or, in the folder, per block) of the
// quantities per wall thickness and brick quality: levelling length, gross
// wall area, mortar, cut length and the BWF figure, with subtotals and a
// total, drawn as cells into the page's "ReportView" whose frame comes from
// "Overview.xml".

#include "Reports/rptModelQueries.h"
#include "Velto/Printing/prtCommonReportPages.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TMaterial;
class TFloor;
class TMaterialDatabase;
class TprtItemNodeList;
class TprtReportView;
class Tv2dCanvas;
class TSite;
class TWall;

// What a cover page may be given besides its site ("AdditionalCoverInfo").
class TprtCoverItem : public TObject
{
    SY_CLASS(TprtCoverItem, TObject)

public:
    std::string AdditionalComment;
    // Date-time values; 0 is not set.
    double PreliminaryDate = 0;
    double FinalDate = 0;
    double ModifiedDate = 0;
};

class TprtCoverPageLayouter : public TprtCommonReportPageLayouter
{
public:
    using TprtCommonReportPageLayouter::TprtCommonReportPageLayouter;

    // The page is captioned with the site's caption.
    void FillPage(TprtDocument& document, TprtPage& page) override;
    // "ADDITIONALCOMMENT" and the three dates "dd-mm-yyyy" (empty when not
    // set, and all four empty without a cover item).
    void SetupReportContext(TrptContextBasedScript& script) override;
};

// "PlanInfo" ("Spiegel") and "Report" ("Übersicht").
class TprtOverviewTemplate : public TprtCommonReportPageTemplate
{
public:
    TprtOverviewTemplate();
    std::string GetReportItemCaption() override { return "Übersicht"; }
};

struct TOverviewSettingsInfo
{
    bool ShowCutLength = true;
};

struct TOverviewRecord
{
    std::string Quality;
    int32_t Thickness = 0;
    double Area = 0;
    double Mortar = 0;
    double CutLength = 0;
    double LevellingLength = 0;
    double BWF = 0;

    void Add(double bwf, double mortar, double cutLength, double area, double levellingLength);
};

class TOverviewTable
{
public:
    TOverviewTable(std::string title, bool isTotal, const TOverviewSettingsInfo& settings)
        : Title(std::move(title)), IsTotal(isTotal), fSettings(&settings)
    {
    }

    std::string Title;
    bool IsTotal;

    int Count() const { return int(fRows.size()); }
    TOverviewRecord& GetRow(int index) { return *fRows.at(size_t(index)); }
    // The row of that thickness and quality (exact text), else a new one:
    // rows go by thickness ascending, then by quality text descending.
    TOverviewRecord& FindRow(int32_t thickness, const std::string& quality);
    TOverviewRecord& Insert(int32_t thickness, const std::string& quality);

    // Centimetres the rows first to last take, with the title when first is
    // 0 and the sum row when last is the last row.
    double EstimateHeight(int first, int last) const;
    double GetWidth() const
    {
        return (fSettings->ShowCutLength ? 14.0 : 12.2) + fQualityWidth - kQualityWidth;
    }
    // The quality column's width: its 1.5 cm, or what the widest quality
    // text of the table (and its heading) needs on that canvas.
    double QualityWidthNeeded(Tv2dCanvas& canvas, const std::string& language) const;
    // All tables of a page take the widest of their columns.
    void SetQualityWidth(double width) { fQualityWidth = std::max(width, kQualityWidth); }
    // Draws rows first to last at (x, y) and moves y below them.
    void Draw(TprtReportView& view, double x, double& y, int first, int last, const std::string& language);

private:
    void DrawRow(TprtReportView& view, double x, double y, const std::vector<std::string>& cells, bool bold,
                 bool spanning);
    void Line(TprtReportView& view, double x1, double y1, double x2, double y2);

    static constexpr double kQualityWidth = 1.5;
    const TOverviewSettingsInfo* fSettings;
    std::vector<std::unique_ptr<TOverviewRecord>> fRows;
    double fQualityWidth = kQualityWidth;
};

using TOverviewTableList = std::vector<std::unique_ptr<TOverviewTable>>;

// Where the mortar figure of a material comes from: the material records
// carry none (their one spare number is not known to be it), so without a
// source the mortar column of the tables stays empty.
using TOverviewMortarSource = std::function<double(const TMaterial& material)>;
TOverviewMortarSource SetOverviewMortarSource(TOverviewMortarSource source);

// Fills the tables: floors (or groups) open a table, walls add their
// levelling length, bricks and bricked layers their quantities, each to the
// current table and to the total.
class TOverviewQuery : public TModelQuery
{
public:
    TOverviewQuery(TOverviewTableList& tables, const TOverviewSettingsInfo& settings, std::string language);
    // With fewer than two tables the total is dropped, else appended last.
    ~TOverviewQuery() override;

    bool AcceptsObject(TObject* object) override;
    void ProcessObject(TObject* object) override;

protected:
    // A new table, appended; walls and parts count into it from now on.
    TOverviewTable& AddTable(std::string title);
    // Walls and parts count into that table (one of the list) from now on.
    void SetCurrent(TOverviewTable* table) { fCurrent = table; }

public:
    // The wall reference through which the walk reaches the walls and parts
    // it meets from now on (none: the walls themselves). A reference shows
    // its wall once more, built again at another place: the wall counts
    // again under it, also in the total.
    const TObject* SetShownBy(const TObject* reference)
    {
        const TObject* previous = fShownBy;
        fShownBy = reference;
        return previous;
    }

private:
    void ProcessWall(TWall& wall);
    void ProcessSegment(TObject& segment);
    const std::string& Quality(const TMaterial* material);
    struct TWallMaterial
    {
        bool Named = false;
        const TMaterial* Material = nullptr;
    };
    // Whether GetWallMaterialName names a material, and that material in the
    // database (none when it is not there); once per wall and database, for
    // a floor's bricks mostly ask for their wall's.
    const TWallMaterial& WallMaterial(TWall& wall, TMaterialDatabase* database);

    TOverviewTableList* fTables;
    // The table the walk counts into: the one opened last, or the floor's
    // table that the folder's walls of no block go back to.
    TOverviewTable* fCurrent = nullptr;
    const TOverviewSettingsInfo* fSettings;
    std::string fLanguage;
    std::unique_ptr<TOverviewTable> fTotal;
    // What the total holds, each wall or part as itself or as shown by a
    // reference: in the folder a wall of two blocks counts in both blocks'
    // tables, but once in the total.
    std::set<std::pair<const TObject*, const TObject*>> fInTotal;
    const TObject* fShownBy = nullptr;
    // Neither the materials nor the walls change during a walk.
    std::unordered_map<const TMaterial*, std::string> fQualities;
    std::map<std::pair<TWall*, TMaterialDatabase*>, TWallMaterial> fWallMaterials;
};

// The folder's walk: selected item nodes and the groups of their blocks;
// a group opens a table titled with its description (or its name). The
// walls of no block count in a table of their floor, titled as the floor's
// own overview titles it, made when the walk meets the first of them.
class TOverviewBlockQuery : public TOverviewQuery
{
public:
    using TOverviewQuery::TOverviewQuery;
    bool AcceptsObject(TObject* object) override;
    void ProcessObject(TObject* object) override;
    // A wall reference of the floor that no block with a group collected:
    // it counts in the floor's table, as a wall of no block does.
    void AddLooseReference(const TObject* reference, TFloor* floor) { fLooseReferences[reference] = floor; }

private:
    void UseFloorTable(TFloor* floor);

    std::map<TFloor*, TOverviewTable*> fFloorTables;
    std::map<const TObject*, TFloor*> fLooseReferences;
};

class TOverviewTreeWalker : public TModelQueryTreeWalker
{
public:
    using TModelQueryTreeWalker::TModelQueryTreeWalker;
    // A selected block node's groups are walked after its child nodes, each
    // holding the walls and references its block collected; a selected node
    // of a wall of no block walks its wall; a floor's node walks, last, the
    // references of its ticked walls that no block with a group collected.
    void AdjustChildren(TObject* object, TModelObjectList& children) override;
    // Below a wall reference the walls and parts count as shown by it.
    void WalkNode(TObject* object) override;

private:
    // The block whose table a group walked in the folder stands for.
    std::map<const TObject*, TObject*> fGroupBlocks;
};

class TprtOverviewReportLayouter;

class TprtOverviewPainter
{
public:
    TprtOverviewPainter(std::string language, TprtItemNodeList* tree, const TOverviewSettingsInfo& settings,
                        TSite* site);

    // Walks the folder's tree when there is one, else the site.
    void CollectTables();
    void LayoutTables(TprtOverviewReportLayouter& layouter);

    TOverviewTableList& GetTables() { return fTables; }
    int GetPageCount() const { return fPages; }

    // Below this y (cm) a page has no room: a table that would pass it
    // starts on a new page, and one taller than a page goes on over pages.
    static constexpr double kPageBottom = 14.5;

private:
    void NewPage(TprtOverviewReportLayouter& layouter);

    std::string fLanguage;
    TprtItemNodeList* fTree;
    const TOverviewSettingsInfo* fSettings;
    TSite* fSite;
    TOverviewTableList fTables;
    TprtReportView* fView = nullptr;
    int fPages = 0;
};

class TprtOverviewReportLayouter : public TprtCommonReportPageLayouter
{
public:
    using TprtCommonReportPageLayouter::TprtCommonReportPageLayouter;

    // The folder's item tree (not owned); none prints the site's floors.
    void SetItemTree(TprtItemNodeList* tree) { fItemTree = tree; }
    TprtItemNodeList* GetItemTree() const { return fItemTree; }

    // With "Report": the view "ReportView" for the tables, then the script's.
    void CreateViews(TprtDocument& document, TprtPage& page) override;
    void LayoutBand(int& pageNumber, int& column, int& bandNumber) override;

    // The next page of the band, built: the first page the first time.
    TprtPage& NextPage();

private:
    TprtItemNodeList* fItemTree = nullptr;
    int* fPageNumber = nullptr;
    int* fColumn = nullptr;
    int fBandNumber = 0;
    bool fFirst = true;
};

// The translation phrases and print crayons of the overview, the cover page
// and overview templates for floors.
void RegisterVeltoOverview();

} // namespace sy
