#pragma once
// Table renderers turn a "reporttable" element into a result table: the
// children of the table are handed, in document order, to element
// factories, one per kind of table element, which append rows, fill cells
// or mark breaks. "simple" builds the table as written, "transposed"
// exchanges its rows and columns afterwards.

#include "ReportData/rptResultTables.h"
#include "ReportData/rptValues.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TXMLScriptElement;
class TrptCellFormat;
class TrptFormattedTableElement;
class TrptMemoryTable;
class TrptQuery;
class TrptReportTable;
class TrptReportTableDataColumn;
class TrptReportTableDataRow;

class TrptTableRenderer
{
public:
    virtual ~TrptTableRenderer() = default;
    virtual void GetName(std::string& name) const = 0;
    // A new result table that the caller owns.
    virtual std::unique_ptr<TrptResultTable> Render(TrptReportTable& table, Tv2dAttribScope* scope) = 0;
};

class TrptTableRenderers
{
public:
    static TrptTableRenderers& Instance();
    static void Release();
    TrptTableRenderers() = default;
    ~TrptTableRenderers();
    TrptTableRenderers(const TrptTableRenderers&) = delete;
    TrptTableRenderers& operator=(const TrptTableRenderers&) = delete;

    void Register(std::unique_ptr<TrptTableRenderer> renderer);
    // Letter case ignored; the first registration of a name wins.
    TrptTableRenderer* Find(const std::string& name) const;

private:
    std::vector<std::pair<std::string, std::unique_ptr<TrptTableRenderer>>> fItems;
};

class TSimpleTableRenderer : public TrptTableRenderer
{
public:
    void GetName(std::string& name) const override { name = "simple"; }
    std::unique_ptr<TrptResultTable> Render(TrptReportTable& table, Tv2dAttribScope* scope) override;
    virtual void Build(TrptReportTable& table, Tv2dAttribScope* scope);
    virtual void PostProcess(TrptResultTable&) {}

    // Hands every table element child to its factory.
    void ProcessTableChildren(TXMLScriptElement& element);

    TrptResultTable& Table() { return *fTable; }
    int CurrentRow = 0;
    int CurrentColumn = 0;

private:
    std::unique_ptr<TrptResultTable> fTable;
};

class TTransposedTableRenderer : public TSimpleTableRenderer
{
public:
    void GetName(std::string& name) const override { name = "transposed"; }
    void PostProcess(TrptResultTable& table) override { table.Transpose(); }
};

class TTableElementFactory
{
public:
    virtual ~TTableElementFactory() = default;
    virtual bool Accepts(const TXMLScriptElement& element) const = 0;
    virtual void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) = 0;
};

class TTableElementFactories
{
public:
    static TTableElementFactories& Instance();
    static void Release();
    TTableElementFactories() = default;
    ~TTableElementFactories();
    TTableElementFactories(const TTableElementFactories&) = delete;
    TTableElementFactories& operator=(const TTableElementFactories&) = delete;

    void Register(std::unique_ptr<TTableElementFactory> factory) { fItems.push_back(std::move(factory)); }
    TTableElementFactory* FindFactory(const TXMLScriptElement& element) const;

private:
    std::vector<std::unique_ptr<TTableElementFactory>> fItems;
};

// A row made from the element: the current row is a new last row, the
// current column 0; the element's children fill it; the alternate-row flag
// toggles.
void MakeTableRow(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table);
// Raises EXMLScriptError when a data row (or group data row) stands inside
// another one that walks the same query: the inner row would move the
// records below the outer one's feet, and an outer walk that is rewound on
// every record never ends.
void CheckQueryNotWalkedAbove(const TrptReportTableDataRow& row);
// The format (a copy), width and height of the element for the cell; a
// missing format raises the script error of an undefined "cellformat".
void CopyCellFormat(TrptResultCell& cell, const TrptCellFormat* format,
                    const TrptFormattedTableElement& element);

// Columns: the cell at the current position is filled, takes the format
// (the alternate one on alternate rows) and sizes, and the current column
// moves on.
class TCustomColumnFactory : public TTableElementFactory
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override;
    virtual void AssignFormat(TrptResultCell& cell, TrptFormattedTableElement& element,
                              TrptResultTable& table);
    virtual void FillCell(TrptResultCell& cell, TXMLScriptElement& element) = 0;
};

// "column": the element's text.
class TColumnFactory : public TCustomColumnFactory
{
public:
    bool Accepts(const TXMLScriptElement& element) const override;
    void FillCell(TrptResultCell& cell, TXMLScriptElement& element) override;
};

// A named function that fills the cell of a data column ("customfunction").
class TCustomDataColumnFunction
{
public:
    virtual ~TCustomDataColumnFunction() = default;
    virtual void GetName(std::string& name) const = 0;
    virtual void FillCell(TrptReportTableDataColumn& column, TrptReportTableDataRow& row, TrptResultCell& cell) = 0;
};

class TCustomDataColumnFunctions
{
public:
    static TCustomDataColumnFunctions& Instance();
    static void Release();
    TCustomDataColumnFunctions() = default;
    ~TCustomDataColumnFunctions();
    TCustomDataColumnFunctions(const TCustomDataColumnFunctions&) = delete;
    TCustomDataColumnFunctions& operator=(const TCustomDataColumnFunctions&) = delete;

    void Register(std::unique_ptr<TCustomDataColumnFunction> function) { fItems.push_back(std::move(function)); }
    // Exact name.
    TCustomDataColumnFunction* Find(const std::string& name) const;

private:
    std::vector<std::unique_ptr<TCustomDataColumnFunction>> fItems;
};

// Formats the current value of a query's field (or of two fields) for a cell.
class TrptFieldValueFormatter
{
public:
    void FormatField(TrptQuery& query, const std::string& names, const std::string& format,
                     const std::string& zeroFormat);
    // One field given by its index in the result set; `format` holds at
    // most one directive.
    void FormatFieldAt(const TrptMemoryTable& result, int field, const std::string& format,
                       const std::string& zeroFormat);
    // True when the format combines two fields.
    static bool FormatsTwoFields(const std::string& format);
    TrptValue Value;
    std::string Text;
};

// A number in the process's notation, as a text field may hold one.
bool TextIsReportNumber(const std::string& text, double& value);

// The factories of the table elements, then "simple" and "transposed".
void RegisterCommonTableRenderers();
void ReleaseCommonTableRenderers();

} // namespace sy
