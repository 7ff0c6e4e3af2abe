#pragma once
// Paper-space plans: sheets of paper kept in the model. A plan owns its page
// description (sheet size, orientation, margins, marks, frame), names a print
// type, and holds as children the visuals placed on the sheet: views of model
// objects and frames. Paper coordinates are metres on the sheet, the origin
// at a corner of it. A plan belongs to the model, a site or a floor; a paper
// plan (kind 0) prints one to one, a model plan (kind 1) like a model view.

#include "Printing/prtPageDefaults.h"
#include "Root/wCapabilities.h"
#include "Root/wElements.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoBoundingBox2D;
class TgeoPolygon2D;
class TpsPlan;

// Kinds of plan.
enum : uint8_t
{
    pskPaperPlan = 0,
    pskModelPlan = 1
};

// Large-format codes of a page.
enum : uint8_t
{
    pslfNormal = 0,
    pslfLarge = 1,
    pslfUndetermined = 2
};

constexpr uint32_t kpsStandardPrintType = 0x1000000;

// The sheet of a plan. Sizes and margins come from plan files and from the
// page defaults; a value that is not finite, negative or absurdly large never
// gets in (the setters keep the value they had), so painters and page frames
// only ever see a real sheet.
class TpsPage
{
public:
    TpsPage();

    void Assign(const TpsPage& source);
    // A new rectangle from the left to the right margin and, in y, from the
    // bottom margin up (y direction positive) or from the top margin down.
    std::unique_ptr<TgeoPolygon2D> GetPrintableArea(int yDirection) const;
    // The page settings of the print type's variant of "Printing.Page".
    void ApplyPrintType(uint32_t key);

    // The page sub-record (version, size, marks, margins, orientation, format).
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);

    double Width() const noexcept { return fWidth; }
    double Height() const noexcept { return fHeight; }
    // False, and the size unchanged, unless both are finite and in (0, 100] m.
    bool SetPaperSize(double width, double height);
    // Side 0 left, 1 top, 2 right, 3 bottom.
    double Margin(int side) const noexcept;
    // False, and the margin unchanged, unless finite and in [0, 10] m.
    bool SetMargin(int side, double value);

    uint8_t Orientation = 1; // 0 portrait, 1 landscape
    bool FrameVisible = true;
    bool Punchmarks = true;
    bool Foldmarks = false;
    uint8_t LargeFormat = pslfNormal;

    static bool IsSheetLength(double value) noexcept;
    static bool IsMarginLength(double value) noexcept;

private:
    double fWidth = 0.297;
    double fHeight = 0.21;
    std::array<double, 4> fMargins{0.012, 0.022, 0.012, 0.012};
};

class TpsPlan : public TwElement, public IsyVisibleObject, public IPageDefaultsListener
{
    SY_CLASS(TpsPlan, TwElement)
public:
    TpsPlan();
    ~TpsPlan() override;

    // TwElement, TwObject
    void Initialize() override;
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override;
    void GetCaption(std::string& text) override { text = GetPlanCaption(); }

    // The number of plans among the owner's children (this one included).
    int GetPlanCount();
    // The name, or "%s (%d/%d)" with name, number and count when the owner
    // holds more than one plan.
    std::string GetPlanCaption();
    void GetAxisDirections(int& x, int& y);
    int GetSortKey();
    // The content box (owned by the caller): the first frame's inner box, else
    // the printable area shrunk by the inset.
    std::unique_ptr<TgeoBoundingBox2D> GetContentBox();

    // IsyVisibleObject
    bool IsShownInParentView() override { return false; }
    std::string GetViewCaption() override { return GetPlanCaption(); }
    void GetAxisFactors(double& x, double& y) override;
    int GetViewOrder() override { return GetSortKey(); }
    // The stored depiction unless "automatisch"; then the screen colour
    // schema for a model plan, "Papierplan" for a paper plan.
    std::string GetViewDepictionName() override;
    bool IsElevation() override { return false; }
    bool IsPaperView() override { return true; }
    bool IsFloorPlan() override { return false; }

    // IPageDefaultsListener: paper plans follow the defaults of their print type.
    void PageDefaultsChanged() override;

    bool IsPaperPlan() const noexcept { return Kind == pskPaperPlan; }
    TpsPage& Page() noexcept { return *fPage; }
    const TpsPage& Page() const noexcept { return *fPage; }
    // The plan's own depiction field (the element's depiction is another).
    const std::string& PlanDepiction() const noexcept { return fPlanDepiction; }
    void SetPlanDepiction(const std::string& name) { fPlanDepiction = name; }
    double Inset() const noexcept { return fInset; }
    // False, and the inset unchanged, unless finite and in [0, 10] m.
    bool SetInset(double value);

    double Spacing = 0.01;
    std::string Name;
    int32_t Number = 0;
    uint8_t Kind = pskPaperPlan;
    uint32_t PrintType = kpsStandardPrintType;

private:
    std::unique_ptr<TpsPage> fPage;
    std::string fPlanDepiction;
    double fInset = 0;
};

// A list of distinct plans; owns nothing.
class TpsPlanList
{
public:
    void Add(TpsPlan* plan);
    // Every child of the object that is a plan, in child order.
    void AddPlansOf(TObject* object);
    int Count() const noexcept { return static_cast<int>(fPlans.size()); }
    TpsPlan* GetPlan(int index) const;

private:
    std::vector<TpsPlan*> fPlans;
};

// "PS_PLAN" 1.0 below "wVis" (the element data travel in "wVis").
class TpsPlanReader : public TwVisualReader
{
    SY_CLASS(TpsPlanReader, TwVisualReader)
public:
    TpsPlanReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TpsPlanWriter : public TwVisualWriter
{
    SY_CLASS(TpsPlanWriter, TwVisualWriter)
public:
    TpsPlanWriter();
    void Write(TObject* object) override;
};

} // namespace sy
