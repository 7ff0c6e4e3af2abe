/*
 * A joint owns an ordered list of line sections and keeps the gap width apart from them: a section
 * knows its line and a side, and turns a width into gap edges when it is handed one. Callers fill
 * the joint through AddSection and reach the sections by index through bare pointers. A reader and
 * a writer class stand beside the joint for persistence.
 */
#pragma once
// Expansion joints ("Dehnungsfuge"): vertical movement joints through a
// wall, children of the wall, living in its elevation system (x along the
// wall, y up). Their painting belongs to the views and annotations.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Options/optClusters.h"
#include "Persistence/spFilers.h"
#include "Root/wVisuals.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TWall;

// The inherited constructors set only the line; the added fields keep the defaults below, so a new
// section has Side 0 and a gap centred on its line.
class TmodJointSection : public TgeoLine2D
{
    SY_CLASS(TmodJointSection, TgeoLine2D)
public:
    using TgeoLine2D::TgeoLine2D;
    void MirrorAtPoint(double x, double y) override;
    void MirrorAtLine(double x1, double y1, double x2, double y2) override;
    std::unique_ptr<TmodJointSection> CloneSection() const;
    void AssignSection(const TmodJointSection& source);
    void WriteSection(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadSection(IspDataBlockReader& reader);

    // Only P1.X counts, so the section is taken as vertical. With P1.X = 5 and g = 0.02 the gap
    // runs from 4.98 to 5 for Side -1, from 4.99 to 5.01 for 0 and from 5 to 5.02 for 1.
    double GapLeft(double g) const { return P1.X + g / 2 * (Side - 1); }
    double GapRight(double g) const { return P1.X + g / 2 * (Side + 1); }
    // The edge formulas need -1, 0 or 1: a Side of 3 would put the gap one to two widths away from
    // the line. Assigning the public field directly skips this step.
    void SetSide(double v) { Side = v < 0 ? -1.0 : v > 0 ? 1.0 : 0.0; }
    int GetSideSign() const { return Side < 0 ? -1 : Side > 0 ? 1 : 0; }

    int32_t Kind = 0;
    double Parameter = 0;
    bool Hidden = false;
    double Side = 0;
    bool JoinedToNext = false;
};

class TmodExpansionJoint : public TwVisual
{
    SY_CLASS(TmodExpansionJoint, TwVisual)
public:
    TmodExpansionJoint();
    ~TmodExpansionJoint() override;

    void InsertInto(TwObject* owner) override;
    void RemoveFromModel(bool takeOutOfOwnerList) override;
    void AssignFrom(TwObject* source) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void Changed() override;
    void GetDescription(std::string& text) override { text = "Dehnungsfuge"; }
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root) override;

    int GetSectionCount() const { return static_cast<int>(fSections.size()); }
    TmodJointSection* GetSection(int i) const;
    TmodJointSection* GetFirstSection() const { return GetSection(0); }
    bool IsEmpty() const { return fSections.empty(); }
    // Takes ownership and appends without a null test or a call to Changed, so callers pass a real
    // section and raise the notification themselves.
    void AddSection(std::unique_ptr<TmodJointSection> section) { fSections.push_back(std::move(section)); }
    TWall* GetOwnerWall() const;
    std::unique_ptr<TgeoPolyLoops2D> GetGapPolygons() const;
    std::unique_ptr<TgeoPolygon2D> GetAnchorPolygon() const;
    void Move(double dx, double dy);
    void TranslateSections(double dx, double dy);
    void Mirror(const TgeoLine2D& line);
    void RemoveDegenerateSections();
    static bool IsExpansionJoint(const TObject* object) { return dynamic_cast<const TmodExpansionJoint*>(object); }

    std::string Depiction = "Standard";
    bool FirstFlag = false;
    double GapWidth = 0;
    bool SecondFlag = true;

private:
    // Each section lives on the heap, so pointers from GetSection survive growth of the vector,
    // but not the removal of their section.
    std::vector<std::unique_ptr<TmodJointSection>> fSections;
};

// "ExpansionJoints.Settings": defined and edited here, read by nothing in
// this program.
class TmodExpansionJointSettings : public ToptSYCluster
{
    SY_CLASS(TmodExpansionJointSettings, ToptSYCluster)
public:
    explicit TmodExpansionJointSettings(TAccessControl* control = nullptr);
    ~TmodExpansionJointSettings() override;
    static TmodExpansionJointSettings& Instance();
    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
};

class TmodExpansionJointReader : public TwVisualReader
{
    SY_CLASS(TmodExpansionJointReader, TwVisualReader)
public:
    TmodExpansionJointReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
    void Loaded(TObject* object) override;
};

class TmodExpansionJointWriter : public TwVisualWriter
{
    SY_CLASS(TmodExpansionJointWriter, TwVisualWriter)
public:
    TmodExpansionJointWriter();
    void Write(TObject* object) override;
};

void RegisterExpansionJoints(TspFilerHierarchy& hierarchy);

} // namespace sy
