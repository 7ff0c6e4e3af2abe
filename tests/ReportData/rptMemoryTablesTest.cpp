#include "ReportData/rptMemoryTables.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

TEST(MemoryTable, FieldsAreFoundInAnyLetterCaseTheFirstOfEachName)
{
    TrptMemoryTable table;
    table.AddField("WallNo", TrptMemoryFieldType::Text);
    table.AddField("Length", TrptMemoryFieldType::Float);
    table.AddField("WALLNO", TrptMemoryFieldType::Integer);
    for (int i = 0; i < 40; ++i)
    {
        // appended, not "F" + ...: GCC 12 at -O3 warns falsely about that
        std::string name(1, 'F');
        name += std::to_string(i);
        table.AddField(name, TrptMemoryFieldType::Integer);
    }
    struct TCase
    {
        const char* Name;
        int Index;
    };
    const TCase cases[] = {{"WallNo", 0}, {"wallno", 0}, {"WALLNO", 0}, {"length", 1}, {"F0", 3},
                           {"f39", 42},   {"F40", -1},   {"", -1},      {"WallN", -1}, {"WallNoX", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(table.FindField(c.Name), c.Index) << c.Name;
    EXPECT_EQ(table.FieldByName("LENGTH"), 1);
    EXPECT_THROW(table.FieldByName("Width"), Exception);
}

TEST(MemoryTable, AppendedRowsTakeTheFieldTypesWhetherCopiedOrMoved)
{
    TrptMemoryTable table;
    table.AddField("T", TrptMemoryFieldType::Text);
    table.AddField("I", TrptMemoryFieldType::Integer);
    table.AddField("F", TrptMemoryFieldType::Float);
    const std::string longText(100, 'x');
    std::vector<TrptValue> typed{longText, int64_t(7), 2.5};
    std::vector<TrptValue> other{int64_t(12), 2.6, std::string("1.5")};
    ASSERT_TRUE(table.Append(typed));
    ASSERT_TRUE(table.Append(std::move(other)));
    // missing values are null, surplus ones dropped
    ASSERT_TRUE(table.Append(std::vector<TrptValue>{std::string("a")}));
    ASSERT_TRUE(
        table.Append(std::vector<TrptValue>{std::string("b"), int64_t(1), 1.0, std::string("surplus")}));
    EXPECT_EQ(std::get<std::string>(typed[0]), longText); // the copy leaves its source alone
    ASSERT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(std::get<std::string>(table.ValueAt(0, 0)), longText);
    EXPECT_EQ(std::get<int64_t>(table.ValueAt(0, 1)), 7);
    EXPECT_EQ(std::get<std::string>(table.ValueAt(1, 0)), "12");
    EXPECT_EQ(std::get<int64_t>(table.ValueAt(1, 1)), 3);
    EXPECT_EQ(std::get<double>(table.ValueAt(1, 2)), 1.5);
    EXPECT_TRUE(IsNull(table.ValueAt(2, 1)));
    EXPECT_TRUE(IsNull(table.ValueAt(2, 2)));
    EXPECT_EQ(std::get<double>(table.ValueAt(3, 2)), 1.0);
}

// What a caller found by name holds for one table: every table made,
// copied or assigned has an identity of its own. Values read in place are
// those of the current record, null before the first.
TEST(MemoryTable, EveryTableHasItsOwnIdentityAndValuesReadInPlace)
{
    TrptMemoryTable a;
    a.AddField("Name", TrptMemoryFieldType::Text);
    TrptMemoryTable b;
    TrptMemoryTable c = a;
    EXPECT_NE(a.Identity(), b.Identity());
    EXPECT_NE(a.Identity(), c.Identity());
    const uint64_t before = b.Identity();
    b = a;
    EXPECT_NE(b.Identity(), before);
    EXPECT_NE(b.Identity(), a.Identity());
    EXPECT_EQ(b.FieldByName("name"), 0);

    EXPECT_TRUE(IsNull(a.ValueRef(0)));
    ASSERT_TRUE(a.Append(std::vector<TrptValue>{std::string("W1")}));
    ASSERT_TRUE(a.Append(std::vector<TrptValue>{std::string("W2")}));
    a.First();
    EXPECT_EQ(std::get<std::string>(a.ValueRef(0)), "W1");
    a.Next();
    EXPECT_EQ(std::get<std::string>(a.ValueRef(0)), "W2");
    EXPECT_THROW(a.ValueRef(1), std::out_of_range);
}

TEST(MemoryTable, MovedRowsCountTowardsTheByteLimit)
{
    TrptMemoryTable::SetLimits(TrptMemoryTable::kMaxRows, 1000);
    TrptMemoryTable table;
    table.AddField("T", TrptMemoryFieldType::Text);
    EXPECT_TRUE(table.Append(std::vector<TrptValue>{std::string(500, 'a')}));
    EXPECT_FALSE(table.Append(std::vector<TrptValue>{std::string(500, 'b')}));
    EXPECT_EQ(table.RecordCount(), 1);
    TrptMemoryTable::SetLimits(TrptMemoryTable::kMaxRows, TrptMemoryTable::kMaxBytes);
}

// Rows live in one block: a row that fails to convert or exceeds the limit
// leaves the table as it was, a field added later reads null in the rows
// there are and takes values in the rows that follow, and every value stays
// in its row and field across many rows.
TEST(MemoryTable, RowsStayWholeWhenAnAppendFailsOrAFieldIsAdded)
{
    TrptMemoryTable table;
    table.AddField("T", TrptMemoryFieldType::Text);
    table.AddField("I", TrptMemoryFieldType::Integer);
    ASSERT_TRUE(table.Append(std::vector<TrptValue>{std::string("a"), int64_t(1)}));
    EXPECT_THROW(table.Append(std::vector<TrptValue>{std::string("b"), std::string("x")}), EConvertError);
    EXPECT_EQ(table.RecordCount(), 1);
    TrptMemoryTable::SetLimits(1, TrptMemoryTable::kMaxBytes);
    EXPECT_FALSE(table.Append(std::vector<TrptValue>{std::string("c"), int64_t(3)}));
    TrptMemoryTable::SetLimits(TrptMemoryTable::kMaxRows, TrptMemoryTable::kMaxBytes);
    ASSERT_TRUE(table.Append(std::vector<TrptValue>{std::string("d"), int64_t(4)}));
    ASSERT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(std::get<std::string>(table.ValueAt(1, 0)), "d");
    EXPECT_EQ(std::get<int64_t>(table.ValueAt(1, 1)), 4);

    table.AddField("F", TrptMemoryFieldType::Float);
    ASSERT_TRUE(table.Append(std::vector<TrptValue>{std::string("e"), int64_t(5), 0.5}));
    EXPECT_TRUE(IsNull(table.ValueAt(0, 2)));
    EXPECT_TRUE(IsNull(table.ValueAt(1, 2)));
    EXPECT_EQ(std::get<std::string>(table.ValueAt(1, 0)), "d");
    EXPECT_EQ(std::get<double>(table.ValueAt(2, 2)), 0.5);
    EXPECT_THROW(table.ValueAt(3, 0), std::out_of_range);
    EXPECT_THROW(table.ValueAt(0, 3), std::out_of_range);
    EXPECT_THROW(table.ValueAt(-1, 0), std::out_of_range);

    for (int r = 3; r < 5000; ++r)
        ASSERT_TRUE(table.Append(std::vector<TrptValue>{std::to_string(r), int64_t(r), r * 0.5}));
    for (int r = 3; r < 5000; r += 499)
    {
        table.SetRecNo(r);
        EXPECT_EQ(std::get<std::string>(table.ValueRef(0)), std::to_string(r));
        EXPECT_EQ(std::get<int64_t>(table.ValueRef(1)), r);
        EXPECT_EQ(std::get<double>(table.ValueRef(2)), r * 0.5);
    }
}

} // namespace
} // namespace sy
