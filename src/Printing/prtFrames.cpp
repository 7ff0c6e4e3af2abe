/*
 * Holds rectangular frames to their constraints and passes changes on to connected frames. A
 * setter stores its value and calls Propagate, which locks the changed quantities and runs
 * ApplyConstraints: first the frame's own constraints in list order, then its connections, which
 * move or resize the other frame and so start the same round there. Lock counters and a depth
 * limit per thread end rounds that come back to a frame still being processed. The y axis points
 * down, so bottom is top plus height. Own constraints belong to one frame, while a connection made
 * by Connect is listed in both its frames.
 */
#include "Printing/prtFrames.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// The comparison is strict and fails for NaN, so an undefined coordinate never counts as equal.
bool Near(double a, double b)
{
    return std::fabs(a - b) < prtTolerance;
}

// How deep the current propagation runs (all on the UI thread).
thread_local int gPropagationDepth = 0;

} // namespace

// ---------------------------------------------------------------- constraints

bool TprtConstraint::SetValues(const double* values, size_t count)
{
    // Missing values are filled in: no array or a zero count gives 0 and 0, and a single value is
    // used twice, so one value of 5 arrives as 5 and 5. TprtSizeConstraint then gets two equal
    // limits.
    const double first = count > 0 && values ? values[0] : 0.0;
    const double second = count > 1 && values ? values[1] : first;
    // Refused before anything is stored, so a NaN or an infinity leaves the old values in force.
    if (!std::isfinite(first) || !std::isfinite(second))
        return false;
    DoSetValues(first, second);
    return true;
}

void TprtConstraint::SetKind(int /*index*/) {}

void TprtFixedPointConstraint::DoSetValues(double first, double second)
{
    fX = first;
    fY = second;
}

// The position is worked out from the frame's size at this moment: bottom right at (100, 50) with
// a 20 by 10 frame gives the position (80, 40). A size constraint later in the own list changes
// the size without this one running again, so size constraints belong before it unless the vertex
// is the top left one.
void TprtFixedPointConstraint::Apply(TprtFrame& frame)
{
    switch (fVertex)
    {
    case prtVertex::TopLeft:
        frame.SetPosition(fX, fY);
        break;
    case prtVertex::BottomLeft:
        frame.SetPosition(fX, fY - frame.GetHeight());
        break;
    case prtVertex::BottomRight:
        frame.SetPosition(fX - frame.GetWidth(), fY - frame.GetHeight());
        break;
    case prtVertex::TopRight:
        frame.SetPosition(fX - frame.GetWidth(), fY);
        break;
    default:
        break;
    }
}

bool TprtFixedPointConstraint::IsSatisfied(TprtFrame& frame)
{
    double x = 0, y = 0;
    frame.GetVertex(fVertex, x, y);
    return Near(x, fX) && Near(y, fY);
}

std::unique_ptr<TprtFixedSizeConstraint> TprtFixedSizeConstraint::CreateWidth(double value)
{
    auto c = std::make_unique<TprtFixedSizeConstraint>();
    c->fKind = 0;
    c->fValue = value;
    return c;
}

std::unique_ptr<TprtFixedSizeConstraint> TprtFixedSizeConstraint::CreateHeight(double value)
{
    auto c = std::make_unique<TprtFixedSizeConstraint>();
    c->fKind = 1;
    c->fValue = value;
    return c;
}

void TprtFixedSizeConstraint::DoSetValues(double first, double /*second*/)
{
    fValue = first;
}

void TprtFixedSizeConstraint::Apply(TprtFrame& frame)
{
    // Kind 0 is the width; any other kind is treated as the height, here and in IsSatisfied.
    if (fKind == 0)
        frame.SetWidth(fValue);
    else
        frame.SetHeight(fValue);
}

bool TprtFixedSizeConstraint::IsSatisfied(TprtFrame& frame)
{
    return Near(fKind == 0 ? frame.GetWidth() : frame.GetHeight(), fValue);
}

void TprtSizeConstraint::DoSetValues(double first, double second)
{
    // The limits may come in either order: 8 and 3 give the range from 3 to 8.
    fMin = std::min(first, second);
    fMax = std::max(first, second);
}

void TprtSizeConstraint::Apply(TprtFrame& frame)
{
    auto get = [&] { return fKind == 0 ? frame.GetWidth() : frame.GetHeight(); };
    auto set = [&](double v)
    {
        if (fKind == 0)
            frame.SetWidth(v);
        else
            frame.SetHeight(v);
    };
    // Written as a negation so that a NaN size also fails the test and is set to the minimum. The
    // size is read again for the upper limit, since this step may have changed it.
    if (!(get() >= fMin))
        set(fMin);
    if (get() > fMax)
        set(fMax);
}

bool TprtSizeConstraint::IsSatisfied(TprtFrame& frame)
{
    const double d = fKind == 0 ? frame.GetWidth() : frame.GetHeight();
    // Both limits count as inside, and no tolerance is applied.
    return fMin <= d && d <= fMax;
}

void TprtAspectConstraint::DoSetValues(double first, double /*second*/)
{
    fRatio = first;
}

// Kind 1 derives the height from the width, other kinds the width from the height. The ratio is
// the derived size over the given one: ratio 0.5 and width 20 give height 10.
void TprtAspectConstraint::Apply(TprtFrame& frame)
{
    if (fKind == 1)
        frame.SetHeight(fRatio * frame.GetWidth());
    else
        frame.SetWidth(fRatio * frame.GetHeight());
}

bool TprtAspectConstraint::IsSatisfied(TprtFrame& frame)
{
    // A zero width has no ratio, so the constraint reports unsatisfied even right after Apply has
    // set the height to 0.
    if (fKind == 1)
        return frame.GetWidth() != 0 && Near(fRatio, frame.GetHeight() / frame.GetWidth());
    return frame.GetHeight() != 0 && Near(fRatio, frame.GetWidth() / frame.GetHeight());
}

void TprtAlignConstraint::DoSetValues(double first, double /*second*/)
{
    fValue = first;
}

// Yields the distance from the frame's top left corner to the reference point. The callers
// subtract it from fValue: with TopRight, width 20 and value 100 the left edge goes to 80. False
// means an unknown reference point; Apply then moves nothing and IsSatisfied reports false.
bool TprtAlignConstraint::GetOffset(const TprtFrame& frame, double& dx, double& dy) const
{
    const double w = frame.GetWidth(), h = frame.GetHeight();
    switch (fRefPoint)
    {
    case prtRefPoint::TopLeft:
        dx = 0, dy = 0;
        return true;
    case prtRefPoint::CenterLeft:
        dx = 0, dy = h / 2;
        return true;
    case prtRefPoint::BottomLeft:
        dx = 0, dy = h;
        return true;
    case prtRefPoint::BottomCenter:
        dx = w / 2, dy = h;
        return true;
    case prtRefPoint::BottomRight:
        dx = w, dy = h;
        return true;
    case prtRefPoint::CenterRight:
        dx = w, dy = h / 2;
        return true;
    case prtRefPoint::TopRight:
        dx = w, dy = 0;
        return true;
    case prtRefPoint::TopCenter:
        dx = w / 2, dy = 0;
        return true;
    case prtRefPoint::CenterCenter:
        dx = w / 2, dy = h / 2;
        return true;
    // The origin is used as an offset from the frame's top left corner, not as a page coordinate.
    case prtRefPoint::WCSOrigin:
        dx = frame.OriginX, dy = frame.OriginY;
        return true;
    default:
        return false;
    }
}

void TprtHorzAlignConstraint::Apply(TprtFrame& frame)
{
    double dx = 0, dy = 0;
    if (GetOffset(frame, dx, dy))
        frame.SetLeft(fValue - dx);
}

bool TprtHorzAlignConstraint::IsSatisfied(TprtFrame& frame)
{
    double dx = 0, dy = 0;
    return GetOffset(frame, dx, dy) && Near(frame.GetLeft() + dx, fValue);
}

void TprtVertAlignConstraint::Apply(TprtFrame& frame)
{
    double dx = 0, dy = 0;
    if (GetOffset(frame, dx, dy))
        frame.SetTop(fValue - dy);
}

bool TprtVertAlignConstraint::IsSatisfied(TprtFrame& frame)
{
    double dx = 0, dy = 0;
    return GetOffset(frame, dx, dy) && Near(frame.GetTop() + dy, fValue);
}

namespace
{

// Used for vertex and edge indices alike. GetVertex and GetEdge answer 0 for an unknown index, so
// without this check a frame would be placed relative to the coordinate origin.
bool ValidIndex(int i)
{
    return i >= 0 && i <= 3;
}

// Resizing keeps the opposite corner where it is; moving keeps the size.
void PlaceVertex(TprtFrame& frame, bool resize, int index, double x, double y)
{
    if (resize)
        frame.ResizeVertex(index, x, y);
    else
        frame.MoveVertex(index, x, y);
}

void PlaceEdge(TprtFrame& frame, bool resize, int index, double v)
{
    if (resize)
        frame.ResizeEdge(index, v);
    else
        frame.MoveEdge(index, v);
}

} // namespace

void TprtVertexConstraint::DoSetValues(double first, double second)
{
    fDX = first;
    fDY = second;
}

// The frame passed in leads and the other one follows. From the source, the target vertex goes to
// source plus offset; from the target, the source goes to target minus offset, unless the
// constraint is one-way. With offset (5, 0) and the source vertex at (10, 10), the target vertex
// lands on (15, 10).
void TprtVertexConstraint::Push(TprtFrame& frame)
{
    if (!Source || !Target || !ValidIndex(SourceIndex) || !ValidIndex(TargetIndex))
        return;
    double x = 0, y = 0;
    if (&frame == Source)
    {
        Source->GetVertex(SourceIndex, x, y);
        PlaceVertex(*Target, ResizeTarget, TargetIndex, x + fDX, y + fDY);
    }
    else if (!OneWay)
    {
        Target->GetVertex(TargetIndex, x, y);
        PlaceVertex(*Source, ResizeSource, SourceIndex, x - fDX, y - fDY);
    }
}

void TprtVertexConstraint::Apply(TprtFrame& frame)
{
    Push(frame);
}

bool TprtVertexConstraint::IsSatisfied(TprtFrame& /*frame*/)
{
    if (!Source || !Target)
        return false;
    double sx = 0, sy = 0, tx = 0, ty = 0;
    Source->GetVertex(SourceIndex, sx, sy);
    Target->GetVertex(TargetIndex, tx, ty);
    return Near(sx + fDX, tx) && Near(sy + fDY, ty);
}

void TprtMinVertexConstraint::Apply(TprtFrame& frame)
{
    // Nothing moves while the minimum is kept. Once one axis falls short, both are set to the
    // exact offset: with offset (5, 5) and a leading source at (10, 10), a target at (20, 20)
    // stays, but one at (12, 20) goes to (15, 15).
    if (!IsSatisfied(frame))
        Push(frame);
}

bool TprtMinVertexConstraint::IsSatisfied(TprtFrame& /*frame*/)
{
    if (!Source || !Target)
        return false;
    double sx = 0, sy = 0, tx = 0, ty = 0;
    Source->GetVertex(SourceIndex, sx, sy);
    Target->GetVertex(TargetIndex, tx, ty);
    return sx + fDX <= tx + prtTolerance && sy + fDY <= ty + prtTolerance;
}

void TprtEdgeConstraint::DoSetValues(double first, double /*second*/)
{
    fOffset = first;
}

// Works like the vertex constraint, but along one axis: the edge of the frame passed in leads, and
// the other edge follows at fOffset.
void TprtEdgeConstraint::Apply(TprtFrame& frame)
{
    if (!Source || !Target || !ValidIndex(SourceIndex) || !ValidIndex(TargetIndex))
        return;
    if (&frame == Source)
        PlaceEdge(*Target, ResizeTarget, TargetIndex, Source->GetEdge(SourceIndex) + fOffset);
    else if (!OneWay)
        PlaceEdge(*Source, ResizeSource, SourceIndex, Target->GetEdge(TargetIndex) - fOffset);
}

bool TprtEdgeConstraint::IsSatisfied(TprtFrame& /*frame*/)
{
    if (!Source || !Target)
        return false;
    return Near(Source->GetEdge(SourceIndex) + fOffset, Target->GetEdge(TargetIndex));
}

void TprtMinEdgeConstraint::Apply(TprtFrame& frame)
{
    if (IsSatisfied(frame))
        return;
    if (!Source || !Target || !ValidIndex(SourceIndex) || !ValidIndex(TargetIndex))
        return;
    // IsSatisfied has already returned true for any frame other than the source, so only the
    // target is left to move here.
    PlaceEdge(*Target, ResizeTarget, TargetIndex, Source->GetEdge(SourceIndex) + fOffset);
}

bool TprtMinEdgeConstraint::IsSatisfied(TprtFrame& frame)
{
    // Only a one-way constraint seen from its source is judged. Otherwise it counts as met and
    // Apply does nothing, for example when the target is the frame that changed.
    if (!OneWay || &frame != Source || !Target)
        return true;
    return Target->GetEdge(TargetIndex) - Source->GetEdge(SourceIndex) <= fOffset + prtTolerance;
}

// ---------------------------------------------------------------- frame

TprtFrame::TprtFrame(std::string name) : fName(std::move(name)) {}

TprtFrame::~TprtFrame()
{
    ClearOwnConstraints();
    // Connections must also leave the other frames' lists, which hold plain pointers to them.
    ClearConnections();
}

bool TprtFrame::AnyLocked(unsigned mask) const
{
    return ((mask & lkLeft) && fLeftLock > 0) || ((mask & lkTop) && fTopLock > 0) ||
           ((mask & lkWidth) && fWidthLock > 0) || ((mask & lkHeight) && fHeightLock > 0);
}

// The locks are counters because rounds nest: Propagate raises the changed quantities and
// ApplyConstraints raises them again inside it. Each Raise needs a Lower with the same mask.
void TprtFrame::Raise(unsigned mask)
{
    fLeftLock += (mask & lkLeft) ? 1 : 0;
    fTopLock += (mask & lkTop) ? 1 : 0;
    fWidthLock += (mask & lkWidth) ? 1 : 0;
    fHeightLock += (mask & lkHeight) ? 1 : 0;
}

void TprtFrame::Lower(unsigned mask)
{
    fLeftLock -= (mask & lkLeft) ? 1 : 0;
    fTopLock -= (mask & lkTop) ? 1 : 0;
    fWidthLock -= (mask & lkWidth) ? 1 : 0;
    fHeightLock -= (mask & lkHeight) ? 1 : 0;
}

void TprtFrame::Propagate(unsigned mask)
{
    // One locked quantity in the mask is enough to skip the whole round, although the setter has
    // already stored its values.
    if (AnyLocked(mask))
        return;
    Raise(mask);
    // Lowers the locks on every way out, including an exception from a constraint.
    struct TLower
    {
        TprtFrame& f;
        unsigned m;
        ~TLower() { f.Lower(m); }
    } lower{*this, mask};
    ApplyConstraints();
}

void TprtFrame::SetLeft(double x)
{
    // While this frame is updating its connected frames, they cannot move it back: the call is
    // dropped, value included.
    if (fFrameLock > 0)
        return;
    fLeft = x;
    Propagate(lkLeft);
}

void TprtFrame::SetTop(double y)
{
    if (fFrameLock > 0)
        return;
    fTop = y;
    Propagate(lkTop);
}

void TprtFrame::SetWidth(double w)
{
    if (fFrameLock > 0)
        return;
    fWidth = w;
    Propagate(lkWidth);
}

void TprtFrame::SetHeight(double h)
{
    if (fFrameLock > 0)
        return;
    fHeight = h;
    Propagate(lkHeight);
}

void TprtFrame::SetPosition(double x, double y)
{
    if (fFrameLock > 0)
        return;
    // Both coordinates are stored before the single round, so the constraints see the finished
    // position and not a half-moved frame.
    fLeft = x;
    fTop = y;
    Propagate(lkLeft | lkTop);
}

void TprtFrame::ScaleSize(double factor)
{
    if (fFrameLock > 0)
        return;
    fWidth *= factor;
    fHeight *= factor;
    Propagate(lkWidth | lkHeight);
}

void TprtFrame::DivideSize(double factor)
{
    if (fFrameLock > 0)
        return;
    // A zero or NaN divisor leaves the size alone, but the constraints are still applied below.
    if (std::fabs(factor) > 0)
    {
        fWidth /= factor;
        fHeight /= factor;
    }
    Propagate(lkWidth | lkHeight);
}

void TprtFrame::SetBounds(double x, double y, double w, double h)
{
    fLeft = x;
    fTop = y;
    fWidth = w;
    fHeight = h;
    Propagate(lkAll);
}

// Own constraints run once each in the order they were added, so a later one can override an
// earlier one. The connections follow, so that the other frames are placed against the settled
// values.
void TprtFrame::ApplyConstraints()
{
    // With everything locked, a constraint that sets this frame's size or position only stores the
    // value and does not restart the pass.
    Raise(lkAll);
    {
        struct TLower
        {
            TprtFrame& f;
            ~TLower() { f.Lower(lkAll); }
        } lower{*this};
        // Index loop: a constraint may not add constraints, but the list is
        // read afresh each step all the same.
        for (size_t i = 0; i < fOwn.size(); ++i)
            fOwn[i]->Apply(*this);
    }
    // A chain of frames goes one level deeper with each link. At the limit the frame has still
    // obeyed its own constraints; only passing the change on ends here.
    if (gPropagationDepth >= prtMaxPropagationDepth)
        return;
    ++gPropagationDepth;
    // Must be raised before the connections run: the other frame's round applies the same
    // connection again, and a two-way one would otherwise push this frame through its setters.
    ++fFrameLock;
    struct TUnlock
    {
        TprtFrame& f;
        ~TUnlock()
        {
            --f.fFrameLock;
            --gPropagationDepth;
        }
    } unlock{*this};
    for (size_t i = 0; i < fConnections.size(); ++i)
        fConnections[i]->Apply(*this);
}

bool TprtFrame::IsSatisfied()
{
    for (auto& c : fOwn)
        if (!c->IsSatisfied(*this))
            return false;
    for (TprtConnectedConstraint* c : fConnections)
        if (!c->IsSatisfied(*this))
            return false;
    return true;
}

void TprtFrame::GetVertex(int index, double& x, double& y) const
{
    switch (index)
    {
    case prtVertex::TopLeft:
        x = fLeft, y = fTop;
        break;
    case prtVertex::BottomLeft:
        x = fLeft, y = fTop + fHeight;
        break;
    case prtVertex::BottomRight:
        x = fLeft + fWidth, y = fTop + fHeight;
        break;
    case prtVertex::TopRight:
        x = fLeft + fWidth, y = fTop;
        break;
    default:
        x = 0, y = 0;
        break;
    }
}

double TprtFrame::GetEdge(int index) const
{
    switch (index)
    {
    case prtEdge::Left:
        return fLeft;
    case prtEdge::Bottom:
        return fTop + fHeight;
    case prtEdge::Right:
        return fLeft + fWidth;
    case prtEdge::Top:
        return fTop;
    default:
        return 0;
    }
}

// The size stays, so the wanted vertex is turned into a top left position first and a single
// SetPosition does the rest. An unknown index changes nothing.
void TprtFrame::MoveVertex(int index, double x, double y)
{
    switch (index)
    {
    case prtVertex::TopLeft:
        SetPosition(x, y);
        break;
    case prtVertex::BottomLeft:
        SetPosition(x, y - fHeight);
        break;
    case prtVertex::BottomRight:
        SetPosition(x - fWidth, y - fHeight);
        break;
    case prtVertex::TopRight:
        SetPosition(x - fWidth, y);
        break;
    default:
        break;
    }
}

void TprtFrame::MoveEdge(int index, double v)
{
    switch (index)
    {
    case prtEdge::Left:
        SetLeft(v);
        break;
    case prtEdge::Bottom:
        SetTop(v - fHeight);
        break;
    case prtEdge::Right:
        SetLeft(v - fWidth);
        break;
    case prtEdge::Top:
        SetTop(v);
        break;
    default:
        break;
    }
}

void TprtFrame::ResizeVertex(int index, double x, double y)
{
    // Taken before the change, because these sides must stay put when the left or top side moves.
    const double right = GetRight(), bottom = GetBottom();
    switch (index)
    {
    case prtVertex::TopLeft:
        SetBounds(x, y, right - x, bottom - y);
        break;
    case prtVertex::BottomLeft:
        SetBounds(x, fTop, right - x, y - fTop);
        break;
    case prtVertex::BottomRight:
        SetBounds(fLeft, fTop, x - fLeft, y - fTop);
        break;
    case prtVertex::TopRight:
        SetBounds(fLeft, y, x - fLeft, bottom - y);
        break;
    default:
        break;
    }
}

void TprtFrame::ResizeEdge(int index, double v)
{
    // The edge across from the moved one stays: with left 10 and width 20, moving the left edge to
    // 15 keeps the right at 30 and gives width 15.
    const double right = GetRight(), bottom = GetBottom();
    switch (index)
    {
    case prtEdge::Left:
        SetBounds(v, fTop, right - v, fHeight);
        break;
    case prtEdge::Bottom:
        SetBounds(fLeft, fTop, fWidth, v - fTop);
        break;
    case prtEdge::Right:
        SetBounds(fLeft, fTop, v - fLeft, fHeight);
        break;
    case prtEdge::Top:
        SetBounds(fLeft, v, fWidth, bottom - v);
        break;
    default:
        break;
    }
}

void TprtFrame::AddConstraint(std::unique_ptr<TprtConstraint> constraint)
{
    if (!constraint)
        return;
    // The run-time type decides the list, so a connected constraint handed over as its base class
    // still lands among the connections, where ClearConnections frees it. Source and Target are
    // not set on this path; Connect does that.
    if (auto* c = dynamic_cast<TprtConnectedConstraint*>(constraint.get()))
    {
        constraint.release();
        fConnections.push_back(c);
        return;
    }
    fOwn.push_back(std::move(constraint));
}

// Both frames list the same object, and whichever clears its connections first frees it. Nothing
// moves yet: the constraint takes effect when one of the frames next runs its constraints.
void TprtFrame::Connect(TprtFrame& source, TprtFrame& target, std::unique_ptr<TprtConnectedConstraint> constraint)
{
    if (!constraint)
        return;
    TprtConnectedConstraint* c = constraint.release();
    c->Source = &source;
    c->Target = &target;
    source.fConnections.push_back(c);
    target.fConnections.push_back(c);
}

// An own constraint goes back to the caller together with its ownership. For a connection the
// result is null, as the list holds only a plain pointer.
std::unique_ptr<TprtConstraint> TprtFrame::Disconnect(TprtConstraint* constraint)
{
    std::unique_ptr<TprtConstraint> own;
    auto it = std::find_if(fOwn.begin(), fOwn.end(), [&](const auto& p) { return p.get() == constraint; });
    if (it != fOwn.end())
    {
        own = std::move(*it);
        fOwn.erase(it);
    }
    auto ct = std::find(fConnections.begin(), fConnections.end(), constraint);
    if (ct != fConnections.end())
        fConnections.erase(ct);
    return own;
}

// Drops the entries without freeing the constraint, so that ClearConnections can use it on both
// frames before the one free.
void TprtFrame::RemoveConnection(TprtConnectedConstraint* c)
{
    fConnections.erase(std::remove(fConnections.begin(), fConnections.end(), c), fConnections.end());
}

void TprtFrame::ClearOwnConstraints()
{
    fOwn.clear();
}

void TprtFrame::ClearConnections()
{
    while (!fConnections.empty())
    {
        TprtConnectedConstraint* c = fConnections.front();
        // Every occurrence goes, here and in the other frame, before the one
        // free: a connection of a frame to itself is listed twice.
        for (TprtFrame* other : {c->Source, c->Target})
            if (other && other != this)
                other->RemoveConnection(c);
        RemoveConnection(c);
        // Freed last, after Source and Target have been read and the entries in both lists are
        // gone.
        std::unique_ptr<TprtConnectedConstraint> owned(c);
    }
}

} // namespace sy
