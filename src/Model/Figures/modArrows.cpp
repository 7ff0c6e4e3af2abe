/*
 * Turns the name of an arrow variant into a crayon and a world size on a Tv2dArrow, and supplies
 * the option page and the chooser for such variants. Nothing is cached: the getters look the
 * variant up through SelectDepiction when they are called, so a changed option shows at the next
 * use. ApplyLineArrow and ApplyFillArrow set the crayon through ApplyArrowCrayon, which may
 * correct the stored name, and then the size. The two crayon getters resolve a name without
 * writing it back. The cluster is a single object reached through ToptClusterSlot.
 */
#include "Model/Figures/modArrows.h"

#include "Options/optClusterSlot.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Views/visCrayonChoices.h"
#include "Views/visCrayons.h"
#include "v2d/v2dArrows.h"

#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
// Keys of the stored entries. DefineEntries, the option page and the getters must agree on them,
// and values stored under a former key would no longer be found.
constexpr const char* kBoundary = "Boundary";
constexpr const char* kFilling = "Filling";
constexpr const char* kAngle = "Angle";
constexpr const char* kLength = "Length";
constexpr const char* kSheet = "Darstellung";

// The ranges of the option page; the angle in radians.
constexpr double kMaxLength = 10.0;

// A head is drawn as stored; only a value that gives no head at all (no
// number, negative, or for the angle half a turn and more, whose half width
// is infinite or turns back) takes the default.
double ArrowSizeOrDefault(double value, double limit, double fallback)
{
    // Zero passes and gives a head without extent. With INFINITY as limit every finite length from
    // zero up is taken, even above the page's maximum of 10. An angle of 3.2 is not below pi and
    // gives the fallback.
    return std::isfinite(value) && value >= 0 && value < limit ? value : fallback;
}

// The crayon the list draws for the entry's name ("Standard" for a name it
// lacks) is applied and written back into the variant, where it differs.
void ApplyArrowCrayon(ToptWorkList& work, const char* entry, TvisCrayonList& list, Tv2dArrow& arrow)
{
    std::string name;
    work.GetString(entry, name);
    const std::string applied = list.Map().Contains(name) ? name : std::string(TvisCrayonList::StandardName);
    list.ApplyCrayon(applied, arrow);
    // After a write-back the entry holds the standard name, for which applied and name are equal
    // whether the list has it or not, so the next drawing writes nothing.
    if (applied != name)
        work.SetString(entry, applied);
}
} // namespace

TArrowDepictions::TArrowDepictions() : TDepictions(DepictionClusterPath("Arrows", "Pfeile")) {}

TArrowDepictions::~TArrowDepictions() = default;

TArrowDepictions& TArrowDepictions::Instance()
{
    return ToptClusterSlot<TArrowDepictions>::Instance();
}

bool TArrowDepictions::Exists() noexcept
{
    return ToptClusterSlot<TArrowDepictions>::Exists();
}

void TArrowDepictions::Release()
{
    ToptClusterSlot<TArrowDepictions>::Release();
}

void TArrowDepictions::DefineEntries()
{
    AddString(kBoundary, StandardName);
    AddString(kFilling, StandardName);
    // The default is 30 degrees, counted over the full opening of the head.
    AddDouble(kAngle, DefaultAngle);
    AddDouble(kLength, DefaultLength);
    TDepictions::DefineEntries();
}

void TArrowDepictions::FillDepictionPage(ToptPageDescription& page)
{
    page.Options.push_back(TvisLineCrayonOption(kBoundary).Describe("Stifte", kSheet));
    page.Options.push_back(TvisFillCrayonOption(kFilling).Describe("Stifte", kSheet));
    ToptOptionDescription length;
    length.Editor = ToptEditorKind::Metric;
    length.Entry = kLength;
    length.Caption = "Länge";
    length.Group = "Größe";
    length.Sheet = kSheet;
    length.Min = 0.0;
    // Minimum and maximum bind the editor only; GetLength also takes a longer stored value as it
    // is.
    length.Max = kMaxLength;
    length.Step = 0.1;
    length.Decimals = 3;
    length.Unit = "m";
    page.Options.push_back(length);
    // stored in radians, edited in degrees (the metric editor's degree unit)
    ToptOptionDescription angle;
    angle.Editor = ToptEditorKind::Metric;
    angle.Entry = kAngle;
    angle.Caption = "Öffnungswinkel";
    angle.Group = "Größe";
    angle.Sheet = kSheet;
    angle.Min = 0.0;
    // The page stops at 90 degrees, about 1.57 in radians, while GetAngle takes stored values up
    // to just below pi.
    angle.Max = 90.0;
    angle.Step = 1.0;
    angle.Decimals = 1;
    angle.Unit = "\xC2\xB0";
    page.Options.push_back(angle);
}

double TArrowDepictions::GetLength(const std::string& variant)
{
    return ArrowSizeOrDefault(SelectDepiction(variant).GetDouble(kLength), INFINITY, DefaultLength);
}

double TArrowDepictions::GetAngle(const std::string& variant)
{
    return ArrowSizeOrDefault(SelectDepiction(variant).GetDouble(kAngle), std::numbers::pi, DefaultAngle);
}

double TArrowDepictions::GetHalfWidth(const std::string& variant)
{
    // Half the opening lies on each side of the axis: the defaults give tan(0.2618) x 0.3, about
    // 0.080. GetAngle stays below pi, so the halved angle stays below a right angle and the
    // tangent is finite and not negative.
    return std::tan(GetAngle(variant) / 2) * GetLength(variant);
}

void TArrowDepictions::ApplySize(const std::string& variant, Tv2dArrow& arrow)
{
    arrow.SetWorldSize(GetLength(variant), GetHalfWidth(variant));
}

void TArrowDepictions::ApplyLineArrow(const std::string& variant, Tv2dArrow& arrow)
{
    ApplyArrowCrayon(SelectDepiction(variant), kBoundary, TvisLineCrayonList::Instance(), arrow);
    ApplySize(variant, arrow);
}

std::string TArrowDepictions::GetBoundaryCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString(kBoundary, name);
    return TvisLineCrayonList::Instance().ResolveCrayonName(name);
}

std::string TArrowDepictions::GetFillingCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString(kFilling, name);
    return TvisFillCrayonList::Instance().ResolveCrayonName(name);
}

void TArrowDepictions::ApplyFillArrow(const std::string& variant, Tv2dArrow& arrow)
{
    ApplyArrowCrayon(SelectDepiction(variant), kFilling, TvisFillCrayonList::Instance(), arrow);
    ApplySize(variant, arrow);
}

// --- the option

void TArrowDepictionOption::FillItems(std::vector<std::string>& items) const
{
    TArrowDepictions::Instance().GetDepictionNames(items);
}

std::string TArrowDepictionOption::GetValue(const ToptGroup* group) const
{
    if (group == nullptr)
        return std::string();
    ToptEntry* entry = group->FindEntry(fEntry);
    // The class must match exactly: an entry of a derived class counts as another type too. The
    // test is what permits the static_cast below.
    if (entry == nullptr || &entry->ClassType() != &ToptStringEntry::StaticClass())
        return std::string();
    return static_cast<ToptStringEntry*>(entry)->Value;
}

void TArrowDepictionOption::SetValue(ToptGroup* group, const std::string& text) const
{
    if (group != nullptr)
        group->AddEntry(std::make_unique<ToptStringEntry>(fEntry, text));
}

int TArrowDepictionOption::ItemIndexOf(const ToptGroup* group) const
{
    std::vector<std::string> items;
    FillItems(items);
    const std::string value = GetValue(group);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == value)
            return static_cast<int>(i);
    // An empty item list gives 0 as well, so the index alone does not prove that an item exists.
    // For an unknown name the editor shows item 0 while GetValue still returns the stored name.
    return 0;
}

ToptOptionDescription TArrowDepictionOption::Describe(const std::string& group,
                                                      const std::string& sheet) const
{
    // chosen from the items, each shown with its head
    ToptOptionDescription o;
    o.Editor = ToptEditorKind::ArrowDepiction;
    o.Entry = fEntry;
    o.Caption = fCaption;
    o.Group = group;
    o.Sheet = sheet;
    // The names are collected at this moment; a variant added later needs a new description to
    // appear.
    FillItems(o.Items);
    return o;
}

// --- start

void RegisterArrowDepictions()
{
    RegisterOptionTranslation("Arrows", "Pfeile");
    // Called for its effect, so that the cluster exists from the start; the reference is not
    // needed.
    TArrowDepictions::Instance();
}

void UnregisterArrowDepictions()
{
    TArrowDepictions::Release();
}

} // namespace sy
