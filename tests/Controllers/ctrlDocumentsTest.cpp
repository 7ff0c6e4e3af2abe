/*
 * Checks how a document carries messages from its model to its nodes and on to their views, object
 * views and observers. Selecting, redrawing or changing a visual raises a message, the document
 * passes it to the node, and the node adjusts its selection list and calls the view. The tests
 * read the outcome from the log of a fake view and the codes heard by a fake object view, so they
 * clear both before the step they examine. The rest covers the lifetime of a document:
 * transactions, stamping, closing, and the order in which opening attaches a model and thaws its
 * stamps.
 */
#include "ctrlTestSupport.h"

#include "Root/wTimeStamps.h"

#include <gmock/gmock.h>

using namespace sy;
using namespace sy::test;
using ::testing::ElementsAre;

namespace
{
// A document over a fresh model with one node showing its first floor-like
// visual as root and two visuals through an object view.
class DocumentFixture : public ControllersFixture
{
protected:
    void SetUp() override
    {
        ControllersFixture::SetUp();
        auto model = wCreate<TModel>();
        // Open takes the model over in the next step, so the raw pointer is kept for the tests. It
        // is valid as long as Doc lives.
        ModelRaw = model.get();
        Doc = TDocument::Open(std::move(model));
        Root = AddVisual(*ModelRaw);
        A = AddVisual(*Root);
        B = AddVisual(*Root);
        Node = Doc->AddNode(nullptr, nullptr, nullptr);
        // Only objects in this list belong to the object view of the node. A visual added to the
        // model later stays outside until a test enters it here.
        Reference.View.Objects = {Root, A, B};
        Node->SetViewReference(&Reference);
        Node->SetRoot(Root);
        Node->SelectionList().Add(Root);
        View = Views.back();
        // Drops whatever the setup itself has logged, so that each test compares the log from its
        // own first step.
        View->Log.clear();
    }
    void TearDown() override
    {
        // The document goes before the base class tears down the surroundings it was built on.
        Doc.reset();
        ControllersFixture::TearDown();
    }
    std::vector<TObject*> Selection() const
    {
        std::vector<TObject*> s;
        for (int i = 0; i < Node->SelectionList().GetCount(); ++i)
            s.push_back(Node->SelectionList().GetItem(i));
        return s;
    }

    std::unique_ptr<TDocument> Doc;
    TModel* ModelRaw = nullptr;
    TwVisual* Root = nullptr;
    TwVisual* A = nullptr;
    TwVisual* B = nullptr;
    TDocumentNode* Node = nullptr;
    TFakeView* View = nullptr;
    TFakeViewReference Reference;
};
} // namespace

TEST_F(DocumentFixture, DocumentObservesAtPriority400AndTheNodeStartsAsTheViewerExpects)
{
    EXPECT_EQ(Doc->GetPriority(), 400);
    EXPECT_EQ(ModelRaw->GetModelDocument(), Doc.get());
    EXPECT_EQ(View->RedrawMode, 4);
    EXPECT_EQ(View->Category, "~.Floor.QE");
    EXPECT_TRUE(Node->ToolStack().IsEmpty());
    EXPECT_TRUE(Root->RootFlag());
    // The node holds one count on the view reference. It gives it back when it is removed.
    EXPECT_EQ(Reference.Count, 1);
    EXPECT_EQ(TDocuments::Instance().GetCount(), 1);
}

TEST_F(DocumentFixture, SelectingReplacesTheRootAndDeselectingTheLastBringsItBack)
{
    A->Select();
    EXPECT_THAT(Selection(), ElementsAre(A));
    B->Select();
    EXPECT_THAT(Selection(), ElementsAre(A, B));
    A->Deselect();
    B->Deselect();
    EXPECT_THAT(Selection(), ElementsAre(Root));
    // Four entries for four calls on A and B: the root leaving and rejoining the selection list is
    // not reported to the view.
    EXPECT_THAT(View->Log, ElementsAre("sel TwVisual", "sel TwVisual", "desel TwVisual", "desel TwVisual"));
    EXPECT_EQ(Node->GetSelectedVisual(), nullptr); // the root alone is no selected visual
    A->Select();
    EXPECT_EQ(Node->GetSelectedVisual(), A);
}

TEST_F(DocumentFixture, WithoutRootDeselectingTheLastLeavesTheSelectionEmpty)
{
    // Taking the root away also clears its flag, so nothing is left to step in when the last
    // visual is deselected.
    Node->SetRoot(nullptr);
    EXPECT_FALSE(Root->RootFlag());
    A->Select();
    A->Deselect();
    EXPECT_TRUE(Node->SelectionList().IsEmpty());
}

TEST_F(DocumentFixture, TheSelectedMarkNotTheCodeDecides)
{
    A->Select();
    // a deselection message for an object still marked selected selects it
    TMessage message(A, wmDeselected, mfSubjectObservers);
    // The message is built by hand because Deselect would clear the mark as well. Here the code
    // says deselected while the mark says selected, and the mark wins.
    Doc->ModelNotification(&message);
    EXPECT_THAT(Selection(), ElementsAre(A));
}

TEST_F(DocumentFixture, ObjectsOutsideTheObjectViewChangeNothingButAreForwarded)
{
    TwVisual* outside = AddVisual(*ModelRaw);
    // Cleared after the visual was added, so that nothing sent by the insertion mixes with the
    // messages of Select and Redraw.
    View->Log.clear();
    Reference.View.Heard.clear();
    outside->Select();
    outside->Redraw();
    EXPECT_TRUE(View->Log.empty());
    EXPECT_THAT(Selection(), ElementsAre(Root));
    EXPECT_FALSE(Reference.View.Heard.empty()); // forwarded to the node's observers
}

TEST_F(DocumentFixture, AChangeOutsideATransactionClearsTheUndoHistoryInsideItDoesNot)
{
    TcmdStack& stack = Doc->CommandStack();
    // Fills both stacks directly. A is alive throughout, so the counts can fall only because the
    // document clears them.
    auto fill = [&]
    {
        auto t = std::make_unique<TcmdTransaction>("x");
        t->RecordInsertion(A);
        stack.UndoStack().Push(std::move(t));
        auto r = std::make_unique<TcmdTransaction>("y");
        r->RecordInsertion(A);
        stack.RedoStack().Push(std::move(r));
    };
    fill();
    Doc->BeginTransaction("Ändern");
    A->BeginChange(0);
    A->EndChange();
    EXPECT_EQ(stack.UndoStack().Count(), 1);
    EXPECT_EQ(stack.RedoStack().Count(), 1);
    EXPECT_FALSE(Doc->EndTransaction());
    // The same change as before, now without a bracket. Nothing could undo it, and older entries
    // would no longer fit the model, so both stacks are emptied.
    A->BeginChange(0);
    A->EndChange();
    EXPECT_EQ(stack.UndoStack().Count(), 0);
    EXPECT_EQ(stack.RedoStack().Count(), 0);
    EXPECT_TRUE(ModelRaw->IsModified()); // the model heard the forwarded change
}

TEST_F(DocumentFixture, DocumentTransactionsNestAndMustBalance)
{
    Doc->BeginTransaction("a");
    Doc->BeginTransaction("b");
    // The document keeps its own nesting count. Two Begin calls raise the lock count of the stack
    // to 1, so the inner End must not reach the stack either.
    EXPECT_EQ(Doc->CommandStack().LockCount(), 1); // only the outermost reaches the stack
    EXPECT_TRUE(Doc->EndTransaction());
    EXPECT_FALSE(Doc->EndTransaction());
    EXPECT_THROW(Doc->EndTransaction(), EAssertionFailed);
}

TEST_F(DocumentFixture, BeforeRemovalOnlyTravelsToTheObservers)
{
    TMessageRecorder documentObserver;
    // Subscribes to the document itself, next to the object view that listens to the node, so both
    // ways of forwarding are covered.
    TUpdateManager::Instance()->Subscribe(Doc.get(), &documentObserver, false);
    Reference.View.Heard.clear();
    TMessage message(A, wmBeforeRemoval, mfSubjectObservers);
    Doc->ModelNotification(&message);
    EXPECT_TRUE(View->Log.empty());
    EXPECT_THAT(Reference.View.Heard, ElementsAre(wmBeforeRemoval));
    EXPECT_THAT(documentObserver.Codes, ElementsAre(wmBeforeRemoval));
}

TEST_F(DocumentFixture, RemovalInsertionRedrawAndFoilMessagesReachTheNode)
{
    A->Select();
    View->Log.clear();
    // Hiding counts as a removal: A drops out of the selection although it was selected, and as it
    // was the last one the root returns.
    TMessage hide(A, wmHide, mfSubjectObservers);
    Doc->ModelNotification(&hide);
    EXPECT_THAT(Selection(), ElementsAre(Root));
    TMessage show(A, wmShow, mfSubjectObservers);
    Doc->ModelNotification(&show);
    ASSERT_EQ(Reference.View.Added.size(), 1u);
    EXPECT_EQ(Reference.View.Added[0].first, A);
    A->Redraw();
    Root->Redraw();
    EXPECT_EQ(Reference.View.Rebuilds, 1); // the root rebuilds the object view
    A->SetFoilName("Bemaßung");
    // Five steps leave three entries. The redraw of the root shows up in the rebuild count of the
    // object view instead of in this log.
    EXPECT_THAT(View->Log, ElementsAre("removed TwVisual", "changed TwVisual", "foil TwVisual Bemaßung"));
}

TEST_F(DocumentFixture, SyncSelectionFollowsTheMarksUnlessOnlyTheRootIsSelected)
{
    A->Select();
    B->Select();
    // Empties the list behind the back of the marks: A and B are still marked selected, so list
    // and marks now disagree and SyncSelection has something to decide.
    Node->SelectionList().Clear();
    Node->SelectionList().Add(Root);
    Node->SyncSelection(); // exactly the root: unchanged despite the marks
    EXPECT_THAT(Selection(), ElementsAre(Root));
    Node->SelectionList().Clear();
    Node->SelectionList().Add(B);
    // The list holds only B, which is not the root, so the marks are followed and A is added. A
    // comes first in the result although B was there before it.
    Node->SyncSelection();
    EXPECT_THAT(Selection(), ElementsAre(A, B));
}

TEST_F(DocumentFixture, DeselectAllClearsEveryMarkAndSelectsTheRoot)
{
    A->Select();
    B->Select();
    Node->DeselectAll();
    EXPECT_FALSE(A->IsSelected());
    EXPECT_FALSE(B->IsSelected());
    EXPECT_THAT(Selection(), ElementsAre(Root));
    EXPECT_EQ(View->Updates, 0); // the bracket closed
}

TEST_F(DocumentFixture, ShowRootSelectedHonoursAnActiveFilterWithoutTheViewKey)
{
    // Answers index 0 for its one key and -1 for others. It stays active throughout, so only the
    // key makes the difference between the first two calls.
    struct TFilter : IctrlViewFilter
    {
        virtual ~TFilter() = default;
        bool IsActive() override { return Active; }
        int IndexOfKey(const std::string& key) override { return key == Key ? 0 : -1; }
        bool Active = true;
        std::string Key;
    } filter;
    Node->ShowRootSelected(&filter);
    EXPECT_TRUE(View->Log.empty());
    filter.Key = "Grundriss";
    Node->ShowRootSelected(&filter);
    // Without a filter nothing restricts the call, so it logs like the one with the matching key.
    // These two calls are the two entries expected below.
    Node->ShowRootSelected(nullptr);
    EXPECT_THAT(View->Log, ElementsAre("sel TwVisual", "sel TwVisual"));
}

TEST_F(DocumentFixture, FreeingTheDocumentSendsNoRemovalsAndLeavesTheList)
{
    Doc->RemoveNode(Node);
    EXPECT_EQ(Reference.Count, 0); // the node released its view reference
    // Node pointed to the removed node and is replaced at once. The test needs a node with a
    // listening view at the moment the document is freed.
    Node = Doc->AddNode(nullptr, nullptr, nullptr);
    TFakeView* view = Views.back();
    Reference.View.Heard.clear();
    Node->SetViewReference(&Reference);
    Doc.reset();
    EXPECT_EQ(TDocuments::Instance().GetCount(), 0);
    EXPECT_TRUE(Reference.View.Heard.empty());
    (void)view;
}

TEST_F(DocumentFixture, StampingTheModelTimeStampsEveryTouchedObject)
{
    Doc->StampModelTime(); // new stamps become stamped with their creation time
    EXPECT_EQ(A->GetTimeStamp().ModificationTime(), Clock);
    A->GetTimeStamp().Touch();
    // The clock moves after the Touch, so 46100 can only come from the stamping that follows and
    // not from the moment of touching.
    Clock = 46100;
    Doc->StampModelTime();
    EXPECT_EQ(A->GetTimeStamp().ModificationTime(), 46100);
    EXPECT_EQ(A->GetTimeStamp().Modifier(), "tester");
}

TEST_F(DocumentFixture, ClosingTellsTheCalculationFirstAndFreesTheViewerData)
{
    std::vector<std::string> order;
    // A copy of the pointer is needed because unique_ptr::reset empties Doc before it runs the
    // destructor. Inside the callback Doc.get() would be null.
    TDocument* doc = Doc.get();
    ctrl::SetDocumentClosing(
        [&](TObject& d)
        {
            order.push_back("closing");
            EXPECT_EQ(&d, doc);
            EXPECT_NE(doc->Model(), nullptr); // nothing is torn down yet
        });
    // Returns the viewer data as its own material database, which lets the test compare addresses
    // instead of building a real one.
    ctrl::SetViewerDataMaterials([](TObject& data) { return &data; });
    auto data = std::make_unique<TMessageRecorder>();
    TObject* raw = data.get();
    Doc->SetViewerData(std::move(data));
    EXPECT_EQ(Doc->GetMaterialDatabase(), raw);
    Doc.reset();
    EXPECT_THAT(order, ElementsAre("closing"));
}

TEST_F(DocumentFixture, ReleaseToolLocksDropsTheToolsSelectionsAndLocks)
{
    // Any object can act as the tool here, since it merely identifies who holds the lock and the
    // selection.
    TObject tool;
    Node->LockedSelections().Add(&tool, A);
    // The lock table is global and separate from the node's list of locked selections.
    // ReleaseToolLocks has to clear both, or A would stay locked after the tool has gone.
    ASSERT_NE(TspLockTable::Instance().LockObject(&tool, A), nullptr);
    Node->ReleaseToolLocks(&tool);
    EXPECT_EQ(Node->LockedSelections().GetCount(), 0);
    EXPECT_FALSE(TspLockTable::Instance().IsLocked(A));
}

// Opening a file keeps its stored history: the stamps frozen by the read are
// thawed only after the model is attached (thawing first would let the
// attachment stamp every object as created now by the current user).
TEST_F(ControllersFixture, OpeningThawsStampsOnlyAfterTheModelIsAttached)
{
    std::string user = "planer";
    wRoot::SetUserNameSource([&] { return user; });
    // Builds a model as it looks after reading: created at 40000 by one user, stamps frozen, then
    // clock and user switched to those of the person opening it. Both orders below start from this
    // same state.
    auto makeReadModel = [&](TwObject*& child)
    {
        Clock = 40000;
        auto model = wCreate<TModel>();
        auto c = wCreate<TPlainObject>();
        c->GetTimeStamp().ResetAsCreated();
        child = c.get();
        model->GetChildren().Add(c.release());
        // what the reader does to every object it creates
        model->GetTimeStamp().Lock();
        child->GetTimeStamp().Lock();
        Clock = 46000;
        user = "betrachter";
        return model;
    };
    TwObject* child = nullptr;
    // Open attaches the model while the stamps are still frozen, so the attachment cannot
    // overwrite them, and thaws them afterwards. Creator and time stay those of 40000.
    std::unique_ptr<TDocument> doc = TDocument::Open(makeReadModel(child));
    EXPECT_EQ(child->GetTimeStamp().Creator(), "planer");
    EXPECT_EQ(child->GetTimeStamp().CreationTime(), 40000);
    EXPECT_FALSE(child->GetTimeStamp().IsLocked());
    doc.reset();

    // the other order overwrites the history
    user = "planer";
    auto model = makeReadModel(child);
    // Thawed too early: when SetDocument runs below, the stamps accept changes again and the
    // current user is entered as the creator.
    TwLockedTimeStamps::Instance().UnlockAll();
    auto document = std::make_unique<TDocument>(std::unique_ptr<TwObject>(model.release()));
    static_cast<TModel*>(document->Model())->SetDocument(document.get());
    EXPECT_EQ(child->GetTimeStamp().Creator(), "betrachter");
}
