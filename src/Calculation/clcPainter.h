#pragma once
// The painter of calculation markups: evaluates one calculation function
// for a model object, afresh (markups exist only while rules compute), and
// draws the markups of the result. Views that explain calculated values
// register it for their classes; descendants draw more in PaintExtras.

#include "Views/visPainters.h"

#include <string>

namespace sy
{

class TclcPainter : public TvisPainter
{
    SY_CLASS(TclcPainter, TvisPainter)

public:
    // Not exclusive.
    TclcPainter(const TClassInfo& modelClass, std::string function);

    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    virtual void PaintExtras(TObject*, Tv2dViewManager&, TObject*) {}

    const std::string& FunctionName() const noexcept { return fFunction; }

    // The level of the markups; texts, patches and boxes lie above it.
    static constexpr int32_t MarkupLevel = 90;

private:
    std::string fFunction;
};

} // namespace sy
