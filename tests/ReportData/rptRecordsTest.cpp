#include "ReportData/rptRecords.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

class TWallProvider : public TrptCustomAttributeProvider
{
public:
    TWallProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject*, const TrptFieldNames& requested) override
    {
        auto r = std::make_unique<TrptTableRecord>();
        AddValue("Name", std::string("W1"), *r, requested);
        AddValue("Length", 2.5, *r, requested);
        AddValue("Count", int64_t(3), *r, requested);
        return r;
    }

protected:
    void DefineFields(TrptTableSchema& schema) override
    {
        schema.Fields().Add(std::make_unique<TrptField>("Name", "text", 40));
        schema.Fields().Add(std::make_unique<TrptField>("Length", "float", 10, 3));
        // "Count" is never defined: its record field has no schema field
    }
};

TEST(Records, ProviderAddsOnlyRequestedAttributesInItsOwnOrder)
{
    TWallProvider provider;
    TrptFieldNames names;
    names.Add("count");
    names.Add("NAME");
    names.Add("Missing");
    const auto record = provider.CreateRecord(nullptr, names);
    ASSERT_EQ(record->Fields().Count(), 2);
    EXPECT_EQ(record->Fields().Items(0).Field, provider.GetSchema().Fields().Find("Name"));
    EXPECT_EQ(std::get<std::string>(record->Fields().Items(0).Value), "W1");
    EXPECT_EQ(record->Fields().Items(1).Field, nullptr);
    EXPECT_EQ(std::get<int64_t>(record->Fields().Items(1).Value), 3);
}

TEST(Records, SchemasAndRecordsCopyTheirFields)
{
    TWallProvider provider;
    TrptTableSchema schema;
    schema.AddFields(provider.GetSchema());
    schema.AddFields(provider.GetSchema());
    ASSERT_EQ(schema.Fields().Count(), 4);
    EXPECT_NE(&schema.Fields().Items(0), provider.GetSchema().Fields().Find("name"));
    EXPECT_EQ(schema.Fields().Items(1).Precision, 3);
    // lookup ignores case and finds the first
    EXPECT_EQ(schema.Fields().IndexOf("LENGTH"), 1);
    schema.Fields().Delete(0);
    EXPECT_EQ(schema.Fields().IndexOf("name"), 1);
    EXPECT_THROW(schema.Fields().Delete(7), std::out_of_range);

    TrptFieldNames all;
    all.Add("Name");
    all.Add("Length");
    const auto a = provider.CreateRecord(nullptr, all);
    TrptTableRecord combined;
    combined.AddFields(*a);
    combined.AddFields(*a);
    ASSERT_EQ(combined.Fields().Count(), 4);
    EXPECT_EQ(combined.Fields().Items(3).Field, a->Fields().Items(1).Field);
    EXPECT_DOUBLE_EQ(std::get<double>(combined.Fields().Items(3).Value), 2.5);
}

TEST(Records, ValueTexts)
{
    EXPECT_EQ(ValueToText(TrptValue{}), "");
    EXPECT_EQ(ValueToText(TrptNull{}), "");
    EXPECT_EQ(ValueToText(int64_t(-4)), "-4");
    EXPECT_EQ(ValueToText(true), "True");
    EXPECT_EQ(ValueToText(TrptDateTime{36526.5}), "2000-01-01 12:00:00");
}

} // namespace
} // namespace sy
