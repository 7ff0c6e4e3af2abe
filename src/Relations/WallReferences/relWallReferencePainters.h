#pragma once
// The pictures of a wall reference: in the floor plan a full copy of the
// referenced wall (body, interlocks, segments) at the reference's place with
// the wall's number; on screen, while the wall or the reference is selected,
// a frame around both so that the user sees which wall is shown where. The
// preview and the elevation paint the wall itself with the reference as
// owner. A wall reached again while it is being painted through a
// reference (a reference stored among its own wall's children, or two
// references laid on each other's walls) is not painted a second time.

#include "Views/visPainters.h"

#include <memory>

namespace sy
{

class TElevationWallPainter;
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

void RegisterWallReferencePainters();
void UnregisterWallReferencePainters();

} // namespace sy
