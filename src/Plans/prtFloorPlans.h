#pragma once
// Floor plans: the floor drawn as the floor plan shows it in a "Model" view,
// laid out by the layout script "Floorplan.xml" with the optional floor
// legend in the top-right corner of the paper. The drawing folder's
// floor-plan element creates the layouter; its print item "Floor" holds a
// report item with the floor and its site.

#include "Printing/prtPlanOptions.h"
#include "Printing/prtReportTemplates.h"
#include "Reports/rptReportLayouters.h"
#include "Views/visFoils.h"

#include <memory>
#include <string>

namespace sy
{

class TprtFloorPlanLayouter : public TrptModelLayouter, public IprtModelLayout
{
public:
    using TrptModelLayouter::TrptModelLayouter;

    void SetModelScale(double factor) override { Scale = factor; }
    double GetModelScale() const override { return Scale; }
    void SetModelBox(const TgeoBoundingBox2D& box) override { ModelBox.AssignBox(box); }
    const TgeoBoundingBox2D& GetModelBox() const override { return ModelBox; }
    void SetActiveFrame(TObject* frame) override { fActiveFrame = frame; }
    TObject* GetActiveFrame() const override { return fActiveFrame; }

    ToptCluster* GetConfig() override;
    // With "Floor": the floor's selected drawing frame, then the sheet
    // "Geschoss".
    void CreateOptionPages(IprtPageControl& pages, TprtItemList& items) override;
    // The script's views and the model view; the floor legend with
    // "FloorLegend" beside the model.
    void CreateViews(TprtDocument& document, TprtPage& page) override;
    void AddConstraints(TprtPage& page) override;
    void ResolveFrames(TprtPage& page) override;
    // "Geschoss Geschoss EG", "floorplan", "floor=EG;site=S"; caption
    // "Geschoss EG".
    void FillPage(TprtDocument& document, TprtPage& page) override;
    // Floor, site and file.
    void SetupReportContext(TrptContextBasedScript& script) override;
    void GetLanguage(std::string& code) override;
    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document) override;
    void GetModelViewName(std::string& name) override { name = "Floor"; }

    // The report item of "PlanInfo", else "Report", else of "Floor".
    TprtReportItem* GetReportItem() const;

private:
    TObject* fActiveFrame = nullptr;
    TvisFoilFolder fOwnFolder;
};

} // namespace sy
