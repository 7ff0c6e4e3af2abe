/*
 * Gathers pasted objects by numberer and has each numberer renumber its own group in one go.
 * Renumber on the registry opens a collection on every numberer, offers each model object in turn
 * until one accepts it, and then closes all collections. Collections nest through a depth counter,
 * so each BeginCollect needs its EndCollect and only the outermost one triggers the work.
 */
#include "Clipboard/clpRenumbering.h"

#include "Clipboard/clpObjects.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
std::unique_ptr<TclpRenumberer> gRenumberer;
}

TclpNumberer::TclpNumberer() = default;
TclpNumberer::~TclpNumberer() = default;

void TclpNumberer::BeginCollect(TwObject* target)
{
    if (fDepth == 0)
    {
        fTarget = target;
        fCollected = std::make_unique<TwReferenceList>();
    }
    ++fDepth;
}

bool TclpNumberer::Offer(TwObject* object)
{
    // Offers outside a collection are refused before Accepts is asked, as fCollected exists only
    // while fDepth is above zero.
    if (fDepth == 0 || object == nullptr || !Accepts(object))
        return false;
    fCollected->Add(object);
    return true;
}

void TclpNumberer::EndCollect()
{
    SY_ASSERT(fDepth > 0, "PRE: TclpNumberer.EndCollect: not collecting");
    // With two nested begins the depth is 2: the first end lowers it to 1 and returns, the second
    // reaches 0 and renumbers.
    if (--fDepth > 0)
        return;
    // List and target move into locals first, so the numberer is already idle when Renumber runs
    // and stays so if it throws.
    std::unique_ptr<TwReferenceList> collected = std::move(fCollected);
    TwObject* target = fTarget;
    fTarget = nullptr;
    collected->Pack();
    Renumber(target, *collected);
}

TclpRenumberer& TclpRenumberer::Instance()
{
    if (!gRenumberer)
        gRenumberer.reset(new TclpRenumberer());
    return *gRenumberer;
}

void TclpRenumberer::Release()
{
    gRenumberer.reset();
}

void TclpRenumberer::Register(std::unique_ptr<TclpNumberer> numberer)
{
    if (numberer)
        fItems.push_back(std::move(numberer));
}

TclpNumberer* TclpRenumberer::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(index)].get();
}

void TclpRenumberer::BeginAll(TwObject* target)
{
    for (auto& n : fItems)
        n->BeginCollect(target);
}

void TclpRenumberer::EndAll()
{
    // every numberer ends its collection even when one of them fails; the
    // first failure is passed on afterwards
    std::exception_ptr failure;
    for (auto& n : fItems)
    {
        try
        {
            n->EndCollect();
        }
        catch (...)
        {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TclpRenumberer::Renumber(TwObject* target, const TclpObjectList& objects)
{
    BeginAll(target);
    try
    {
        for (int i = 0; i < objects.Count(); ++i)
        {
            TwObject* object = objects.Items(i) ? objects.Items(i)->GetModelObject() : nullptr;
            // Empty slots and clipboard objects whose model object was placed or freed have
            // nothing to renumber.
            if (object == nullptr)
                continue;
            for (auto& n : fItems)
                if (n->Offer(object))
                    break;
        }
    }
    catch (...)
    {
        // The collections must be closed here too, or the depth would stay raised and later
        // insertions would never reach zero.
        EndAll();
        throw;
    }
    EndAll();
}

} // namespace sy
