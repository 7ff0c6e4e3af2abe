/*
 * Turns typed text into a number or a length and back into text. SetText trims the text, a length
 * also splits off its unit, and ParseEditNumber reads the rest as a number or an expression.
 * Lengths are held in metres whatever unit was typed, and GetText applies the edit's own unit
 * again. SetText reports nothing, while SetValue and Clear call Changed. A key filter and a store
 * of values by key complete the edits.
 */
#include "Tools/tlValueEdits.h"

#include "Utils/utlExpression.h"
#include "Utils/utlFormat.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlUnits.h"

#include <cctype>
#include <cmath>

namespace sy
{

namespace
{
struct TUnit
{
    const char* Name;
    double Factor;
};
// The row number is the unit number, and Factor says how many of the unit make a metre: 2.5 m are
// 2.5 * 1000 = 2500 in row 1.
const TUnit kUnits[TMetricEditValue::UnitCount] = {
    {"1/10mm", 10000}, {"mm", 1000}, {"cm", 100}, {"dm", 10}, {"m", 1}, {"°", 1},
};

constexpr double kLargest = 1.7e308;

std::string Trimmed(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void ReportInvalid()
{
    MessageSink().ShowError("Eingebener Ausdruck ungültig!");
}

TSingletonSlot<TAutoFillRepository>& RepositorySlot()
{
    static TSingletonSlot<TAutoFillRepository> slot;
    return slot;
}
} // namespace

bool ParseEditNumber(const std::string& text, double& value)
{
    double number = 0;
    // "1200+300" is no plain number, so it goes on to the expression parser, which makes 1500 of
    // it. `value` is written only on success.
    if (TryStrToFloat(text, number) && std::isfinite(number) && number >= -kLargest && number <= kLargest)
    {
        value = number;
        return true;
    }
    if (!IsValidExpression(text))
        return false;
    TExpression expression;
    expression.Compile(text);
    if (expression.IsInvalid())
        return false;
    const double result = expression.Evaluate(0);
    // "1/0" is an expression, but no length: it is refused as invalid
    if (expression.EvaluationFailed() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

// --- TCalculatingEditValue

std::string TCalculatingEditValue::GetText() const
{
    return fEmpty ? std::string() : FloatToStrFixed(fValue, Decimals, 18);
}

void TCalculatingEditValue::SetText(const std::string& text)
{
    // Starting as empty lets every early return leave an empty value. fValue keeps its earlier
    // number then, so ask IsEmpty before GetValue.
    fEmpty = true;
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return;
    double value = 0;
    if (!ParseEditNumber(trimmed, value))
    {
        ReportInvalid();
        return;
    }
    fValue = value;
    fEmpty = false;
}

// --- TMetricEditValue

const char* TMetricEditValue::UnitName(int unit)
{
    return unit >= 0 && unit < UnitCount ? kUnits[unit].Name : "";
}

double TMetricEditValue::UnitFactor(int unit)
{
    return unit >= 0 && unit < UnitCount ? kUnits[unit].Factor : 1;
}

std::string TMetricEditValue::GetText() const
{
    return fEmpty ? std::string() : FloatToStrFixed(fValue * UnitFactor(Unit), Decimals, 18);
}

void TMetricEditValue::SetText(const std::string& text)
{
    fEmpty = true;
    std::string trimmed = Trimmed(text);
    size_t start = trimmed.size();
    while (start > 0 && std::isalpha(static_cast<unsigned char>(trimmed[start - 1])) &&
           static_cast<unsigned char>(trimmed[start - 1]) < 0x80)
        --start;
    int unit = Unit;
    const std::string suffix = Upper(trimmed.substr(start));
    if (!suffix.empty())
        for (int u = 0; u < UnitCount; ++u)
            if (suffix == Upper(kUnits[u].Name))
            {
                unit = u;
                // The letters are cut off only when the table knows them as a unit; others stay in
                // the text for the parser to judge. "mm" alone leaves nothing and ends as empty
                // without a message.
                trimmed = Trimmed(trimmed.substr(0, start));
                break;
            }
    if (trimmed.empty())
        return;
    double value = 0;
    if (!ParseEditNumber(trimmed, value))
    {
        ReportInvalid();
        return;
    }
    // "250 cm" is stored as 250 / 100 = 2.5 metres, also when the edit shows "mm".
    fValue = value / UnitFactor(unit);
    fEmpty = false;
}

void TMetricEditValue::SetValue(int unit, double value)
{
    // An infinite or NaN value is dropped: the old value stays and Changed is not called.
    if (!std::isfinite(value))
        return;
    fValue = value / UnitFactor(unit);
    fEmpty = false;
    Changed();
}

void TMetricEditValue::Clear()
{
    if (fEmpty)
        return;
    fEmpty = true;
    Changed();
}

// --- keys

bool EditDropsKey(TtlEditKind kind, int code)
{
    if (code < 'A' || code > 'Z')
        return false;
    switch (kind)
    {
    case TtlEditKind::Metric:
        return code != 'C' && code != 'M';
    case TtlEditKind::Calculating:
    case TtlEditKind::AutoFillMetric:
        return true;
    case TtlEditKind::AutoFillCalculating:
        return false;
    }
    return false;
}

// --- TAutoFillRepository

TAutoFillRepository& TAutoFillRepository::Instance()
{
    if (!RepositorySlot())
        RepositorySlot().Set(std::make_unique<TAutoFillRepository>());
    return *RepositorySlot().Get();
}

void TAutoFillRepository::ReleaseInstance()
{
    RepositorySlot().Release();
}

const TBoxed* TAutoFillRepository::Get(const std::string& key) const
{
    auto it = fValues.find(key);
    return it == fValues.end() ? nullptr : it->second.get();
}

void TAutoFillRepository::Put(const std::string& key, std::unique_ptr<TBoxed> value)
{
    // emplace does not replace an existing key, so the old entry goes first, which also ends the
    // life of a value got earlier with Get. A null value just forgets the key.
    fValues.erase(key);
    if (value)
        fValues.emplace(key, std::move(value));
}

} // namespace sy
