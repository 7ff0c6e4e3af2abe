#pragma once
// Wall mitres: a rule on one shell object (wall, 2D shell or wall reference)
// that cuts its start (left mitre) or end (right mitre) along a line at an
// angle to the axis instead of the square end, and shortens that end by the
// joint gap. The mitre point lies on the right face, the axis or the left
// face. A mitre too close to the axis direction (within the minimum mitre
// angle of 0 or of pi) cuts nothing and stays without effect.

#include "Relations/relRules.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class ImodShellObject;
class TgeoLine2D;
class TgeoPoint2D;
class TgeoShell2D;
class TgeoStraightLine2D;
class TspFilerHierarchy;
class Tv2dViewManager;

class TrelWallMitre : public TrelRule
{
    SY_CLASS(TrelWallMitre, TrelRule)
public:
    // --- introduced ---
    virtual std::unique_ptr<TgeoPoint2D> GetMitrePoint() = 0;
    virtual std::unique_ptr<TgeoLine2D> OrientCutLine(const TgeoLine2D& line) = 0;
    virtual std::unique_ptr<TgeoPoint2D> GetAxisPoint() = 0;
    virtual std::string GetSideCaption() = 0;
    // 0 the start, 1 the end of the shell.
    virtual int GetEnd() const = 0;

    // --- inherited ---
    void AssignFrom(TwObject* source) override;
    void AfterUndoStep() override;
    void GetDescription(std::string& text) override;
    void Initialize() override;
    void ReceiveMessage(TMessage* message) override;
    void Release(TObject* cause, bool stillComplete) override;
    void Apply(TObject* cause) override;
    int GetRulePriority() override { return DeliveryPriority > 0 ? DeliveryPriority : 110; }
    bool ConflictsWith(TrelRule* rule) override;
    bool Check() override { return GetShell() != nullptr; }
    bool IsCopiedWithObjects() override;
    int GetRequiredObjectCount() override { return 1; }

    TwObject* GetMitredObject() const { return AdjacentObject(0); }
    ImodShellObject* GetShellObject() const;
    TgeoShell2D* GetShell() const;
    void SetCut(TwObject* object, const TgeoLine2D& line);
    // The line of the shell that carries the mitre point (0 right face, 1
    // axis, 2 left face), unbounded; none for any other side.
    std::unique_ptr<TgeoLine2D> GetReferenceLine() const;
    // The cut through the mitre point; none without a shell, without a mitre
    // point, or when the angle cuts nothing.
    std::unique_ptr<TgeoStraightLine2D> GetMitreLine();
    bool CutsAtAll() const;
    void Mirror();
    void SetDeliveryPriority(int32_t value) { DeliveryPriority = value; }
    bool IsMitredObjectSelected() const;

    double Gap = 0;
    double Angle = 0;
    int32_t Side = 1;

protected:
    // The crossing of the side line with the shell's base start (end) line.
    std::unique_ptr<TgeoPoint2D> MitrePointAt(int end) const;
    std::unique_ptr<TgeoPoint2D> AxisPointAt(int end) const;
};

class TrelLeftWallMitre : public TrelWallMitre
{
    SY_CLASS(TrelLeftWallMitre, TrelWallMitre)
public:
    std::unique_ptr<TgeoPoint2D> GetMitrePoint() override { return MitrePointAt(0); }
    std::unique_ptr<TgeoLine2D> OrientCutLine(const TgeoLine2D& line) override;
    std::unique_ptr<TgeoPoint2D> GetAxisPoint() override { return AxisPointAt(0); }
    std::string GetSideCaption() override;
    int GetEnd() const override { return 0; }
    bool IsOfSameKind(TrelRule* rule) override;
};

class TrelRightWallMitre : public TrelWallMitre
{
    SY_CLASS(TrelRightWallMitre, TrelWallMitre)
public:
    std::unique_ptr<TgeoPoint2D> GetMitrePoint() override { return MitrePointAt(1); }
    std::unique_ptr<TgeoLine2D> OrientCutLine(const TgeoLine2D& line) override;
    std::unique_ptr<TgeoPoint2D> GetAxisPoint() override { return AxisPointAt(1); }
    std::string GetSideCaption() override;
    int GetEnd() const override { return 1; }
    bool IsOfSameKind(TrelRule* rule) override;
};

// On screen only, while the mitre or its object is selected: the reference
// line, the mitre line, the two angle arcs with their degrees and the grips.
class TrelWallMitrePainter : public TvisPainter
{
    SY_CLASS(TrelWallMitrePainter, TvisPainter)
public:
    explicit TrelWallMitrePainter(const TClassInfo& mitreClass);
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;
};

constexpr uint32_t kMitreDataTag = 0x10000003;

class TrelWallMitreReader : public TrelRuleReader
{
    SY_CLASS(TrelWallMitreReader, TrelRuleReader)
public:
    TrelWallMitreReader();
    using TrelRuleReader::TrelRuleReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TrelWallMitreWriter : public TrelRuleWriter
{
    SY_CLASS(TrelWallMitreWriter, TrelRuleWriter)
public:
    TrelWallMitreWriter();
    using TrelRuleWriter::TrelRuleWriter;
    void Write(TObject* object) override;
};

// The two subclass levels carry nothing of their own.
class TrelLeftWallMitreReader : public TrelWallMitreReader
{
    SY_CLASS(TrelLeftWallMitreReader, TrelWallMitreReader)
public:
    TrelLeftWallMitreReader();
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
};

class TrelRightWallMitreReader : public TrelWallMitreReader
{
    SY_CLASS(TrelRightWallMitreReader, TrelWallMitreReader)
public:
    TrelRightWallMitreReader();
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
};

class TrelLeftWallMitreWriter : public TrelWallMitreWriter
{
    SY_CLASS(TrelLeftWallMitreWriter, TrelWallMitreWriter)
public:
    TrelLeftWallMitreWriter();
    void Write(TObject*) override {}
};

class TrelRightWallMitreWriter : public TrelWallMitreWriter
{
    SY_CLASS(TrelRightWallMitreWriter, TrelWallMitreWriter)
public:
    TrelRightWallMitreWriter();
    void Write(TObject*) override {}
};

// The floor relations' mitre entry points: the rule at that end of the
// object is replaced by a new mitre along the line.
void SetLeftWallMitre(TwObject& floor, TwObject& object, const TgeoLine2D& line, int32_t priority);
void SetRightWallMitre(TwObject& floor, TwObject& object, const TgeoLine2D& line, int32_t priority);
void MirrorMitres(TObject& object);

void RegisterWallMitres(TspFilerHierarchy& hierarchy);

} // namespace sy
