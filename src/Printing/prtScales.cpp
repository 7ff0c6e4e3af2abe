/*
 * Reads scale texts such as "1:50", offers them for choice and stores them as option entries.
 * Parse turns a text into two integers and GetFactor into a ratio, with 0 standing for fitted as
 * well as for unreadable texts. The print dialog's option and the layout cluster both use the same
 * "Scale" entry, whose display text replaces "auto" by "Angepasst". RegisterScaleOptions has to
 * run before the option factory can build scale options from descriptions.
 */
#include "Printing/prtScales.h"

#include "Options/optAccessControls.h"

#include <algorithm>

#include <charconv>

namespace sy
{

const char* const prtFittedScaleText = "Angepasst";
const char* const prtAutoScaleText = "auto";

std::vector<std::string> prtOfferedScales(bool withFitted)
{
    std::vector<std::string> scales{"1:10", "1:20", "1:25", "1:50", "1:75", "1:100", "1:200"};
    if (withFitted)
        scales.emplace_back(prtFittedScaleText);
    return scales;
}

namespace
{

// Accepts digits only, so "+1", "-1" and " 50" fail. A number too large for 32 bits, such as
// 3000000000, is caught by the from_chars error code.
bool ToInteger(const std::string& text, int32_t& value)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

void TprtScale::Parse(const std::string& text)
{
    // Reset first, so every early return leaves 0:0 and no earlier value survives.
    Numerator = 0;
    Denominator = 0;
    if (text == prtFittedScaleText)
        return;
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return;
    // Both sides are read into locals and taken over together: "1:x" stays 0:0 instead of becoming
    // 1:0. The split is at the first colon, so "1:50:2" fails on "50:2".
    int32_t n = 0, d = 0;
    if (!ToInteger(text.substr(0, colon), n) || !ToInteger(text.substr(colon + 1, 255), d))
        return;
    Numerator = n;
    Denominator = d;
}

double TprtScale::GetFactor() const
{
    // Also keeps a text like "1:0", which parses, from dividing by zero. "1:50" gives 0.02.
    if (IsFitted() || Denominator <= 0 || Numerator <= 0)
        return 0;
    return double(Numerator) / double(Denominator);
}

// Callers must test for 0 before using the result as a factor: "auto", "Angepasst" and malformed
// texts all give it.
double prtScaleFactor(const std::string& text)
{
    if (text == prtAutoScaleText)
        return 0;
    TprtScale s;
    s.Parse(text);
    return s.GetFactor();
}

std::unique_ptr<ToptEntry> TprtScaleEntry::Clone() const
{
    auto e = std::make_unique<TprtScaleEntry>(Value);
    // The constructor takes only the value; the entry's control has to be copied separately.
    e->CopyControl(*this);
    return e;
}

std::string TprtScaleEntry::GetDisplayText() const
{
    return Value == prtAutoScaleText ? std::string(prtFittedScaleText) : Value;
}

// ---------------------------------------------------------------- option and config

namespace
{
const char* const kScaleCaption = "Maßstab";
const char* const kDefaultText = "1:50";
} // namespace

TprtScaleOption::TprtScaleOption(bool offerFitted)
    : ToptOption("Scale", kScaleCaption, ""), fOfferFitted(offerFitted)
{
    Description = prtScaleOptionDescription(offerFitted, "");
}

std::string TprtScaleOption::GetText() const
{
    // The cast covers both a missing entry and one of another type. The fallback here is "1:50",
    // whereas TprtModelLayoutConfig::GetScaleText falls back to "Angepasst".
    if (auto* entry = dynamic_cast<TprtScaleEntry*>(FindEntry()))
        return entry->GetDisplayText();
    return kDefaultText;
}

void TprtScaleOption::SetText(const std::string& text)
{
    // Without a group there is nowhere to write, and the text is dropped.
    if (GetGroup())
        Write(std::make_unique<TprtScaleEntry>(text));
}

std::vector<std::string> prtScaleComboItems(bool offerFitted, const std::string& current, int& index)
{
    std::vector<std::string> items = prtOfferedScales(offerFitted);
    auto it = std::find(items.begin(), items.end(), current);
    if (it == items.end())
    {
        // A scale outside the list is appended so that the combo box can show it: with the fitted
        // entry offered, "1:33" becomes item 8 after the eight standard ones, while "1:50" is
        // found at 3. The index is thus always valid.
        items.push_back(current);
        index = int(items.size()) - 1;
    }
    else
        index = int(it - items.begin());
    return items;
}

ToptOptionDescription prtScaleOptionDescription(bool offerFitted, const std::string& group)
{
    ToptOptionDescription d;
    d.Editor = ToptEditorKind::Scale;
    d.Entry = "Scale";
    d.Caption = kScaleCaption;
    d.Group = group;
    d.Items = prtOfferedScales(offerFitted);
    return d;
}

// A null control is replaced by "ACAnonymous".
TprtModelLayoutConfig::TprtModelLayoutConfig(std::string path, TAccessControl* control)
    // like the page defaults, every user of the print dialog may set them
    : ToptSYCluster(std::move(path), true,
                    control ? control : TAccessControls::Instance().FindControl("ACAnonymous"))
{
}

void TprtModelLayoutConfig::DefineEntries()
{
    // The default is stored as "auto" and read back through GetScaleText as "Angepasst".
    AddEntry(std::make_unique<TprtScaleEntry>(prtAutoScaleText));
    AddBoolean("PrintFrame", true);
}

void TprtModelLayoutConfig::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.Caption = "Standard Layout";
    page.ClusterPath = fPath;
    FillPage(page);
    // the print dialog shows the page as one sheet of that caption
    for (ToptOptionDescription& o : page.Options)
        if (o.Sheet.empty())
            o.Sheet = page.Caption;
    pages.push_back(std::move(page));
}

void TprtModelLayoutConfig::FillPage(ToptPageDescription& page)
{
    page.Options.push_back(prtScaleOptionDescription(true, "Layout"));
    ToptOptionDescription frame;
    frame.Editor = ToptEditorKind::CheckBox;
    frame.Entry = "PrintFrame";
    frame.Caption = "Nur Inhalt des aktiven Rahmens";
    frame.Group = "Layout";
    page.Options.push_back(frame);
}

std::string TprtModelLayoutConfig::GetScaleText() const
{
    if (auto* entry = dynamic_cast<TprtScaleEntry*>(FindEntry("Scale")))
        return entry->GetDisplayText();
    return prtFittedScaleText;
}

void TprtModelLayoutConfig::SetScale(const std::string& text)
{
    // Changes the working group only; nothing is committed here.
    WorkingGroup().AddEntry(std::make_unique<TprtScaleEntry>(text));
}

bool TprtModelLayoutConfig::GetPrintFrame() const
{
    return GetBoolean("PrintFrame");
}

void TprtModelLayoutConfig::SetPrintFrame(bool value)
{
    WorkingGroup().AddEntry(std::make_unique<ToptBooleanEntry>("PrintFrame", value));
}

void RegisterScaleOptions()
{
    SetOptionFactory(ToptEditorKind::Scale,
                     [](const ToptOptionDescription& d) -> std::unique_ptr<ToptOption>
                     {
                         // The description has no flag for the fitted scale, so its presence among
                         // the items tells it.
                         const bool fitted = std::find(d.Items.begin(), d.Items.end(), prtFittedScaleText) !=
                                             d.Items.end();
                         auto option = std::make_unique<TprtScaleOption>(fitted);
                         // The constructor built a description with an empty group, so group and
                         // sheet must be carried over from the requested one.
                         option->Description.Group = d.Group;
                         option->Description.Sheet = d.Sheet;
                         return option;
                     });
}

void UnregisterScaleOptions()
{
    // An empty function takes the place of the factory set by RegisterScaleOptions.
    SetOptionFactory(ToptEditorKind::Scale, {});
}

} // namespace sy
