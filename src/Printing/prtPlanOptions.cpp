/*
 * Holds the option clusters of the wall and floor plans and carries their scale and print box to
 * the layouter that draws the model. The frame handlers write a choice into the cluster first and
 * then hand it on through ApplyScale or ApplyFrame; prtApplyModelLayoutOptions does the same later
 * from the stored options alone. Both clusters are singletons that announce themselves: the
 * constructor sets the global pointer, the destructor clears it. A frame needs SetLayouter before
 * its click handlers run, since these assert a model layout, while Refresh gets by without one.
 */
#include "Printing/prtPlanOptions.h"

#include "Printing/prtMultiObjects.h"

#include "Model/modFrames.h"
#include "Options/optPageDescriptions.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"

namespace sy
{

const char* const prtWallPlanFrameKind = "prtWallPlanOptionFrame";
const char* const prtFloorPlanFrameKind = "prtFloorPlanOptionFrame";

namespace
{
// Not owned here. Null means that the cluster has not been created yet or is already destroyed.
TprtWallPlanConfig* gWallPlanConfig = nullptr;
TprtFloorPlanConfig* gFloorPlanConfig = nullptr;
} // namespace

IprtModelLayout* prtModelLayoutOf(TprtLayouter* layouter)
{
    // A null layouter fails both casts and so gives null.
    if (auto* multi = dynamic_cast<TprtMultiObjectLayouter*>(layouter))
        return dynamic_cast<IprtModelLayout*>(multi->GetLayouter());
    return dynamic_cast<IprtModelLayout*>(layouter);
}

void prtApplyModelLayoutOptions(TprtLayouter* layouter)
{
    IprtModelLayout* layout = prtModelLayoutOf(layouter);
    // The options are asked of the layouter passed in, even when the model layout found above
    // belongs to the one inside it.
    auto* config = layout && layouter ? dynamic_cast<TprtModelLayoutConfig*>(layouter->GetConfig()) : nullptr;
    if (!config)
        return;
    layout->SetModelScale(config->GetScaleFactor());
    TObject* frame = layout->GetActiveFrame();
    // The box is set in either case, so that a rectangle left from an earlier choice cannot limit
    // a print of the whole drawing.
    layout->SetModelBox(frame && config->GetPrintFrame() ? prtFrameBox(frame) : TgeoBoundingBox2D());
}

TgeoBoundingBox2D prtFrameBox(TObject* frame)
{
    TgeoBoundingBox2D box;
    if (auto* f = dynamic_cast<TFrame*>(frame))
        box.AssignBox(f->Rect());
    return box;
}

TObject* prtFindSelectedFrame(TObject* owner)
{
    auto* node = dynamic_cast<TwObject*>(owner);
    TwObjectList* children = node ? node->ChildrenIfAny() : nullptr;
    if (!children)
        return nullptr;
    // The first match in list order wins; frames nested deeper than the direct children are not
    // looked at.
    for (TwObject* child : children->Items())
        if (auto* frame = dynamic_cast<TFrame*>(child); frame && frame->IsSelected())
            return frame;
    return nullptr;
}

// ---------------------------------------------------------------- wall plan options

TprtMaterialInfoEntry::TprtMaterialInfoEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"(Leer)", "Systeminformation", "Hauptsteinbezeichnung"}, 0)
{
}

TprtWallPlanConfig& TprtWallPlanConfig::Instance()
{
    // CreateCluster runs the constructor, which sets the pointer returned below; its result is
    // therefore not needed here.
    if (!gWallPlanConfig)
        ToptAppBase::Instance().CreateCluster<TprtWallPlanConfig>();
    return *gWallPlanConfig;
}

bool TprtWallPlanConfig::Exists()
{
    return gWallPlanConfig != nullptr;
}

TprtWallPlanConfig::TprtWallPlanConfig() : TprtModelLayoutConfig("Printing.Wallplan")
{
    SY_ASSERT(gWallPlanConfig == nullptr, "TprtWallPlanConfig is singleton");
    gWallPlanConfig = this;
}

TprtWallPlanConfig::~TprtWallPlanConfig()
{
    // Only the registered instance clears the pointer. The next Instance call then creates a new
    // cluster, but references to the old one, such as an option frame's fConfig, are dead.
    if (gWallPlanConfig == this)
        gWallPlanConfig = nullptr;
}

void TprtWallPlanConfig::DefineEntries()
{
    TprtModelLayoutConfig::DefineEntries();
    // Entries are found by name: the strings here must match those in FillPage and in the getters
    // and setters.
    AddBoolean("ThicknessHint", false);
    AddBoolean("PrintCutLength", false);
    AddEntry(std::make_unique<TprtMaterialInfoEntry>("MaterialInfo"));
}

void TprtWallPlanConfig::FillPage(ToptPageDescription& page)
{
    TprtModelLayoutConfig::FillPage(page);
    // The returned pointer aims into page.Options and holds only until the next push_back, so use
    // it in the same statement.
    auto option = [&page](ToptEditorKind kind, const char* entry, const char* caption)
    {
        ToptOptionDescription o;
        o.Editor = kind;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = "Layout";
        o.Sheet = "Layout";
        page.Options.push_back(o);
        return &page.Options.back();
    };
    option(ToptEditorKind::CheckBox, "ThicknessHint", "Hinweis auf verschiedene Wanddicken");
    // The choices come from a temporary entry of the same class, so the order shown on the page
    // agrees with the index that GetMaterialInfo returns.
    option(ToptEditorKind::Enumeration, "MaterialInfo", "Materialinformation")->Items =
        TprtMaterialInfoEntry("MaterialInfo").Items();
    option(ToptEditorKind::CheckBox, "PrintCutLength", "Sägelänge drucken");
}

int TprtWallPlanConfig::GetMaterialInfo() const
{
    auto* entry = dynamic_cast<TprtMaterialInfoEntry*>(FindEntry("MaterialInfo"));
    return entry ? entry->GetItemIndex() : 0;
}

bool TprtWallPlanConfig::GetPrintCutLength() const
{
    return GetBoolean("PrintCutLength");
}

void TprtWallPlanConfig::SetPrintCutLength(bool value)
{
    WorkingGroup().AddEntry(std::make_unique<ToptBooleanEntry>("PrintCutLength", value));
}

bool TprtWallPlanConfig::GetThicknessHint() const
{
    return GetBoolean("ThicknessHint");
}

// ---------------------------------------------------------------- floor plan options

TprtFloorPlanConfig& TprtFloorPlanConfig::Instance()
{
    if (!gFloorPlanConfig)
        ToptAppBase::Instance().CreateCluster<TprtFloorPlanConfig>();
    return *gFloorPlanConfig;
}

bool TprtFloorPlanConfig::Exists()
{
    return gFloorPlanConfig != nullptr;
}

TprtFloorPlanConfig::TprtFloorPlanConfig() : TprtModelLayoutConfig("Printing.Floorplan")
{
    SY_ASSERT(gFloorPlanConfig == nullptr, "TprtFloorPlanConfig is singleton");
    gFloorPlanConfig = this;
}

TprtFloorPlanConfig::~TprtFloorPlanConfig()
{
    if (gFloorPlanConfig == this)
        gFloorPlanConfig = nullptr;
}

// ---------------------------------------------------------------- option frames

IprtModelLayout& TprtModelOptionFrame::Layout()
{
    auto* layout = dynamic_cast<IprtModelLayout*>(fLayouter);
    SY_ASSERT(layout != nullptr, "prtPlanOptions: the frame serves only layouters that draw the model");
    return *layout;
}

void TprtModelOptionFrame::ApplyScale()
{
    // Without a model layout this does nothing instead of asserting like Layout, so a frame can be
    // refreshed before a layouter is bound.
    if (auto* layout = dynamic_cast<IprtModelLayout*>(fLayouter))
        layout->SetModelScale(fConfig.GetScaleFactor());
}

void TprtModelOptionFrame::ApplyFrame()
{
    auto* layout = dynamic_cast<IprtModelLayout*>(fLayouter);
    if (!layout)
        return;
    // The state is read from the check box, not from the option: whoever calls this must have
    // brought the control up to date first. A ticked box without an active frame still gives an
    // invalid box, thus the whole drawing.
    if (fControls.IsPrintFrameChecked())
        layout->SetModelBox(prtFrameBox(layout->GetActiveFrame()));
    else
        layout->SetModelBox(TgeoBoundingBox2D());
}

void TprtModelOptionFrame::Refresh()
{
    ShowStored();
}

void TprtModelOptionFrame::ShowStored()
{
    ApplyScale();
    fControls.SetScales(prtOfferedScales(true), fConfig.GetScaleText());
    auto* layout = dynamic_cast<IprtModelLayout*>(fLayouter);
    const bool enabled = layout && layout->GetActiveFrame() != nullptr;
    // Without an active frame the box is disabled and unticked, but the option keeps its value.
    // With PrintFrame stored as true and no frame the controls get (false, false); once a frame is
    // active they get (true, true) again. This has to precede ApplyFrame, which reads the control.
    fControls.SetPrintFrame(enabled, enabled && fConfig.GetPrintFrame());
    ApplyFrame();
}

void TprtModelOptionFrame::ScaleChanged(const std::string& text)
{
    // Called only for its assertion, before the option is changed.
    Layout();
    fConfig.SetScale(text);
    ApplyScale();
}

void TprtModelOptionFrame::PrintFrameClicked()
{
    Layout();
    fConfig.SetPrintFrame(fControls.IsPrintFrameChecked());
    ApplyFrame();
}

void TprtWallPlanOptionFrame::Refresh()
{
    TprtModelOptionFrame::Refresh();
    // the box stays hidden: every refreshed plan starts without cut lengths
    TprtWallPlanConfig::Instance().SetPrintCutLength(false);
    fControls.SetCutLength(false, false);
}

void TprtWallPlanOptionFrame::CutLengthClicked(bool checked)
{
    Layout();
    // Only the option is written, as IprtModelLayout has no setter for cut lengths.
    TprtWallPlanConfig::Instance().SetPrintCutLength(checked);
}

void RegisterPlanOptions()
{
    // Called for the side effect of creating the clusters; a repeated call changes nothing while
    // they exist.
    TprtWallPlanConfig::Instance();
    TprtFloorPlanConfig::Instance();
}

} // namespace sy
