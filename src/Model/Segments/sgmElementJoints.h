#pragma once
// Element joints: which joint each end of a brick carries under the joint
// system of the brick's material, on which end faces of its elevation
// outline they sit, and which end marks are shown. A brick attribute with ID
// 10001; an updater keeps it in step with the brick, painters draw its
// marks in the elevation and the plan section.

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Model/Segments/sgmBrickAttribs.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

constexpr int32_t kElementJointsID = 10001;
constexpr int32_t kBrickJointsID = 10000;

// The arguments every candidate query of a brick takes: its solid's
// elevation and plan outlines without gaps, whether it is laid rotated, its
// width and its material.
TsgmJointBrickArgs BrickJointArgs(TsgmBrick& brick);

class TsgmElementJoints;

// The element joints' observer of their brick's segment (priority 1).
class TsgmElementJointsObserver : public TObject, public IObserver, public IObserverPriority
{
    SY_CLASS(TsgmElementJointsObserver, TObject)
public:
    explicit TsgmElementJointsObserver(TsgmElementJoints& joints) : fJoints(joints) {}
    void Update(TMessage* message) override;
    std::int32_t GetPriority() override { return 1; }

private:
    TsgmElementJoints& fJoints;
};

class TsgmElementJoints : public TsgmBrickAttrib, public IsgmJointKinds
{
    SY_CLASS(TsgmElementJoints, TsgmBrickAttrib)
public:
    // The pair (without joints) takes the system registered under the ID.
    explicit TsgmElementJoints(int32_t systemID = 0);
    ~TsgmElementJoints() override;

    // 0 none, 1 left, 2 right, 3 both.
    int32_t Visibility = 3;
    std::unique_ptr<TsgmJoints> Joints;
    TgeoEdgeList2D LeftEdges;
    TgeoEdgeList2D RightEdges;

    // TsgmBrickAttrib
    void SetOwner(TsgmRigidSolid* owner) override;
    bool IsEqual(const TsgmBrickAttrib& other, double tolerance) const override;
    std::unique_ptr<TsgmBrickAttrib> Clone() const override;
    bool Move(double dx, double dy, double dz) override;
    bool Rotate(double centreX, double centreY, double angle) override;
    bool Transform(const TgeoSystem2D& system) override;
    bool MirrorAt(const TgeoLine2D& line) override;
    bool Refit(TsgmRigidSolid& brick) override;
    bool OutlineChanged(const TgeoPolygon2D& outline) override;
    bool MaterialChanged() override;
    void ShapePlanOutline(TgeoPolygon2D& outline) override;
    int GetPriority() const override { return 101; }

    // A regenerated shell of the owner's segment refreshes.
    void Update(TMessage* message);
    // IsgmJointKinds: the type code of the left (0) or right joint; flat
    // when there is none.
    int32_t GetJointKind(int side) const override;

    TsgmJointSystem* GetSystem() const noexcept { return Joints ? Joints->System : nullptr; }
    TsgmBrick* GetBrick() const;
    // Rebuilds the end edges and validates the pair against the candidates.
    bool Refresh();
    // False for the current system, none, or without owner; otherwise the
    // first candidate of the new system.
    bool SetSystem(TsgmJointSystem* system);
    void SetLeftByCaption(const std::string& caption);
    void SetRightByCaption(const std::string& caption);
    // Inside the change bracket of the owner's segment.
    void SetVisibility(int32_t value);
    // The end edges of the brick's elevation outline (without gaps); true
    // when there is one.
    bool RebuildEdges();

    // What the property group "EJOINTS" shows.
    std::string GetSystemCaption() const;
    std::string GetLeftCaption() const;
    std::string GetRightCaption() const;
    // The captions of the left (side 0) or right joints of every current
    // candidate, each once, "(keine Angabe)" for none.
    std::vector<std::string> GetJointCaptions(int side) const;
    // "Nein", "Links", "Rechts", any other "Ja"; and back: "Ja" 3, "Links"
    // 1, "Rechts" 2, any other 0.
    static std::string VisibilityCaption(int32_t visibility);
    static int32_t VisibilityFromCaption(const std::string& caption);
    // Tenths of a millimetre of the deeper joint; 0 without a pair.
    int32_t GetDepthValue() const;

private:
    // Runs change inside the owner segment's change bracket and lets the
    // wall redraw its shell view.
    template <class F> void Changing(F change);
    void Subscribe();
    void Unsubscribe();

    TsgmElementJointsObserver fObserver{*this};
};

// Creates or refreshes the element joints of a brick whose material names a
// joint system; leaves bricks with brick joints alone.
class TsgmElementJointsUpdater : public TsgmBrickUpdater
{
public:
    TsgmElementJointsUpdater() : TsgmBrickUpdater(11) {}
    void BrickChanged(TsgmBrick& brick, TsgmBrickPropSetter& setter) override;
};

// The elevation marks of each end edge.
class TsgmElementJointsPainter : public TvisPainter
{
    SY_CLASS(TsgmElementJointsPainter, TvisPainter)
public:
    TsgmElementJointsPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;
};

// The plan marks of the end edges of the brick's plan outline.
class TsgmElementJointsTopViewPainter : public TvisPainter
{
    SY_CLASS(TsgmElementJointsTopViewPainter, TvisPainter)
public:
    TsgmElementJointsTopViewPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;
};

constexpr uint32_t kElementJointsPairTag = 0x10000000;
constexpr uint32_t kElementJointsVisibilityTag = 0x10000001;
constexpr uint32_t kElementJointsEdgesTag = 0x10000003;

// "SGM_ELEMENTJOINTS" 1.0, below "SGM_BRICKATTRIB".
class TsgmElementJointsReader : public TsgmBrickAttribReader
{
    SY_CLASS(TsgmElementJointsReader, TsgmBrickAttribReader)
public:
    TsgmElementJointsReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TsgmElementJointsWriter : public TsgmBrickAttribWriter
{
    SY_CLASS(TsgmElementJointsWriter, TsgmBrickAttribWriter)
public:
    TsgmElementJointsWriter();
    void Write(TObject* object) override;
};

// Start code of the element joints: filers, painters, updater and the
// profile system under ID 1 (replaced later by groove and tongue).
void RegisterElementJoints(TspFilerHierarchy& hierarchy);
void UnregisterElementJoints();

} // namespace sy
