#pragma once
// Block plans ("Blockgrundriss"): one block of a floor with its members in a
// "Model" view at the scale of "Printing.BlockPlans", with the margin around
// the block those options ask for, laid out by the layout script
// "Blockplan.xml", whose tables the block enumerators fill. The template
// "Blockgrundrisse" offers the blocks of a floor (or of a wall's floor); it
// has no layouter of its own, so the print dialog does not list it: block
// plans are printed by the drawing folder's block-plan element, which makes
// the layouter itself.

#include "Printing/prtReportTemplates.h"
#include "Reports/rptReportLayouters.h"
#include "Views/visFoils.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TblockPolygon;
class TprtObjectItemList;
class TrptBlockMemberList;

class TprtBlockReportItem : public TprtReportItem
{
    SY_CLASS(TprtBlockReportItem, TprtReportItem)

public:
    // The floor as element, the floor's site, no model; none is owned.
    TprtBlockReportItem(TblockPolygon* block, TwObject* floor, TSite* site);

    TblockPolygon* GetBlock() const { return fBlock; }

private:
    TblockPolygon* fBlock;
};

// "Blockgrundrisse": "PlanInfo" and "Report" ("Wandliste") with the floor's
// report item, and the list "BlockPolygon" ("Blockpolygon") with one entry
// per block of the floor, captioned with its label and marked when the
// block is selected.
class TblockPlanReportTemplate : public TprtReportTemplate
{
public:
    TblockPlanReportTemplate();
    ~TblockPlanReportTemplate() override;

    void Prepare(TObject* object) override;
    // The document takes the block items and the lists over with the report
    // items: its print items point at them.
    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, const std::string& title) override;
    void ClearItems() override;
    // For a floor, or a wall on a floor: the floor, its site, no model.
    std::unique_ptr<TprtReportItem> CreateReportItem(TObject* object) override;
    std::string GetReportItemCaption() override { return "Wandliste"; }

    int BlockItemCount() const { return int(fBlockItems.size()); }

private:
    std::vector<std::unique_ptr<TprtBlockReportItem>> fBlockItems;
    std::vector<std::unique_ptr<TprtObjectItemList>> fLists;
};

class TblockPlanReportLayouter : public TrptModelLayouter
{
public:
    TblockPlanReportLayouter(std::string name, std::string scriptFileName = "Blockplan.xml");
    ~TblockPlanReportLayouter() override;

    // The scale of the block-plan options and the block's bounds grown by
    // twice "DistanceToFrame" on every side; nothing without a block.
    void BuildPage(TprtDocument& document, TprtPage& page) override;
    // "Blockgrundriss Block <label>", "blockplan", "floor=EG;site=S"; the
    // caption is the block's label.
    void FillPage(TprtDocument& document, TprtPage& page) override;
    // Floor, site, file, the block and its member list.
    void SetupReportContext(TrptContextBasedScript& script) override;
    // The site's country code.
    void GetLanguage(std::string& code) override;
    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document) override;
    void GetModelViewName(std::string& name) override { name = "BlockPolygon"; }

    // The object of the ticked print item "BlockPolygon" when it is a block
    // item.
    TprtBlockReportItem* GetBlockItem() const;
    TblockPolygon* GetBlock() const;
    // The object of the ticked "PlanInfo", else of the ticked "Report".
    TprtReportItem* GetReportItem() const;
    // Radians; nothing in the program turns block plans, it stays 0.
    double RotationAngle = 0;

private:
    TvisFoilFolder fOwnFolder;
    std::unique_ptr<TrptBlockMemberList> fMembers;
};

extern const char* const prtBlockPlansName; // "Blockgrundrisse"
extern const char* const prtBlockPlanName;  // "Blockgrundriss"

// Start code: "Blockgrundrisse" for walls and floors, without layouter.
void RegisterBlockPlans();

} // namespace sy
