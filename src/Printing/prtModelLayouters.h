#pragma once
// The model layouter: a drawing of the model in a "Model" view between the
// plan title and the plan information. At the fitted scale the drawing is
// fitted into the view; at a fixed scale it is centred when it fits, and
// otherwise tiled over as many pages as needed, column by column, the tile
// grid centred over the drawing.

#include "Printing/prtPlanOptions.h"
#include "Printing/prtTemplates.h"

#include "Geometry2D/geoBoundingBox2D.h"

#include <memory>
#include <string>

namespace sy
{

// A drawing that would need more tiles than this is refused (EprtAbort):
// a scale of 1:1 on a site plan must not make a hundred thousand pages.
constexpr int prtMaxTilePages = 400;

class TprtCustomModelLayouter : public TprtPageTemplateLayout, public IprtModelLayout
{
public:
    using TprtPageTemplateLayout::TprtPageTemplateLayout;

    void SetModelScale(double factor) override { ScaleFactor = factor; }
    double GetModelScale() const override { return ScaleFactor; }
    void SetModelBox(const TgeoBoundingBox2D& box) override { PrintBox.AssignBox(box); }
    const TgeoBoundingBox2D& GetModelBox() const override { return PrintBox; }
    void SetActiveFrame(TObject* frame) override { ActiveFrame = frame; }
    TObject* GetActiveFrame() const override { return ActiveFrame; }

    // 0 fitted, else the factor of the scale text (1:50 = 0.02).
    double ScaleFactor = 0;
    // When valid, only this region of the model is printed.
    TgeoBoundingBox2D PrintBox;
    // The drawing frame offered to the options (not owned).
    TObject* ActiveFrame = nullptr;

    void Layout(TprtDocument& document) override;
    void AddConstraints(TprtPage& page) override;
    // The print item whose object is drawn.
    virtual std::string GetModelItemName() = 0;
    // The view named "Model".
    virtual std::unique_ptr<TprtView> CreateModelView(TprtDocument& document, TprtPage& page) = 0;
    virtual void AddModelConstraints(TprtPage& page);
    // One run for the object; the object is forgotten afterwards.
    void LayoutObject(TprtDocument& document, TObject* object);

    TObject* GetObject() const { return fObject; }
    TprtDocument* GetDocument() const { return fDocument; }

protected:
    void Fit(TprtView& model);
    void PlaceAtScale(TprtDocument& document, TprtPage& page, TprtView& model);

private:
    void Centre(TprtView& model, const TgeoBoundingBox2D& box);
    void Tile(TprtDocument& document, TprtPage& page, TprtView& model, const TgeoBoundingBox2D& box, double w,
              double h);

    TprtDocument* fDocument = nullptr;
    TObject* fObject = nullptr;
    int fFirstPage = 0;
};

class TprtModelLayouter : public TprtCustomModelLayouter
{
public:
    using TprtCustomModelLayouter::TprtCustomModelLayouter;

    void Layout(TprtDocument& document) override { LayoutObject(document, nullptr); }
    // The base's views, then the model view when its print item is ticked.
    void CreateViews(TprtDocument& document, TprtPage& page) override;
};

} // namespace sy
