#pragma once
// Help lines: construction lines kept per wall and per floor as a
// representation of the element, drawn over the view of that element and
// clipped into the section views of its shells. They are a screen aid only:
// never stored, never printed, copied with their element only on request.

#include "Model/modShellViewports.h"
#include "Options/optClusters.h"
#include "Root/wRepresentations.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>

namespace sy
{

class TgeoLine2D;
class TvisOverlay;

class TmodHelpLines : public TwRepresentation
{
    SY_CLASS(TmodHelpLines, TwRepresentation)
public:
    static constexpr const char* RepresentationName = "HELPLINES";
    static constexpr int32_t RepresentationOrder = 10;

    TmodHelpLines();
    ~TmodHelpLines() override;

    TvisOverlay& GetOverlay() const noexcept { return *Overlay; }
    // Recorded once per outermost change, without the element's own change
    // bracket: help lines change nothing the element's observers care about.
    int32_t HelpLineLocks() const noexcept { return fLocks; }

    // TwRepresentation
    void Initialize() override;
    void BeginChange(int32_t value) override;
    void EndChange() override;
    void Transform(const TgeoTransform2D& transform) override;
    void AssignFrom(const TwRepresentation& source) override;
    // Painted and fixed; copied with the element only when the settings say so.
    uint32_t GetFlags() override;
    // Help lines have no record: a plan file never holds them.
    void Write(TspWriter&) override {}

private:
    std::unique_ptr<TvisOverlay> Overlay;
    int32_t fLocks = 0;
};

// Gives every wall and floor created from now on its help lines.
class TmodHelpLinesUpdater : public TwElementUpdater
{
public:
    TmodHelpLinesUpdater() : TwElementUpdater(10) {}
    bool AcceptsStage(int stage) override { return stage == usCreated; }
    void Update(int stage) override;
};

// "Tools.HelpLines".
class TmodHelpLineSettings : public ToptSYCluster
{
    SY_CLASS(TmodHelpLineSettings, ToptSYCluster)
public:
    TmodHelpLineSettings();
    static TmodHelpLineSettings& Instance();
    static bool Exists() noexcept;
    static void Release();

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    bool GetCloneable() const { return GetBoolean("Cloneable"); }
    bool GetUndoable() const { return GetBoolean("Undoable"); }
};

// Only on screen and only over the element the view shows.
class TmodHelpLinesPainter : public TvisPainter
{
    SY_CLASS(TmodHelpLinesPainter, TvisPainter)
public:
    TmodHelpLinesPainter() : TvisPainter(TmodHelpLines::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// The help lines of the element cut by a shell's section: each line carried
// far beyond its ends and clipped to the section.
class TmodShellViewHelpLinePainter : public TvisShellViewPainter
{
    SY_CLASS(TmodShellViewHelpLinePainter, TvisShellViewPainter)
public:
    TmodShellViewHelpLinePainter() : TvisShellViewPainter(TmodHelpLines::StaticClass()) {}
    void Paint(TObject* object, TvisShellViewport& viewport, TObject* owner, bool first) override;
    bool Intersects(TObject* object, const TgeoOBB2D& box, const TgeoShellViewport2D& geometry) override;
};

// The line lengthened by 10000 beyond its start and, unless it is a ray,
// beyond its end, of the same kind; a straight line, or one without a
// direction, stays as it is.
std::unique_ptr<TgeoLine2D> LengthenHelpLine(const TgeoLine2D& line);

// Start code: the caption, the settings, the updaters for walls and floors,
// the representation class and both painters.
void RegisterHelpLines();
void UnregisterHelpLines();

} // namespace sy
