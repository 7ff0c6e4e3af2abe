/*
 * Links placements to their parents through counted handles and stores placements in records. A
 * child holds one count on its parent's handle, and the handle points back to the parent, so
 * either side can be destroyed first. The reader starts from a placement without an object, fills
 * its system from the data block and attaches object and parent from reference blocks; the writer
 * emits the same tag and kinds.
 */
#include "Geometry3D/geoPlacement3D.h"

#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"

namespace sy
{

TgeoPlacementRef3D* TgeoPlacementRef3D::AddRef()
{
    ++Count;
    return this;
}

void TgeoPlacementRef3D::Release()
{
    --Count;
    if (Count <= 0)
        delete this;
}

TgeoPlacementRef3D::~TgeoPlacementRef3D()
{
    // The placement does not count its own handle, so OwnRef must be cleared here; otherwise the
    // next AcquireRef would hand out freed memory.
    if (Placement && Placement->OwnRef == this)
        Placement->OwnRef = nullptr;
}

TgeoPlacement3D::TgeoPlacement3D(TObject* object)
    : System(std::make_unique<TgeoSystem3D>()), PlacedObject(object)
{
    System->Reset();
    TspRefManager::Instance().Register(this);
}

TgeoPlacement3D::~TgeoPlacement3D()
{
    System.reset();
    // Children holding the handle see no parent from now on.
    if (OwnRef)
        OwnRef->Placement = nullptr;
    // Gives back the count on the parent's handle, which destroys that handle if this was its last
    // child.
    SetParent(nullptr);
    TspRefManager::Instance().Unregister(this);
}

TgeoPlacement3D* TgeoPlacement3D::GetParent() const
{
    return ParentRef ? ParentRef->Placement : nullptr;
}

TgeoPlacementRef3D* TgeoPlacement3D::AcquireRef()
{
    if (!OwnRef)
        OwnRef = new TgeoPlacementRef3D(this);
    // A new handle starts at 0, so the first request returns it with a count of 1.
    return OwnRef->AddRef();
}

void TgeoPlacement3D::SetParent(TgeoPlacement3D* placement)
{
    // Acquired first: setting the same parent again must not free the
    // handle in between.
    TgeoPlacementRef3D* acquired = placement ? placement->AcquireRef() : nullptr;
    // With the same parent and a count of 1, the count goes 1, 2, 1 and the handle survives.
    TgeoPlacementRef3D* old = ParentRef;
    ParentRef = acquired;
    if (old)
        old->Release();
}

namespace
{

class TgeoPlacement3DReader : public TspObjectReader
{
    SY_CLASS(TgeoPlacement3DReader, TspObjectReader)
public:
    TgeoPlacement3DReader() : TspObjectReader(TgeoPlacement3D::StaticClass(), "GEO_PLACEMENT3D", 1, 0) {}

    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TgeoPlacement3D>(nullptr);
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        if (block.GetTag() != kgeoPlacementTag)
            return false;
        return static_cast<TgeoPlacement3D*>(object)->System->ReadData(block);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* placement = static_cast<TgeoPlacement3D*>(object);
        if (block.Tag != kgeoPlacementTag)
            return false;
        block.First();
        // An empty block leaves the target null, which both kinds below reject.
        TObject* target = block.Eof() ? nullptr : block.ReadObject();
        if (block.Kind == kgeoPlacementObjectKind)
        {
            if (!target)
                return false;
            placement->PlacedObject = target;
            return true;
        }
        if (block.Kind == kgeoPlacementParentKind)
        {
            auto* parent = dynamic_cast<TgeoPlacement3D*>(target);
            if (!parent)
                return false;
            placement->SetParent(parent);
            return true;
        }
        return false;
    }
};

class TgeoPlacement3DWriter : public TspObjectWriter
{
    SY_CLASS(TgeoPlacement3DWriter, TspObjectWriter)
public:
    TgeoPlacement3DWriter() : TspObjectWriter(TgeoPlacement3D::StaticClass(), "GEO_PLACEMENT3D", 1, 0) {}

    void Write(TObject* object) override
    {
        auto* placement = static_cast<TgeoPlacement3D*>(object);
        placement->System->WriteData(kgeoPlacementTag, *BlockWriter);
        WriteObjectReference(*BlockWriter, kgeoPlacementTag, kgeoPlacementObjectKind,
                             placement->PlacedObject);
        // GetParent yields nullptr for a destroyed parent, so a handle that outlived its placement
        // is not followed.
        WriteObjectReference(*BlockWriter, kgeoPlacementTag, kgeoPlacementParentKind, placement->GetParent());
    }
};

} // namespace

void RegisterPlacementFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TgeoPlacement3DReader>());
    hierarchy.RegisterWriter(std::make_unique<TgeoPlacement3DWriter>());
}

} // namespace sy
