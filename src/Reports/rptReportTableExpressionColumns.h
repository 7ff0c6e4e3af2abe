#pragma once
// Expression columns: a report table cell computed from an arithmetic
// expression over the table being built, typically a sum of the cells to
// its left or above it up to a break of some level (subtotals per block of
// columns or per group of rows).

#include "Reports/rptReportTables.h"
#include "Reports/rptTableRenderers.h"
#include "Utils/utlExpression.h"

namespace sy
{

class TrptReportTableExpressionColumn : public TrptReportTableColumn
{
    SY_CLASS(TrptReportTableExpressionColumn, TrptReportTableColumn)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    std::string Format;
};

// An expression function that reads the table a renderer builds (not
// owned); copies are bound to the same renderer. Without a renderer the
// value is 0.
class TRendererFunction : public TExpressionFunction
{
public:
    explicit TRendererFunction(TSimpleTableRenderer* renderer = nullptr) : fRenderer(renderer) {}
    void Assign(const TExpressionFunction& source) override;
    double Evaluate(TExpressionStack& program) override;
    virtual double Compute(TExpressionStack& program, TSimpleTableRenderer& renderer) = 0;

protected:
    TSimpleTableRenderer* fRenderer;
};

#define SY_RENDERER_FUNCTION(Class, Name)                                                                    \
    class Class : public TRendererFunction                                                                   \
    {                                                                                                        \
    public:                                                                                                  \
        using TRendererFunction::TRendererFunction;                                                          \
        std::unique_ptr<TExpressionFunction> NewInstance() const override                                    \
        {                                                                                                    \
            return std::make_unique<Class>();                                                                \
        }                                                                                                    \
        void GetName(std::string& name) const override { name = Name; }                                      \
        double Compute(TExpressionStack& program, TSimpleTableRenderer& renderer) override;                  \
    };

// Col(), Row(): the position of the cell being computed.
SY_RENDERER_FUNCTION(TCurrentColumnFunction, "Col")
SY_RENDERER_FUNCTION(TCurrentRowFunction, "Row")
// Cell(column; row): the cell's text read as a number.
SY_RENDERER_FUNCTION(TCellFunction, "Cell")
// LeftSum(level), TopSum(level): the numbers to the left in the row (above
// in the column) up to a column (row) break of at least that level.
SY_RENDERER_FUNCTION(TLeftSumFunction, "LeftSum")
SY_RENDERER_FUNCTION(TTopSumFunction, "TopSum")
// LeftSumStep(level; offset; step), TopSumStep: the cell offset places away
// and every step-th one further, up to such a break.
SY_RENDERER_FUNCTION(TLeftSumStepFunction, "LeftSumStep")
SY_RENDERER_FUNCTION(TTopSumStepFunction, "TopSumStep")

#undef SY_RENDERER_FUNCTION

class TExpressionColumnFactory : public TColumnFactory
{
public:
    bool Accepts(const TXMLScriptElement& element) const override;
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override;
    void FillCell(TrptResultCell& cell, TXMLScriptElement& element) override;

private:
    TSimpleTableRenderer* fRenderer = nullptr;
};

// "expressioncolumn" and its table element factory (after the common and
// the group factories).
void RegisterExpressionColumnEntities();

} // namespace sy
