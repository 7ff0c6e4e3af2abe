// A commit of the property view runs inside the model's property
// transaction once the factory is registered, and without one afterwards.

#include "Platform/pltPropTransaction.h"
#include "Platform/pltPropertyView.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Root/wObjects.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace sy::test
{
namespace
{

// Each getter gives null because the test needs only the document's address: both objects below
// return the same one, so they belong to one document and share one transaction.
class TDoc : public IwDocument
{
public:
    virtual ~TDoc() = default;
    TObject* GetObserverObject() override { return nullptr; }
    IwCommandStack* GetCommandStack() override { return nullptr; }
    IwFoilFolder* GetFoilFolder() override { return nullptr; }
    TObject* GetMaterialDatabase() override { return nullptr; }
};

// The objects write to the log the test passes in, and so does the write callback, so the order of
// the entries shows whether the write fell between Begin and End. Log and document are borrowed
// and must outlive the object.
class TTransactional : public TObject, public IcmdTransactional
{
    SY_CLASS(TTransactional, TObject)

    TTransactional(std::string description, IwDocument* document, std::vector<std::string>* log)
        : Description(std::move(description)), Document(document), Log(log)
    {
    }
    void BeginTransaction(const std::string& name) override { Log->push_back("Begin:" + name); }
    bool EndTransaction() override
    {
        Log->push_back("End");
        return false;
    }
    IwDocument* GetTransactionDocument() override { return Document; }
    void GetTransactionCaption(std::string& caption) override { caption = Description; }

    std::string Description;
    IwDocument* Document;
    std::vector<std::string>* Log;
};

// Opens the editor's commit bracket from the test.
class TProbeEditor : public TStdPropertyEditor
{
public:
    using TStdPropertyEditor::RunInTransaction;
};

TEST(pltPropTransaction, CommitRunsInsideOneNamedTransactionPerDocument)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set first; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes argc by reference and goes on using argv, so these locals must live as
    // long as app.
    int argc = 1;
    char name[] = "test_ModelProperties";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    std::vector<std::string> log;
    TDoc document;
    TTransactional a("Wand 1", &document, &log), b("Wand 2", &document, &log);
    TSelectionList selection;
    TPropertyProvider provider;
    provider.SetSelectionList(&selection);
    selection.Add(&a);
    selection.Add(&b);
    TPropertyView view;
    view.SetProvider(&provider);
    TProbeEditor editor;

    RegisterPropertyTransactions();
    // Two objects are selected, yet one Begin is expected, with both captions joined by a comma:
    // the row name Höhe gives "Änderung Höhe von Wand 1, Wand 2". The hex escapes are the UTF-8
    // bytes of the umlauts.
    editor.RunInTransaction(&view, "H\xC3\xB6he", [&] { log.push_back("write"); });
    EXPECT_EQ(log, (std::vector<std::string>{"Begin:\xC3\x84nderung H\xC3\xB6he von Wand 1, Wand 2", "write",
                                             "End"}));

    // a failing write still closes the transaction
    log.clear();
    EXPECT_THROW(editor.RunInTransaction(&view, "Typ", [] { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"Begin:\xC3\x84nderung Typ von Wand 1, Wand 2", "End"}));

    UnregisterPropertyTransactions();
    log.clear();
    editor.RunInTransaction(&view, "Typ", [&] { log.push_back("write"); });
    EXPECT_EQ(log, std::vector<std::string>{"write"});
    // The links are undone while view, provider and selection all still exist.
    view.SetProvider(nullptr);
    provider.SetSelectionList(nullptr);
}

} // namespace
} // namespace sy::test
