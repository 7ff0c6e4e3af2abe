/*
 * Keeps the rows of a query in one flat array of values, each converted to its field's type on the
 * way in. Fields may be declared before or after rows arrive: the first Append fixes the row
 * width, and a later AddField widens the rows already stored. Append writes straight to the end of
 * the array and takes the row back when a value does not convert or a limit is passed. Reading
 * goes through a current record, which Append, First, Next and SetRecNo move.
 */
#include "ReportData/rptMemoryTables.h"

#include "ReportData/rptRecords.h"
#include "ReportData/rptSizeParameters.h"
#include "Utils/utlAssert.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormat.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace sy
{

namespace
{

// The size counted against the byte limit: a 10-letter text counts sizeof(TrptValue) + 10. Spare
// string capacity is left out, so this is an estimate.
size_t ValueBytes(const TrptValue& v)
{
    const auto* s = std::get_if<std::string>(&v);
    return sizeof(TrptValue) + (s ? s->size() : 0);
}

// Outer spaces are dropped and the rest must be consumed whole: " 42 " gives 42, while "12.5", an
// empty text or a number beyond int64_t raises EConvertError.
int64_t TextToInt(const std::string& text)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over here.
    if (first < last && *first == '+')
        ++first;
    int64_t v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v);
    if (first == last || ec != std::errc() || ptr != last)
        throw EConvertError(Format("'%s' ist kein gültiger Integerwert", {text}));
    return v;
}

double TextToDouble(const std::string& text)
{
    // Database texts carry a point; script texts follow the settings.
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, v);
    // from_chars also reads "inf" and "nan"; these, an overflow such as 1e999 and left-over
    // characters as in "1,5" go on to ScriptTextToFloat with the untrimmed text.
    if (first != last && ec == std::errc() && ptr == last && std::isfinite(v))
        return v;
    return ScriptTextToFloat(text);
}

// "YYYY-MM-DD[ hh:mm[:ss]]", as the database writes date-times.
bool TextToDateTime(const std::string& text, double& value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s);
    // Three numbers are enough, as a date alone leaves the time at 0. Day 31 passes here for every
    // month, so 2023-02-31 is left to EncodeDate; an Exception from it becomes false below.
    if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    try
    {
        value = EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
    }
    catch (const Exception&)
    {
        return false;
    }
    return true;
}

} // namespace

// Must fold exactly as SameTextAscii does, since the map needs equal names to have equal hashes.
size_t TrptMemoryTable::TNameHash::operator()(const std::string& s) const noexcept
{
    // FNV-1a over the letters folded to lower case
    uint64_t h = 14695981039346656037ull;
    for (char c : s)
    {
        // Without the unsigned cast a negative char would be sign-extended and change the upper
        // bits of h.
        const auto u = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        h = (h ^ u) * 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

bool TrptMemoryTable::TNameEqual::operator()(const std::string& a, const std::string& b) const noexcept
{
    return SameTextAscii(a, b);
}

void TrptMemoryTable::AddField(const std::string& name, TrptMemoryFieldType type, int size)
{
    fFields.push_back({name, type, size});
    // emplace leaves an existing entry alone, so of two fields with the same name the look-up
    // keeps finding the first; the second is reached by index only.
    fIndex.emplace(name, static_cast<int>(fFields.size() - 1));
    if (fRowCount == 0)
        return;
    // the rows there are get the new field, null
    std::vector<TrptValue> values;
    values.reserve(fRowCount * fFields.size());
    for (size_t row = 0; row < fRowCount; ++row)
    {
        // fStride is still the old width here. With 2 fields and 3 rows, a third field turns 6
        // values into 9, the new nulls at positions 2, 5 and 8.
        for (size_t i = 0; i < fStride; ++i)
            values.push_back(std::move(fValues[row * fStride + i]));
        values.emplace_back(TrptNull{});
    }
    fValues = std::move(values);
    fStride = fFields.size();
}

int TrptMemoryTable::FindField(const std::string& name) const
{
    const auto it = fIndex.find(name);
    return it == fIndex.end() ? -1 : it->second;
}

int TrptMemoryTable::FieldByName(const std::string& name) const
{
    const int i = FindField(name);
    if (i < 0)
        throw Exception(Format("Das Feld '%s' wurde nicht gefunden", {name}));
    return i;
}

// Null and unassigned become null for every field type. Apart from Text, each case tries the
// stored type first and parses the value's text only as a last resort.
TrptValue TrptMemoryTable::Convert(const TrptValue& value, TrptMemoryFieldType type)
{
    if (IsNull(value) || IsUnassigned(value))
        return TrptNull{};
    switch (type)
    {
    case TrptMemoryFieldType::Text:
        return ValueToText(value);
    case TrptMemoryFieldType::Integer:
        if (const auto* i = std::get_if<int64_t>(&value))
            return *i;
        if (const auto* d = std::get_if<double>(&value))
        {
            // The bound lies just below 2^63 (about 9.22e18), so the rounded number fits int64_t.
            if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18)
                throw EConvertError("Ungültige Gleitkommaoperation");
            return DelphiRound(*d);
        }
        // True becomes -1 in an integer field; in the other direction any non-zero integer counts
        // as true.
        if (const auto* b = std::get_if<bool>(&value))
            return int64_t(*b ? -1 : 0);
        return TextToInt(ValueToText(value));
    case TrptMemoryFieldType::Float:
        if (const auto* d = std::get_if<double>(&value))
            return *d;
        if (const auto* i = std::get_if<int64_t>(&value))
            return double(*i);
        if (const auto* t = std::get_if<TrptDateTime>(&value))
            return t->Value;
        return TextToDouble(ValueToText(value));
    case TrptMemoryFieldType::Boolean:
        if (const auto* b = std::get_if<bool>(&value))
            return *b;
        if (const auto* i = std::get_if<int64_t>(&value))
            return *i != 0;
        if (const auto* d = std::get_if<double>(&value))
            return *d != 0.0;
        {
            // The text is not trimmed and only the two words count: "true" converts, the text "1"
            // raises.
            const std::string t = UpperAscii(ValueToText(value));
            if (t == "TRUE")
                return true;
            if (t == "FALSE")
                return false;
            throw EConvertError(Format("'%s' ist kein gültiger Boolescher Wert", {ValueToText(value)}));
        }
    case TrptMemoryFieldType::DateTime:
        if (const auto* t = std::get_if<TrptDateTime>(&value))
            return *t;
        if (const auto* d = std::get_if<double>(&value))
            return TrptDateTime{*d};
        if (const auto* i = std::get_if<int64_t>(&value))
            return TrptDateTime{double(*i)};
        {
            double v = 0.0;
            if (!TextToDateTime(ValueToText(value), v))
                throw EConvertError(Format("'%s' ist kein gültiges Datum", {ValueToText(value)}));
            return TrptDateTime{v};
        }
    }
    return TrptNull{};
}

namespace
{
// Whether the value is already what Convert would make of it for the type.
bool HasFieldType(const TrptValue& value, TrptMemoryFieldType type) noexcept
{
    switch (type)
    {
    case TrptMemoryFieldType::Text:
        return std::holds_alternative<std::string>(value);
    case TrptMemoryFieldType::Integer:
        return std::holds_alternative<int64_t>(value);
    case TrptMemoryFieldType::Float:
        return std::holds_alternative<double>(value);
    default:
        return false;
    }
}
} // namespace

bool TrptMemoryTable::Append(const std::vector<TrptValue>& values)
{
    // The copy is what gets moved from, so the caller's values stay intact.
    std::vector<TrptValue> copy = values;
    return Append(std::move(copy));
}

bool TrptMemoryTable::Append(std::vector<TrptValue>&& values)
{
    if (fRowCount == 0)
    {
        fValues.clear();
        fStride = fFields.size();
    }
    const size_t start = fValues.size();
    size_t bytes = 0;
    try
    {
        // Runs over the fields, not the values: with 3 integer fields, a row of just 7 is stored
        // as 7, null, null.
        for (size_t i = 0; i < fStride; ++i)
        {
            if (i >= values.size())
                fValues.emplace_back(TrptNull{});
            else if (HasFieldType(values[i], fFields[i].Type))
                fValues.push_back(std::move(values[i])); // a query's row: no copy of its texts
            else
                fValues.push_back(Convert(values[i], fFields[i].Type));
            bytes += ValueBytes(fValues.back());
        }
    }
    catch (...)
    {
        // The array must hold whole rows only, or every later row would be read shifted.
        fValues.erase(fValues.begin() + static_cast<std::ptrdiff_t>(start), fValues.end());
        throw;
    }
    // Tested after converting because the limit applies to the converted sizes, so a bad value
    // raises even when the table is full. A row that brings the total exactly to sMaxBytes still
    // fits. On refusal the count and the current record stay as they were, but texts already moved
    // out of values are gone.
    if (fRowCount >= sMaxRows || fBytes + bytes > sMaxBytes)
    {
        fValues.erase(fValues.begin() + static_cast<std::ptrdiff_t>(start), fValues.end());
        return false;
    }
    fBytes += bytes;
    ++fRowCount;
    fCurrent = static_cast<int>(fRowCount) - 1;
    fEof = false;
    return true;
}

// With 3 rows and record 2 current, 2 + 1 >= 3 sets the end mark. From -1 in a filled table it
// moves to record 0.
bool TrptMemoryTable::Next() noexcept
{
    if (fCurrent + 1 >= static_cast<int>(fRowCount))
    {
        fEof = true;
        return false;
    }
    ++fCurrent;
    return true;
}

void TrptMemoryTable::SetRecNo(int index)
{
    // -1 stands for no current record: Value and ValueRef then give null.
    SY_ASSERT(index >= -1 && index < static_cast<int>(fRowCount), "PRE: record number in range");
    fCurrent = index;
    fEof = false;
}

TrptValue TrptMemoryTable::Value(int field) const
{
    return fCurrent < 0 ? TrptValue(TrptNull{}) : ValueAt(fCurrent, field);
}

const TrptValue& TrptMemoryTable::ValueRef(int field) const
{
    // A static null gives the reference a lasting target when no record is current; the field
    // index is not checked in that case.
    static const TrptValue null{TrptNull{}};
    return fCurrent < 0 ? null : At(static_cast<size_t>(fCurrent), field);
}

uint64_t TrptMemoryTable::TIdentity::Next() noexcept
{
    // Atomic, so tables made on different threads get different numbers.
    static std::atomic<uint64_t> next{0};
    return ++next;
}

const TrptValue& TrptMemoryTable::At(size_t row, int field) const
{
    // While rows exist fStride equals the field count. With 3 fields, row 2 and field 1 is element
    // 2 * 3 + 1 = 7.
    if (row >= fRowCount || field < 0 || static_cast<size_t>(field) >= fStride)
        throw std::out_of_range("TrptMemoryTable: no such row or field");
    return fValues[row * fStride + static_cast<size_t>(field)];
}

TrptValue TrptMemoryTable::ValueAt(int row, int field) const
{
    if (row < 0)
        throw std::out_of_range("TrptMemoryTable: no such row");
    return At(static_cast<size_t>(row), field);
}

} // namespace sy
