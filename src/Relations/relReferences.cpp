/*
 * Keeps a reference's placement line and the transform derived from it in step, and turns messages
 * about the referenced object into rule actions. Moves, turns and mirrorings go through
 * ChangeLine, which alters the line and has TransformChanged derive the transform anew.
 * ReceiveMessage leads to TrelRule's Evaluate or Remove, which call back into Check, Apply and
 * Release here. Initialize must run first, since the constructor leaves line and transform null.
 */
#include "Relations/relReferences.h"

#include "Geometry2D/geoPoint2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"

#include <cmath>

namespace sy
{

TrelReference::TrelReference() = default;
TrelReference::~TrelReference() = default;

void TrelReference::Initialize()
{
    TrelRule::Initialize();
    PlacementLine = std::make_unique<TgeoLine2D>(-1, 0, 0, 1, 0);
    PlacementTransform = std::make_unique<TgeoTransform2D>();
}

// The old transform is cleared because Rotate and Translate build on it. Turning comes before
// shifting, or the offset would swing round the origin too. For a line (2, 3)-(2, 4) the quarter
// turn takes (1, 0) to (0, 1) and the shift takes that to (2, 4).
void TrelReference::DeriveTransform()
{
    PlacementTransform->SetIdentity();
    PlacementTransform->Rotate(PlacementLine->GetAngle());
    PlacementTransform->Translate(PlacementLine->P1.X, PlacementLine->P1.Y);
}

void TrelReference::UpdateTransform()
{
    DeriveTransform();
}

void TrelReference::TransformChanged()
{
    BeginChange(0);
    try
    {
        UpdateTransform();
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

void TrelReference::TranslateBy(double dx, double dy)
{
    ChangeLine([dx, dy](TgeoLine2D& line) { line.Translate(dx, dy); });
}

void TrelReference::RotateBy(const TgeoPoint2D* centre, double angle)
{
    const double cx = centre ? centre->X : 0.0, cy = centre ? centre->Y : 0.0;
    ChangeLine([=](TgeoLine2D& line) { line.Rotate(angle, cx, cy); });
}

void TrelReference::MirrorAtLine(const TgeoLine2D& mirror)
{
    // Copied because GetPlacementLine hands out this reference's own line, which, passed back in,
    // would change while being mirrored at itself.
    const TgeoLine2D at = mirror;
    ChangeLine([&at](TgeoLine2D& line) { line.MirrorAt(at); });
}

void TrelReference::TransformBy(const TgeoTransform2D& transform)
{
    ChangeLine([&transform](TgeoLine2D& line) { line.Transform(transform); });
}

void TrelReference::Reset()
{
    PlacementTransform->SetIdentity();
    PlacementLine->SetCoords(0, 0, 1, 0);
    TransformChanged();
}

void TrelReference::LoadPlacementLine(const TgeoLine2D& line)
{
    PlacementLine->AssignPoints(line);
    DeriveTransform();
}

void TrelReference::AssignFrom(TwObject* source)
{
    TrelRule::AssignFrom(source);
    if (auto* reference = dynamic_cast<TrelReference*>(source); reference && reference != this)
    {
        PlacementLine->AssignPoints(*reference->PlacementLine);
        PlacementTransform->Assign(*reference->PlacementTransform);
        UpdateTransform();
    }
}

// The selection mark only: no redraw of its own, the painters of the
// referenced object show it.
void TrelReference::Select()
{
    if (IsSelected())
        return;
    TwElement::Select();
}

void TrelReference::Deselect()
{
    if (!IsSelected())
        return;
    TwElement::Deselect();
}

void TrelReference::Apply(TObject*)
{
    Notify(0x30000000);
    Notify(wmChanged);
    Redraw();
}

void TrelReference::Release(TObject* cause, bool)
{
    // Delete passes the reference itself as cause and gets no redraw here.
    if (cause != this)
        Redraw();
}

TObject* TrelReference::QueryFacet(int kind, TObject*)
{
    switch (kind)
    {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 10:
    case 15:
    case 16:
    case 17:
        return this;
    default:
        return nullptr;
    }
}

// When this is false Recheck counts a failure, and CanMoveTo refuses the new owner unless a file
// is being read.
bool TrelReference::Check()
{
    return GetReferencedObject() != nullptr;
}

void TrelReference::ReceiveMessage(TMessage* message)
{
    if (!message)
        return;
    // The base runs before the filter because it takes the lock's messages. An unlock may carry
    // out a pending removal, after which IsInModel is false and the message goes no further.
    TrelRule::ReceiveMessage(message);
    if (message->Subject == TrelRuleLocks::InstanceIfAny() || message->Subject == this || !IsInModel() ||
        IsLeaving())
        return;
    switch (message->Code)
    {
    case wmSelected:
    case wmDeselected:
        Notify(wmRedraw);
        break;
    case wmRemoved:
        // While the rules are locked this is only noted, and later evaluations do not displace it.
        Remove(this, message->Subject);
        break;
    case 0x30000000:
    case 0x30000001:
    case 0x30000003:
        Evaluate(this, message->Subject);
        break;
    default:
        break;
    }
}

// --- record "REL_REFERENCE" -------------------------------------------------------------

TrelReferenceReader::TrelReferenceReader() : TrelRuleReader(TrelReference::StaticClass(), "REL_REFERENCE", 1, 0) {}

bool TrelReferenceReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kRelReferenceLineTag)
        return false;
    // Read into a local first, so that a block refused below leaves the placement as it was.
    TgeoLine2D line(-1, 0, 0, 1, 0);
    if (!line.ReadData(block))
        return false;
    // a placement that is no number cannot place anything
    if (!std::isfinite(line.P1.X) || !std::isfinite(line.P1.Y) || !std::isfinite(line.P2.X) ||
        !std::isfinite(line.P2.Y))
        return false;
    static_cast<TrelReference*>(object)->LoadPlacementLine(line);
    return true;
}

TrelReferenceWriter::TrelReferenceWriter() : TrelRuleWriter(TrelReference::StaticClass(), "REL_REFERENCE", 1, 0) {}

void TrelReferenceWriter::Write(TObject* object)
{
    static_cast<TrelReference*>(object)->GetPlacementLine().WriteData(kRelReferenceLineTag, *BlockWriter);
}

void RegisterReferences(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TrelReferenceReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelReferenceWriter>());
}

} // namespace sy
