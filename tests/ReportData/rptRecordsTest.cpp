/*
 * Checks how attribute providers fill records and how schemas, records and name lists behave. A
 * provider defines its schema once, then CreateRecord offers each value through AddValue, which
 * keeps only the requested ones and ties them to the schema field of that name. Record fields
 * point at schema fields without copying them, so the provider or field objects must outlive the
 * records compared here. The varying provider changes its attributes from object to object, so
 * that an answer remembered from an earlier object or list would show up as a wrong field.
 */
#include "ReportData/rptRecords.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// Text and number appended (GCC 12 at -O3 warns falsely about "x" + ...).
std::string Numbered(const std::string& text, int n)
{
    std::string s = text;
    s += std::to_string(n);
    return s;
}

class TWallProvider : public TrptCustomAttributeProvider
{
public:
    // Define is called here and not left to the base constructor, because a virtual call made
    // during base construction would not reach this class's DefineFields.
    TWallProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject*, const TrptFieldNames& requested) override
    {
        auto r = std::make_unique<TrptTableRecord>();
        // Every value is offered whatever was requested; the order of these calls is the order of
        // the record's fields.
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
    // Of the three names, "Missing" matches no offered value and adds nothing. "NAME" comes before
    // "count" in the record although it was requested after it.
    ASSERT_EQ(record->Fields().Count(), 2);
    EXPECT_EQ(record->Fields().Items(0).Field, provider.GetSchema().Fields().Find("Name"));
    EXPECT_EQ(std::get<std::string>(record->Fields().Items(0).Value), "W1");
    // A requested value without a schema field is still recorded, with a null field pointer, so
    // readers must check the pointer before using it.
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
    // The schema owns copies, so its fields have other addresses than the provider's.
    EXPECT_NE(&schema.Fields().Items(0), provider.GetSchema().Fields().Find("name"));
    EXPECT_EQ(schema.Fields().Items(1).Precision, 3);
    // lookup ignores case and finds the first
    EXPECT_EQ(schema.Fields().IndexOf("LENGTH"), 1);
    schema.Fields().Delete(0);
    // The list was Name, Length, Name, Length; without its first entry the remaining Name stands
    // at 1.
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
    // Index 3 is Length from the second round. The copied record field still points at the same
    // schema field as its source.
    EXPECT_EQ(combined.Fields().Items(3).Field, a->Fields().Items(1).Field);
    EXPECT_DOUBLE_EQ(std::get<double>(combined.Fields().Items(3).Value), 2.5);
}

// A provider whose attributes vary by object, as real ones do: odd objects
// lack "Label", and names come from literals and from built texts.
class TVaryingProvider : public TrptCustomAttributeProvider
{
public:
    TVaryingProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject*, const TrptFieldNames& requested) override
    {
        // Counts the records made so far, so the attributes depend on the call number and not on
        // the object passed, which is null in the test.
        const int n = fObjects++;
        auto r = std::make_unique<TrptTableRecord>();
        AddValue("Id", int64_t(n), *r, requested);
        if (n % 2 == 0)
            AddValue("Label", Numbered("L", n), *r, requested);
        // One call site yields two names: objects 0, 3, 6 give "Extra", the others "Width". The
        // text is built anew each time, so only its content can identify the attribute, not its
        // address or its place in the sequence.
        const std::string built = n % 3 == 0 ? "Extra" : "Width";
        AddValue(built, double(n), *r, requested);
        AddValue("Height", 0.5 * n, *r, requested);
        return r;
    }

protected:
    void DefineFields(TrptTableSchema& schema) override
    {
        for (const char* name : {"Id", "Label", "Width", "Height", "Extra"})
            schema.Fields().Add(std::make_unique<TrptField>(name, "text"));
    }

private:
    int fObjects = 0;
};

TEST(Records, AProviderAnswersEveryObjectByItsOwnAttributesWhateverTheOrderBefore)
{
    TVaryingProvider provider;
    const TrptFieldList& schema = provider.GetSchema().Fields();
    TrptFieldNames some;
    for (const char* name : {"label", "HEIGHT", "width"})
        some.Add(name);
    TrptFieldNames many; // long enough to be searched sorted
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "ID", "Extra", "Label"})
        many.Add(name);
    // the expected names of object n under each list
    const auto expected = [](int n, bool manyNames)
    {
        std::vector<std::string> names;
        if (manyNames)
            names.push_back("Id");
        if (n % 2 == 0)
            names.push_back("Label");
        // The long list asks for Extra but not Width, the short one for Width but not Extra.
        // Object 6 under the long list gives Id, Label, Extra; object 3 under the short list gives
        // Height alone.
        if (manyNames ? n % 3 == 0 : n % 3 != 0)
            names.push_back(n % 3 == 0 ? "Extra" : "Width");
        if (!manyNames)
            names.push_back("Height");
        return names;
    };
    for (int n = 0; n < 24; ++n)
    {
        // the requested list changes now and then between objects
        const bool manyNames = (n / 5) % 2 == 1;
        // The long list serves objects 5 to 9 and 15 to 19, the short one the rest, so each switch
        // meets a provider that has just answered for the other list.
        const auto record = provider.CreateRecord(nullptr, manyNames ? many : some);
        const std::vector<std::string> names = expected(n, manyNames);
        ASSERT_EQ(record->Fields().Count(), int(names.size())) << n;
        for (int i = 0; i < record->Fields().Count(); ++i)
            EXPECT_EQ(record->Fields().Items(i).Field, schema.Find(names[size_t(i)]))
                << n << " " << names[size_t(i)];
    }
    // a list that grows is asked anew
    some.Add("Id");
    // This is object 24, even and divisible by 3, so it yields Id, Label and Height. Id comes
    // first although it was added to the list last.
    EXPECT_EQ(provider.CreateRecord(nullptr, some)->Fields().Items(0).Field, schema.Find("Id"));
}

TEST(Records, FieldNamesAreFoundInAnyCaseInShortAndLongLists)
{
    TrptFieldNames names;
    for (int count = 1; count <= 12; ++count)
    {
        // Odd entries are short and even ones over 70 characters long, so both lengths are looked
        // up at every list size from 1 to 12.
        names.Add(count % 2 ? Numbered("Name", count) : Numbered("LONG_" + std::string(70, 'x'), count));
        for (int i = 1; i <= count; ++i)
        {
            const std::string n = i % 2 ? Numbered("nAME", i) : Numbered("long_" + std::string(70, 'X'), i);
            EXPECT_TRUE(names.Contains(n)) << count << " " << n;
        }
        // Never present: after an odd count the next number goes to a LONG_ name, and after an
        // even count that Name has yet to be added.
        EXPECT_FALSE(names.Contains(Numbered("Name", count + 1))) << count;
        EXPECT_FALSE(names.Contains("Name")) << count;
        EXPECT_FALSE(names.Contains("")) << count;
    }
}

TEST(Records, RecordsJoinByMovingTheirValues)
{
    TrptField a("A", "text");
    TrptField b("B", "integer");
    TrptTableRecord first;
    // The record stores the address of the field, so a and b are declared before the records and
    // outlive them.
    first.Fields().Add(&a, std::string(40, 'a'));
    TrptTableRecord second;
    second.Fields().Add(&b, int64_t(2));
    second.Fields().Add(nullptr, std::string("free"));
    // The taken fields follow those already there, in their own order, and one without a schema
    // field comes along too.
    first.TakeFields(std::move(second));
    ASSERT_EQ(first.Fields().Count(), 3);
    EXPECT_EQ(first.Fields().Items(0).Field, &a);
    EXPECT_EQ(first.Fields().Items(1).Field, &b);
    EXPECT_EQ(std::get<int64_t>(first.Fields().Items(1).Value), 2);
    EXPECT_EQ(first.Fields().Items(2).Field, nullptr);
    EXPECT_EQ(std::get<std::string>(first.Fields().Items(2).Value), "free");
}

TEST(Records, ValueTexts)
{
    EXPECT_EQ(ValueToText(TrptValue{}), "");
    EXPECT_EQ(ValueToText(TrptNull{}), "");
    EXPECT_EQ(ValueToText(int64_t(-4)), "-4");
    EXPECT_EQ(ValueToText(true), "True");
    // Whole days count from 1899-12-30, so 36526 is the first of January 2000, and the fraction .5
    // is noon.
    EXPECT_EQ(ValueToText(TrptDateTime{36526.5}), "2000-01-01 12:00:00");
}

} // namespace
} // namespace sy
