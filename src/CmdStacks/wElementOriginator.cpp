/*
 * Saves and restores the state of an element around a command. The kind passed to CreateMemento
 * picks the snapshot: the attributes, one representation, or the whole object. On restore it is
 * the memento's own type that picks the way back. An object that is not an element yields no
 * memento and is left alone.
 */
#include "CmdStacks/wElementOriginator.h"

namespace sy
{

TwElementMemento::TwElementMemento(TwElement& element) : TcmdMemento(static_cast<int32_t>(mkAttributes))
{
    // release makes fCopy the one owner; the destructor frees it.
    fCopy = element.CreateAttributeCopy().release();
}

TwElementMemento::~TwElementMemento()
{
    TManagedObject::SafeFree(fCopy);
}

TwRepresentationMemento::TwRepresentationMemento(TwRepresentation& representation)
    : TcmdMemento(static_cast<int32_t>(representation.GetId())), fCopy(representation.Clone(nullptr))
{
}

std::unique_ptr<TcmdMemento> TwElementOriginator::CreateMemento(TwObject* object, int32_t kind)
{
    auto* element = dynamic_cast<TwElement*>(object);
    if (!element)
        return nullptr;
    const auto k = static_cast<uint32_t>(kind);
    if (k == mkAttributes)
        return std::make_unique<TwElementMemento>(*element);
    // Kinds from here up are representation ids. An unknown id, or one without rfOwnMemento,
    // yields null, so callers must expect that.
    if (k >= 0x50000000u)
    {
        TwRepresentation* representation = element->Representations().FindById(k);
        if (representation && (representation->GetFlags() & rfOwnMemento) != 0)
            return std::make_unique<TwRepresentationMemento>(*representation);
        return nullptr;
    }
    return std::make_unique<TcmdObjectMemento>(object);
}

void TwElementOriginator::RestoreMemento(TwObject* object, TcmdMemento* memento)
{
    auto* element = dynamic_cast<TwElement*>(object);
    if (!element || !memento)
        return;
    if (auto* m = dynamic_cast<TwElementMemento*>(memento))
    {
        if (m->GetKind() == static_cast<int32_t>(mkAttributes) && m->Copy())
            element->AssignElement(*m->Copy());
    }
    else if (auto* r = dynamic_cast<TwRepresentationMemento*>(memento))
    {
        // The target is looked up again by id; if the element no longer has it, nothing is
        // restored.
        if (r->Copy())
            if (TwRepresentation* target =
                    element->Representations().FindById(static_cast<uint32_t>(r->GetKind())))
                target->AssignFrom(*r->Copy());
    }
    else if (auto* whole = dynamic_cast<TcmdObjectMemento*>(memento))
        whole->RestoreTo(object);
}

} // namespace sy
