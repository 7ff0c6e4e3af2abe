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
#include <filesystem>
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
    fDataVariables.clear();
}

void TrptContext::SetVariable(const std::string& name, const std::string& value)
{
    std::erase_if(fDataVariables, [&](const auto& d) { return SameTextAscii(d.first, name); });
    fVariables.SetArgument(name, value);
}

void TrptContext::SetDataVariable(const std::string& name, const std::string& value)
{
    SetVariable(name, value);
    fDataVariables.emplace_back(name, value);
}

std::string TrptContext::ExpandSql(const std::string& text) const
{
    if (fDataVariables.empty())
        return Expand(text);
    TrptContext quoted;
    quoted.fVariables = fVariables;
    quoted.fLanguage = fLanguage;
    for (const auto& [name, value] : fDataVariables)
    {
        std::string doubled;
        for (char c : value)
        {
            if (c == '\'')
                doubled += '\'';
            doubled += c;
        }
        quoted.fVariables.SetArgument(name, doubled);
    }
    return quoted.Expand(text);
}

bool TrptContext::ResolveTemplateFile(const std::string& name, std::string& path) const
{
    namespace fs = std::filesystem;
    if (fTemplateFolder.empty() || name.empty())
        return false;
    std::string n = name;
    for (char& c : n)
        if (c == '\\')
            c = '/';
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::path(fTemplateFolder), ec);
    if (ec)
        return false;
    fs::path p(n);
    if (p.is_relative())
        p = base / p;
    const fs::path full = fs::weakly_canonical(p, ec);
    if (ec)
        return false;
    // below the folder: every element of the folder is a prefix of the path
    auto b = base.begin();
    auto f = full.begin();
    for (; b != base.end(); ++b, ++f)
    {
        if (b->empty())
            continue;
        if (f == full.end() || *f != *b)
            return false;
    }
    path = full.string();
    return true;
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

int64_t TrptObjectIds::IdOf(const TObject* object)
{
    if (!object)
        return 0;
    const auto [it, added] = fIds.emplace(object, kFirstId + static_cast<int64_t>(fIds.size()));
    return it->second;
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
