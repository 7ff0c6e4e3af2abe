#pragma once
// Wall plans ("Verlegeplan"): the printed elevation of one wall with its
// bricks, openings and dimensions, laid out by the layout script
// "WallPlan.xml" with the title block and the material table the script
// defines. The wall report item carries the wall and its derived texts;
// "Verlegeplan" prints one wall, "Verlegepläne" the chosen walls of a floor,
// each as its own plan.

#include "Printing/prtMultiObjects.h"
#include "Printing/prtPlanOptions.h"
#include "Printing/prtReportTemplates.h"
#include "Printing/prtStringTables.h"
#include "Reports/rptReportLayouters.h"
#include "Views/visFoils.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TWall;

class TprtWallReportItem : public TprtReportItem
{
    SY_CLASS(TprtWallReportItem, TprtReportItem)

public:
    // The wall's floor as element, the floor's site.
    explicit TprtWallReportItem(TWall& wall);

    TWall* GetWall() const { return fWall; }
    // The texts as the "Printing.Wallplan" options stand when asked: the
    // print dialog shows its options page after the item is made.
    std::string GetThicknessText() const;
    std::string GetMaterialInfoText() const;

    // The shell thickness in millimetres rounded half to even ("175"); "!"
    // with the hint when the wall's bricks differ in thickness.
    static std::string ThicknessText(TWall& wall, bool hint);
    // 1 the material system's name, 2 the main brick's description; empty
    // for 0 and without material database.
    static std::string MaterialInfoText(TWall& wall, int info);

private:
    TWall* fWall;
};

// "Verlegeplan" for walls: "PlanInfo" ("Spiegel"), "Report"
// ("Materialtabelle") and "WallView" ("Wandansicht").
class TprtWallPlanTemplate : public TprtReportTemplate
{
public:
    TprtWallPlanTemplate();
    std::unique_ptr<TprtReportItem> CreateReportItem(TObject* object) override;
    std::string GetReportItemCaption() override { return "Materialtabelle"; }
};

// The walls among the object's direct children, in natural order of their
// identifiers, each handed to AddWall; the object-item lists of the set
// become the print items.
class TprtMultiWallTemplate : public TprtMultiObjectTemplate
{
public:
    using TprtMultiObjectTemplate::TprtMultiObjectTemplate;

    void Prepare(TObject* object) override;
    virtual void AddWall(TWall& wall, TprtObjectItemSet& set) = 0;
};

// "Verlegepläne" for floors: per wall a report item in the lists
// "WallView", "PlanInfo" and "Report", captioned "Wand <identifier>" and
// marked when the wall is selected.
class TprtMultiWallPlanTemplate : public TprtMultiWallTemplate
{
public:
    TprtMultiWallPlanTemplate();
    ~TprtMultiWallPlanTemplate() override;

    void AddWall(TWall& wall, TprtObjectItemSet& set) override;
    // The document takes the report items over with the lists.
    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, const std::string& title) override;
    void ClearItems() override;

private:
    std::vector<std::unique_ptr<TprtWallReportItem>> fReportItems;
};

class TprtCustomWallPlanLayouter : public TrptModelLayouter, public IprtModelLayout
{
public:
    using TrptModelLayouter::TrptModelLayouter;

    void SetModelScale(double factor) override { Scale = factor; }
    double GetModelScale() const override { return Scale; }
    void SetModelBox(const TgeoBoundingBox2D& box) override { ModelBox.AssignBox(box); }
    const TgeoBoundingBox2D& GetModelBox() const override { return ModelBox; }
    void SetActiveFrame(TObject* frame) override { fActiveFrame = frame; }
    TObject* GetActiveFrame() const override { return fActiveFrame; }

    // The index entry ("Wandansicht Wand 12", "wallplan",
    // "wall=12;floor=EG;site=S") and the caption "Wand 12".
    void FillPage(TprtDocument& document, TprtPage& page) override;
    // Floor, site, file and wall; "MATERIALINFO", "MATERIALTHICKNESS";
    // with viewer data "USERID", "Materials" and "MaterialSystems".
    void SetupReportContext(TrptContextBasedScript& script) override;
    // The site's country code.
    void GetLanguage(std::string& code) override;
    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document) override;
    void GetModelViewName(std::string& name) override { name = "WallView"; }

    // The object of "PlanInfo", else "Report", else "WallView", as a wall
    // report item.
    TprtWallReportItem* GetReportItem() const;
    TWall* GetWall() const;

private:
    TObject* fActiveFrame = nullptr;
    // Views of walls without a document with foils draw on these.
    TvisFoilFolder fOwnFolder;
};

class TprtDefaultWallPlanLayouter : public TprtCustomWallPlanLayouter
{
public:
    using TprtCustomWallPlanLayouter::TprtCustomWallPlanLayouter;

    ToptCluster* GetConfig() override;
    // The active frame, then the sheet "Wandansicht".
    void CreateOptionPages(IprtPageControl& pages, TprtItemList& items) override;
    // The legend of rotated bricks beside the model view.
    void CreateViews(TprtDocument& document, TprtPage& page) override;
    // "PrintCutLength" "1" or "0".
    void SetupReportContext(TrptContextBasedScript& script) override;
};

namespace prtWallPlanViews
{

// The legend's text: "RotatedBrickIndicator".
class TprtPlanCellTitles : public TprtSpecificStringTable
{
public:
    void DefineDefaults() override;
};

} // namespace prtWallPlanViews

// One bold cell telling what the rotated-brick indicator means.
class TprtWallPlanLegend : public TprtCustomView
{
public:
    TprtWallPlanLegend(Tv2dCanvas& canvas, std::string languageCode, std::string indicator, std::string name);
    ~TprtWallPlanLegend() override;

    void DrawContent(Tv2dViewManager& viewManager) override;
    // "%s = gedrehtes Passstück" with the indicator: the first "%s" only.
    std::string GetText() const;

private:
    std::string fLanguageCode;
    std::string fIndicator;
    std::unique_ptr<prtWallPlanViews::TprtPlanCellTitles> fTitles;
};

// The trimmed rotated-brick indicator of the brick depictions.
std::string prtRotatedBrickIndicator();

extern const char* const prtWallPlanName;      // "Verlegeplan"
extern const char* const prtMultiWallPlanName; // "Verlegepläne"

// Start code: "Verlegeplan" first for walls, "Verlegepläne" for floors.
void RegisterWallPlans();

} // namespace sy
