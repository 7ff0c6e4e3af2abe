#include "Reports/rptContext.h"

#include "ReportData/rptRecords.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptParameters.h"
#include "Root/wObjects.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlPaths.h"
#include "Utils/utlServices.h"

#include <chrono>
#include <ctime>

namespace sy
{

namespace
{

// The local time now as a date-time (days since 1899-12-30).
double LocalNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

[[noreturn]] void TooLong()
{
    throw EXMLScriptError(
        Format("Text nach dem Ersetzen der Variablen zu lang (mehr als %d Zeichen)", {int(kMaxExpandedText)}));
}

} // namespace

TrptContext::TrptContext()
{
    UpdateVariables();
}

TrptContext::~TrptContext()
{
    Clear();
}

void TrptContext::UpdateVariables()
{
    const double now = LocalNow();
    const TFormatSettings& fs = FormatSettings();
    fVariables.SetArgument("SHORTDATE", FormatDateTime(fs.ShortDateFormat, now));
    fVariables.SetArgument("LONGDATE", FormatDateTime(fs.LongDateFormat, now));
    fVariables.SetArgument("SHORTTIME", FormatDateTime(fs.ShortTimeFormat, now));
    fVariables.SetArgument("LONGTIME", FormatDateTime(fs.LongTimeFormat, now));
    fVariables.SetArgument("VERSION", GetSoftwareVersion());
    fVariables.SetArgument("TEMP", GetTempFolder());
}

void TrptContext::AddItem(std::unique_ptr<TrptCustomContextItem> item)
{
    std::string name;
    item->GetName(name);
    fItems.push_back({std::move(name), std::move(item)});
}

TrptCustomContextItem* TrptContext::FindItem(const std::string& name) const
{
    for (const auto& i : fItems)
        if (SameTextAscii(i.Name, name))
            return i.Item.get();
    return nullptr;
}

void TrptContext::Clear()
{
    while (!fItems.empty())
        fItems.pop_back();
    fVariables.Clear();
}

void TrptContext::ExpandText(const TrptContext* context, const std::string& text, std::string& result)
{
    std::string step;
    if (context)
    {
        if (!context->fVariables.ReplaceBounded(text, kMaxExpandedText, step))
            TooLong();
    }
    else
        step = text;
    std::string withParameters;
    if (!TrptParameters::Exists())
        withParameters = std::move(step);
    else if (!TrptParameters::Instance().Replace(step, kMaxExpandedText, withParameters))
        TooLong();
    TTranslationTable::Instance().Translate(withParameters, context ? context->fLanguage : std::string(), result);
    if (result.size() > kMaxExpandedText)
        TooLong();
}

std::string TrptContext::Expand(const std::string& text) const
{
    std::string result;
    ExpandText(this, text, result);
    return result;
}

void TModelTreeChildrenEnumerator::EnumerateChildren(TObject* node, TutlNodeList& list)
{
    auto* object = dynamic_cast<TwObject*>(node);
    if (!object || !object->ChildrenIfAny())
        return;
    for (TwObject* child : object->ChildrenIfAny()->Items())
        list.push_back(child);
}

} // namespace sy
