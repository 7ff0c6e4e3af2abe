#pragma once
// Runs each commit of the property view inside a property transaction of the
// model: one named command transaction per document of the selected objects.

#include "ModelProperties/wPropTransaction.h"
#include "Platform/pltPropertyEditors.h"
#include "Platform/pltPropertyView.h"

namespace sy
{

class TpltPropTransaction : public IPropertyTransaction
{
public:
    void Collect(TSelectionList& selection) override { fTransaction.Collect(selection); }
    void BeginTransaction(const std::string& caption) override { fTransaction.BeginTransaction(caption); }
    void EndTransaction() override { fTransaction.EndTransaction(); }

private:
    TpropTransaction fTransaction;
};

// Installs the view's transaction factory; Unregister removes it again.
void RegisterPropertyTransactions();
void UnregisterPropertyTransactions();

} // namespace sy
