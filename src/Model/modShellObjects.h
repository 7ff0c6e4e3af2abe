#pragma once
// Shell objects: building elements whose body is a straight wall shell (walls
// and 2D shells). They share the per-end kinds and connections, the shell
// position (the base line the shell is built from) and the capability through
// which joint rules reach shells, interlocks and end connections.

#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Persistence/spRefManager.h"
#include "Root/wProducts.h"

#include <array>
#include <cstdint>
#include <memory>

namespace sy
{

class IrelAbsPositionMemento;
class IspDataBlockReader;
class IspFieldWriter;
class TgeoInterlockList2D;
class TgeoLine2D;
class TgeoShell2D;
class TgeoTrapecid2D;
class TgeoTransform2D;
class TmodShellObject;
class Tv2dViewManager;

// Identifier {C760865C-449C-41F4-A18B-44F516F0B8CF}. Also offered by wall
// references, which answer IsOriginal with false: callers reach shells,
// interlocks and joints only through this interface.
class ImodShellObject
{
public:
    static constexpr const char* IID = "{C760865C-449C-41F4-A18B-44F516F0B8CF}";
    virtual TgeoInterlockList2D* GetInterlocks() = 0;
    virtual TgeoShell2D* GetShell() = 0;
    virtual void InvalidateShell() = 0;
    virtual void DisconnectFrom(TObject* object) = 0;
    virtual bool IsConnectedTo(TObject* object) = 0;
    virtual void CommitShellUpdate() = 0;
    virtual void SetEndConnection(int end, uint8_t kind, TObject* connection) = 0;
    virtual bool IsOriginal() = 0;
    virtual bool NeedsFloorObservation() = 0;

protected:
    ~ImodShellObject() = default;
};

// Identifier {EAA156EC-49CC-4465-ADCF-89F30C6E1008}.
class ImodMitreLines
{
public:
    static constexpr const char* IID = "{EAA156EC-49CC-4465-ADCF-89F30C6E1008}";
    virtual void SetStartMitreLine(const TgeoLine2D& line) = 0;
    virtual void SetEndMitreLine(const TgeoLine2D& line) = 0;

protected:
    ~ImodMitreLines() = default;
};

// A reference that is never owned: kept with the registry id it had when it
// was set, so that a freed object (or a new one at its address) reads as nil.
class TmodWeakRef
{
public:
    void Set(TObject* object) noexcept;
    TObject* Get() const noexcept;
    // An id as stored in a file, resolved when the references are relocated.
    void SetStoredId(TspId id) noexcept
    {
        fObject = nullptr;
        fId = 0;
        fStoredId = id;
    }
    TspId StoredId() const noexcept { return fStoredId; }
    // The id to write: that of the live object, 0 without one.
    TspId GetWriteId() const noexcept;
    void Relocate(const TspRelocationTable& table) noexcept;

private:
    TObject* fObject = nullptr;
    TspId fId = 0;
    TspId fStoredId = 0;
};

// The base line of a shell: two base points with the trapezoid point each of
// them is (start 0, 3 or 4; end 1, 2 or 5), the thickness the trapezoid is
// built with and the start and end offset of the trapezoid.
class TmodShellPosition
{
public:
    explicit TmodShellPosition(TmodShellObject* owner);
    ~TmodShellPosition();
    TmodShellPosition(const TmodShellPosition&) = delete;
    TmodShellPosition& operator=(const TmodShellPosition&) = delete;

    void Assign(const TmodShellPosition& other);
    int GetKind(int i) const { return fKinds[Idx(i)]; }
    void SetKind(int i, int kind) { fKinds[Idx(i)] = kind; }
    TgeoPoint2D& GetBasePoint(int i) { return fPoints[Idx(i)]; }
    const TgeoPoint2D& GetBasePoint(int i) const { return fPoints[Idx(i)]; }
    // Kinds 0, 3, 4 set the start, 1, 2, 5 the end; any other does nothing.
    void SetBasePoint(int kind, double x, double y);
    double GetLength() const;
    static int MirrorKind(int kind);
    std::unique_ptr<TgeoTrapecid2D> CreateTrapezoid() const;
    std::unique_ptr<TgeoTrapecid2D> CreateWallTrapezoid() const;
    void SetThickness(double t);
    double GetThickness() const { return fThickness; }
    void SetOffset(double x) { fOffset = x; }
    double GetOffset() const { return fOffset; }
    void Mirror(const TgeoLine2D& line);
    void Move(double dx, double dy);
    void Rotate(const TgeoPoint2D* centre, double angle);
    void BeginPositionChange();
    void EndPositionChange();
    bool HasMemento() const { return fMemento != nullptr; }
    std::unique_ptr<TgeoTransform2D> GetLocalToPlanTransform() const;
    std::unique_ptr<TgeoTransform2D> GetPlanToLocalTransform() const;
    TmodShellObject* GetOwner() const { return fOwner; }
    size_t GetMemorySize() const { return sizeof(*this); }
    // Per end, start first: an integer kind and the base point's data.
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);

private:
    static size_t Idx(int i) { return i == 0 ? 0 : 1; }
    std::unique_ptr<TgeoTrapecid2D> BuildTrapezoid(int startKind, int endKind) const;

    double fThickness = 0.2;
    TmodShellObject* fOwner;
    std::array<int, 2> fKinds{0, 1};
    std::array<TgeoPoint2D, 2> fPoints{TgeoPoint2D(0, 0), TgeoPoint2D(0, 0)};
    double fOffset = 0;
    std::unique_ptr<IrelAbsPositionMemento> fMemento;
};

// Also a shell bearer of the geometry: interlocks reach the shells of their
// bearers through it.
class TmodShellObject : public TwBuildingElement,
                        public ImodShellObject,
                        public ImodMitreLines,
                        public IgeoShellBearing2D
{
    SY_CLASS(TmodShellObject, TwBuildingElement)
public:
    TmodShellObject();
    ~TmodShellObject() override;

    virtual uint8_t GetEndKind(int end) { return fEndKinds[Idx(end)]; }
    virtual void SetEndKind(int end, uint8_t kind);
    virtual uint8_t GetStartKind() { return fEndKinds[0]; }
    virtual uint8_t GetEndKindAtEnd() { return fEndKinds[1]; }
    virtual void RebuildShell() = 0;
    virtual void UpdatePosition() = 0;
    virtual void SetStartKind(uint8_t kind);
    virtual void SetEndKindAtEnd(uint8_t kind);
    virtual void ResetShell() = 0;
    virtual void Regenerate();
    virtual void SelectBasePoint(int pointNumber) = 0;
    virtual void SetStartMitre(const TgeoLine2D& line);
    virtual void SetEndMitre(const TgeoLine2D& line);
    virtual void SetStartLine(const TgeoLine2D& line);
    virtual void SetEndLine(const TgeoLine2D& line);

    // ImodShellObject and IgeoShellBearing2D
    TgeoShell2D* GetShell() override = 0;
    void CommitShellUpdate() override {}
    void SetEndConnection(int end, uint8_t kind, TObject* connection) override;
    bool IsOriginal() override { return true; }
    bool NeedsFloorObservation() override { return true; }
    // ImodMitreLines
    void SetStartMitreLine(const TgeoLine2D& line) override { SetMitreLine(0, line); }
    void SetEndMitreLine(const TgeoLine2D& line) override { SetMitreLine(1, line); }

    void Initialize() override;
    void AssignFrom(TwObject* source) override;
    bool CanMoveTo(TwObject* newOwner) override;
    void AfterUndoStep() override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root) override;
    void Relocate(const TspRelocationTable& table) override;

    TObject* GetEndConnection(int end) const { return fConnections[Idx(end)].Get(); }
    TmodWeakRef& EndConnectionRef(int end) { return fConnections[Idx(end)]; }
    TmodShellPosition& GetPosition() { return *fPosition; }
    // None before the object is initialised (asked ahead of use).
    const TmodShellPosition* PositionIfAny() const noexcept { return fPosition.get(); }
    // The owner when it is a floor, else none.
    TwObject* GetFloor();
    // Stores a kind without bracket (readers).
    void LoadEndKind(int end, uint8_t kind) { fEndKinds[Idx(end)] = kind; }

protected:
    static size_t Idx(int end) { return end == 0 ? 0 : 1; }

private:
    void SetMitreLine(int end, const TgeoLine2D& line);

    std::unique_ptr<TmodShellPosition> fPosition;
    std::array<uint8_t, 2> fEndKinds{0, 0};
    std::array<TmodWeakRef, 2> fConnections;
};

// Weak references to objects offering ImodShellObject.
class TmodShellObjectList
{
public:
    // Ignored unless the object offers the capability; no duplicates.
    void Add(TObject* object);
    int Count() const { return static_cast<int>(fItems.size()); }
    TObject* GetObject(int i) const;
    bool IsShellObject(int i) const { return GetShellObject(i) != nullptr; }
    ImodShellObject* GetShellObject(int i) const;
    TgeoShell2D* GetShell(int i) const;
    void Assign(const TmodShellObjectList& other) { fItems = other.fItems; }

private:
    std::vector<TmodWeakRef> fItems;
};

// The position preview of a shell object: its trapezoid outline and a grip
// per trapezoid point (base grips at the start and end kinds), added as
// selection decorations of the owner.
class TmodShellPositionPainter
{
public:
    TmodShellPositionPainter(Tv2dViewManager& viewManager, TObject* owner)
        : fViewManager(viewManager), fOwner(owner)
    {
    }
    void PaintPreview(const TgeoTrapecid2D& trapezoid, int startKind, int endKind);
    // The trapezoid closed, level 55; grips 0 to 5 (4 and 5 only with the
    // preset "UseShellMidAxes"), all with pick priority 1000.
    void PaintOutlineAndGrips(const TgeoTrapecid2D& trapezoid, int startKind, int endKind);
    // Centre marks of the mid points: only for elements asking for them,
    // which none of this program does.
    void PaintCentreMarks(const TgeoTrapecid2D&) {}

private:
    Tv2dViewManager& fViewManager;
    TObject* fOwner;
};

// Whether an owner is a floor: asked of the floor module (the class lives
// above the shell objects); without a registration nothing is a floor.
using TmodFloorTest = bool (*)(const TwObject* object);
void SetFloorTest(TmodFloorTest test);
bool IsFloorObject(const TwObject* object);

} // namespace sy
