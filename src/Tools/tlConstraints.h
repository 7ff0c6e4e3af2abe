#pragma once
// Constraints of a pick: each contributes what it admits while it is
// active; the list intersects the contributions in order and moves the
// snapped point to the nearest admissible point. Constraints show their
// admissible set in the view and react to letter keys.

#include "Controllers/ctrlTools.h"
#include "Tools/tlConstraintResults.h"
#include "Tools/tlToolSeams.h"

#include <memory>
#include <vector>

namespace sy
{

class TConstrainedTool;
class TgeoLevel;
class TtlMetricEdit;
class Tv2dViewManager;

class TToolConstraint : public TObject
{
    SY_CLASS(TToolConstraint, TObject)
public:
    explicit TToolConstraint(TConstrainedTool* tool);
    ~TToolConstraint() override;

    virtual void Paint() {}
    virtual void Erase();
    virtual void Refresh();
    virtual void Show() { Refresh(); }
    virtual void Hide() { Erase(); }
    virtual void Reset() {}
    virtual void HandleKey(TObject*, int&, bool, bool&, TShiftState) {}
    // What the constraint admits now (owned by it).
    virtual const TConstraintResult* GetResult() const = 0;
    // Combines its result with the chain so far; none when nothing remains.
    TConstraintResultPtr Apply(TConstraintResultPtr chain, const TgeoPoint2D& point) const;

    void SetActive(bool active);
    bool IsActive() const noexcept { return fActive; }
    TConstrainedTool* Tool() const noexcept { return fTool; }
    Tv2dViewManager* ViewManager() const;

protected:
    const TNoConstraint& Unrestricted() const noexcept { return fNone; }

private:
    TConstrainedTool* fTool;
    TNoConstraint fNone;
    bool fActive = false;
};

// A constraint whose admissible set is fixed while it is active.
class TStaticToolConstraint : public TToolConstraint
{
    SY_CLASS(TStaticToolConstraint, TToolConstraint)
public:
    using TToolConstraint::TToolConstraint;
    const TConstraintResult* GetResult() const override;
    void Paint() override;

protected:
    void SetStaticResult(TConstraintResultPtr result) { fStatic = std::move(result); }
    const TConstraintResult* StaticResult() const noexcept { return fStatic.get(); }

private:
    TConstraintResultPtr fStatic;
};

class TToolConstraintList
{
public:
    explicit TToolConstraintList(TConstrainedTool* tool) : fTool(tool) {}
    void Add(std::unique_ptr<TToolConstraint> constraint);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TToolConstraint* Items(int i) const { return fItems.at(static_cast<size_t>(i)).get(); }
    void ShowAll();
    void HideAll();
    void HandleKey(TObject* sender, int& key, bool preview, bool& handled, TShiftState shift);
    // The admissible set of all constraints together; none when nothing
    // remains admissible.
    TConstraintResultPtr Combine(const TgeoPoint2D& point) const;
    // The nearest admissible point; false (and the point itself) when there
    // is none.
    bool Constrain(const TgeoPoint2D& point, double& x, double& y) const;

private:
    TConstrainedTool* fTool;
    std::vector<std::unique_ptr<TToolConstraint>> fItems;
};

// A fixed x or y value; set by its key (X or Y) from the last snapped point
// or typed into its edit ("&X", "&Y") on the tool-option bar.
class TAxisConstraint : public TToolConstraint
{
    SY_CLASS(TAxisConstraint, TToolConstraint)
public:
    // autoFill: the edit remembers its last text ("XVALUE", "YVALUE");
    // focusEdit: it takes the keyboard when it comes.
    TAxisConstraint(TConstrainedTool* tool, bool isX, bool focusEdit = false, bool autoFill = false);
    ~TAxisConstraint() override;
    void SetValue(double value);
    void Clear();
    double GetValue() const noexcept { return fValue; }
    const TConstraintResult* GetResult() const override { return fResult.get(); }
    void Paint() override;
    void Show() override;
    void Hide() override;
    void Reset() override { Clear(); }
    void HandleKey(TObject* sender, int& key, bool preview, bool& handled, TShiftState shift) override;
    // The edit while the constraint is shown.
    TtlMetricEdit* Edit() const noexcept { return fEdit.get(); }

private:
    void UpdateEdit();
    void EditChanged();
    // The level of the object the tool's view shows, when heights are typed
    // and shown as absolute levels ("Tools.Levels"): only for y values.
    TgeoLevel* AbsoluteLevel() const;
    // The edit's value in the constraint's own (relative) heights.
    double GetEditValue() const;
    bool fIsX;
    bool fFocusEdit;
    bool fAutoFill;
    double fValue = 0;
    TConstraintResultPtr fResult;
    std::unique_ptr<TtlMetricEdit> fEdit;
};

class TXConstraint : public TAxisConstraint
{
    SY_CLASS(TXConstraint, TAxisConstraint)
public:
    explicit TXConstraint(TConstrainedTool* tool, bool focusEdit = false, bool autoFill = false)
        : TAxisConstraint(tool, true, focusEdit, autoFill)
    {
    }
};

class TYConstraint : public TAxisConstraint
{
    SY_CLASS(TYConstraint, TAxisConstraint)
public:
    explicit TYConstraint(TConstrainedTool* tool, bool focusEdit = false, bool autoFill = false)
        : TAxisConstraint(tool, false, focusEdit, autoFill)
    {
    }
};

// A circle around a centre: a fixed distance from it.
class TDistanceConstraint : public TStaticToolConstraint
{
    SY_CLASS(TDistanceConstraint, TStaticToolConstraint)
public:
    TDistanceConstraint(TConstrainedTool* tool, double centreX, double centreY);
    void SetRadius(double radius);
    double GetRadius() const noexcept { return fRadius; }

private:
    double fCentreX, fCentreY;
    double fRadius = 0;
};

// The vertical and the horizontal line through a reference point; the point
// goes to the nearer one. Toggled by O and by its button.
class TOrthoConstraint : public TStaticToolConstraint
{
    SY_CLASS(TOrthoConstraint, TStaticToolConstraint)
public:
    TOrthoConstraint(TConstrainedTool* tool, bool defaultActive, const TgeoPoint2D& reference);
    ~TOrthoConstraint() override;
    void Show() override;
    void Hide() override;
    void Reset() override;
    void HandleKey(TObject* sender, int& key, bool preview, bool& handled, TShiftState shift) override;

private:
    void Toggle(bool active);
    TgeoPoint2D fReference;
    std::unique_ptr<ItlCheckButton> fButton;
};

} // namespace sy
