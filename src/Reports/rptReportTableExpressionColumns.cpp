/*
 * Computes table cells from an arithmetic expression written in the script. The column element
 * holds the expression text and its format. Process keeps the renderer, and FillCell then compiles
 * the text with functions bound to that renderer, so Process has to run first. While the
 * expression is evaluated, these functions pop their arguments from the stack and read the table
 * being built: the sums walk backwards through TLine, Cell looks up a single position.
 */
#include "Reports/rptReportTableExpressionColumns.h"

#include "ReportData/rptResultTables.h"
#include "ReportData/rptScriptErrors.h"
#include "Utils/utlAssert.h"
#include "Utils/utlExpressionCommonFunctions.h"
#include "Utils/utlFormat.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// An argument as an index or count: rounded, halves to the even neighbour,
// kept within a range no table reaches.
int Argument(TExpressionStack& program)
{
    // The negated comparison also catches NaN, which fails every comparison. Both bounds are
    // applied before the cast because converting a double outside the range of int is undefined.
    const double v = RoundHalfEven(program.Pop());
    if (!(v > -1e9))
        return -1000000000;
    return static_cast<int>(std::min(v, 1e9));
}

// Reads the stored value, not the text: a missing cell or one holding something other than int64_t
// or double gives false, even if its text looks like a number.
bool CellNumber(const TrptResultTable& table, int column, int row, double& value)
{
    const TrptResultCell* cell = table.CellIfAny(column, row);
    if (!cell)
        return false;
    if (const auto* i = std::get_if<int64_t>(&cell->Value))
    {
        value = static_cast<double>(*i);
        return true;
    }
    if (const auto* d = std::get_if<double>(&cell->Value))
    {
        value = *d;
        return true;
    }
    return false;
}

// Reads the cells along one direction of the table: along the current row
// (columns, column breaks) or the current column (rows, row breaks).
struct TLine
{
    const TrptResultTable& Table;
    bool Across; // true: leftwards in a row; false: upwards in a column
    int Fixed;   // the row (across) or the column (upwards)

    // A missing cell answers -1, so a gap in the table does not end a sum whose level is 0 or
    // higher.
    int Level(int i) const
    {
        const TrptResultCell* cell = Across ? Table.CellIfAny(i, Fixed) : Table.CellIfAny(Fixed, i);
        if (!cell)
            return -1;
        return Across ? cell->ColumnBreakLevel : cell->RowBreakLevel;
    }
    double Number(int i) const
    {
        double v = 0;
        if (i < 0)
            return 0;
        const bool found = Across ? CellNumber(Table, i, Fixed, v) : CellNumber(Table, Fixed, i, v);
        return found ? v : 0;
    }

    // The starting cell is added without a look at its break level; the level is tested only from
    // the next cell on, and the cell that carries the break is left out. With from = 4, level = 1
    // and a level 1 break at index 1, cells 4, 3 and 2 are added.
    double Sum(int from, int level) const
    {
        double sum = 0;
        int i = from;
        do
        {
            if (i >= 0)
                sum += Number(i);
            --i;
        } while (i >= 0 && Level(i) < level);
        return sum;
    }

    // Unlike Sum, this tests the starting cell's level too. With from = 6, level = 1, offset = 1,
    // step = 2 and no break, cells 5, 3 and 1 are added; a level 1 break at index 2 leaves 5 and
    // 3.
    double SumStep(int from, int level, int offset, int step) const
    {
        double sum = 0;
        int i = from;
        while (i >= 0 && Level(i) < level && offset > 0)
        {
            --i;
            --offset;
        }
        while (i >= 0 && Level(i) < level)
        {
            sum += Number(i);
            // Moves one cell at a time instead of subtracting step, so that a break lying between
            // two summed cells is noticed. The outer condition then fails on the same cell and
            // ends the sum.
            for (int s = 0; s < step; ++s)
            {
                --i;
                if (i < 0 || Level(i) >= level)
                    break;
            }
        }
        return sum;
    }
};

// A step of 0 would leave the index in SumStep unchanged and the loop would not end. NaN arguments
// arrive here as -1000000000 and are rejected as well.
void CheckStep(const char* name, int offset, int step)
{
    // a script's expression, not a program fault: it ends the rendering with
    // a message
    if (step < 1 || offset < 0)
        throw EXMLScriptError(
            Format("%s: Versatz (%d) darf nicht negativ und Schrittweite (%d) nicht kleiner "
                   "als 1 sein",
                   {std::string(name), offset, step}));
}

} // namespace

void TrptReportTableExpressionColumn::ReadAttributes(TReportScriptScanner& scanner)
{
    // while the scanner stands on the tag: the column steps into its content
    Format = scanner.GetAttribute("format");
    TrptReportTableColumn::ReadAttributes(scanner);
}

// NewInstance creates a function without a renderer, so a copy gets its binding here. A source of
// another kind leaves the present renderer in place.
void TRendererFunction::Assign(const TExpressionFunction& source)
{
    TExpressionFunction::Assign(source);
    if (auto* f = dynamic_cast<const TRendererFunction*>(&source))
        fRenderer = f->fRenderer;
}

double TRendererFunction::Evaluate(TExpressionStack& program)
{
    return fRenderer ? Compute(program, *fRenderer) : 0.0;
}

// Counts from 0, as TLine and Cell do, so Cell(Col() - 1; Row()) is the left neighbour.
double TCurrentColumnFunction::Compute(TExpressionStack&, TSimpleTableRenderer& renderer)
{
    return renderer.CurrentColumn;
}

double TCurrentRowFunction::Compute(TExpressionStack&, TSimpleTableRenderer& renderer)
{
    return renderer.CurrentRow;
}

double TCellFunction::Compute(TExpressionStack& program, TSimpleTableRenderer& renderer)
{
    // Arguments come off the stack last one first: the call is Cell(column; row), so row is popped
    // before column.
    const int row = Argument(program);
    const int column = Argument(program);
    TrptResultTable& table = renderer.Table();
    // the table has no such cell: a script error, not a cell made far out
    if (column < 0 || row < 0 || column >= table.ColumnCount() || row >= table.RowCount())
        throw EXMLScriptError(Format("Cell(%d; %d) liegt außerhalb der Tabelle (%d Spalten, %d Zeilen)",
                                     {column, row, table.ColumnCount(), table.RowCount()}));
    // The text is what counts here, so a number that its format has rounded is read rounded,
    // whereas the sums use the unrounded Value. Text that is no number throws instead of counting
    // as 0.
    const std::string& text = table.GetCell(column, row).Text;
    double value = 0;
    if (!TextIsReportNumber(text, value))
        throw EConvertError(Format("'%s' ist kein gültiger Gleitkommawert", {text}));
    return value;
}

double TLeftSumFunction::Compute(TExpressionStack& program, TSimpleTableRenderer& renderer)
{
    const int level = Argument(program);
    return TLine{renderer.Table(), true, renderer.CurrentRow}.Sum(renderer.CurrentColumn, level);
}

double TTopSumFunction::Compute(TExpressionStack& program, TSimpleTableRenderer& renderer)
{
    const int level = Argument(program);
    return TLine{renderer.Table(), false, renderer.CurrentColumn}.Sum(renderer.CurrentRow, level);
}

double TLeftSumStepFunction::Compute(TExpressionStack& program, TSimpleTableRenderer& renderer)
{
    // Popped in the reverse of the call order (level; offset; step). Swapping these lines would
    // silently exchange the arguments.
    const int step = Argument(program);
    const int offset = Argument(program);
    const int level = Argument(program);
    CheckStep("LeftSumStep", offset, step);
    return TLine{renderer.Table(), true, renderer.CurrentRow}.SumStep(renderer.CurrentColumn, level, offset,
                                                                      step);
}

double TTopSumStepFunction::Compute(TExpressionStack& program, TSimpleTableRenderer& renderer)
{
    const int step = Argument(program);
    const int offset = Argument(program);
    const int level = Argument(program);
    CheckStep("TopSumStep", offset, step);
    return TLine{renderer.Table(), false, renderer.CurrentColumn}.SumStep(renderer.CurrentRow, level, offset,
                                                                          step);
}

// Derived column classes are accepted too. The static_cast in FillCell relies on this test.
bool TExpressionColumnFactory::Accepts(const TXMLScriptElement& element) const
{
    return element.InheritsFrom(TrptReportTableExpressionColumn::StaticClass());
}

void TExpressionColumnFactory::Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element,
                                       TrptResultTable& table)
{
    // FillCell receives no renderer of its own, so the pointer must be in place before the base
    // class starts processing.
    fRenderer = &renderer;
    TColumnFactory::Process(renderer, element, table);
}

void TExpressionColumnFactory::FillCell(TrptResultCell& cell, TXMLScriptElement& element)
{
    auto& column = static_cast<TrptReportTableExpressionColumn&>(element);
    // The list is built anew for each cell, which binds the functions to the renderer of the
    // current Process call.
    TExpressionFunctionList functions;
    functions.AddClones(TCommonExpressionFunctions::Instance().Functions());
    functions.Add(std::make_unique<TCurrentColumnFunction>(fRenderer));
    functions.Add(std::make_unique<TCurrentRowFunction>(fRenderer));
    functions.Add(std::make_unique<TCellFunction>(fRenderer));
    functions.Add(std::make_unique<TLeftSumFunction>(fRenderer));
    functions.Add(std::make_unique<TTopSumFunction>(fRenderer));
    functions.Add(std::make_unique<TLeftSumStepFunction>(fRenderer));
    functions.Add(std::make_unique<TTopSumStepFunction>(fRenderer));
    TExpression expression;
    expression.Compile(column.Text);
    expression.AddFunctions(functions);
    const double r = expression.Evaluate(0);
    // Stored only after evaluation, as an unrounded double; the format affects the text alone.
    // Later sums that pass this cell add it like any other number: after 10, 20 and a computed 30,
    // a LeftSum without a break in between also includes the 30.
    cell.Value = r;
    cell.Text = column.Format.empty() ? ValueToText(cell.Value) : sy::Format(column.Format, {r});
}

void RegisterExpressionColumnEntities()
{
    // Two registries are involved: this one ties the tag to the element class, the other supplies
    // the factory that fills the cells.
    TrptScriptEntityFactories::Instance().Register(
        std::make_unique<TrptSimpleEntityFactory<TrptReportTableExpressionColumn>>("expressioncolumn"));
    TTableElementFactories::Instance().Register(std::make_unique<TExpressionColumnFactory>());
}

} // namespace sy
