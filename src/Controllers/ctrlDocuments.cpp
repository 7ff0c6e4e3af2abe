/*
 * Keeps a model together with its command stack, foil folder and nodes, and lists the open
 * documents in a singleton. A document enters that list in its constructor and leaves it at the
 * end of its destructor. Model messages arrive through the update manager in ModelNotification,
 * which updates the nodes, then forwards the message to the observers of each node and last to its
 * own. Removals, changes and insertions outside a command transaction also clear the command
 * stacks.
 */
#include "Controllers/ctrlDocuments.h"

#include "Root/wTimeStamps.h"
#include "Root/wVisuals.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

#include <algorithm>

namespace sy
{

namespace
{
TSingletonSlot<TDocuments>& DocumentsSlot()
{
    static TSingletonSlot<TDocuments> slot;
    return slot;
}

TUpdateManager* Manager()
{
    return TUpdateManager::Instance();
}
} // namespace

// --- TDocument

TDocument::TDocument(std::unique_ptr<TwObject> model)
    : UpdateManager::TObserver(ObserverPriority), fCommandStack(std::make_unique<TcmdStack>()),
      fModel(std::move(model)), fFoilFolder(ctrl::CreateFoilFolder())
{
    // the model hears every message the document forwards
    if (fModel)
        if (TUpdateManager* um = Manager(); um && TUpdateManager::SupportsObserver(fModel.get()))
            um->Subscribe(this, fModel.get(), false);
    TDocuments::Instance().Add(this);
}

TDocument::~TDocument()
{
    try
    {
        // Runs while model, nodes and command stack are all still in place.
        ctrl::DocumentClosing(*this);
    }
    catch (...)
    {
        // the cache is gone with the calculation; closing goes on
    }
    fViewerData.reset();
    TUpdateManager* um = Manager();
    // Must be matched by the Resume below; the handler in between keeps an exception from skipping
    // it.
    if (um)
        um->Suspend();
    try
    {
        if (um)
            um->RemoveObject(this);
        // The model drops its pointer to this document before either of them is freed.
        if (TModel* model = fModel ? fModel->AsModel() : nullptr)
            model->SetDocument(nullptr);
        // release empties fModel first, so a call back while the model is being freed finds no
        // model here.
        TwObject* model = fModel.release();
        TManagedObject::SafeFree(model);
        // The nodes go before the foil folder they were created with.
        fNodes.clear();
        fFoilFolder.reset();
        fCommandStack.reset();
    }
    catch (...)
    {
        // teardown goes on; the rest is freed by the members
    }
    if (um)
        um->Resume();
    // InstanceIfAny keeps a late closing from creating the list anew.
    if (TDocuments* documents = TDocuments::InstanceIfAny())
        documents->Remove(this);
}

std::unique_ptr<TDocument> TDocument::Open(std::unique_ptr<TModel> model)
{
    // The pointer is kept because model is empty after the move.
    TModel* raw = model.get();
    auto document = std::make_unique<TDocument>(std::move(model));
    if (raw)
        raw->SetDocument(document.get());
    if (TwLockedTimeStamps* stamps = TwLockedTimeStamps::InstanceIfAny())
        stamps->UnlockAll();
    return document;
}

TDocumentNode* TDocument::AddNode(TObject* canvas, TDocumentNode::TNotifyEvent onToolState,
                                  TDocumentNode::TNotifyEvent onToolCursor)
{
    // Nodes are held by pointer, so the address returned stays valid when more nodes are added,
    // until RemoveNode or the document's end.
    auto node = std::make_unique<TDocumentNode>(canvas, fFoilFolder.get(), fModel.get());
    node->SetOnToolStateChanged(std::move(onToolState));
    node->SetOnToolCursorChanged(std::move(onToolCursor));
    fNodes.push_back(std::move(node));
    return fNodes.back().get();
}

void TDocument::RemoveNode(TDocumentNode* node)
{
    auto it = std::find_if(fNodes.begin(), fNodes.end(), [node](const auto& n) { return n.get() == node; });
    if (it != fNodes.end())
    {
        // The node leaves the list before it is destroyed at the end of this block, so anything
        // its destructor sets off no longer finds it there.
        std::unique_ptr<TDocumentNode> removed = std::move(*it);
        fNodes.erase(it);
    }
}

void TDocument::BeginTransaction(const std::string& name)
{
    // Calls nest, and just the outermost pair reaches the command stack. Begin, Begin, End, End
    // gives the counts 1, 2, 1, 0; the stack hears the first and the last, and the inner name is
    // dropped.
    if (fTransactionCount == 0)
        fCommandStack->BeginTransaction(name);
    ++fTransactionCount;
}

bool TDocument::EndTransaction()
{
    SY_ASSERT(fTransactionCount > 0, "Assertion fehlgeschlagen");
    --fTransactionCount;
    // An inner end answers true; the real result comes with the outermost one.
    if (fTransactionCount > 0)
        return true;
    return fCommandStack->EndTransaction();
}

void TDocument::StampModelTime()
{
    if (TModel* model = fModel ? fModel->AsModel() : nullptr)
        model->SetTimeStamp(wRoot::Now());
}

TObject* TDocument::GetMaterialDatabase()
{
    return fViewerData ? ctrl::ViewerDataMaterials(*fViewerData) : nullptr;
}

void TDocument::ModelNotification(TMessage* message)
{
    if (!message)
        return;
    TObject* subject = message->Subject;
    // the nodes may change while a handler runs; walk a snapshot
    std::vector<TDocumentNode*> nodes;
    for (const auto& n : fNodes)
        nodes.push_back(n.get());
    // The stacked commands belong to a model state that such a change has left behind, so they are
    // dropped unless a transaction is open.
    auto clearUnlessInTransaction = [this]
    {
        if (!fCommandStack->InTransaction())
            fCommandStack->ClearStacks();
    };
    switch (message->Code)
    {
    case wmSelected:
    case wmDeselected:
        if (auto* visual = dynamic_cast<TwVisual*>(subject))
            for (TDocumentNode* node : nodes)
            {
                // The visual's present state decides, not the message code: a wmSelected for a
                // visual that is deselected again by now counts as a deselection.
                if (visual->IsSelected())
                    node->ObjectSelected(visual);
                else
                    node->ObjectDeselected(visual);
            }
        break;
    case wmRemoved:
    case wmRemovedFromDocument:
        for (TDocumentNode* node : nodes)
            node->ObjectRemoved(subject);
        clearUnlessInTransaction();
        break;
    case wmChanged:
        // No node redraws for this code; wmRedraw is what reaches ObjectChanged.
        clearUnlessInTransaction();
        break;
    case wmInserted:
        for (TDocumentNode* node : nodes)
            node->ObjectInserted(subject);
        clearUnlessInTransaction();
        break;
    case wmFoilChanged:
        if (auto* visual = dynamic_cast<TwVisual*>(subject))
            for (TDocumentNode* node : nodes)
                if (IvisView2D* view = node->View())
                {
                    std::string foil;
                    visual->GetFoilName(foil);
                    view->MoveToFoil(visual, foil);
                    view->Flush();
                }
        break;
    case wmShow:
        // Show and hide share the node handling of insert and remove but leave the command stacks
        // alone.
        for (TDocumentNode* node : nodes)
            node->ObjectInserted(subject);
        break;
    case wmHide:
        for (TDocumentNode* node : nodes)
            node->ObjectRemoved(subject);
        break;
    case wmRedraw:
        for (TDocumentNode* node : nodes)
            node->ObjectChanged(subject);
        break;
    default:
        break;
    }
    for (TDocumentNode* node : nodes)
        node->ForwardMessage(message);
    if (TUpdateManager* um = Manager())
        um->NotifySubjectObservers(this, message, false);
}

// --- TDocuments

TDocuments& TDocuments::Instance()
{
    if (!DocumentsSlot())
        DocumentsSlot().Set(std::make_unique<TDocuments>());
    return *DocumentsSlot().Get();
}

TDocuments* TDocuments::InstanceIfAny() noexcept
{
    return DocumentsSlot().Get();
}

void TDocuments::ReleaseInstance()
{
    DocumentsSlot().Release();
}

TDocuments::~TDocuments()
{
    // The instance in the slot may be destroyed only while the slot releases it; an instance
    // outside the slot passes.
    SY_ASSERT_NOTHROW(DocumentsSlot().Releasing() || DocumentsSlot().Get() != this,
                      "TDocuments is singleton");
}

void TDocuments::Add(TDocument* document)
{
    // Null and a document already listed are ignored.
    if (document && std::find(fItems.begin(), fItems.end(), document) == fItems.end())
        fItems.push_back(document);
}

void TDocuments::Remove(TDocument* document)
{
    fItems.erase(std::remove(fItems.begin(), fItems.end(), document), fItems.end());
}

} // namespace sy
