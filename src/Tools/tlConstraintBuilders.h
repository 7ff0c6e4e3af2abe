#pragma once
// Constraint builders: while a snap tool waits for a point, its context menu
// (or the keys A, Z, S, L) starts a small tool that constructs an extra
// constraint for that pick: a distance from a base point, a line through two
// points, the crossing of two lines or the perpendicular foot of a point on
// a line. The builder asks for its points with the usual snapping, shows
// its construction so far and hands the finished constraint to the snap
// tool it was started from.

#include "Tools/tlConstraints.h"
#include "Tools/tlMeasureTools.h"
#include "Tools/tlStateTools.h"
#include "Tools/tlToolActions.h"

#include <memory>
#include <string>

namespace sy
{

class TtlAutoFillMetricEdit;

class TConstraintBuilder : public TStateTool
{
    SY_CLASS(TConstraintBuilder, TStateTool)
public:
    ~TConstraintBuilder() override;
    // The constrained tool the constraint goes to.
    TConstrainedTool* Target() const;

    virtual void EraseFeedback();
    virtual void RedrawFeedback();
    virtual void PaintFeedback() {}
    virtual void SetPoint(const TgeoPoint2D&) {}
    void HideFeedback() override { EraseFeedback(); }
    void ShowFeedback() override { RedrawFeedback(); }

    void AcceptResult(TObject* sender, std::unique_ptr<TObject> result) override;
    void TakeSubToolResult(TObject* sender, std::unique_ptr<TObject> result) override;
    void Complete() override;

protected:
    TConstraintBuilder(TObject* owner, TDocumentNode* node, std::string caption);
    // A snap step of the builder with its Y and X constraints.
    void AddState(const std::string& prompt, bool focusY, bool rememberY, bool rememberX);
    // The step whose point has just been taken.
    virtual void StateDone(int32_t) {}
    // Hands the finished constraint to the target.
    void Send(std::unique_ptr<TToolConstraint> constraint);
    void AddFeedback(std::unique_ptr<Tv2dObject> object);

private:
    int32_t fNextId = 0;
};

// A distance circle whose radius the user types into "Absta&nd".
class TEditableDistanceConstraint : public TDistanceConstraint
{
    SY_CLASS(TEditableDistanceConstraint, TDistanceConstraint)
public:
    TEditableDistanceConstraint(TConstrainedTool* tool, double centreX, double centreY, bool focusEdit);
    ~TEditableDistanceConstraint() override;
    void Show() override;
    void Hide() override;
    TtlAutoFillMetricEdit* Edit() const noexcept { return fEdit.get(); }

private:
    void EditChanged();
    std::unique_ptr<TtlAutoFillMetricEdit> fEdit;
    bool fFocusEdit;
};

// A constraint with a check button, captioned and drawn as its kind says,
// that switches it on and off; a constraint that took its result is on with
// its button down.
class TButtonConstraint : public TStaticToolConstraint
{
    SY_CLASS(TButtonConstraint, TStaticToolConstraint)
public:
    TButtonConstraint(TConstrainedTool* tool, const char* caption, int image);
    ~TButtonConstraint() override;
    void Show() override;
    void Hide() override;
    ItlCheckButton* Button() const noexcept { return fButton.get(); }

protected:
    // Takes the result, switches on and answers true.
    bool Take(TConstraintResultPtr result);

private:
    const char* fCaption;
    int fImage;
    std::unique_ptr<ItlCheckButton> fButton;
};

// A straight line through two points.
class TLineConstraint : public TButtonConstraint
{
    SY_CLASS(TLineConstraint, TButtonConstraint)
public:
    explicit TLineConstraint(TConstrainedTool* tool);
    // False (and nothing changes) for two points that coincide.
    bool SetLine(double x1, double y1, double x2, double y2);
};

// The crossing of two straight lines.
class TIntersectionConstraint : public TButtonConstraint
{
    SY_CLASS(TIntersectionConstraint, TButtonConstraint)
public:
    explicit TIntersectionConstraint(TConstrainedTool* tool);
    bool SetLines(const TtlMeasureLine& first, const TtlMeasureLine& second);

protected:
    TIntersectionConstraint(TConstrainedTool* tool, const char* caption, int image);
};

// The perpendicular foot of a point on a straight line.
class TProjectionConstraint : public TIntersectionConstraint
{
    SY_CLASS(TProjectionConstraint, TIntersectionConstraint)
public:
    explicit TProjectionConstraint(TConstrainedTool* tool);
    bool SetLineAndPoint(const TtlMeasureLine& line, const TgeoPoint2D& point);
};

class TDistanceConstraintBuilder : public TConstraintBuilder
{
    SY_CLASS(TDistanceConstraintBuilder, TConstraintBuilder)
public:
    TDistanceConstraintBuilder(TObject* owner, TDocumentNode* node);
    void CreateSubTools() override;
    void SetPoint(const TgeoPoint2D& point) override { fBase = point; }

protected:
    void StateDone(int32_t id) override;

private:
    TgeoPoint2D fBase;
};

class TLineConstraintBuilder : public TConstraintBuilder
{
    SY_CLASS(TLineConstraintBuilder, TConstraintBuilder)
public:
    TLineConstraintBuilder(TObject* owner, TDocumentNode* node);
    void CreateSubTools() override;
    void SetPoint(const TgeoPoint2D& point) override;
    void PaintFeedback() override;

protected:
    void StateDone(int32_t id) override;

private:
    TtlMeasureLine fLine;
};

class TIntersectionConstraintBuilder : public TConstraintBuilder
{
    SY_CLASS(TIntersectionConstraintBuilder, TConstraintBuilder)
public:
    TIntersectionConstraintBuilder(TObject* owner, TDocumentNode* node);
    void CreateSubTools() override;
    void SetPoint(const TgeoPoint2D& point) override;
    void PaintFeedback() override;

protected:
    void StateDone(int32_t id) override;

private:
    TtlMeasureLine fFirst, fSecond;
};

class TProjectionConstraintBuilder : public TConstraintBuilder
{
    SY_CLASS(TProjectionConstraintBuilder, TConstraintBuilder)
public:
    TProjectionConstraintBuilder(TObject* owner, TDocumentNode* node);
    void CreateSubTools() override;
    void SetPoint(const TgeoPoint2D& point) override;
    void PaintFeedback() override;

protected:
    void StateDone(int32_t id) override;

private:
    TtlMeasureLine fLine;
    TgeoPoint2D fPoint;
};

// The four entries of a snap tool's context menu, after a separator; each
// pushes its builder for the tool (keys A, Z, S, L).
void AddConstraintBuilderItems(TToolPopupMenu& menu, TConstrainedTool* tool, TDocumentNode* node);

} // namespace sy
