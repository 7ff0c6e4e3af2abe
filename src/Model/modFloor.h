#pragma once
// The floor: one storey of a site, owner of the walls, 2D shells and drawing
// objects of one floor plan, with its height level, plan identification and
// date and the boundary rectangle of the floor plan.

#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/modElementPainter.h"
#include "Root/wElements.h"
#include "Root/wCapabilities.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sy
{

class TAdditionalPropertiesList;
class TmodJointShells;
class TWall;

class TFloor : public TwStructuralElement, public IsyVisibleObject, public IgeoLevelBearing
{
    SY_CLASS(TFloor, TwStructuralElement)
public:
    TFloor();
    ~TFloor() override;

    void Initialize() override;
    int GetStructureLevel() override { return 30; }
    void GetDescription(std::string& text) override { text = Ident(); }
    void GetTypeName(std::string& name) override { name = "Geschoss"; }
    TgeoLevel* GetLevel() override { return fLevel.get(); }
    // IsyVisibleObject: a floor has the plan view of its own, y flipped
    bool IsShownInParentView() override { return false; }
    std::string GetViewCaption() override { return Ident(); }
    void GetAxisFactors(double& x, double& y) override
    {
        x = 1.0;
        y = -1.0;
    }
    int GetViewOrder() override { return 100; }
    std::string GetViewDepictionName() override { return {}; }
    bool IsElevation() override { return false; }
    bool IsPaperView() override { return false; }
    bool IsFloorPlan() override { return true; }

    int GetIndex();
    TWall* GetFirstSelectedWall();
    void SelectWallByIdent(const std::string& ident);

    void SetOwner(TwObject* owner) override;
    void Relocate(const TspRelocationTable& table) override;
    void AssignFrom(TwObject* source) override;
    void InsertInto(TwObject* owner) override;
    void AttachToModel() override;
    void WriteTree(TspWriter& writer) override;
    // A floor brings its joint-shell keeper onto the foil "Standard".
    void AddToVisibility(IwVisibility& visibility, TwVisual* object, const std::string& defaultFoil) override;

    // The four corners of the boundary rectangle, counter-clockwise from the
    // origin.
    std::unique_ptr<TgeoPolygon2D> GetBoundary() const;

    TgeoPoint2D Size{10, 7};
    TgeoPoint2D Origin{0, 0};
    std::string PlanID;
    std::string PlanDate;
    double SectionHeight = 10.0;

    std::unique_ptr<TgeoLevel>& LevelSlot() { return fLevel; }
    std::unique_ptr<TAdditionalPropertiesList>& AdditionalPropertiesSlot() { return fAdditionalProperties; }
    TAdditionalPropertiesList* GetAdditionalProperties() const { return fAdditionalProperties.get(); }
    void WireLevel();
    // The keeper of the floor's uniting 2D shells.
    TmodJointShells* GetJointShells() const { return fJointShells.get(); }

private:
    std::unique_ptr<TmodJointShells> fJointShells;
    std::unique_ptr<TgeoLevel> fLevel;
    std::unique_ptr<TAdditionalPropertiesList> fAdditionalProperties;
};

// The floor's relations (rules between its walls and shells) and the keeper
// of its joint shells live in the relations module and the 2D shells; they
// are made and rebuilt through this seam. Unregistered: a floor has none.
struct TFloorSeams
{
    std::function<void(TFloor& floor)> Create;
    std::function<void(TFloor& floor)> Rebuild;
    std::function<void(TFloor& floor)> Release;
};
void SetFloorSeams(const TFloorSeams& seams);

// The line attribute of the floor boundary, for the drawing engine's
// registration: all three variants grey (8421504), width 1, dotted (pen
// style 2); the rectangle is drawn at level 20, hidden when printing.
struct TFloorBoundaryCrayon
{
    static constexpr const char* Name = "FLOOR_BOUNDARY_CRYN";
    static constexpr uint32_t Color = 8421504;
    static constexpr int Width = 1;
    static constexpr int PenStyle = 2;
    static constexpr int DrawLevel = 20;
    static constexpr bool HiddenWhenPrinting = true;
};

// Defines the crayon with the drawing engine.
void RegisterFloorBoundaryCrayon();

// Draws the floor's painted representations and its boundary rectangle
// (closed, pickable, level 20), hidden on a printing view.
class TFloorPainter : public TwElementPainter
{
    SY_CLASS(TFloorPainter, TwElementPainter)
public:
    TFloorPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

class TFloorReader : public TwVisualReader
{
    SY_CLASS(TFloorReader, TwVisualReader)
public:
    TFloorReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject*) override {}
};

class TFloorWriter : public TwVisualWriter
{
    SY_CLASS(TFloorWriter, TwVisualWriter)
public:
    TFloorWriter();
    void Write(TObject* object) override;
};

void RegisterFloorFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
