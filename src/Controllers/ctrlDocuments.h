#pragma once
// One open plan file as the program works with it: the model, the command
// stack, the foil folder all its views share, the viewer data of a viewer
// file and one node per viewer window. The document observes every object of
// its model and turns each model message into view and selection updates on
// its nodes before forwarding it.

#include "CmdStacks/cmdStacks.h"
#include "Controllers/ctrlDocumentNodes.h"
#include "Framework/UpdateManager.h"
#include "Root/wModel.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TDocument : public UpdateManager::TObserver, public IwDocument
{
    SY_CLASS(TDocument, UpdateManager::TObserver)
public:
    static constexpr int32_t ObserverPriority = 400;

    // Takes the model; it is attached by SetDocument afterwards (or by Open).
    explicit TDocument(std::unique_ptr<TwObject> model);
    ~TDocument() override;

    // A document for a model just read: the model is attached, and only then
    // are the stamps that the read froze thawed, so that attaching leaves the
    // stored creators, times and revisions alone.
    static std::unique_ptr<TDocument> Open(std::unique_ptr<TModel> model);

    TDocumentNode* AddNode(TObject* canvas, TDocumentNode::TNotifyEvent onToolState,
                           TDocumentNode::TNotifyEvent onToolCursor);
    void RemoveNode(TDocumentNode* node);
    int GetNodeCount() const noexcept { return static_cast<int>(fNodes.size()); }
    TDocumentNode* GetNode(int index) const { return fNodes.at(static_cast<size_t>(index)).get(); }

    void BeginTransaction(const std::string& name);
    bool EndTransaction();
    int32_t TransactionCount() const noexcept { return fTransactionCount; }
    void StampModelTime();
    void ModelNotification(TMessage* message);

    // IObserver
    void Update(TMessage* message) override { ModelNotification(message); }
    // IwDocument
    TObject* GetObserverObject() override { return this; }
    IwCommandStack* GetCommandStack() override { return fCommandStack.get(); }
    IwFoilFolder* GetFoilFolder() override { return fFoilFolder.get(); }
    TObject* GetMaterialDatabase() override;

    TcmdStack& CommandStack() const noexcept { return *fCommandStack; }
    TwObject* Model() const noexcept { return fModel.get(); }
    IvisFoilFolder* FoilFolder() const noexcept { return fFoilFolder.get(); }
    void SetViewerData(std::unique_ptr<TObject> data) { fViewerData = std::move(data); }
    TObject* ViewerData() const noexcept { return fViewerData.get(); }

private:
    std::unique_ptr<TcmdStack> fCommandStack;
    std::unique_ptr<TwObject> fModel;
    std::vector<std::unique_ptr<TDocumentNode>> fNodes;
    std::unique_ptr<IvisFoilFolder> fFoilFolder;
    std::unique_ptr<TObject> fViewerData;
    int32_t fTransactionCount = 0;
};

// The open documents; not owning.
class TDocuments
{
public:
    static TDocuments& Instance();
    static TDocuments* InstanceIfAny() noexcept;
    static void ReleaseInstance();
    TDocuments() = default;
    ~TDocuments();
    TDocuments(const TDocuments&) = delete;
    TDocuments& operator=(const TDocuments&) = delete;

    void Add(TDocument* document);
    void Remove(TDocument* document);
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TDocument* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }

private:
    std::vector<TDocument*> fItems;
};

} // namespace sy
