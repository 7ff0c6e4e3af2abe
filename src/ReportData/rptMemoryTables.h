#pragma once
// The in-memory result set of a report query: typed fields declared by the
// script, rows appended while the query runs, and a current record (after
// loading the last row appended). Bounded in rows and bytes, since a
// script's query decides how much it holds.

#include "ReportData/rptValues.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

enum class TrptMemoryFieldType
{
    Text,
    Float,
    Integer,
    Boolean,
    DateTime
};

struct TrptMemoryField
{
    std::string Name;
    TrptMemoryFieldType Type;
    int Size = 0; // text fields: the declared length
};

class TrptMemoryTable
{
public:
    static constexpr size_t kMaxRows = 1000000;
    static constexpr size_t kMaxBytes = size_t(256) << 20;
    // The limits in force (kMaxRows and kMaxBytes unless lowered, as tests
    // and the fuzzer do).
    static void SetLimits(size_t rows, size_t bytes) noexcept
    {
        sMaxRows = rows;
        sMaxBytes = bytes;
    }
    static size_t MaxRows() noexcept { return sMaxRows; }
    static size_t MaxBytes() noexcept { return sMaxBytes; }

    void AddField(const std::string& name, TrptMemoryFieldType type, int size = 0);
    // Different for every table made or assigned (copies included): what a
    // caller found by name in one table holds for that table, whose fields
    // are only ever added.
    uint64_t Identity() const noexcept { return fIdentity.Value; }
    int FieldCount() const noexcept { return static_cast<int>(fFields.size()); }
    const TrptMemoryField& Field(int index) const { return fFields.at(static_cast<size_t>(index)); }
    // Index of the field of that name (letter case ignored), -1 when none.
    int FindField(const std::string& name) const;
    // Raises Exception "Das Feld '%s' wurde nicht gefunden" when there is none.
    int FieldByName(const std::string& name) const;

    // Appends a row of values converted to the field types, in field order
    // (missing values are null, surplus ones dropped), and makes it current.
    // False when the table would exceed MaxRows rows or MaxBytes bytes.
    // A value that does not convert raises EConvertError.
    bool Append(const std::vector<TrptValue>& values);
    // The same; the values are taken (moved from, the vector keeps its size).
    bool Append(std::vector<TrptValue>&& values);
    int RecordCount() const noexcept { return static_cast<int>(fRowCount); }
    bool IsEmpty() const noexcept { return fRowCount == 0; }
    int RecNo() const noexcept { return fCurrent; }
    void First() noexcept
    {
        fCurrent = fRowCount == 0 ? -1 : 0;
        fEof = fRowCount == 0;
    }
    // Moves to the next record; on the last one it stays there, sets the end
    // mark and answers false.
    bool Next() noexcept;
    // Past the last record (or empty): set by Next on the last record,
    // cleared by First and SetRecNo.
    bool Eof() const noexcept { return fEof || fRowCount == 0; }
    void SetRecNo(int index);

    // The value of the current record (null when there is none).
    TrptValue Value(int field) const;
    // The same without a copy, valid until the table changes.
    const TrptValue& ValueRef(int field) const;
    TrptValue ValueAt(int row, int field) const;
    std::string Text(int field) const { return ValueToText(Value(field)); }

    // The value converted to a field type (EConvertError when it cannot be).
    static TrptValue Convert(const TrptValue& value, TrptMemoryFieldType type);

private:
    // The value of an existing row; std::out_of_range for a field beyond
    // the fields.
    const TrptValue& At(size_t row, int field) const;

    // Names in any letter case; asked for every cell a table shows.
    struct TNameHash
    {
        size_t operator()(const std::string& s) const noexcept;
    };
    struct TNameEqual
    {
        bool operator()(const std::string& a, const std::string& b) const noexcept;
    };

    struct TIdentity
    {
        TIdentity() noexcept : Value(Next()) {}
        TIdentity(const TIdentity&) noexcept : Value(Next()) {}
        TIdentity& operator=(const TIdentity&) noexcept
        {
            Value = Next();
            return *this;
        }
        static uint64_t Next() noexcept;
        uint64_t Value;
    };
    TIdentity fIdentity;
    std::vector<TrptMemoryField> fFields;
    // the first field of each name
    std::unordered_map<std::string, int, TNameHash, TNameEqual> fIndex;
    // The values row after row, fStride to a row: one block for all rows
    // (a query of many rows would otherwise make and free a block per row).
    std::vector<TrptValue> fValues;
    size_t fStride = 0;
    size_t fRowCount = 0;
    size_t fBytes = 0;
    int fCurrent = -1;
    bool fEof = false;
    static inline size_t sMaxRows = kMaxRows;
    static inline size_t sMaxBytes = kMaxBytes;
};

} // namespace sy
