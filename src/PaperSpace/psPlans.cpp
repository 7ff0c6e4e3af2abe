/*
 * Holds the data of paper-space plans and moves it to and from storage. A plan owns one page,
 * which it fills from the shared page defaults according to its print type; while registered
 * there, it is told of changes and fills the page again. Lengths pass through setters that refuse
 * bad values and keep the old ones, so a refused value needs no handling by the caller. The
 * caption, sort key and axis directions are worked out from the plan's owner on each call. Reader
 * and writer share the tags and the field order.
 */
#include "PaperSpace/psPlans.h"

#include "PaperSpace/psFrames.h"
#include "PaperSpace/psLayouters.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spWriter.h"
#include "Root/wModel.h"
#include "Utils/utlFormat.h"
#include "Views/visColorOptions.h"

#include <cmath>

namespace sy
{

namespace
{

const char* const kPlanText = "Plan";
// Written to storage as it stands and compared by exact text in GetViewDepictionName. With another
// word here, stored automatic plans would be taken to name a depiction.
const char* const kAutomaticText = "automatisch";
const char* const kPaperPlanText = "Papierplan";

// Upper bounds in metres; the margin bound also limits the plan's inset.
constexpr double kMaxSheet = 100;
constexpr double kMaxMargin = 10;

// Shared by reader and writer. A changed value makes ReadData refuse blocks that were stored under
// the old one.
constexpr uint32_t kTagMain = 0x10000000;
constexpr uint32_t kTagPrintType = 0x10000001;
constexpr uint32_t kTagSpacing = 0x10000003;
constexpr uint32_t kTagDepiction = 0x10000013;
constexpr uint32_t kTagPage = 0x10000016;

// A null object fails the assertion too, since the cast then yields null.
TpsPlan* CheckedPlan(TObject* object)
{
    auto* plan = dynamic_cast<TpsPlan*>(object);
    SY_ASSERT(plan != nullptr, "PaperSpace\\psPlans: object of the wrong class");
    return plan;
}

} // namespace

// ---------------------------------------------------------------- page

TpsPage::TpsPage() = default;

bool TpsPage::IsSheetLength(double value) noexcept
{
    return std::isfinite(value) && value > 0 && value <= kMaxSheet;
}

bool TpsPage::IsMarginLength(double value) noexcept
{
    // Unlike a sheet length, zero is allowed here: the printable area then reaches the edge of the
    // sheet.
    return std::isfinite(value) && value >= 0 && value <= kMaxMargin;
}

// Copies the lengths without checks, as the source's own setters have already passed them. A new
// page field has to be added here and in both WriteData and ReadData.
void TpsPage::Assign(const TpsPage& source)
{
    fWidth = source.fWidth;
    fHeight = source.fHeight;
    fMargins = source.fMargins;
    Punchmarks = source.Punchmarks;
    Foldmarks = source.Foldmarks;
    FrameVisible = source.FrameVisible;
    LargeFormat = source.LargeFormat;
    Orientation = source.Orientation;
}

bool TpsPage::SetPaperSize(double width, double height)
{
    // Both lengths are tested before either is stored, so the sheet never mixes a new width with
    // an old height.
    if (!IsSheetLength(width) || !IsSheetLength(height))
        return false;
    fWidth = width;
    fHeight = height;
    return true;
}

double TpsPage::Margin(int side) const noexcept
{
    // An unknown side reads as 0, which a real margin can be as well.
    return side >= 0 && side < 4 ? fMargins[static_cast<size_t>(side)] : 0;
}

bool TpsPage::SetMargin(int side, double value)
{
    if (side < 0 || side >= 4 || !IsMarginLength(value))
        return false;
    fMargins[static_cast<size_t>(side)] = value;
    return true;
}

// The y direction decides which margin lies at the low end of y. With the built-in page, 0.21 high
// with 0.022 at the top and 0.012 at the bottom, y runs from 0.012 to 0.188 when positive is up
// and from 0.022 to 0.198 otherwise.
std::unique_ptr<TgeoPolygon2D> TpsPage::GetPrintableArea(int yDirection) const
{
    auto area = std::make_unique<TgeoPolygon2D>();
    const double x0 = fMargins[0];
    const double x1 = fWidth - fMargins[2];
    double y0, y1;
    if (yDirection > 0)
    {
        y0 = fMargins[3];
        y1 = fHeight - fMargins[1];
    }
    else
    {
        y0 = fMargins[1];
        y1 = fHeight - fMargins[3];
    }
    area->SetRect(x0, y0, x1, y1);
    return area;
}

// An unknown key leaves the page as it was. The variant has to be selected first, because the
// getters that follow take no variant name and read from the shared defaults object.
void TpsPage::ApplyPrintType(uint32_t key)
{
    const TpsPrintType* type = TpsPrintTypes::Instance().Find(key);
    if (!type)
        return;
    TprtPageDefaults& defaults = TprtPageDefaults::Instance();
    defaults.SelectVariant(type->GetPageVariantName(), false);
    // Without a printer there is no paper to take the sheet from: the sheet
    // stays as it is rather than shrinking to nothing.
    if (defaults.HasPaper())
    {
        const Tv2dPaper& paper = defaults.GetPaper();
        // The defaults are divided by 100 to reach the page's metres, so a width of 29.7 becomes
        // 0.297.
        SetPaperSize(paper.PhysicalWidth / 100, paper.PhysicalHeight / 100);
        Orientation = paper.Orientation != 0 ? 1 : 0;
        // A format code above 1 becomes undetermined, and such a sheet gets no punch marks.
        LargeFormat = paper.Format <= pslfLarge ? paper.Format : static_cast<uint8_t>(pslfUndetermined);
    }
    const int sides[4] = {0, 1, 2, 3};
    // Margins, marks and frame are taken over even when there is no paper. A margin that SetMargin
    // refuses keeps its old value.
    for (int side : sides)
        SetMargin(side, defaults.GetMargin(side) / 100);
    Punchmarks = defaults.GetPunchmarks();
    Foldmarks = defaults.GetFoldmarks();
    FrameVisible = defaults.GetFrameVisible();
}

// The order of the fields is the format: ReadData takes them back one by one in the same order. An
// undetermined format is written as -1.
void TpsPage::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    const int32_t x = IspFieldWriter::DefaultX;
    writer.WriteInteger(tag, 1, x);
    writer.WriteDouble(tag, fWidth, x);
    writer.WriteDouble(tag, fHeight, x);
    writer.WriteBoolean(tag, Punchmarks, x);
    writer.WriteBoolean(tag, Foldmarks, x);
    writer.WriteBoolean(tag, FrameVisible, x);
    for (double m : fMargins)
        writer.WriteDouble(tag, m, x);
    writer.WriteInteger(tag, Orientation != 0 ? 1 : 0, x);
    writer.WriteInteger(tag, LargeFormat <= pslfLarge ? LargeFormat : -1, x);
}

bool TpsPage::ReadData(IspDataBlockReader& reader)
{
    // Everything is read into locals first, so a record that breaks off leaves the page unchanged.
    int32_t version = 0;
    double width = 0, height = 0;
    bool punch = false, fold = false, frame = false;
    std::array<double, 4> margins{};
    int32_t orientation = 0, format = 0;
    if (!reader.ReadInteger(version) || !reader.ReadDouble(width) || !reader.ReadDouble(height) ||
        !reader.ReadBoolean(punch) || !reader.ReadBoolean(fold) || !reader.ReadBoolean(frame))
        return false;
    for (double& m : margins)
        if (!reader.ReadDouble(m))
            return false;
    if (!reader.ReadInteger(orientation) || !reader.ReadInteger(format))
        return false;
    // A damaged size or margin keeps the value the page had: a sheet of no
    // size, a negative margin or a NaN would reach the painters and the
    // printed page's frame.
    SetPaperSize(width, height);
    for (int side = 0; side < 4; ++side)
        SetMargin(side, margins[static_cast<size_t>(side)]);
    Punchmarks = punch;
    Foldmarks = fold;
    FrameVisible = frame;
    Orientation = orientation != 0 ? 1 : 0;
    // Any code other than 0 and 1, such as the -1 from WriteData, reads back as undetermined.
    LargeFormat = format == 0 ? pslfNormal : format == 1 ? pslfLarge : pslfUndetermined;
    return true;
}

// ---------------------------------------------------------------- plan

TpsPlan::TpsPlan() : fPage(std::make_unique<TpsPage>()) {}

// The defaults hold a pointer to this plan from Initialize on, so it has to be withdrawn before
// the plan is gone.
TpsPlan::~TpsPlan()
{
    if (TprtPageDefaults::Exists())
        TprtPageDefaults::Instance().UnregisterPlan(this);
}

void TpsPlan::Initialize()
{
    TwElement::Initialize();
    // The page defaults exist once printing has started up; a plan read
    // before (a test, a dump tool) simply is not told about reloads.
    if (TprtPageDefaults::Exists())
        TprtPageDefaults::Instance().RegisterPlan(this);
    // A new page starts from the built-in sheet, which remains when the defaults have no paper.
    // References obtained from Page() before this point no longer hold.
    fPage = std::make_unique<TpsPage>();
    PrintType = kpsStandardPrintType;
    fPage->ApplyPrintType(PrintType);
    Spacing = 0.01;
    Name = kPlanText;
    fInset = 0;
    Number = 0;
    fPlanDepiction = kAutomaticText;
    Kind = pskPaperPlan;
}

void TpsPlan::AssignFrom(TwObject* source)
{
    TwElement::AssignFrom(source);
    auto* plan = dynamic_cast<TpsPlan*>(source);
    if (!plan || plan == this)
        return;
    // Copies into the existing page object, so references from Page() stay valid.
    fPage->Assign(*plan->fPage);
    Kind = plan->Kind;
    Spacing = plan->Spacing;
    fPlanDepiction = plan->fPlanDepiction;
}

void TpsPlan::GetDescription(std::string& text)
{
    text = std::string(kPlanText) + " " + Name;
}

bool TpsPlan::SetInset(double value)
{
    if (!TpsPage::IsMarginLength(value))
        return false;
    fInset = value;
    return true;
}

// Counts on every call, so it follows plans being added or removed; without an owner the result is
// 0.
int TpsPlan::GetPlanCount()
{
    TwObject* owner = GetOwner();
    if (!owner || !owner->ChildrenIfAny())
        return 0;
    const TwObjectList& children = *owner->ChildrenIfAny();
    int count = 0;
    for (int i = 0; i < children.GetCount(); ++i)
        if (dynamic_cast<TpsPlan*>(children.GetItem(i)))
            ++count;
    return count;
}

// The first figure is the stored Number, not the position among the children: name "Plan" with
// number 2 among three plans gives "Plan (2/3)".
std::string TpsPlan::GetPlanCaption()
{
    const int count = GetPlanCount();
    if (count < 2)
        return Name;
    return Format("%s (%d/%d)", {Name, Number, count});
}

// An owner that is a visible object decides by the signs of its factors, with zero counting as
// positive. The model and site rule, y down, applies only to owners without that capability.
void TpsPlan::GetAxisDirections(int& x, int& y)
{
    x = 1;
    y = 1;
    TwObject* owner = GetOwner();
    if (!owner)
        return;
    if (IsyVisibleObject* visible = wCapabilities::VisibleObjectOf(owner))
    {
        double fx = 1, fy = 1;
        visible->GetAxisFactors(fx, fy);
        x = fx < 0 ? -1 : 1;
        y = fy < 0 ? -1 : 1;
        return;
    }
    if (owner->AsModel() || dynamic_cast<TSite*>(owner))
        y = -1;
}

void TpsPlan::GetAxisFactors(double& x, double& y)
{
    int ix = 1, iy = 1;
    GetAxisDirections(ix, iy);
    x = ix;
    y = iy;
}

// The offsets order plans by owner: number 1 gives 1 for the model, 12 for a site and 102 for a
// floor. The groups stay apart only while numbers are small, as the model's plan 12 also gives 12.
int TpsPlan::GetSortKey()
{
    TwObject* owner = GetOwner();
    if (owner && owner->AsModel())
        return Number;
    if (dynamic_cast<TSite*>(owner))
        return Number + 11;
    if (dynamic_cast<TFloor*>(owner))
        return Number + 101;
    return Number;
}

std::string TpsPlan::GetViewDepictionName()
{
    if (fPlanDepiction != kAutomaticText)
        return fPlanDepiction;
    if (Kind == pskModelPlan)
    {
        TvisColorOptions* colors = TvisColorOptions::Instance();
        // Without colour options the name is empty.
        return colors ? colors->GetSchemaName() : std::string();
    }
    return kPaperPlanText;
}

// The first frame in child order wins, and the inset plays no part then. Otherwise the negative
// amounts shrink the area: the built-in page with y up and an inset of 0.01 gives x from 0.022 to
// 0.275 and y from 0.022 to 0.178.
std::unique_ptr<TgeoBoundingBox2D> TpsPlan::GetContentBox()
{
    if (TwObjectList* children = ChildrenIfAny())
        for (int i = 0; i < children->GetCount(); ++i)
            if (auto* frame = dynamic_cast<TpsFrame*>(children->GetItem(i)))
                return frame->GetInnerBox();
    int x = 1, y = 1;
    GetAxisDirections(x, y);
    std::unique_ptr<TgeoPolygon2D> area = fPage->GetPrintableArea(y);
    auto box = std::make_unique<TgeoBoundingBox2D>();
    box->IncludePolygon(*area);
    box->InflateSides(-fInset, -fInset, -fInset, -fInset);
    return box;
}

// Model plans keep their page. The page is refilled before the notice goes out, so that a redraw
// finds the new values.
void TpsPlan::PageDefaultsChanged()
{
    if (Kind != pskPaperPlan)
        return;
    fPage->ApplyPrintType(PrintType);
    Notify(wmRedraw);
}

// ---------------------------------------------------------------- plan list

void TpsPlanList::Add(TpsPlan* plan)
{
    // Drops null and repeated plans, which lets AddPlansOf pass on each cast result untested.
    if (plan && std::find(fPlans.begin(), fPlans.end(), plan) == fPlans.end())
        fPlans.push_back(plan);
}

void TpsPlanList::AddPlansOf(TObject* object)
{
    auto* owner = dynamic_cast<TwObject*>(object);
    if (!owner || !owner->ChildrenIfAny())
        return;
    const TwObjectList& children = *owner->ChildrenIfAny();
    for (int i = 0; i < children.GetCount(); ++i)
        Add(dynamic_cast<TpsPlan*>(children.GetItem(i)));
}

TpsPlan* TpsPlanList::GetPlan(int index) const
{
    return index >= 0 && index < Count() ? fPlans[static_cast<size_t>(index)] : nullptr;
}

// ---------------------------------------------------------------- "PS_PLAN"

TpsPlanReader::TpsPlanReader() : TwVisualReader(TpsPlan::StaticClass(), "PS_PLAN", 1, 0) {}

// Handles one block per call and answers false for an unknown tag or a failed read. The main block
// goes through locals, so a failure there leaves the plan unchanged.
bool TpsPlanReader::ReadData(TspDataBlock& block, TObject* object)
{
    TpsPlan* plan = CheckedPlan(object);
    switch (block.GetTag())
    {
    case kTagMain:
    {
        int32_t kind = 0, number = 0;
        std::string name;
        double inset = 0;
        if (!block.ReadInteger(kind) || !block.ReadInteger(number) || !block.ReadString(name) ||
            !block.ReadDouble(inset))
            return false;
        // Any kind other than 0 becomes a model plan.
        plan->Kind = kind == 0 ? pskPaperPlan : pskModelPlan;
        plan->Number = number;
        plan->Name = name;
        // a damaged inset keeps the default: it shrinks the content box
        plan->SetInset(inset);
        return true;
    }
    case kTagSpacing:
        return block.ReadDouble(plan->Spacing);
    case kTagPage:
        return plan->Page().ReadData(block);
    case kTagDepiction:
    {
        std::string name;
        if (!block.ReadString(name))
            return false;
        plan->SetPlanDepiction(name);
        return true;
    }
    case kTagPrintType:
        return block.ReadCardinal(plan->PrintType);
    default:
        return false;
    }
}

bool TpsPlanReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

TpsPlanWriter::TpsPlanWriter() : TwVisualWriter(TpsPlan::StaticClass(), "PS_PLAN", 1, 0) {}

void TpsPlanWriter::Write(TObject* object)
{
    TpsPlan* plan = CheckedPlan(object);
    TspBlockWriter& w = *BlockWriter;
    const int32_t x = IspFieldWriter::DefaultX;
    // Kind, number, name and inset share one tag and have to stay in this order, in which ReadData
    // takes them from the block.
    w.WriteInteger(kTagMain, plan->Kind == pskPaperPlan ? 0 : 1, x);
    w.WriteInteger(kTagMain, plan->Number, x);
    w.WriteString(kTagMain, plan->Name, x);
    w.WriteDouble(kTagMain, plan->Inset(), x);
    w.WriteDouble(kTagSpacing, plan->Spacing, x);
    plan->Page().WriteData(kTagPage, w);
    w.WriteString(kTagDepiction, plan->PlanDepiction(), x);
    w.WriteCardinal(kTagPrintType, plan->PrintType, x);
}

} // namespace sy
