#pragma once
// Block plans: a drawing object of a floor that puts several blocks together
// for printing. It references the blocks (weakly, sorted by group name),
// keeps their common box and direction and, on the screen, shows a frame, a
// title, plan axes and the print area while it or one of its blocks is
// selected.

#include "Framework/UpdateManager.h"
#include "Root/wVisuals.h"
#include "Views/visDepictions.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class TblockPolygon;
class TgeoBoundingBox2D;
class TgeoOBB2D;

class TblockFloorPlan : public TwVisual, public IObserver
{
    SY_CLASS(TblockFloorPlan, TwVisual)
public:
    TblockFloorPlan();
    ~TblockFloorPlan() override;

    // TwObject, TwVisual
    void AttachToModel() override;
    void AssignFrom(TwObject* source) override;
    void Delete() override;
    void GetDescription(std::string& text) override;
    void Select() override;
    void Deselect() override;
    virtual bool IsShown() const { return Shown; }
    // The number after a paste: one above the greatest of the owner's plans.
    void PastedInto(TwObject* owner);

    // IObserver
    void Update(TMessage* message) override;

    int BlockCount() const noexcept { return Blocks->GetCount(); }
    TblockPolygon* GetBlock(int index) const;
    bool IsEmpty() const noexcept { return Blocks->IsEmpty(); }
    TblockPolygon* FirstBlock() const;
    TblockPolygon* LastBlock() const;
    bool ContainsBlock(const TblockPolygon* block) const;
    // Adds a block (it learns its plan) and brings box, angle and order up to date.
    void AddBlock(TblockPolygon* block);
    void RemoveBlock(TblockPolygon* block);
    std::string GetFirstGroupName() const;
    std::string GetBlockLabels() const;
    std::unique_ptr<TgeoOBB2D> CreatePrintArea() const;
    void UpdateBounds();
    void UpdateAngle();
    void SortBlocks();
    void SetShown(bool value);
    bool HasOtherSelectedBlock(const TblockPolygon* block) const;

    const TgeoBoundingBox2D& GetBounds() const noexcept { return *Bounds; }
    TgeoBoundingBox2D& GetBounds() noexcept { return *Bounds; }
    TwReferenceList& GetBlocks() noexcept { return *Blocks; }

    std::string Number = "1";
    bool Shown = true;
    std::string Depiction;
    double Angle = 0;

private:
    void Observe(TblockPolygon* block);
    std::unique_ptr<TwReferenceList> Blocks;
    std::unique_ptr<TgeoBoundingBox2D> Bounds;
};

// Blocks whose directions differ by less than this share the first one's.
constexpr double kblkPlanAngleTolerance = 0.0172;

// "Depiction.BlockFloorPlans".
class TblockFloorPlanDepictions : public TDepictions
{
    SY_CLASS(TblockFloorPlanDepictions, TDepictions)
public:
    explicit TblockFloorPlanDepictions(TAccessControl* control = nullptr);
    ~TblockFloorPlanDepictions() override;
    static TblockFloorPlanDepictions& Instance();
    static TblockFloorPlanDepictions* InstanceIfAny() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    std::string ResolveLineCrayon(const std::string& variant);
    std::string ResolveTextCrayon(const std::string& variant);
    std::string ResolveAxesCrayon(const std::string& variant);
    std::string ResolveOBBCrayon(const std::string& variant);
    double GetAxesSize(const std::string& variant);
    bool GetShowOBB(const std::string& variant);

private:
    std::string Resolve(const std::string& variant, const char* entry, bool text);
};

class TblockFloorPlanPainter : public TvisPainter
{
    SY_CLASS(TblockFloorPlanPainter, TvisPainter)
public:
    TblockFloorPlanPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "BLOCK_FLOORPLAN" 1.0 below "wVis".
class TblockFloorPlanReader : public TwVisualReader
{
    SY_CLASS(TblockFloorPlanReader, TwVisualReader)
public:
    TblockFloorPlanReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TblockFloorPlanWriter : public TwVisualWriter
{
    SY_CLASS(TblockFloorPlanWriter, TwVisualWriter)
public:
    TblockFloorPlanWriter();
    void Write(TObject* object) override;
};

} // namespace sy
