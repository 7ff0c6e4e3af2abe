/*
 * Keeps the data of a delivery lot as one text of name=value items separated by semicolons, and
 * tells observers when it changes. Values are looked up in that text on each call, so there is no
 * second copy to keep in step. Setting a value replaces or adds one item, then rewrites the whole
 * text as five fields in a fixed order and notifies once. Bad numbers and dates read as 0 instead
 * of failing. The filer pair stores the text as it stands, with a reference to the role's
 * transition list.
 */
#include "Groups/grpDeliveryLots.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modTransitions.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormat.h"

#include <cerrno>
#include <cstdlib>

namespace sy
{

namespace
{
constexpr const char* kCaption = "Afroep";
constexpr const char* kKey = "0";
// ParseLotDate reads by fixed positions that match this format, so the two have to change
// together.
constexpr const char* kDateFormat = "dd-mm-yyyy";

// Characters 1-2, 4-5 and 7-10 as numbers; 0 for what is no number.
int NumberAt(const std::string& text, size_t start, size_t length)
{
    if (start >= text.size())
        return 0;
    const std::string part = text.substr(start, length);
    if (part.empty())
        return 0;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(part.c_str(), &end, 10);
    // Anything after the digits rejects the part: in 5-11-2024 the first two characters are 5-, so
    // the day is 0 and the text is no date. The errno test catches numbers too large for long.
    if (errno != 0 || end == part.c_str() || *end != '\0' || v < -2147483647 || v > 2147483647)
        return 0;
    return static_cast<int>(v);
}

std::string FormatLotDate(double date)
{
    // 0 stands for no date and becomes an empty text, which ParseLotDate turns back into 0.
    return date == 0 ? std::string() : FormatDateTime(kDateFormat, date);
}

bool NeedsQuotes(const std::string& item)
{
    return item.find(';') != std::string::npos || item.find('"') != std::string::npos;
}
} // namespace

// --- the observable role -------------------------------------------------------------------

TObservedRole::~TObservedRole()
{
    // The subject is told before the reference is dropped, so that the role's reference still
    // holds it during the call.
    if (fSubject)
        fSubject->NotifyDestroying(this);
    fSubjectRef = TInterfaceRef<IObservedSubject>();
}

IObservedSubject* TObservedRole::GetSubject()
{
    // Created on first request; until then Changed has nobody to tell and returns at once.
    if (!fSubject)
    {
        fSubject = TObservedSubject::Create(&fSubject);
        fSubjectRef = TInterfaceRef<IObservedSubject>(fSubject);
    }
    return fSubject;
}

void TObservedRole::Changed()
{
    if (!fSubject)
        return;
    TObservedSubjectChanged notification(this);
    fSubject->Notify(notification);
}

// --- items -----------------------------------------------------------------------------

std::vector<std::string> SplitLotItems(const std::string& text)
{
    // The text a;"b;c";d gives the items a, b;c and d. A semicolon at the very end gives one more,
    // empty item, and a quoted part that is not closed runs to the end of the text.
    std::vector<std::string> items;
    if (text.empty())
        return items;
    std::string current;
    size_t i = 0;
    while (true)
    {
        // a quote opens a quoted part only at the start of an item: one in
        // the middle (12" Batch) is a character of the value
        if (i < text.size() && text[i] == '"')
            for (++i; i < text.size(); ++i)
            {
                if (text[i] != '"')
                    current += text[i];
                else if (i + 1 < text.size() && text[i + 1] == '"')
                    current += text[++i];
                else
                {
                    ++i;
                    break;
                }
            }
        // what follows up to the next ";" belongs to the item as it stands
        while (i < text.size() && text[i] != ';')
            current += text[i++];
        items.push_back(current);
        current.clear();
        if (i >= text.size())
            break;
        ++i; // the ";"
    }
    return items;
}

std::string JoinLotItems(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            text += ';';
        // a lone empty item is quoted, or it would read back as no item
        if (!NeedsQuotes(items[i]) && !(items.size() == 1 && items[i].empty()))
        {
            text += items[i];
            continue;
        }
        text += '"';
        for (char c : items[i])
        {
            // A quote is doubled, which SplitLotItems undoes: 12" Batch is written as "12""
            // Batch".
            if (c == '"')
                text += '"';
            text += c;
        }
        text += '"';
    }
    return text;
}

double ParseLotDate(const std::string& text)
{
    if (text.empty())
        return 0;
    // Day, month and year of 05-11-2024 start at 0, 3 and 6. The separators are skipped unread,
    // and text beyond the tenth character is ignored.
    const int day = NumberAt(text, 0, 2);
    const int month = NumberAt(text, 3, 2);
    const int year = NumberAt(text, 6, 4);
    // a text that is no date (day 0, month 13 ...) reads as no date
    try
    {
        return EncodeDate(year, month, day);
    }
    catch (const EConvertError&)
    {
        return 0;
    }
}

// --- the role ----------------------------------------------------------------------------

TDeliveryLotRole::TDeliveryLotRole(const std::string& caption)
    : fTransitions(std::make_unique<TModelTransitionList>())
{
    Name = caption;
    Value = kKey;
    SetState("0000");
}

TDeliveryLotRole::~TDeliveryLotRole() = default;

std::unique_ptr<TDeliveryLotRole> TDeliveryLotRole::Copy() const
{
    // The copy gets its own new transition list from the constructor; LotData is taken over
    // unchanged and without a notification.
    auto copy = std::make_unique<TDeliveryLotRole>(Name);
    copy->LotData = LotData;
    return copy;
}

void TDeliveryLotRole::SetData(const std::string& text)
{
    LotData = text;
    Changed();
}

std::string TDeliveryLotRole::GetValue(const std::string& name) const
{
    for (const std::string& item : SplitLotItems(LotData))
    {
        // The first = ends the name, so a value may contain more of them. A missing name and an
        // empty value both give an empty text.
        const size_t eq = item.find('=');
        if (eq != std::string::npos && item.compare(0, eq, name) == 0 && eq == name.size())
            return item.substr(eq + 1);
    }
    return {};
}

void TDeliveryLotRole::SetValue(const std::string& name, const std::string& value)
{
    std::vector<std::string> items = SplitLotItems(LotData);
    bool found = false;
    for (std::string& item : items)
    {
        const size_t eq = item.find('=');
        // An item without = gives npos, which is no name's length, so it is passed over.
        if (eq == name.size() && item.compare(0, eq, name) == 0)
        {
            item = name + "=" + value;
            found = true;
            break;
        }
    }
    if (!found)
        items.push_back(name + "=" + value);
    LotData = JoinLotItems(items);
    Normalize();
}

void TDeliveryLotRole::Normalize()
{
    // The values are read before LotData is replaced, as they are parsed from it. Items with other
    // names are dropped and unreadable numbers or dates are reset: LotNo=12a comes out as LotNo=0.
    const int32_t lotNo = GetLotNo();
    const std::string lotName = GetLotName();
    const double delDate = GetDelDate();
    const double releaseDate = GetReleaseDate();
    const std::string state = GetState();
    LotData = JoinLotItems({"LotNo=" + std::to_string(lotNo), "LotName=" + lotName,
                            "DelDate=" + FormatLotDate(delDate), "ReleaseDate=" + FormatLotDate(releaseDate),
                            "State=" + state});
    Changed();
}

int32_t TDeliveryLotRole::GetLotNo() const
{
    const std::string text = GetValue("LotNo");
    if (text.empty())
        return 0;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < -2147483647LL || v > 2147483647LL)
        return 0;
    return static_cast<int32_t>(v);
}

double TDeliveryLotRole::GetDelDate() const
{
    return ParseLotDate(GetValue("DelDate"));
}

double TDeliveryLotRole::GetReleaseDate() const
{
    return ParseLotDate(GetValue("ReleaseDate"));
}

void TDeliveryLotRole::SetLotNo(int32_t value)
{
    SetValue("LotNo", std::to_string(value));
}

void TDeliveryLotRole::SetDelDate(double date)
{
    // A date of 0 leaves the item in place with an empty value.
    SetValue("DelDate", FormatLotDate(date));
}

void TDeliveryLotRole::SetReleaseDate(double date)
{
    SetValue("ReleaseDate", FormatLotDate(date));
}

// --- "DelLot" --------------------------------------------------------------------------------

TDeliveryLotRoleReader::TDeliveryLotRoleReader()
    : TgrpRoleReader(TDeliveryLotRole::StaticClass(), "DelLot", 1, 0)
{
    SetFactory([] { return std::make_unique<TDeliveryLotRole>(kCaption); });
}

bool TDeliveryLotRoleReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kgrpLotDataTag)
        return false;
    std::string text;
    if (!block.ReadString(text))
        return false;
    // as stored: reading does not normalise
    static_cast<TDeliveryLotRole*>(object)->LotData = text;
    return true;
}

bool TDeliveryLotRoleReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    // A wrong tag or kind, or an empty block, fails before anything is adopted, so the list made
    // by the constructor stays.
    if (block.Tag != kgrpLotRefTag || block.Kind != kgrpLotTransitionsKind)
        return false;
    block.First();
    if (block.Eof())
        return false;
    auto* role = static_cast<TDeliveryLotRole*>(object);
    // one owner only; the list it replaces is freed
    return AdoptPart(block.ReadObject(), role, role->TransitionsSlot());
}

TDeliveryLotRoleWriter::TDeliveryLotRoleWriter()
    : TgrpRoleWriter(TDeliveryLotRole::StaticClass(), "DelLot", 1, 0)
{
}

void TDeliveryLotRoleWriter::Write(TObject* object)
{
    auto* role = static_cast<TDeliveryLotRole*>(object);
    // The text is written as held, so items given through SetData survive storing and reading even
    // when Normalize would drop them.
    BlockWriter->WriteString(kgrpLotDataTag, role->LotData, IspFieldWriter::DefaultX);
    WriteObjectReference(*BlockWriter, kgrpLotRefTag, kgrpLotTransitionsKind, &role->Transitions());
}

void RegisterDeliveryLots(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TDeliveryLotRoleReader>());
    hierarchy.RegisterWriter(std::make_unique<TDeliveryLotRoleWriter>());
    // The registered role carries the same caption as those the reader's factory makes.
    grpGroups::TgrpRoleProvider::Instance().Register(std::make_unique<TDeliveryLotRole>(kCaption));
}

} // namespace sy
