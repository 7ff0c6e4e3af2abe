#pragma once
// Mementoes of elements: an attribute copy for attribute changes, a copy of
// one representation for representations that keep their own memento, and a
// whole copy for every other kind.

#include "CmdStacks/cmdMementoes.h"
#include "Root/wElements.h"
#include "Root/wRepresentations.h"

#include <memory>

namespace sy
{

class TwElementMemento : public TcmdMemento
{
    SY_CLASS(TwElementMemento, TcmdMemento)
public:
    explicit TwElementMemento(TwElement& element);
    ~TwElementMemento() override;
    TwElement* Copy() const noexcept { return fCopy; }

private:
    TwElement* fCopy = nullptr; // owned; freed through the registry
};

class TwRepresentationMemento : public TcmdMemento
{
    SY_CLASS(TwRepresentationMemento, TcmdMemento)
public:
    explicit TwRepresentationMemento(TwRepresentation& representation);
    TwRepresentation* Copy() const noexcept { return fCopy.get(); }

private:
    std::unique_ptr<TwRepresentation> fCopy;
};

class TwElementOriginator : public TcmdOriginator
{
    SY_CLASS(TwElementOriginator, TcmdOriginator)
public:
    using TcmdOriginator::TcmdOriginator;
    std::unique_ptr<TcmdMemento> CreateMemento(TwObject* object, int32_t kind) override;
    void RestoreMemento(TwObject* object, TcmdMemento* memento) override;
};

} // namespace sy
