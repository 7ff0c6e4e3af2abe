#pragma once
// The measuring tools of the 2D views: distances and angles between two
// picked objects ("Objektabstände messen"), the angle at a pivot between two
// legs ("Winkel messen") and the absolute height of a point in a wall view
// ("Höhen messen"). Each shows its measurement in the view while the cursor
// moves and its values in the property view; nothing in the model changes.

#include "Geometry2D/geoPoint2D.h"
#include "Tools/tlStateTools.h"

#include <functional>
#include <memory>
#include <string>

namespace sy
{

class Tv2dObject;
class Tv2dViewManager;

// A straight line through two points, as a measurement holds it.
struct TtlMeasureLine
{
    TgeoPoint2D P1;
    TgeoPoint2D P2;
    // Two points closer than this make no line.
    bool IsDegenerate() const;
    // The perpendicular foot of a point; false for a degenerate line.
    bool Foot(const TgeoPoint2D& point, TgeoPoint2D& foot) const;
};

// One kind of measurement between the objects picked so far; each pick
// may replace it by the kind that follows.
class TMeasureSubContext
{
public:
    virtual ~TMeasureSubContext() = default;
    // Adds the display objects of the measurement, owned by owner.
    virtual void Paint(Tv2dViewManager&, TObject*) {}
    virtual double GetDistance() const { return 0; }
    virtual double GetVertDistance() const { return 0; }
    virtual double GetHorzDistance() const { return 0; }
    virtual double GetAngle() const { return 0; }
    virtual double GetCounterAngle() const { return 0; }
    virtual std::string GetTypeText() const { return std::string(); }
    // The measurement after a pick: a new one, or none to stay as it is
    // (after taking the object or ignoring it).
    virtual std::unique_ptr<TMeasureSubContext> AcceptObject(const Tv2dObject& object);
};

class TLinePointSubContext : public TMeasureSubContext
{
public:
    explicit TLinePointSubContext(const TtlMeasureLine& line) : fLine(line) {}
    void Paint(Tv2dViewManager& vm, TObject* owner) override;
    double GetDistance() const override;
    double GetVertDistance() const override;
    double GetHorzDistance() const override;
    std::string GetTypeText() const override { return "Linie - Punkt"; }
    std::unique_ptr<TMeasureSubContext> AcceptObject(const Tv2dObject& object) override;
    void SetPoint(const TgeoPoint2D& point);

protected:
    TtlMeasureLine fLine;
    TgeoPoint2D fPoint;
    // Until the point is picked nothing is measured.
    bool fHasPoint = false;
};

class TPointLineSubContext : public TLinePointSubContext
{
public:
    explicit TPointLineSubContext(const TgeoPoint2D& point);
    std::string GetTypeText() const override { return "Punkt - Linie"; }
    void Paint(Tv2dViewManager& vm, TObject* owner) override;
    double GetDistance() const override;
    double GetVertDistance() const override;
    double GetHorzDistance() const override;
    std::unique_ptr<TMeasureSubContext> AcceptObject(const Tv2dObject& object) override;
    void SetLine(const TtlMeasureLine& line);

private:
    bool fHasLine = false;
};

class TLineLineSubContext : public TMeasureSubContext
{
public:
    TLineLineSubContext(const TtlMeasureLine& first, const TtlMeasureLine& second);
    void Paint(Tv2dViewManager& vm, TObject* owner) override;
    double GetDistance() const override;
    double GetHorzDistance() const override;
    double GetVertDistance() const override;
    double GetAngle() const override;
    double GetCounterAngle() const override;
    std::string GetTypeText() const override { return "Linie - Linie"; }
    std::unique_ptr<TMeasureSubContext> AcceptObject(const Tv2dObject& object) override;
    void SetSecondLine(const TtlMeasureLine& line);
    bool IsIntersecting() const noexcept { return fIntersecting; }
    // The arcs of the angle and its supplement: centre, start and end point.
    struct TArc
    {
        TgeoPoint2D Centre, Start, End;
        double Radius = 0;
    };
    const TArc& Arc(int index) const { return index == 0 ? fArc1 : fArc2; }

private:
    void Recompute();
    TtlMeasureLine fFirst;
    TtlMeasureLine fSecond;
    bool fIntersecting = false;
    TArc fArc1, fArc2;
    TgeoPoint2D fPoint1, fPoint2;
};

class TPointPointSubContext : public TMeasureSubContext
{
public:
    TPointPointSubContext(const TgeoPoint2D& first, const TgeoPoint2D& second)
        : fFirst(first), fSecond(second)
    {
    }
    void Paint(Tv2dViewManager& vm, TObject* owner) override;
    double GetDistance() const override;
    double GetVertDistance() const override;
    double GetHorzDistance() const override;
    std::string GetTypeText() const override { return "Punkt - Punkt"; }
    std::unique_ptr<TMeasureSubContext> AcceptObject(const Tv2dObject& object) override;

private:
    TgeoPoint2D fFirst;
    TgeoPoint2D fSecond;
};

// The opening of an arc from one point to another around a centre,
// counter-clockwise, folded into [0, pi].
double FoldedOpening(const TgeoPoint2D& centre, const TgeoPoint2D& from, const TgeoPoint2D& to);

class TObjectMeasureTool;

class TObjectMeasureContext : public TToolContext
{
    SY_CLASS(TObjectMeasureContext, TToolContext)
public:
    explicit TObjectMeasureContext(TObjectMeasureTool* tool);
    ~TObjectMeasureContext() override;
    bool AcceptResult(std::unique_ptr<TObject>& result) override;
    void DrawFeedback() override;
    const TMeasureSubContext& SubContext() const noexcept { return *fSub; }

private:
    std::unique_ptr<TMeasureSubContext> fSub;
};

class TObjectMeasureTool : public TStateContextTool
{
    SY_CLASS(TObjectMeasureTool, TStateContextTool)
public:
    TObjectMeasureTool(TObject* owner, TDocumentNode* node);
    void CreateSubTools() override;
    // Previews count only while the second object is chosen.
    void AcceptResult(TObject* sender, std::unique_ptr<TObject> result) override;
    TObjectMeasureContext* Context() const;
};

class TAngleMeasureTool;

class TAngleMeasureContext : public TToolContext
{
    SY_CLASS(TAngleMeasureContext, TToolContext)
public:
    explicit TAngleMeasureContext(TAngleMeasureTool* tool);
    ~TAngleMeasureContext() override;
    bool AcceptResult(std::unique_ptr<TObject>& result) override;
    void DrawFeedback() override;
    double GetAngle() const;
    double GetCounterAngle() const;
    double GetDistance() const;
    const TgeoPoint2D& Pivot() const noexcept { return fPivot; }
    const TgeoPoint2D& LegPoint(int index) const noexcept { return index == 0 ? fLeg1 : fLeg2; }

private:
    TgeoPoint2D fPivot, fLeg1, fLeg2;
};

class TAngleMeasureTool : public TStateContextTool
{
    SY_CLASS(TAngleMeasureTool, TStateContextTool)
public:
    TAngleMeasureTool(TObject* owner, TDocumentNode* node);
    void CreateSubTools() override;
    TAngleMeasureContext* Context() const;
};

class TLevelMeasureTool : public TStateTool
{
    SY_CLASS(TLevelMeasureTool, TStateTool)
public:
    TLevelMeasureTool(TObject* owner, TDocumentNode* node);
    ~TLevelMeasureTool() override;
    void CreateSubTools() override;
    void AcceptResult(TObject* sender, std::unique_ptr<TObject> result) override;
    void TakeSubToolResult(TObject* sender, std::unique_ptr<TObject> result) override;
    void Complete() override;
    TSelectionList* GetSelectionList() override { return &fSelection; }
    // Paused, the level line goes; the next move brings it back.
    void HideFeedback() override { RemoveFeedback(); }
    // The height of the point in the shown object's level, in metres; 0
    // without a level.
    double GetAbsoluteHeight();
    const TgeoPoint2D& Point() const noexcept { return fPoint; }

private:
    void ShowResult();
    void RemoveFeedback();
    TgeoPoint2D fPoint;
    TSelectionList fSelection;
};

// "Höhen messen" is offered only while the shown object is a wall; the
// model registers the test at start (none: never).
namespace tl
{
using TWallTest = std::function<bool(TObject* shown)>;
TWallTest SetWallTest(TWallTest test);
} // namespace tl

// The three actions on "Bearbeiten" and the property holders of the
// measurements; start code.
void RegisterMeasureTools();

} // namespace sy
