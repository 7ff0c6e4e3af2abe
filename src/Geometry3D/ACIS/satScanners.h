#pragma once
// The data items of one record of a SAT text (the boundary-representation
// exchange format of the ACIS modeller): pointers to other records ("$n"),
// numbers and words, read from the record's tokens up to its "#".

#include "Utils/Rules/utlScanners.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TsatPointer;
class TsatDouble;
class TsatString;

// Base of the record items. Used is set when an entity has interpreted the
// item, so that a dump shows which parts of a record were understood.
class TsatData : public TObject
{
    SY_CLASS(TsatData, TObject)
public:
    bool Used = false;

    virtual bool IsPointer() const { return false; }
    virtual bool IsDouble() const { return false; }
    virtual bool IsString() const { return false; }
    virtual TsatPointer* AsPointer() { return nullptr; }
    virtual TsatDouble* AsDouble() { return nullptr; }
    virtual TsatString* AsString() { return nullptr; }
    virtual void Dump(std::vector<std::string>& lines) const;

    void MarkUsed() { Used = true; }
    // "*" when used, else " ".
    std::string GetUsedMark() const { return Used ? "*" : " "; }
};

// "$n": the record with index n; -1 is the null pointer.
class TsatPointer : public TsatData
{
    SY_CLASS(TsatPointer, TsatData)
public:
    explicit TsatPointer(int32_t index) : Index(index) {}

    std::string Label = "-.";
    std::string Target = "?";
    int32_t Index;

    bool IsPointer() const override { return true; }
    TsatPointer* AsPointer() override { return this; }
    void Dump(std::vector<std::string>& lines) const override;
};

class TsatDouble : public TsatData
{
    SY_CLASS(TsatDouble, TsatData)
public:
    explicit TsatDouble(double value) : Value(value) {}

    std::string Label = "?";
    double Value;

    bool IsDouble() const override { return true; }
    TsatDouble* AsDouble() override { return this; }
    void Dump(std::vector<std::string>& lines) const override;
};

class TsatString : public TsatData
{
    SY_CLASS(TsatString, TsatData)
public:
    explicit TsatString(std::string text) : Text(std::move(text)) {}

    std::string Text;

    bool IsString() const override { return true; }
    TsatString* AsString() override { return this; }
    void Dump(std::vector<std::string>& lines) const override;
};

// The items of one record, in the order read.
class TsatRecord : public TObject
{
    SY_CLASS(TsatRecord, TObject)
public:
    void Clear() { fItems.clear(); }
    int Count() const { return static_cast<int>(fItems.size()); }
    TsatData* GetItem(int index) const;
    void Add(std::unique_ptr<TsatData> item) { fItems.push_back(std::move(item)); }

    // Reads the items from the scanner's current token up to the separator
    // "#", which is left as the current token (or up to the end of the
    // input). Always True.
    bool ReadFrom(TutlScanner& scanner);
    void Dump(std::vector<std::string>& lines) const;

private:
    std::vector<std::unique_ptr<TsatData>> fItems;
};

// The character classes of SAT text: "$" and "#" separate, numbers may be
// negative and carry exponents, words run up to a blank or separator (so
// "straight-curve" is one word).
TutlScannerSyntax SatScannerSyntax();

} // namespace sy
