#pragma once
// Options of the printed wall and floor plans: the clusters
// "Printing.Wallplan" and "Printing.Floorplan", and the logic of their
// option frames in the print dialog ("Wandansicht", "Geschoss"), which set
// the scale and the print box of the layouter they serve. A frame serves
// any layouter that draws the model, whether it lays its pages out in code
// or by a report script: both offer IprtModelLayout.

#include "Printing/prtScales.h"
#include "Printing/prtTemplates.h"

#include "Geometry2D/geoBoundingBox2D.h"

#include <string>
#include <vector>

namespace sy
{

// What a layouter that draws the model lets its option frames set.
class IprtModelLayout
{
public:
    // 0 fits the model; else the ratio (0.02 for 1:50).
    virtual void SetModelScale(double factor) = 0;
    virtual double GetModelScale() const = 0;
    // An invalid box prints the whole drawing.
    virtual void SetModelBox(const TgeoBoundingBox2D& box) = 0;
    virtual const TgeoBoundingBox2D& GetModelBox() const = 0;
    // The drawing frame offered to print alone (not owned); none.
    virtual void SetActiveFrame(TObject* frame) = 0;
    virtual TObject* GetActiveFrame() const = 0;
    // Whether the object of these print items is drawn at the model scale;
    // a layouter may print some objects at a size of their own.
    virtual bool TakesModelScale(const TprtItemList& items) const
    {
        (void)items;
        return true;
    }

protected:
    ~IprtModelLayout() = default;
};

// The model layout of a layouter: the layouter itself, or the one a
// multi-object layouter runs for each object; none for layouters that draw
// no model at a scale.
IprtModelLayout* prtModelLayoutOf(TprtLayouter* layouter);

// The layouter takes the scale and the print box its options hold: the
// scale, and the active drawing frame's rectangle when "PrintFrame" is set
// and there is an active frame (otherwise the whole drawing). Nothing for a
// layouter without a model layout or without model layout options. Every
// control of the print dialog that sets these writes them into the options;
// the print made from the dialog is laid out with what they hold then.
void prtApplyModelLayoutOptions(TprtLayouter* layouter);

// The rectangle of a drawing frame (invalid for anything else).
TgeoBoundingBox2D prtFrameBox(TObject* frame);
// The first selected drawing frame among the object's direct children.
TObject* prtFindSelectedFrame(TObject* owner);

// "(Leer)", "Systeminformation", "Hauptsteinbezeichnung"; index 0.
class TprtMaterialInfoEntry : public ToptFixedComboEntry<TprtMaterialInfoEntry>
{
    SY_CLASS(TprtMaterialInfoEntry, ToptComboEntry)

public:
    explicit TprtMaterialInfoEntry(std::string name);
};

class TprtWallPlanConfig : public TprtModelLayoutConfig
{
    SY_CLASS(TprtWallPlanConfig, TprtModelLayoutConfig)

public:
    // Created in the application's option base on first use.
    static TprtWallPlanConfig& Instance();
    static bool Exists();

    TprtWallPlanConfig();
    ~TprtWallPlanConfig() override;

    void DefineEntries() override;
    void FillPage(ToptPageDescription& page) override;

    // 0 nothing, 1 the material system's name, 2 the main brick's
    // description; 0 when the entry is missing or of another class.
    int GetMaterialInfo() const;
    bool GetPrintCutLength() const;
    void SetPrintCutLength(bool value);
    bool GetThicknessHint() const;
};

class TprtFloorPlanConfig : public TprtModelLayoutConfig
{
    SY_CLASS(TprtFloorPlanConfig, TprtModelLayoutConfig)

public:
    static TprtFloorPlanConfig& Instance();
    static bool Exists();

    TprtFloorPlanConfig();
    ~TprtFloorPlanConfig() override;
};

// The controls of an option frame as its logic sees them; the platform's
// frame implements them.
class IprtModelOptionControls
{
public:
    virtual ~IprtModelOptionControls() = default;
    // The offered scale texts and the one shown.
    virtual void SetScales(const std::vector<std::string>& items, const std::string& current) = 0;
    virtual void SetPrintFrame(bool enabled, bool checked) = 0;
    virtual bool IsPrintFrameChecked() const = 0;
    virtual void SetCutLength(bool visible, bool checked) = 0;
};

// The frame's logic: scale and "Nur Inhalt des aktiven Rahmens drucken".
class TprtModelOptionFrame : public IprtLayouterFrame
{
public:
    TprtModelOptionFrame(IprtModelOptionControls& controls, TprtModelLayoutConfig& config)
        : fControls(controls), fConfig(config)
    {
    }
    virtual ~TprtModelOptionFrame() = default;
    TprtModelOptionFrame(const TprtModelOptionFrame&) = delete;
    TprtModelOptionFrame& operator=(const TprtModelOptionFrame&) = delete;

    TprtLayouter* GetLayouter() override { return fLayouter; }
    void SetLayouter(TprtLayouter* layouter) override { fLayouter = layouter; }
    void Refresh() override;

    // The controls show what the options hold now (another sheet of the
    // dialog may have changed it), and the layouter takes it; unlike
    // Refresh this changes no option.
    void ShowStored();
    // The user chose a scale text.
    void ScaleChanged(const std::string& text);
    // The user ticked or unticked the print-frame box.
    void PrintFrameClicked();

protected:
    // The bound layouter as a model layout; the handlers require one.
    IprtModelLayout& Layout();
    void ApplyScale();
    void ApplyFrame();

    IprtModelOptionControls& fControls;
    TprtModelLayoutConfig& fConfig;
    TprtLayouter* fLayouter = nullptr;
};

// "Wandansicht": the base's controls; refreshing resets "PrintCutLength"
// and hides its box.
class TprtWallPlanOptionFrame : public TprtModelOptionFrame
{
public:
    explicit TprtWallPlanOptionFrame(IprtModelOptionControls& controls)
        : TprtModelOptionFrame(controls, TprtWallPlanConfig::Instance())
    {
    }
    void Refresh() override;
    void CutLengthClicked(bool checked);
};

// "Geschoss".
class TprtFloorPlanOptionFrame : public TprtModelOptionFrame
{
public:
    explicit TprtFloorPlanOptionFrame(IprtModelOptionControls& controls)
        : TprtModelOptionFrame(controls, TprtFloorPlanConfig::Instance())
    {
    }
};

// Frame kinds the platform's print dialog makes.
extern const char* const prtWallPlanFrameKind;  // "prtWallPlanOptionFrame"
extern const char* const prtFloorPlanFrameKind; // "prtFloorPlanOptionFrame"

// Start code: both clusters.
void RegisterPlanOptions();

} // namespace sy
