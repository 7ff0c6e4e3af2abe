/*
 * Checks that an edit over a selection opens one named transaction per document and closes them in
 * reverse order. Fake objects append their Begin and End calls to one shared log, which is
 * compared with the full expected sequence. The calls run in the order Collect, BeginTransaction,
 * EndTransaction; two further tests cover a second Collect and a missing one.
 */
#include "ModelProperties/wPropTransaction.h"
#include "Properties/propSelection.h"
#include "Root/wObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sy::test
{
namespace
{

// Only Name matters here, as the prefix of the log entries; the interface getters have nothing to
// offer and return null.
class TFakeDocument : public IwDocument
{
public:
    explicit TFakeDocument(std::string name) : Name(std::move(name)) {}
    virtual ~TFakeDocument() = default;
    TObject* GetObserverObject() override { return nullptr; }
    IwCommandStack* GetCommandStack() override { return nullptr; }
    IwFoilFolder* GetFoilFolder() override { return nullptr; }
    TObject* GetMaterialDatabase() override { return nullptr; }
    std::string Name;
};

// Records Begin and End calls as "document:Begin:name" and "document:End".
class TFakeTransactional : public TObject, public IcmdTransactional
{
    SY_CLASS(TFakeTransactional, TObject)

    TFakeTransactional(std::string description, TFakeDocument* document, std::vector<std::string>* log)
        : Description(std::move(description)), Document(document), Log(log)
    {
    }
    void BeginTransaction(const std::string& name) override
    {
        // Document is dereferenced unchecked, so a fake built without a document must never be
        // begun. The cases with an empty document string rely on such objects being left out.
        Log->push_back(Document->Name + ":Begin:" + name);
    }
    bool EndTransaction() override
    {
        Log->push_back(Document->Name + ":End");
        // The false result must not stop the closing of further documents: TwoDocumentsInterleaved
        // still expects "d2:End" after "d1:End".
        return false;
    }
    IwDocument* GetTransactionDocument() override { return Document; }
    void GetTransactionCaption(std::string& caption) override { caption = Description; }

    std::string Description;
    // Not owned; null makes the object one without a document.
    TFakeDocument* Document;
    // Shared by the fakes of a test, so the order of calls across documents shows up in one
    // sequence.
    std::vector<std::string>* Log;
};

// Lacks IcmdTransactional and stands for the "-" entries of the case table.
class TPlainObject : public TObject
{
    SY_CLASS(TPlainObject, TObject)
};

struct TTransactionCase
{
    const char* Name;
    // per object: description and document ("" = none, "-" = no interface)
    std::vector<std::pair<std::string, std::string>> Objects;
    std::string Caption;
    // The complete log in call order; empty when no transaction may be opened.
    std::vector<std::string> Expected;
};

class TpropTransactionTest : public ::testing::TestWithParam<TTransactionCase>
{
};

TEST_P(TpropTransactionTest, OneNamedTransactionPerDocumentClosedInReverse)
{
    const TTransactionCase& c = GetParam();
    // The documents and the log are declared before the objects, so they outlive the fakes that
    // point to them.
    TFakeDocument d1("d1"), d2("d2");
    std::vector<std::string> log;
    std::vector<std::unique_ptr<TObject>> objects;
    for (const auto& [description, document] : c.Objects)
    {
        // An object without the interface needs another class; for the rest, a string other than
        // "d1" or "d2" gives a null document.
        if (document == "-")
            objects.push_back(std::make_unique<TPlainObject>());
        else
            objects.push_back(std::make_unique<TFakeTransactional>(description,
                                                                   document == "d1"   ? &d1
                                                                   : document == "d2" ? &d2
                                                                                      : nullptr,
                                                                   &log));
    }
    TSelectionList selection;
    for (auto& object : objects)
        selection.Add(object.get());

    TpropTransaction transaction;
    transaction.Collect(selection);
    transaction.BeginTransaction(c.Caption);
    transaction.EndTransaction();
    // With a on d2, b on d1 and c on d2, d2 is met first and begins first, naming "a, c"; d1
    // follows with "b". Closing then runs d1, d2.
    EXPECT_EQ(log, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, TpropTransactionTest,
    ::testing::Values(
        TTransactionCase{"OneDocument",
                         {{"Wand 1", "d1"}, {"Wand 2", "d1"}, {"Wand 3", "d1"}},
                         "Höhe",
                         {"d1:Begin:Änderung Höhe von Wand 1, Wand 2, Wand 3", "d1:End"}},
        TTransactionCase{
            "TwoDocumentsInterleaved",
            {{"a", "d2"}, {"b", "d1"}, {"c", "d2"}},
            "Typ",
            {"d2:Begin:Änderung Typ von a, c", "d1:Begin:Änderung Typ von b", "d1:End", "d2:End"}},
        TTransactionCase{"NoDocumentNoInterface", {{"a", ""}, {"p", "-"}, {"b", ""}}, "Typ", {}},
        TTransactionCase{"OnlyObjectsWithDocumentTakePart",
                         {{"p", "-"}, {"a", ""}, {"b", "d1"}},
                         "Typ",
                         {"d1:Begin:Änderung Typ von b", "d1:End"}},
        // the caption is an argument, never a format of its own
        TTransactionCase{
            "CaptionWithPercent", {{"a", "d1"}}, "50%s", {"d1:Begin:Änderung 50%s von a", "d1:End"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TpropTransaction, CollectAgainDiscardsTheEarlierTargets)
{
    TFakeDocument d1("d1"), d2("d2");
    std::vector<std::string> log;
    TFakeTransactional a("a", &d1, &log), b("b", &d2, &log);
    TSelectionList selection;
    selection.Add(&a);
    TpropTransaction transaction;
    transaction.Collect(selection);
    selection.Clear();
    selection.Add(&b);
    transaction.Collect(selection);
    // Only the target from b may remain; if Collect appended, there would be two and d1 would be
    // logged as well.
    ASSERT_EQ(transaction.Targets().size(), 1u);
    transaction.BeginTransaction("X");
    transaction.EndTransaction();
    EXPECT_EQ(log, (std::vector<std::string>{"d2:Begin:Änderung X von b", "d2:End"}));
}

// With no targets collected, both calls have nothing to act on and must simply return.
TEST(TpropTransaction, WithoutCollectBeginAndEndDoNothing)
{
    TpropTransaction transaction;
    transaction.BeginTransaction("X");
    transaction.EndTransaction();
    EXPECT_TRUE(transaction.Targets().empty());
}

} // namespace
} // namespace sy::test
