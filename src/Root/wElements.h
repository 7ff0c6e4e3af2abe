#pragma once
// Elements: visual objects with an identifier, a description, a depiction
// variant, a 16-byte identity and an ordered set of representations.
// Elements are built in two phases: the constructor sets the base fields,
// then the factory runs Initialize, in which each class creates its owned
// parts and the element updaters attach their representations. CreateBare
// skips Initialize (attribute copies).

#include "Framework/UpdateManager.h"
#include "Root/wRepresentations.h"
#include "Root/wVisuals.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TwElementList;

// A GUID in the Windows layout (Data1, Data2, Data3, Data4[8]).
struct TwGuid
{
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    std::array<uint8_t, 8> D4{};

    bool IsZero() const noexcept;
    bool operator==(const TwGuid& o) const noexcept
    {
        return D1 == o.D1 && D2 == o.D2 && D3 == o.D3 && D4 == o.D4;
    }
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
    std::string ToString() const;
    // Exactly that form (either case); false and the value untouched otherwise.
    static bool Parse(const std::string& text, TwGuid& guid);
};

// Kind bits answered by MatchesKind.
enum : uint32_t
{
    ekStructural = 1u << 0,
    ekBuildingElement = 1u << 1,
    ekBuildingPart = 1u << 2,
    ekKind3 = 1u << 3
};

// Memento kinds of elements.
enum : uint32_t
{
    mkElement = 0x40000000,
    mkTransform = 0x40000001,
    mkAttributes = 0x40000002
};

class TwElement : public TwVisual, public ICoordSystemConvertible, public IObserver
{
    SY_CLASS(TwElement, TwVisual)
public:
    TwElement();
    ~TwElement() override;

    void AfterConstruction(bool initialize) override;

    virtual void GetDepiction(std::string& depiction);
    virtual void SetDepiction(const std::string& name);
    virtual void Initialize();
    virtual void AssignElement(const TwElement& source);
    virtual void SaveTransformState(TwRepresentation* representation, int32_t value);
    virtual void RepresentationChangeEnded(TwRepresentation*, int32_t) {}
    virtual void ProcessRepresentationMessage(TMessage* message);
    virtual std::unique_ptr<TwElement> CreateBare();
    virtual std::unique_ptr<TwElementList> GetPartChildren();
    virtual std::unique_ptr<TwElementList> GetKind3Children();
    virtual bool NeedsElementData();
    virtual void ReceiveMessage(TMessage* message) { ProcessRepresentationMessage(message); }
    virtual void TransformRepresentations(const TgeoTransform2D& system);
    virtual void GetTypeName(std::string& name) { name.clear(); }
    virtual void ApplyToRepresentations(double value);
    virtual bool MatchesKind(uint32_t) { return false; }
    virtual void RepresentationChanged(TwRepresentation*) {}
    virtual void GetRepresentationTexts(std::vector<std::string>& texts);

    void Relocate(const TspRelocationTable& table) override;
    void SetOwner(TwObject* owner) override;
    void InsertInto(TwObject* owner) override;
    void RemoveFromModel(bool takeOutOfOwnerList) override;
    void AssignFrom(TwObject* source) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void BeginChange(uint32_t kind) override;
    void EndChange() override;
    void BeforeUndoStep() override;
    void AfterUndoStep() override;
    void GetDescription(std::string& text) override;
    void WriteTree(TspWriter& writer) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root) override;

    // ICoordSystemConvertible (an element converts its representations),
    // IObserver
    void ToLocal(const TgeoTransform2D& system) override { TransformRepresentations(system); }
    void Update(TMessage* message) override { ReceiveMessage(message); }

    void AddRepresentation(TwRepresentation* representation, const std::string& name, int32_t order);
    TwRepresentation* FindRepresentation(const std::string& name) const;
    TwRepresentationItems& Representations() noexcept { return *fRepresentations; }
    void SetIdent(const std::string& text);
    void SetDescription(const std::string& text);
    void GetDepictionName(std::string& name) const { name = fDepiction; }
    std::unique_ptr<TwElement> CreateAttributeCopy();
    void NotifyRepresentations(uint32_t code);
    void LockRepresentations() noexcept { ++fRepresentationLockCount; }
    void UnlockRepresentations();
    bool IsRepresentationLocked() const noexcept { return fRepresentationLockCount > 0; }

    const std::string& Ident() const noexcept { return fIdent; }
    const std::string& Description() const noexcept { return fDescription; }
    const std::string& DepictionName() const noexcept { return fDepiction; }
    const TwGuid& Identity() const noexcept { return fIdentity; }
    // Stored fields, set by the readers without brackets.
    void LoadAttributes(const std::string& ident, const std::string& description);
    void LoadDepiction(const std::string& depiction) { fDepiction = depiction; }
    void LoadIdentity(const TwGuid& identity) { fIdentity = identity; }

protected:
    // The element's own bracket without its element behaviour.
    void EndChangeElement();

private:
    std::unique_ptr<TwRepresentationItems> fRepresentations;
    TwGuid fIdentity;
    std::string fIdent;
    std::string fDescription;
    std::string fDepiction;
    int32_t fRepresentationLockCount = 0;
};

class TwStructuralElement : public TwElement
{
    SY_CLASS(TwStructuralElement, TwElement)
public:
    virtual int GetStructureLevel() = 0;
    bool CanMoveTo(TwObject* newOwner) override;
    bool MatchesKind(uint32_t kinds) override { return (kinds & ekStructural) != 0; }
};

// The child elements of an element that match a kind set.
class TwElementList : public TwReferenceList
{
public:
    void Fill(TwElement* element, uint32_t kinds);
};

// The element data in either layout: "ELEMENT" (identity under 0x10000001)
// or inside "wVis" (identity under 0x10000020).
constexpr uint32_t kElementTag = 0x10000000;
constexpr uint32_t kElementDepictionTag = 0x10000013;
constexpr uint32_t kElementIdentityTag = 0x10000001;
constexpr uint32_t kElementIdentityInVisTag = 0x10000020;
constexpr uint32_t kElementRepresentationsKind = 0x2000000D;

bool ReadElementData(TwElement& element, TspDataBlock& block, uint32_t identityTag);
bool ReadElementReferences(TwElement& element, TspRefBlock& block);
void WriteElementData(TwElement& element, TspBlockWriter& writer, uint32_t identityTag);

class TwElementReader : public TwVisualReader
{
    SY_CLASS(TwElementReader, TwVisualReader)
public:
    TwElementReader();
    using TwVisualReader::TwVisualReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TwElementWriter : public TwVisualWriter
{
    SY_CLASS(TwElementWriter, TwVisualWriter)
public:
    TwElementWriter();
    using TwVisualWriter::TwVisualWriter;
    void Write(TObject* object) override;
};

} // namespace sy
