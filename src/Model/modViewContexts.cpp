#include "Model/modViewContexts.h"

#include "Model/modFloor.h"
#include "Model/modShells2D.h"
#include "Model/modWall.h"
#include "ViewContexts/syViewContexts.h"

namespace sy
{

namespace
{

// Caption and order of the objects of one exact class.
template <class T> class TModelViewContextProvider : public TsyViewContextProvider
{
public:
    TModelViewContextProvider(bool shownInParent, int order)
        : TsyViewContextProvider(T::StaticClass()), fShownInParent(shownInParent), fOrder(order)
    {
    }
    bool IsShownInParentView(TObject&) override { return fShownInParent; }
    std::string GetViewCaption(TObject& object) override { return static_cast<T&>(object).Ident(); }
    int GetViewOrder(TObject&) override { return fOrder; }

private:
    bool fShownInParent;
    int fOrder;
};

} // namespace

void RegisterModelViewContexts()
{
    TsyViewContextProviders& providers = TsyViewContextProviders::Instance();
    if (!providers.FindProvider(TWall::StaticClass()))
        providers.Add(std::make_unique<TModelViewContextProvider<TWall>>(true, 1000));
    if (!providers.FindProvider(TFloor::StaticClass()))
        providers.Add(std::make_unique<TModelViewContextProvider<TFloor>>(false, 100));
    if (!providers.FindProvider(TmodShell2D::StaticClass()))
        providers.Add(std::make_unique<TModelViewContextProvider<TmodShell2D>>(true, 1));
}

} // namespace sy
