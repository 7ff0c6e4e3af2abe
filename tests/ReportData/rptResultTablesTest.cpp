/*
 * Checks the cell storage of a result table. GetCell makes a cell on first use and CellIfAny only
 * looks, returning null where there is none. Callers may keep cell pointers while rows are added
 * and across a transposition, but not once the cell's row is dropped.
 */
#include "ReportData/rptResultTables.h"
#include "ReportData/rptScriptErrors.h"

#include <gtest/gtest.h>

#include <set>

namespace sy
{
namespace
{

TEST(ResultTable, CellsAreMadeOnceStayInPlaceAndFollowATransposition)
{
    TrptResultTable table(nullptr);
    table.SetColumnCount(3);
    std::vector<TrptResultCell*> made;
    // more rows than one block of cells holds, added one by one as a
    // renderer adds them
    for (int r = 0; r < 100; ++r)
    {
        table.SetRowCount(r + 1);
        for (int c = 0; c < 3; ++c)
        {
            TrptResultCell& cell = table.GetCell(c, r);
            cell.Text = std::to_string(c) + "/" + std::to_string(r) + std::string(30, '.');
            made.push_back(&cell);
        }
    }
    // A set drops duplicates, so equal sizes mean that no two positions share a cell.
    EXPECT_EQ(std::set<TrptResultCell*>(made.begin(), made.end()).size(), made.size());
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(&table.GetCell(c, r), made[size_t(r * 3 + c)]);
            EXPECT_EQ(table.CellIfAny(c, r)->Text,
                      std::to_string(c) + "/" + std::to_string(r) + std::string(30, '.'));
        }
    EXPECT_EQ(table.CellIfAny(3, 0), nullptr);
    EXPECT_EQ(table.CellIfAny(0, 100), nullptr);

    table.Transpose();
    ASSERT_EQ(table.ColumnCount(), 100);
    ASSERT_EQ(table.RowCount(), 3);
    // Column 42, row 2 was column 2, row 42 before. Cells were collected row by row, three to a
    // row, so it is entry 128.
    EXPECT_EQ(table.CellIfAny(42, 2), made[42 * 3 + 2]);
}

TEST(ResultTable, ACellDroppedWithItsRowIsMadeAfreshWhenTheRowReturns)
{
    TrptResultTable table(nullptr);
    table.SetColumnCount(2);
    table.SetRowCount(2);
    table.GetCell(1, 1).Text = "old";
    table.GetCell(0, 0).Text = "kept";
    table.SetRowCount(1);
    EXPECT_EQ(table.CellIfAny(1, 1), nullptr);
    table.SetRowCount(2);
    // Growing back alone makes no cell; the next GetCell does, and it starts empty.
    EXPECT_EQ(table.CellIfAny(1, 1), nullptr);
    EXPECT_EQ(table.GetCell(1, 1).Text, "");
    EXPECT_EQ(table.GetCell(0, 0).Text, "kept");
}

TEST(ResultTable, GridsBeyondTheCellLimitAreRefused)
{
    TrptResultTable table(nullptr);
    table.SetColumnCount(1024);
    // The division rounds down, so one row more always takes 1024 columns past the limit. The
    // refused call leaves the row count at 0.
    EXPECT_THROW(table.SetRowCount(int(TrptResultTable::kMaxCells / 1024) + 1), EXMLScriptError);
    EXPECT_EQ(table.RowCount(), 0);
}

} // namespace
} // namespace sy
