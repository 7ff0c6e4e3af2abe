/*
 * Ties a display object to the model object it shows through a small companion, which in turn
 * holds only the model object's handle; both lookups go back over that companion and give null
 * when a step fails.
 */
#include "Root/wDisplayReferences.h"

#include "Root/wObjects.h"
#include "v2d/v2dObjects.h"

namespace sy
{

TwModelObjectLink::TwModelObjectLink(TwObject& object) : fHandle(object.GetReference()) {}

TwModelObjectLink::~TwModelObjectLink()
{
    ReleaseObjectReference(fHandle);
}

TwObject* TwModelObjectLink::GetObject() const
{
    return ReferencedObject(fHandle);
}

void SetReferencedModelObject(Tv2dObject& display, TwObject& object)
{
    // the companion is freed by its reference's last release
    display.SetReferencedObject(new TwModelObjectLink(object));
}

TwObject* ReferencedModelObject(const Tv2dObjectReference* reference)
{
    // The kind is checked first, so Target is cast only for this companion.
    if (!reference || reference->Kind != kwModelObjectReferenceKind)
        return nullptr;
    const auto* link = dynamic_cast<const TwModelObjectLink*>(reference->Target);
    return link ? link->GetObject() : nullptr;
}

TwObject* ReferencedModelObject(const Tv2dObject& display)
{
    const auto* link = dynamic_cast<const TwModelObjectLink*>(display.GetReferencedObject());
    return link ? link->GetObject() : nullptr;
}

} // namespace sy
