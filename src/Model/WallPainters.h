#pragma once
// The painters of walls: the body with its interlocks, the segments, the
// wall number with its view-direction triangle and the screen marks in the
// floor plan; the elevation of the wall seen from its view side; and the
// wall in the partial floor plan of wall plans (a shell view's section).
// Every setting comes from "Depiction.Walls" for the wall's variant.

#include "Model/modElementPainter.h"
#include "Model/modShellViewports.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoBoundingBox2D;
class TgeoInterlock2D;
class TgeoInterlockList2D;
class TgeoIntervallList2D;
class TgeoLine2D;
class TgeoPoint2D;
class TgeoPolyLoops2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TgeoTransform2D;
class Tv2dCanvas;
class TWall;

// The painter switch: paper-space views turn the wall numbers off while
// they paint their referenced objects.
class TWallPainterSettings
{
public:
    static TWallPainterSettings& Instance();
    static bool Exists() noexcept;
    // Module end; any other destruction of the singleton fails.
    static void DestroySingleton();

    TWallPainterSettings() = default;
    TWallPainterSettings(const TWallPainterSettings&) = delete;
    TWallPainterSettings& operator=(const TWallPainterSettings&) = delete;
    ~TWallPainterSettings();

    bool ShowWallNumbers() const noexcept { return fShowWallNumbers; }
    void SetShowWallNumbers(bool show) noexcept { fShowWallNumbers = show; }

private:
    bool fShowWallNumbers = true;
};

// What the wall painters need from classes of modules above this one
// (segments, slots, dimension lines). The modules that own them fill the
// seams at start. Unfilled: a wall has no segments, slots or section
// objects.
struct TWallPainterSeams
{
    std::function<bool(TObject* child)> IsSegment;
    // The plan polygon of a slot segment in the wall's local coordinates;
    // none for other children.
    std::function<std::unique_ptr<TgeoPolygon2D>(TObject* child)> SlotPlanPolygon;
    // The object a child shows in the partial floor plan, or none.
    std::function<TObject*(TObject* child)> SectionObject;
    // One slot dimension chain along the line through the points, added to
    // the view at level 50 with the slot dimension variant's crayons. Unset:
    // a chain of the dimension depictions is added (the hook lets a caller
    // take the chains instead).
    std::function<void(const TgeoLine2D& along, const std::vector<TgeoPoint2D>& points,
                       const std::string& dimVariant, Tv2dViewManager& viewManager, TObject* owner)>
        AddSlotDimChain;
};
void SetWallPainterSeams(const TWallPainterSeams& seams);
const TWallPainterSeams& WallPainterSeams();

// The body of a wall in the floor plan.
class TShellFloorPainter
{
public:
    void Paint(TgeoShell2D& shell, TgeoInterlockList2D* interlocks, Tv2dViewManager& viewManager,
               const std::string& variant, TObject* owner);
};

// The alignment of a wall number's text kept horizontal in a view turned by
// viewAngle, for a wall of that direction: by the sector (1 degree either
// side of the axes) of the direction relative to the view; a direction of
// about -pi counts as pi.
void WallNumberAlignment(double angle, double viewAngle, int& horizontal, int& vertical);

// The wall number's text as the floor plan draws it: at the anchor moved
// along the normal by the variant's "DirectionHeight" and
// "DirectionTextDist", turned with the wall (angle) or kept horizontal in a
// view turned by viewAngle and aligned by direction. One geometry for the
// label drawn and for the leaders that meet it.
std::unique_ptr<class Tv2dNewText> CreateWallNumberText(const std::string& ident, const std::string& variant,
                                                        const TgeoPoint2D& anchor, double angle,
                                                        const TgeoPoint2D& normal, double viewAngle,
                                                        int level);
// The leader of a wall number whose text the view manager's canvas lays out
// in the box: from the anchor along the normal to where it leaves the box,
// at least to the text point (textDistance along the normal), so that it
// meets the text as drawn from whichever side the text hangs.
std::unique_ptr<TgeoLine2D> WallNumberLeaderThroughBox(const TgeoPoint2D& anchor, const TgeoPoint2D& normal,
                                                       double textDistance, const TgeoBoundingBox2D& box);
// The room a text takes where it stands, by its width and height on the
// canvas, its alignment codes and its angle (y up).
TgeoBoundingBox2D TextRoom(class Tv2dNewText& text, Tv2dCanvas& canvas);
// The blank the glyphs leave on every side of a text's room: 12 % of the
// glyphs' height (the room's smaller side).
double TextRoomMargin(const TgeoBoundingBox2D& room);
// Whether the segment runs through the room, not only touching it: it meets
// the room less its margin on every side.
bool TextRoomStruck(const TgeoBoundingBox2D& room, double ax, double ay, double bx, double by);
// Segments (x0, y0, x1, y1) of a drawing that a label keeps clear of.
using TLineSegments = std::vector<std::array<double, 4>>;
// Whether any of the segments runs through the room.
bool TextRoomStruck(const TgeoBoundingBox2D& room, const TLineSegments& lines);
// Adds the edges of the loop, its closing edge too.
void AddLoopEdges(const TgeoPolygon2D& loop, TLineSegments& lines);
// The distance of the text point from the anchor for the variant.
double WallNumberTextDistance(const std::string& variant);

// The wall number label of the floor plan, for one paint call.
class TFloorWallNumber
{
public:
    TFloorWallNumber();
    ~TFloorWallNumber();
    TFloorWallNumber(const TFloorWallNumber&) = delete;
    TFloorWallNumber& operator=(const TFloorWallNumber&) = delete;

    // False when the shell has no mid line.
    bool Setup(TWall& wall, TgeoShell2D& shell, double position);
    void SetTextLevel(int level) noexcept { fTextLevel = level; }
    void SetTriangleLevel(int level) noexcept { fTriangleLevel = level; }
    void Paint(Tv2dViewManager& viewManager, TObject* owner);
    void PaintTriangle(Tv2dViewManager& viewManager, TObject* owner);
    void PaintText(Tv2dViewManager& viewManager, TObject* owner);
    // Horizontal (0 left, 1 centre, 2 right) and vertical codes of the text
    // for the view angle.
    void GetAlignment(double viewAngle, int& horizontal, int& vertical) const;
    void AddTextBounds(TgeoBoundingBox2D& box, Tv2dCanvas& canvas);
    std::unique_ptr<TgeoPolygon2D> CreateTriangle() const;
    // From the anchor along the normal to where the leader leaves the text
    // as this view manager draws it (WallNumberLeaderThroughBox).
    std::unique_ptr<TgeoLine2D> CreateLeader(Tv2dViewManager& viewManager);

    double Angle() const noexcept { return fAngle; }
    const TgeoPoint2D& Anchor() const noexcept { return *fAnchor; }
    const TgeoPoint2D& Normal() const noexcept { return *fNormal; }

private:
    std::unique_ptr<class Tv2dNewText> CreateText(double viewAngle);

    std::unique_ptr<TgeoPoint2D> fAnchor;
    double fAngle = 0;
    std::unique_ptr<TgeoPoint2D> fNormal;
    std::string fVariant;
    std::string fIdent;
    int fTextLevel = 60;
    int fTriangleLevel = 50;
};

class TFloorWallPainter : public TwElementPainter
{
    SY_CLASS(TFloorWallPainter, TwElementPainter)
public:
    TFloorWallPainter(const TClassInfo& modelClass, bool exclusive);
    ~TFloorWallPainter() override;

    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    bool HasOutline() const override { return true; }
    void AddOutlineBounds(TObject* object, const TgeoTransform2D& transform, TgeoBoundingBox2D& box);
    void AddOutlineLoops(TObject* object, const TgeoTransform2D& transform, TgeoPolyLoops2D& loops);
    std::string GetSubCategory() const override { return "~.Floor"; }

    void PaintShell(TWall& wall, Tv2dViewManager& viewManager, TObject* owner);
    void PaintSegments(TWall& wall, Tv2dViewManager& viewManager, TObject* owner);
    void PaintWallNumber(TWall& wall, TgeoShell2D& shell, double position, Tv2dViewManager& viewManager,
                         TObject* owner);
    void PaintPositionMarks(TWall& wall, Tv2dViewManager& viewManager, TObject* owner);
    void PaintChangeFlag(TWall& wall, Tv2dViewManager& viewManager, TObject* owner);
    void PaintBounds(TWall& wall, Tv2dViewManager& viewManager, TObject* owner, const std::string& crayon,
                     double margin);
    void PaintShellAndSegments(TWall& wall, Tv2dViewManager& viewManager, TObject* owner, bool withBounds,
                               const std::string& crayon, double margin);

private:
    std::unique_ptr<TShellFloorPainter> fShellPainter;
};

class TFloorWallPreviewPainter : public TvisPainter
{
    SY_CLASS(TFloorWallPreviewPainter, TvisPainter)
public:
    using TvisPainter::TvisPainter;
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

class TElevationWallPainter : public TwElementPainter
{
    SY_CLASS(TElevationWallPainter, TwElementPainter)
public:
    using TwElementPainter::TwElementPainter;

    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    std::string GetSubCategory() const override { return "~.Elevation"; }

    // The gaps at the wall's ends in the elevation: the outline grown at
    // its vertical ends by the end offsets, minus the outline.
    static std::unique_ptr<TgeoPolyLoops2D> GetGapLoops(const TgeoShell2D& shell);

private:
    void PaintBody(TWall& wall, const std::string& variant, Tv2dViewManager& vm, TObject* owner);
    void PaintInterlocks(TWall& wall, const std::string& variant, Tv2dViewManager& vm, TObject* owner);
    void PaintEndFaces(TWall& wall, const std::string& variant, Tv2dViewManager& vm, TObject* owner);
    void PaintLayers(TWall& wall, const std::string& variant, Tv2dViewManager& vm, TObject* owner);
    void PaintGaps(TWall& wall, const std::string& variant, Tv2dViewManager& vm, TObject* owner);
};

// The wall number of the partial floor plan.
class TElevationWallNumber
{
public:
    // The viewport must be a plan section.
    TElevationWallNumber(TgeoShell2D& shell, std::string ident, std::string variant, TvisShellViewport& viewport,
                         bool withTriangle, double position);
    ~TElevationWallNumber();
    TElevationWallNumber(const TElevationWallNumber&) = delete;
    TElevationWallNumber& operator=(const TElevationWallNumber&) = delete;

    void SetTextLevel(int level) noexcept { fTextLevel = level; }
    void SetTriangleLevel(int level) noexcept { fTriangleLevel = level; }
    bool IsValid() const noexcept { return fValid; }
    const TgeoPoint2D& Anchor() const noexcept { return *fAnchor; }
    // The lines of the section the number stays clear of.
    void SetLines(TLineSegments lines) { fLines = std::move(lines); }
    void Paint(Tv2dViewManager& viewManager, TObject* owner);

private:
    void Setup(TgeoShell2D& shell, TvisShellViewport& viewport);
    void ClearOfLines(class Tv2dNewText& text, Tv2dViewManager& viewManager) const;

    TLineSegments fLines;

    std::unique_ptr<TgeoPoint2D> fAnchor;
    bool fValid = false;
    bool fWithTriangle;
    std::string fVariant;
    std::string fIdent;
    double fPosition;
    int fTextLevel = 60;
    int fTriangleLevel = 50;
};

class TWallSectionPainter : public TvisShellViewPainter
{
    SY_CLASS(TWallSectionPainter, TvisShellViewPainter)
public:
    explicit TWallSectionPainter(const TClassInfo& modelClass) : TvisShellViewPainter(modelClass) {}

    void Paint(TObject* object, TvisShellViewport& viewport, TObject* owner, bool first) override;
    bool Intersects(TObject* object, const TgeoOBB2D& box, const TgeoShellViewport2D& geometry) override;

    // The slot chains of the own wall (see the depiction's slot settings).
    static void DimensionSlots(const TgeoBoundingBox2D& box, TgeoPolyLoops2D& slotLoops, const std::string& variant,
                               TvisShellViewport& viewport, TObject* owner);
};

// "Wandgrundriß", "Wandansicht", "Schichtgrenzen", "Wandbeschriftung" unless defined.
void DefineWallCrayons();
// Start code: crayons, caption, settings, cluster and the four painters.
void RegisterWallPainters();
void UnregisterWallPainters();

} // namespace sy
