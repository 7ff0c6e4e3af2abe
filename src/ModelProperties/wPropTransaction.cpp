/*
 * Groups the selected objects by document and brackets a change with one command transaction per
 * document. Collect has to run first, and the targets must stay unchanged until EndTransaction,
 * which walks the same list that BeginTransaction opened.
 */
#include "ModelProperties/wPropTransaction.h"

#include "Properties/propSelection.h"
#include "Root/wObjects.h"
#include "Utils/utlFormat.h"

namespace sy
{

void TpropTransaction::Collect(TSelectionList& selection)
{
    fTargets.clear();
    for (int i = 0; i < selection.GetCount(); ++i)
    {
        TObject* object = selection.GetItem(i);
        auto* transactional = dynamic_cast<IcmdTransactional*>(object);
        if (!transactional)
            continue;
        IwDocument* document = transactional->GetTransactionDocument();
        if (!document)
            continue;
        std::string description;
        transactional->GetTransactionCaption(description);
        TpropTransactionalTarget* found = nullptr;
        // Targets are matched by document, not by object. With W1 and W2 in one document and W3 in
        // another, two targets result, holding the names W1, W2 and W3; the first one keeps W1 as
        // its transactional object.
        for (auto& target : fTargets)
            if (target->Transactional && target->Transactional->GetTransactionDocument() == document)
            {
                found = target.get();
                break;
            }
        if (!found)
            found = fTargets.emplace_back(std::make_unique<TpropTransactionalTarget>(object, transactional))
                        .get();
        found->Names.push_back(std::move(description));
    }
}

void TpropTransaction::BeginTransaction(const std::string& caption)
{
    for (auto& target : fTargets)
    {
        if (!target->Transactional)
            continue;
        std::string names;
        for (size_t i = 0; i < target->Names.size(); ++i)
        {
            if (i > 0)
                names += ", ";
            names += target->Names[i];
        }
        // The caption "Dicke" with the names W1 and W2 gives "Änderung Dicke von W1, W2".
        target->Transactional->BeginTransaction(Format("\xC3\x84nderung %s von %s", {caption, names}));
    }
}

void TpropTransaction::EndTransaction()
{
    for (auto it = fTargets.rbegin(); it != fTargets.rend(); ++it)
        if ((*it)->Transactional)
            (*it)->Transactional->EndTransaction();
}

} // namespace sy
