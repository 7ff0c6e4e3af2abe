/*
 * Pairs the commands of two lists by name, so that clicks and states cross between them. A click
 * runs the trigger's Execute, which hands it to the peer executor and its handler; states travel
 * the other way, from the executor to the trigger and its item. The mapper links both directions
 * when a list is set or Remap is called, and unlinks a list when its counterpart goes. Lists and
 * peers are held as plain pointers, so a list must be unset before it is destroyed while the
 * mapper is in use.
 */
#include "Shell/syCommands.h"

namespace sy
{

TCommandTrigger::TCommandTrigger(std::string name, TNotify notify, IsyCommandItem* item)
    : TMappedCommand(std::move(name)), fItem(item), fNotify(std::move(notify))
{
    // The click captures this trigger, which is why the destructor binds an empty function.
    if (fItem)
        fItem->BindClick([this] { Execute(this); });
    SetState(csNotBound);
}

TCommandTrigger::~TCommandTrigger()
{
    if (fItem)
        fItem->BindClick({});
}

void TCommandTrigger::SetState(uint8_t state)
{
    fState = state;
    if (fItem)
    {
        // a hidden item is disabled too, so that no shortcut reaches it
        fItem->SetItemEnabled(state != csNotBound && state != csDisabled && state != csHidden);
        fItem->SetItemVisible(state != csHidden);
    }
    if (fNotify)
        fNotify(*this);
}

void TCommandTrigger::Execute(TCommand* sender)
{
    if (fPeer)
        fPeer->Execute(sender);
}

void TCommandTrigger::SetPeer(TMappedCommand* peer)
{
    if (!peer)
        SetState(csNotBound);
    // A new peer sets no state here; the executor's SetPeer sends its own.
    fPeer = peer;
}

TCommandExecutor::TCommandExecutor(std::string name, uint8_t state, THandler handler)
    : TMappedCommand(std::move(name)), fHandler(std::move(handler))
{
    fState = state;
}

void TCommandExecutor::SetState(uint8_t state)
{
    // csNotBound reaches the peer but is not stored, so a trigger paired later gets the last other
    // state.
    if (state != csNotBound)
        fState = state;
    if (fPeer)
        fPeer->SetState(state);
}

void TCommandExecutor::Execute(TCommand* sender)
{
    if (fHandler)
        fHandler(sender);
}

void TCommandExecutor::SetPeer(TMappedCommand* peer)
{
    fPeer = peer;
    if (peer)
        peer->SetState(fState);
}

TCommand* FindCommand(const TCommandList& list, const std::string& name)
{
    for (const auto& c : list)
        if (c && c->Name() == name)
            return c.get();
    return nullptr;
}

// The lists may be gone before the mapper: their owners unset them first.
TCommandMapper::~TCommandMapper() = default;

void TCommandMapper::SetFirstList(TCommandList* list)
{
    if (fFirst && fFirst != list)
        Unpair(*fFirst);
    fFirst = list;
    Remap();
}

void TCommandMapper::SetSecondList(TCommandList* list)
{
    if (fSecond && fSecond != list)
        Unpair(*fSecond);
    fSecond = list;
    Remap();
}

void TCommandMapper::Remap()
{
    if (fFirst && fSecond)
    {
        Pair(*fFirst, *fSecond);
        Pair(*fSecond, *fFirst);
        return;
    }
    if (fFirst)
        Unpair(*fFirst);
    if (fSecond)
        Unpair(*fSecond);
}

void TCommandMapper::Pair(TCommandList& a, TCommandList& b)
{
    for (auto& c : a)
    {
        auto* mapped = dynamic_cast<TMappedCommand*>(c.get());
        if (!mapped)
            continue;
        mapped->SetMapper(this);
        auto* other = dynamic_cast<TMappedCommand*>(FindCommand(b, mapped->Name()));
        // Only a trigger and an executor fit; two of the same kind sharing a name stay unpaired.
        const bool fits =
            other && ((dynamic_cast<TCommandTrigger*>(mapped) && dynamic_cast<TCommandExecutor*>(other)) ||
                      (dynamic_cast<TCommandExecutor*>(mapped) && dynamic_cast<TCommandTrigger*>(other)));
        mapped->SetPeer(fits ? other : nullptr);
    }
}

void TCommandMapper::Unpair(TCommandList& list)
{
    for (auto& c : list)
        if (auto* mapped = dynamic_cast<TMappedCommand*>(c.get()))
        {
            mapped->SetMapper(this);
            mapped->SetPeer(nullptr);
        }
}

} // namespace sy
