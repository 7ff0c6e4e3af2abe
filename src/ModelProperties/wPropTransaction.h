#pragma once
// A committed value in the property view is written into every selected
// object. The transaction around that write opens one named command
// transaction per document of the selection, so that each document's command
// stack sees the commit as one change named after the property and the
// objects it changed.

#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IcmdTransactional;
class IwDocument;
class TSelectionList;

class TpropTransactionalTarget
{
public:
    TpropTransactionalTarget(TObject* object, IcmdTransactional* transactional)
        : Object(object), Transactional(transactional)
    {
    }

    // The first selected object of the document (not owned).
    TObject* Object;
    IcmdTransactional* Transactional;
    // The descriptions of the document's selected objects, in selection order.
    std::vector<std::string> Names;
};

class TpropTransaction : public TObject
{
    SY_CLASS(TpropTransaction, TObject)

    // Rebuilds the targets: objects without the transactional interface or
    // without a document take no part.
    void Collect(TSelectionList& selection);
    // One transaction per target, in the order of the documents' first objects.
    void BeginTransaction(const std::string& caption);
    // Closes them in reverse order.
    void EndTransaction();

    const std::vector<std::unique_ptr<TpropTransactionalTarget>>& Targets() const noexcept
    {
        return fTargets;
    }

private:
    std::vector<std::unique_ptr<TpropTransactionalTarget>> fTargets;
};

} // namespace sy
