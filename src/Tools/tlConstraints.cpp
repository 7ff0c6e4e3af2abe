/*
 * Keeps one geometric result per constraint and uses the results to find where a picked point may
 * go. On a pick, Constrain calls Combine, which passes a running result from one Apply to the next
 * in the order of adding, and then asks it for the nearest point. A null running result means that
 * nothing is admissible, while TNoConstraint means no restriction. New values from an edit or a
 * key go through SetActive, which redraws at once, so a result has to be stored before that call.
 */
#include "Tools/tlConstraints.h"

#include "Controllers/ctrlDocumentNodes.h"
#include "Geometry2D/geoLevels.h"
#include "Options/optPresetOptions.h"
#include "Root/wVisuals.h"
#include "Tools/tlConstraintSettings.h"
#include "Tools/tlPickTools.h"
#include "Tools/tlStateTools.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlValueEditItems.h"
#include "Utils/utlAssert.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr int kKeyO = 'O';
constexpr int kKeyX = 'X';
constexpr int kKeyY = 'Y';

// In the preview pass the bare letter is enough; otherwise Alt or Ctrl must be held, so plain
// typing is left alone.
bool KeyApplies(bool preview, TShiftState shift)
{
    return preview || (shift & (tsAlt | tsCtrl)) != 0;
}
} // namespace

// --- TToolConstraint

TToolConstraint::TToolConstraint(TConstrainedTool* tool) : fTool(tool) {}

TToolConstraint::~TToolConstraint()
{
    // The drawn items are owned by this object's address and must go before it does; finding their
    // view needs a tool that is still alive.
    tl::EraseFeedback(ViewManager(), this);
}

Tv2dViewManager* TToolConstraint::ViewManager() const
{
    if (!fTool)
        return nullptr;
    TDocumentNode* node = nullptr;
    // Climbs through the parent tools until one has a document node. The search ends at that first
    // node even when it has no view, and the result is then null.
    for (TTool* t = fTool; t && !node; t = t->GetParentTool())
        node = t->GetDocumentNode();
    return node && node->View() ? node->View()->GetViewManager() : nullptr;
}

void TToolConstraint::Erase()
{
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    vm->BeginUpdate();
    vm->DeleteOwner(this);
    vm->EndUpdate();
}

void TToolConstraint::Refresh()
{
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    vm->BeginUpdate();
    // An exception from painting must still close the view's update. Erase nests its own pair
    // inside this one; an inactive constraint is erased and not painted again.
    try
    {
        Erase();
        if (fActive)
            Paint();
    }
    catch (...)
    {
        vm->EndUpdate();
        throw;
    }
    vm->EndUpdate();
}

void TToolConstraint::SetActive(bool active)
{
    fActive = active;
    Refresh();
}

TConstraintResultPtr TToolConstraint::Apply(TConstraintResultPtr chain, const TgeoPoint2D& point) const
{
    const TConstraintResult* own = GetResult();
    if (!own)
        return chain;
    if (!chain)
        return nullptr;
    // Intersect reads the chain, so it comes before the moves. The own result is cloned because
    // the constraint keeps the original; the clone takes the earlier chain and is itself hung
    // behind the combined result.
    TConstraintResultPtr combined = own->Intersect(*chain, point, false);
    if (!combined)
        return nullptr;
    TConstraintResultPtr copy = own->Clone();
    copy->InsertChainAfter(std::move(chain));
    combined->InsertChainAfter(std::move(copy));
    return combined;
}

// --- TStaticToolConstraint

const TConstraintResult* TStaticToolConstraint::GetResult() const
{
    return IsActive() && fStatic ? fStatic.get() : &Unrestricted();
}

void TStaticToolConstraint::Paint()
{
    if (Tv2dViewManager* vm = ViewManager())
        GetResult()->Paint(*vm, this);
}

// --- TToolConstraintList

void TToolConstraintList::Add(std::unique_ptr<TToolConstraint> constraint)
{
    if (!constraint)
        return;
    // A constraint finds its view and edits through its tool: one made for
    // another tool would draw in that tool's view and outlive it here.
    SY_ASSERT(constraint->Tool() == fTool, "PRE: the constraint belongs to the tool of the list");
    fItems.push_back(std::move(constraint));
}

void TToolConstraintList::ShowAll()
{
    for (const auto& c : fItems)
        c->Show();
}

void TToolConstraintList::HideAll()
{
    for (const auto& c : fItems)
        c->Hide();
}

void TToolConstraintList::HandleKey(TObject* sender, int& key, bool preview, bool& handled, TShiftState shift)
{
    for (const auto& c : fItems)
        c->HandleKey(sender, key, preview, handled, shift);
}

TConstraintResultPtr TToolConstraintList::Combine(const TgeoPoint2D& point) const
{
    // Starts unrestricted and narrows. With x = 2 and y = 3 the two lines leave the point (2, 3);
    // two different x values have no common point, and a null result ends the loop.
    TConstraintResultPtr running = std::make_unique<TNoConstraint>();
    for (const auto& c : fItems)
    {
        if (!running)
            break;
        running = c->Apply(std::move(running), point);
    }
    return running;
}

bool TToolConstraintList::Constrain(const TgeoPoint2D& point, double& x, double& y) const
{
    x = point.X;
    y = point.Y;
    TConstraintResultPtr r = Combine(point);
    if (!r)
        return false;
    const bool found = r->NearestPoint(point, x, y);
    // a non-finite answer never reaches a drag or the property view
    if (!found || !std::isfinite(x) || !std::isfinite(y))
    {
        x = point.X;
        y = point.Y;
        return false;
    }
    return true;
}

// --- axis constraints

TAxisConstraint::TAxisConstraint(TConstrainedTool* tool, bool isX, bool focusEdit, bool autoFill)
    : TToolConstraint(tool), fIsX(isX), fFocusEdit(focusEdit), fAutoFill(autoFill),
      fResult(std::make_unique<TNoConstraint>())
{
}

// Defined here because destroying the edit needs its complete type, which the header merely
// forward-declares.
TAxisConstraint::~TAxisConstraint() = default;

void TAxisConstraint::Show()
{
    const char* caption = fIsX ? "&X" : "&Y";
    if (fAutoFill)
    {
        fEdit = std::make_unique<TtlAutoFillMetricEdit>(fIsX ? "XVALUE" : "YVALUE", caption, true, 50,
                                                        fFocusEdit, [this] { EditChanged(); });
        // a remembered value starts the constraint
        if (!fEdit->IsEmpty())
            SetValue(GetEditValue());
    }
    else
    {
        fEdit = std::make_unique<TtlMetricEdit>();
        fEdit->OnChange = [this] { EditChanged(); };
        // Fills the edit from fValue before it is placed, so a constraint that stayed active while
        // hidden shows its value again.
        UpdateEdit();
        fEdit->Place(caption, true, 50, 0, false);
    }
    Refresh();
}

void TAxisConstraint::Hide()
{
    // The value and the active state are kept, so the constraint goes on limiting picks while it
    // is hidden.
    Erase();
    fEdit.reset();
}

TgeoLevel* TAxisConstraint::AbsoluteLevel() const
{
    if (fIsX || !Tool() || !TLevelOptions::Instance().GetAbsoluteLevels())
        return nullptr;
    // The tool's own node comes first, the stack's node is the fallback; the level is taken from
    // the root of that node if it bears one.
    TDocumentNode* node = Tool()->GetDocumentNode();
    if (!node)
        if (TToolStack* stack = Tool()->GetToolStack())
            node = stack->Node();
    auto* bearing = node ? dynamic_cast<IgeoLevelBearing*>(node->GetRoot()) : nullptr;
    return bearing ? bearing->GetLevel() : nullptr;
}

double TAxisConstraint::GetEditValue() const
{
    // The edit must exist here: Show creates it and EditChanged checks it first. Converting back
    // keeps fValue relative even when absolute levels are typed.
    const double typed = fEdit->Metres();
    TgeoLevel* level = AbsoluteLevel();
    return level ? level->ToRelative(typed) : typed;
}

void TAxisConstraint::UpdateEdit()
{
    if (!fEdit)
        return;
    if (!IsActive())
    {
        fEdit->Clear();
        return;
    }
    TgeoLevel* level = AbsoluteLevel();
    const double shown = level ? level->ToAbsolute(fValue) : fValue;
    fEdit->SetMetres(std::isfinite(shown) ? shown : fValue);
}

void TAxisConstraint::EditChanged()
{
    // A change reported while the first edit is still being constructed would find fEdit null.
    if (!fEdit)
        return;
    if (fEdit->IsEmpty())
        Clear();
    else
        SetValue(GetEditValue());
}

void TAxisConstraint::SetValue(double value)
{
    if (!std::isfinite(value))
        return;
    // Two points fix the line: x = 2.5 gives (2.5, -1) to (2.5, 1), y = 2.5 gives (-1, 2.5) to (1,
    // 2.5). A non-finite value has already returned, leaving the old line in force.
    fResult = fIsX ? std::make_unique<TSectionConstraintResult>(TSectionConstraintResult::kStraight, value, -1,
                                                                 value, 1)
                   : std::make_unique<TSectionConstraintResult>(TSectionConstraintResult::kStraight, -1, value, 1,
                                                                 value);
    fValue = value;
    SetActive(true);
    // Follows SetActive because UpdateEdit empties the edit of an inactive constraint.
    UpdateEdit();
}

void TAxisConstraint::Clear()
{
    // An unrestricted result rather than null, since Paint dereferences fResult.
    fResult = std::make_unique<TNoConstraint>();
    fValue = 0;
    SetActive(false);
    UpdateEdit();
}

void TAxisConstraint::Paint()
{
    if (Tv2dViewManager* vm = ViewManager())
        fResult->Paint(*vm, this);
}

void TAxisConstraint::HandleKey(TObject*, int& key, bool preview, bool& handled, TShiftState shift)
{
    if (handled || key != (fIsX ? kKeyX : kKeyY) || !KeyApplies(preview, shift) || !Tool())
        return;
    TToolStack* stack = Tool()->GetToolStack();
    double x = 0, y = 0;
    // Without a current point the key stays unhandled, so another handler may still take it.
    if (stack && stack->GetCurrentPoint(x, y))
    {
        SetValue(fIsX ? x : y);
        handled = true;
    }
}

// --- distance

TDistanceConstraint::TDistanceConstraint(TConstrainedTool* tool, double centreX, double centreY)
    : TStaticToolConstraint(tool), fCentreX(centreX), fCentreY(centreY)
{
}

void TDistanceConstraint::SetRadius(double radius)
{
    // Until a finite radius arrives there is no static result and the base class reports no
    // restriction. Storing the circle neither activates nor redraws; SetActive does both.
    if (!std::isfinite(radius))
        return;
    fRadius = radius;
    SetStaticResult(std::make_unique<TCircleConstraintResult>(fCentreX, fCentreY, radius));
}

// --- ortho

TOrthoConstraint::TOrthoConstraint(TConstrainedTool* tool, bool defaultActive, const TgeoPoint2D& reference)
    : TStaticToolConstraint(tool), fReference(reference.X, reference.Y)
{
    // Reference (4, 1) gives the lines x = 4 and y = 1. A point at (4.2, 3) is 0.2 from the first
    // and 2 from the second, so it goes to (4, 3).
    auto axes = std::make_unique<TCompositeConstraintResult>();
    axes->Add(std::make_unique<TSectionConstraintResult>(TSectionConstraintResult::kStraight, reference.X, -1,
                                                         reference.X, 1));
    axes->Add(std::make_unique<TSectionConstraintResult>(TSectionConstraintResult::kStraight, -1, reference.Y, 1,
                                                         reference.Y));
    SetStaticResult(std::move(axes));
    switch (TtlConstraintSettings::Get().GetOrthoApplicationMode())
    {
    case 1:
        SetActive(true);
        break;
    case 2:
        SetActive(false);
        break;
    default:
        SetActive(defaultActive);
        break;
    }
}

TOrthoConstraint::~TOrthoConstraint() = default;

void TOrthoConstraint::Show()
{
    // The callback checks fButton because it is null until AddCheckButton has returned. Without an
    // option bar the key still toggles the constraint.
    if (ItlToolOptionBar* bar = tl::ToolOptionBar())
        fButton = bar->AddCheckButton("Achsenparallele Konstruktion [O]", 33, IsActive(), -1, true,
                                      [this]
                                      {
                                          if (fButton)
                                              SetActive(fButton->IsDown());
                                      });
    Refresh();
}

void TOrthoConstraint::Hide()
{
    Erase();
    fButton.reset();
}

void TOrthoConstraint::Toggle(bool active)
{
    SetActive(active);
    if (fButton)
        fButton->SetDown(active);
}

void TOrthoConstraint::Reset()
{
    Toggle(false);
    Erase();
}

void TOrthoConstraint::HandleKey(TObject*, int& key, bool preview, bool& handled, TShiftState shift)
{
    if (handled || key != kKeyO || !KeyApplies(preview, shift))
        return;
    Toggle(!IsActive());
    handled = true;
}

} // namespace sy
