#pragma once
// A reference shows a model object a second time at another place: a rule
// whose one adjacent object is the referenced object and which carries its
// own placement line. Moving, turning, mirroring or transforming the
// reference changes only that line (and the transform derived from it); the
// referenced object stays where it is.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Relations/relRules.h"
#include "Root/wCapabilities.h"

#include <memory>

namespace sy
{

class TgeoPoint2D;
class TspFilerHierarchy;

class TrelReference : public TrelRule, public ITransformable, public IMirrorable, public IRotatable, public IMovable
{
    SY_CLASS(TrelReference, TrelRule)
public:
    TrelReference();
    ~TrelReference() override;

    // --- introduced ---
    // The transform := rotation by the line's angle, then translation to its
    // first point.
    virtual void UpdateTransform();
    // UpdateTransform inside the change bracket.
    virtual void TransformChanged();
    virtual void TranslateBy(double dx, double dy);
    virtual void MirrorAtLine(const TgeoLine2D& line) override;
    virtual void TransformBy(const TgeoTransform2D& transform);
    // Back to (0, 0)-(1, 0).
    virtual void Reset();
    // About the origin without a centre.
    void RotateBy(const TgeoPoint2D* centre, double angle);

    // --- capabilities: forwarding ---
    void ApplyTransform(const TgeoTransform2D& transform) override { TransformBy(transform); }
    void Rotate(const TgeoPoint2D* centre, double angle) override { RotateBy(centre, angle); }
    void MoveBy(double dx, double dy) override { TranslateBy(dx, dy); }

    // --- inherited ---
    int GetRulePriority() override { return 200; }
    bool IsCopiedWithObjects() override { return false; }
    void AssignFrom(TwObject* source) override;
    void Select() override;
    void Deselect() override;
    void Apply(TObject* cause) override;
    void Release(TObject* cause, bool stillComplete) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    std::string GetConnectorLinkName() override { return "REFERENCE"; }
    std::string GetConnectedLinkName() override { return "REFERENCE"; }
    void Initialize() override;
    bool Check() override;
    void ReceiveMessage(TMessage* message) override;

    TObject* GetReferencedObject() const { return AdjacentObject(0); }
    const TgeoLine2D& GetPlacementLine() const { return *PlacementLine; }
    const TgeoTransform2D& GetPlacementTransform() const { return *PlacementTransform; }
    // The reader's path: the line as stored, the transform derived from it
    // without any message.
    void LoadPlacementLine(const TgeoLine2D& line);

protected:
    void DeriveTransform();
    // Runs the line operation inside the change bracket, closed on failure too.
    template <class F> void ChangeLine(F&& operation)
    {
        BeginChange(0);
        try
        {
            operation(*PlacementLine);
            TransformChanged();
        }
        catch (...)
        {
            EndChange();
            throw;
        }
        EndChange();
    }

    std::unique_ptr<TgeoLine2D> PlacementLine;
    std::unique_ptr<TgeoTransform2D> PlacementTransform;
};

constexpr uint32_t kRelReferenceLineTag = 0x10000003;

class TrelReferenceReader : public TrelRuleReader
{
    SY_CLASS(TrelReferenceReader, TrelRuleReader)
public:
    TrelReferenceReader();
    using TrelRuleReader::TrelRuleReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TrelReferenceWriter : public TrelRuleWriter
{
    SY_CLASS(TrelReferenceWriter, TrelRuleWriter)
public:
    TrelReferenceWriter();
    using TrelRuleWriter::TrelRuleWriter;
    void Write(TObject* object) override;
};

void RegisterReferences(TspFilerHierarchy& hierarchy);

} // namespace sy
