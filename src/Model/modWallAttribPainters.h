#pragma once
// The painter of wall attributes, registered beside the wall painters.

#include "Views/visPainters.h"

#include <string>

namespace sy
{

// Paints the attributes of a wall, each through the painter registered for its
// exact class under the key the painter was made for. Not exclusive: it paints
// beside the wall painter of the same key.
class TmodWallAttribsPainter : public TvisCompositePainter
{
    SY_CLASS(TmodWallAttribsPainter, TvisCompositePainter)
public:
    explicit TmodWallAttribsPainter(std::string subCategory);
    std::string GetSubCategory() const override { return fSubCategory; }
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;

private:
    std::string fSubCategory;
};

// After the wall painters: the attribute painter follows them in each queue.
void RegisterWallAttribPainters();

} // namespace sy
