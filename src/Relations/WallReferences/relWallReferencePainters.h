#pragma once
// The pictures of a wall reference: in the floor plan a full copy of the
// referenced wall (body, interlocks, segments) at the reference's place with
// the wall's number; on screen, while the wall or the reference is selected,
// a frame around both so that the user sees which wall is shown where. The
// preview and the elevation paint the wall itself with the reference as
// owner. A wall reached again while it is being painted through a
// reference (a reference stored among its own wall's children, or two
// references laid on each other's walls) is not painted a second time.

#include "Model/modShellViewports.h"
#include "Views/visPainters.h"

#include <memory>

namespace sy
{

class TElevationWallPainter;
class TrelWallReference;
class TFloorWallPainter;

class TrelWallReferenceFloorPainter : public TvisPainter
{
    SY_CLASS(TrelWallReferenceFloorPainter, TvisPainter)
public:
    TrelWallReferenceFloorPainter();
    ~TrelWallReferenceFloorPainter() override;
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;

private:
    std::unique_ptr<TFloorWallPainter> fWallPainter;
};

class TrelWallReferencePreviewFloorPainter : public TvisPainter
{
    SY_CLASS(TrelWallReferencePreviewFloorPainter, TvisPainter)
public:
    TrelWallReferencePreviewFloorPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;
};

class TrelWallReferenceElevationPainter : public TvisPainter
{
    SY_CLASS(TrelWallReferenceElevationPainter, TvisPainter)
public:
    TrelWallReferenceElevationPainter();
    ~TrelWallReferenceElevationPainter() override;
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;

private:
    std::unique_ptr<TElevationWallPainter> fWallPainter;
};

// The reference in the partial floor plan of a wall plan: its interlocked
// outline hatched in the referenced wall's depiction and, when the shell
// views number their walls, the wall's number on it; both owned by the
// reference.
class TrelWallReferenceSectionPainter : public TvisShellViewPainter
{
    SY_CLASS(TrelWallReferenceSectionPainter, TvisShellViewPainter)
public:
    TrelWallReferenceSectionPainter();
    void Paint(TObject* object, TvisShellViewport& viewport, TObject* owner, bool first) override;
    bool Intersects(TObject* object, const TgeoOBB2D& box, const TgeoShellViewport2D& geometry) override;

private:
    void PaintHatch(TrelWallReference& reference, TvisShellViewport& viewport);
    void PaintWallNumber(TrelWallReference& reference, TvisShellViewport& viewport, bool first);
};

void RegisterWallReferencePainters();
void UnregisterWallReferencePainters();

} // namespace sy
