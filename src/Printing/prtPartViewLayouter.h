#pragma once
// The layouter of part-view documents: it asks its subclass for the parts,
// sizes them by the tiling mode of its options (by rows and columns, by view
// size, by scale) and tiles them into the "Remain" area of page after page,
// under the plan title and beside the title block.

#include "Printing/prtPartViews.h"
#include "Printing/prtTemplates.h"

#include "Options/optClusters.h"
#include "Options/optEntries.h"

#include <memory>
#include <string>

namespace sy
{

// "Zentriert" (0), "Ausgerichtet" (1).
class TprtAlignmentEntry : public ToptComboEntry
{
    SY_CLASS(TprtAlignmentEntry, ToptComboEntry)

public:
    explicit TprtAlignmentEntry(std::string name);
    void FillItems() override;
    std::unique_ptr<ToptEntry> Clone() const override;
};

// "Nach Teilansichten" (0), "Nach Größe" (1), "Nach Maßstab" (2).
class TprtTilingEntry : public ToptComboEntry
{
    SY_CLASS(TprtTilingEntry, ToptComboEntry)

public:
    explicit TprtTilingEntry(std::string name);
    void FillItems() override;
    std::unique_ptr<ToptEntry> Clone() const override;
};

// The options of part-view documents; subclasses give the dotted key.
class TprtPartViewOptions : public ToptSYCluster
{
    SY_CLASS(TprtPartViewOptions, ToptSYCluster)

public:
    enum TTiling : int
    {
        tmByPartViews = 0,
        tmBySize = 1,
        tmByScale = 2
    };

    // Without a control every user may set them ("ACAnonymous").
    explicit TprtPartViewOptions(std::string path, TAccessControl* control = nullptr);

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    // The part-view options on the sheet "Layout".
    virtual void FillPage(ToptPageDescription& page);

    double GetViewWidth() const { return GetDouble("ViewWidth"); }
    double GetViewHeight() const { return GetDouble("ViewHeight"); }
    bool GetViewFrame() const { return GetBoolean("ViewFrame"); }
    bool GetTileFrame() const { return GetBoolean("TileFrame"); }
    // 0 when missing or of another class.
    int GetPositioning() const;
    int GetTiling() const;
    double GetLineWidth() const { return GetDouble("LineWidth"); }
    int GetRows() const { return GetInteger("Rows"); }
    int GetColumns() const { return GetInteger("Columns"); }
    double GetCaptionHeight() const { return GetDouble("CaptionHeight"); }
    bool GetIndivAutoscale() const { return GetBoolean("IndivAutoscale"); }
    double GetDistance() const { return GetDouble("Distance"); }
    // The "Scale" factor x 100 (paper cm per model metre); 0 when fitted or
    // missing.
    double GetScaleValue() const;
};

class TprtPartViewLayouter : public TprtPageTemplateLayout
{
public:
    using TprtPageTemplateLayout::TprtPageTemplateLayout;

    void Layout(TprtDocument& document) override;
    ToptCluster* GetConfig() override { return GetOptions(); }
    void CreateOptionPages(IprtPageControl& pages, TprtItemList& items) override;
    void CreateViews(TprtDocument& document, TprtPage& page) override;
    void AddConstraints(TprtPage& page) override;
    void ResolveFrames(TprtPage& page) override;
    TprtPage* CreatePage(TprtDocument& document) override;

    virtual std::unique_ptr<TprtPartList> CreatePartList(TprtDocument& document) = 0;
    virtual TprtPartViewOptions* GetOptions() = 0;

    int GetPageNumber() const { return fPageNumber; }

protected:
    // One page with as many parts as fit; false when none was placed.
    bool LayoutPage(TprtDocument& document, TprtPartList& list);

private:
    bool fFirstPagePending = false;
    int fPageNumber = 0;
};

// The message of a layout in which not even one part fits a page.
extern const char* const prtLayoutImpossibleText;

} // namespace sy
