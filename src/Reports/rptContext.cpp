/*
 * Holds the named items and variables of a report run and expands texts with them. Expansion has
 * three steps in a fixed order: context variables, then global parameters, then translation into
 * the context's language, with a length limit checked on the way. For SQL the same steps put
 * numbered markers in place of values that did not come from the script itself, and the values
 * travel beside the text in a list. Template file names are resolved against one folder, and two
 * small helpers number objects and list the children of model nodes.
 */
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
    // Only the milliseconds within the current second are kept. Below, tm_year counts from 1900
    // and tm_mon from 0, so January 2024 arrives as 124 and 0.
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
    // One reading of the clock serves all four texts, so date and time cannot disagree around
    // midnight. They stay as they are until the next call.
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
    // The name is read once, before the item is moved; a later change of the item's name does not
    // affect FindItem. Among equal names the one added first is found.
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
    // Items are destroyed from the last added to the first, an order that clearing the vector
    // would not guarantee.
    while (!fItems.empty())
        fItems.pop_back();
    // The built-in variables such as SHORTDATE go as well and return only with UpdateVariables.
    fVariables.Clear();
    fScriptVariables.clear();
}

void TrptContext::SetVariable(const std::string& name, const std::string& value)
{
    // A value set this way counts as data, even if a script defined the same name before, so
    // ExpandMarked gives it a marker.
    std::erase_if(fScriptVariables, [&](const std::string& n) { return SameTextAscii(n, name); });
    fVariables.SetArgument(name, value);
}

void TrptContext::DefineVariable(const std::string& name, const std::string& rawValue)
{
    // Expanded before the variable is stored, so a definition that mentions its own name uses the
    // old value.
    const std::string value = Expand(rawValue);
    std::vector<std::string> values;
    // The second expansion only tests the origin: a marker left in the result means that some
    // value from outside went in. The collected values are dropped.
    const bool scriptText = !HasSqlValueMarker(ExpandMarked(rawValue, values));
    // This has to come before the name is added to fScriptVariables, because SetVariable removes
    // it from there.
    SetVariable(name, value);
    if (scriptText)
        fScriptVariables.push_back(name);
}

bool TrptContext::IsScriptVariable(const std::string& name) const
{
    for (const std::string& n : fScriptVariables)
        if (SameTextAscii(n, name))
            return true;
    return false;
}

std::string TrptContext::ExpandMarked(const std::string& text, std::vector<std::string>& values) const
{
    // the same three steps as ExpandText
    TStringArgumentReplacer marked(false);
    for (int i = 0; i < fVariables.Count(); ++i)
    {
        const std::string& name = fVariables.Name(i);
        // Text the script wrote itself goes into the statement as text, for it may hold parts of
        // the SQL.
        if (IsScriptVariable(name))
            marked.SetArgument(name, StripSqlValueMarkers(fVariables.Value(i)));
        else
        {
            // The marker carries the index its value is about to get, so it must be made before
            // the push. Two such variables take 0 and 1, used in the text or not, and the first
            // parameter found takes 2.
            marked.SetArgument(name, SqlValueMarker(values.size()));
            values.push_back(fVariables.Value(i));
        }
    }
    std::string step;
    // Markers already present in the incoming text are removed first; otherwise they would point
    // at values they have nothing to do with.
    if (!marked.ReplaceBounded(StripSqlValueMarkers(text), kMaxExpandedText, step))
        TooLong();
    if (TrptParameters::Exists())
    {
        const TrptParameters& parameters = TrptParameters::Instance();
        for (int a = 0; a < parameters.Count(); ++a)
        {
            const std::string pattern = "%" + parameters.Name(a) + "%";
            size_t p = step.find(pattern);
            if (p == std::string::npos)
                continue;
            // All occurrences of one parameter share a marker and a single entry in the list.
            const std::string marker = SqlValueMarker(values.size());
            values.push_back(parameters.Value(a));
            std::string out;
            size_t from = 0;
            for (; p != std::string::npos; p = step.find(pattern, from))
            {
                out.append(step, from, p - from);
                out += marker;
                // The search goes on behind the occurrence in the old text, so the inserted marker
                // is not searched again.
                from = p + pattern.size();
            }
            out.append(step, from, std::string::npos);
            if (out.size() > kMaxExpandedText)
                TooLong();
            step = std::move(out);
        }
    }
    std::string result;
    TTranslationTable::Instance().Translate(step, fLanguage, result);
    if (result.size() > kMaxExpandedText)
        TooLong();
    return result;
}

TrptSqlText TrptContext::ExpandSql(const std::string& text) const
{
    std::vector<std::string> values;
    const std::string marked = ExpandMarked(text, values);
    TrptSqlText sql;
    if (!ResolveSqlValueMarkers(marked, values, kMaxExpandedText, sql))
        TooLong();
    return sql;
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
    // The weak form also accepts paths that do not exist, so a true result does not mean that the
    // file is there.
    const fs::path base = fs::weakly_canonical(fs::path(fTemplateFolder), ec);
    if (ec)
        return false;
    fs::path p(n);
    if (p.is_relative())
        p = base / p;
    // Resolving ".." comes before the comparison: with the folder /data/tpl, the name ../x becomes
    // /data/x and is refused at its third element.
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
    // Without a context the variables are skipped and the language is empty; parameters and
    // translation still apply.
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
    // The size is read before the insertion, so the first object gets kFirstId and the next one
    // kFirstId + 1. A known object keeps its number, and null takes none.
    const auto [it, added] = fIds.emplace(object, kFirstId + static_cast<int64_t>(fIds.size()));
    return it->second;
}

void TModelTreeChildrenEnumerator::EnumerateChildren(TObject* node, TutlNodeList& list)
{
    auto* object = dynamic_cast<TwObject*>(node);
    // Nodes of another class or without children add nothing; the list is appended to, not
    // cleared.
    if (!object || !object->ChildrenIfAny())
        return;
    for (TwObject* child : object->ChildrenIfAny()->Items())
        list.push_back(child);
}

} // namespace sy
