/*
 * Installs a factory that makes a new TpltPropTransaction at each call, and removes it by setting
 * an empty one.
 */
#include "Platform/pltPropTransaction.h"

namespace sy
{

void RegisterPropertyTransactions()
{
    SetPropertyTransactionFactory(
        [] { return std::unique_ptr<IPropertyTransaction>(std::make_unique<TpltPropTransaction>()); });
}

void UnregisterPropertyTransactions()
{
    SetPropertyTransactionFactory({});
}

} // namespace sy
