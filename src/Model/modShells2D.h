#pragma once
// 2D shells ("Wandschale"): shell objects that are no walls, known only by
// their plan outline, height and level, without layers, segments or bricks.

#include "Geometry2D/geoLevels.h"
#include "Model/modElementPainter.h"
#include "Model/modShellObjects.h"
#include "Model/modShellViewports.h"
#include "Root/wCapabilities.h"

#include <functional>
#include <memory>

namespace sy
{

class TgeoPolygon2D;
class Tv2dObject;

class TmodShell2D : public TmodShellObject,
                    public IgeoLevelBearing,
                    public IsyVisibleObject,
                    public IMirrorable,
                    public IMovable,
                    public IRotatable,
                    public IPolygonShape
{
    SY_CLASS(TmodShell2D, TmodShellObject)
public:
    TmodShell2D();
    ~TmodShell2D() override;

    void Initialize() override;
    void SetOwner(TwObject* owner) override;
    void InsertInto(TwObject* owner) override;
    // On a floor, the floor's joint shells observe the shell.
    void AttachToModel() override;
    void AssignFrom(TwObject* source) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void GetDescription(std::string& text) override { text = "Wandschale"; }
    void GetTypeName(std::string& name) override { name = "Wandschale"; }
    void WriteTree(TspWriter& writer) override;
    // IsyVisibleObject: drawn in the floor's plan, with an elevation of its own
    bool IsShownInParentView() override { return true; }
    std::string GetViewCaption() override { return "Wandschale"; }
    void GetAxisFactors(double& x, double& y) override
    {
        x = 1.0;
        y = 1.0;
    }
    int GetViewOrder() override { return 1; }
    std::string GetViewDepictionName() override { return {}; }
    bool IsElevation() override { return true; }
    bool IsPaperView() override { return false; }
    bool IsFloorPlan() override { return false; }
    TgeoLevel* GetLevel() override { return fLevel.get(); }

    void RebuildShell() override;
    void UpdatePosition() override;
    void ResetShell() override;
    void InvalidateShell() override;
    void DisconnectFrom(TObject* object) override;
    bool IsConnectedTo(TObject* object) override;
    void CommitShellUpdate() override;
    TgeoInterlockList2D* GetInterlocks() override { return fInterlocks.get(); }
    TgeoShell2D* GetShell() override { return fShell.get(); }
    void SelectBasePoint(int corner) override;

    void Mirror(const TgeoLine2D& line);
    void Move(double dx, double dy);
    // IRotatable
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    // IMirrorable, IMovable
    void MirrorAtLine(const TgeoLine2D& line) override { Mirror(line); }
    void MoveBy(double dx, double dy) override { Move(dx, dy); }
    // IPolygonShape: the elevation outline; only a 2D shell's view edits it
    std::unique_ptr<TgeoPolygon2D> GetEditOutline() override;
    void SetEditOutline(const TgeoPolygon2D& outline) override;
    bool AcceptsOutlineOwner(TObject* object) override { return IsSameKind(object); }
    static bool IsSameKind(TObject* object);
    bool CheckElevationOutline(const TgeoPolygon2D& outline);
    // The outline may change its heights, never its place along the shell;
    // the caller's polygon is normalised.
    void SetElevationOutline(TgeoPolygon2D& outline);
    void LevelChanged();
    void WireLevel();

    static int ShellKindToCorner(int kind);

    double Height = 2.645;
    std::unique_ptr<TgeoLevel>& LevelSlot() { return fLevel; }

private:
    template <class F> void InChange(F&& body);

    std::unique_ptr<TgeoLevel> fLevel;
    std::unique_ptr<TgeoShell2D> fShell;
    std::unique_ptr<TgeoInterlockList2D> fInterlocks;
};

class TmodShell2DReader : public TwVisualReader
{
    SY_CLASS(TmodShell2DReader, TwVisualReader)
public:
    TmodShell2DReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TmodShell2DWriter : public TwVisualWriter
{
    SY_CLASS(TmodShell2DWriter, TwVisualWriter)
public:
    TmodShell2DWriter();
    void Write(TObject* object) override;
};

void RegisterShell2DFilers(TspFilerHierarchy& hierarchy);

// Whether a 2D shell's depiction variant unites its outline with those of
// the shells connected to it ("UniteBoundary" of the shell depictions, which
// live above the model). Unregistered, or for anything but a 2D shell: no.
using TShellBoundaryTest = std::function<bool(TmodShell2D& shell)>;
void SetShellUnitesBoundary(TShellBoundaryTest test);
bool ShellUnitesBoundary(TObject* object);

// The crayons a 2D shell's depiction variant gives its floor-plan outline
// and filling, from the shell depictions above the model. Unregistered, the
// display objects keep the drawing engine's default crayons.
struct TShell2DCrayonSeams
{
    std::function<void(const std::string& variant, Tv2dObject& object)> ApplyFloorContourAndFilling;
    std::function<void(const std::string& variant, Tv2dObject& object)> ApplyFloorContour;
};
void SetShell2DCrayonSeams(const TShell2DCrayonSeams& seams);

// The floor plan of a 2D shell: its hatched outline (level 30) and its
// contour (level 35), or, when its depiction unites outlines, the united
// edges that lie at it; drawn for itself, its position preview too.
// The plan section of 2D shells in the part views: the outline with its
// interlocks, clipped by the viewport, hatched, with its contour or the
// united edges that lie at it.
class TmodShellSectionPainter : public TvisShellViewPainter
{
    SY_CLASS(TmodShellSectionPainter, TvisShellViewPainter)
public:
    TmodShellSectionPainter();
    void Paint(TObject* object, TvisShellViewport& viewport, TObject* owner, bool first) override;
    bool Intersects(TObject* object, const TgeoOBB2D& box, const TgeoShellViewport2D& geometry) override;
    void PaintLoops(TmodShell2D& shell, TvisShellViewport& viewport, TObject* owner);
    void PaintJointEdges(TmodShell2D& shell, TvisShellViewport& viewport, TObject* owner);
};

class TmodShell2DPainter : public TvisPainter
{
    SY_CLASS(TmodShell2DPainter, TvisPainter)
public:
    TmodShell2DPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    void PaintBody(TmodShell2D& shell, Tv2dViewManager& viewManager, TObject* owner);
    void PaintJointEdges(TmodShell2D& shell, Tv2dViewManager& viewManager, TObject* owner);
    void PaintPosition(TmodShell2D& shell, Tv2dViewManager& viewManager, TObject* owner);
};

} // namespace sy
