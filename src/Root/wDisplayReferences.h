#pragma once
// The link from display objects to the model object they show: a display
// object keeps a counted reference to a small companion that holds the
// model object's weak handle. The companion dies with the last display
// object; the model object is never kept alive by it, and a model object
// that died answers none.

#include "v2d/v2dReferences.h"

namespace sy
{

class TwObject;
class TwReference;
class Tv2dObject;

// The reference kind of the companion.
constexpr int32_t kwModelObjectReferenceKind = 0x10000006;

class TwModelObjectLink final : public Tv2dReferencedObject
{
    SY_CLASS(TwModelObjectLink, Tv2dReferencedObject)
public:
    explicit TwModelObjectLink(TwObject& object);
    ~TwModelObjectLink() override;

    int32_t GetReferenceKind() const override { return kwModelObjectReferenceKind; }
    TwObject* GetObject() const;

private:
    TwReference* fHandle;
};

// Makes the display object refer to the model object, releasing the
// reference it had.
void SetReferencedModelObject(Tv2dObject& display, TwObject& object);

// The model object behind a display-object reference, or none (no
// reference, another kind of companion, or the object died).
TwObject* ReferencedModelObject(const Tv2dObjectReference* reference);
TwObject* ReferencedModelObject(const Tv2dObject& display);

} // namespace sy
