#pragma once
// Shell part views ("Teilansicht"): the elevation of one wall shell with a
// small plan section through the wall and its neighbours below it. A wall
// owns at most one, made on first demand. Their painter belongs to the views.

#include "Geometry2D/geoShellViewports2D.h"
#include "Options/optClusters.h"
#include "Persistence/spFilers.h"
#include "Root/wVisuals.h"
#include "Views/visPainters.h"

#include <functional>
#include <memory>
#include <vector>

namespace sy
{

class TgeoBoundingBox2D;
class TWall;

// "Depiction.ShellViews": margins and switches of the part views.
class TShellViewDefaults : public ToptSYCluster
{
    SY_CLASS(TShellViewDefaults, ToptSYCluster)
public:
    explicit TShellViewDefaults(TAccessControl* control = nullptr);
    ~TShellViewDefaults() override;
    static TShellViewDefaults& Instance();

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    bool GetAutoPositioned() const { return GetBoolean("AutoPositioned"); }
    bool GetDepictHelpLines() const { return GetBoolean("DepictHelpLines"); }
    bool GetDepictCWNumbers() const { return GetBoolean("DepictCWNumbers"); }
    // The six margins, then the offset -1.5 (without rebuilding).
    void ApplyTo(TgeoShellViewport2D& viewport) const;
};

class TmodShellView : public TwVisual
{
    SY_CLASS(TmodShellView, TwVisual)
public:
    TmodShellView();
    ~TmodShellView() override;

    void AfterConstruction(bool initialize) override;
    // A shell view is never copied.
    std::unique_ptr<TwObject> Clone(TspRelocationTable*) override { return nullptr; }
    void AssignFrom(TwObject* source) override;

    std::vector<TObject*> GetShownObjects();
    void AutoPosition();
    static TmodShellView* FindShellView(TwObject* object);

    TgeoShellViewport2D& Viewport() { return *fViewport; }
    bool AutoPositioned = true;
    double TopViewOffset = -1.5;

private:
    std::unique_ptr<TgeoShellViewport2D> fViewport;
};

// The drawn extent of a linear dimension (the annotations module); while it
// is not registered dimensions add nothing to the automatic position.
using TDimensionExtent = std::function<bool(TwObject& child, TgeoBoundingBox2D& box)>;
void SetDimensionExtent(TDimensionExtent extent);

// "SectionDirectionOnEdge" of a wall's depiction variant (the wall
// depictions above the model): the section direction grip then sits on the
// wall's edge instead of its axis. Unregistered: on the axis.
using TSectionDirectionOnEdge = std::function<bool(TWall& wall)>;
void SetSectionDirectionOnEdge(TSectionDirectionOnEdge test);

// Draws a part view: the plan section and the elevation of the shown objects
// through the shell-view painter lists, the two windows as selection frames,
// and the grips of the section position and direction.
class TmodShellViewPainter : public TvisPainter
{
    SY_CLASS(TmodShellViewPainter, TvisPainter)
public:
    TmodShellViewPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    void PaintGrips(TmodShellView& view, Tv2dViewManager& viewManager, TObject* owner);
};

class TmodShellViewReader : public TwVisualReader
{
    SY_CLASS(TmodShellViewReader, TwVisualReader)
public:
    TmodShellViewReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TmodShellViewWriter : public TwVisualWriter
{
    SY_CLASS(TmodShellViewWriter, TwVisualWriter)
public:
    TmodShellViewWriter();
    void Write(TObject* object) override;
};

// Start code: the translation, the cluster, the filers; the wall's shell
// view source.
void RegisterShellViews(TspFilerHierarchy& hierarchy);

} // namespace sy
