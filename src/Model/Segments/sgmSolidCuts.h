#pragma once
// The property setters of the solid roles: every edit of a role's body from
// a property view or a tool runs through them, inside the segment's change
// bracket.

#include "Model/Segments/sgmSegments.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoLine2D;
class TgeoSlot2D;
class TgeoSolid2D;
class TsgmSolid;
class TsgmRigidSolid;
class TsgmPart;

class TgeoPolygon2D;
class TgeoPolyLoops2D;
class TgeoEdgeList2D;

// A polygon a role occupies in the wall's elevation.
struct TsgmDisplacement
{
    std::unique_ptr<TgeoPolygon2D> Polygon;
    TsgmRole* Role = nullptr; // not owned
};

// The areas the segments of a wall occupy; a body cut against them keeps
// out of them.
class TsgmDisplacementList
{
public:
    TsgmDisplacementList();
    explicit TsgmDisplacementList(TWall* wall, bool force);
    ~TsgmDisplacementList();
    TsgmDisplacementList(const TsgmDisplacementList&) = delete;
    TsgmDisplacementList& operator=(const TsgmDisplacementList&) = delete;

    void Clear();
    // Manual roles displace; bricks and layers only when forced.
    void Collect(TWall& wall, bool force);
    // The polygon minus every displacement but that of except, when exactly
    // one loop remains.
    void Apply(TgeoPolygon2D& polygon, const TsgmRole* except = nullptr) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    const TsgmDisplacement& GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }

private:
    std::vector<TsgmDisplacement> fItems;
};

// What cuts a body in its wall: the mitre lines of the wall's ends (in the
// wall's local plan coordinates), the wall's elevation outline and the areas
// of the other segments.
class TsgmIntersection
{
public:
    explicit TsgmIntersection(TWall* wall = nullptr, bool force = false);
    ~TsgmIntersection();
    TsgmIntersection(const TsgmIntersection&) = delete;
    TsgmIntersection& operator=(const TsgmIntersection&) = delete;

    void Init(TWall& wall, bool force);
    void CutWithMitre(TsgmSegment& segment) const;
    void CutWithGable(TsgmSegment& segment) const;
    void CutWithSlots(TsgmSegment& segment) const;

    TWall* Wall = nullptr;
    std::unique_ptr<TgeoPolygon2D> WallOutline;
    TsgmDisplacementList Displacements;
    // 0 the start, 1 the end mitre line; none when the wall has no such end.
    std::unique_ptr<TgeoLine2D> CutLines[2];
    // The mitre lines of the wall's interlocks (each a TgeoMiterLine2D with
    // its height range).
    std::unique_ptr<TgeoEdgeList2D> InterlockLines;

private:
    void BuildCutLines();
};

class TsgmSolidSetter : public TsgmPropertySetter
{
    SY_CLASS(TsgmSolidSetter, TsgmPropertySetter)
public:
    using TsgmPropertySetter::TsgmPropertySetter;

    void SetThickness(double value) override;
    // The first and the second cut line of the body (a copy; none for null).
    virtual void SetStartCut(const TgeoLine2D* line);
    virtual void SetEndCut(const TgeoLine2D* line);
    virtual void RemoveCutLines();
    virtual void CutWithMitre();
    virtual void CutWithGable();
    // Only when a cut line is slanted: both are removed.
    virtual void RemoveMitreCuts();
    // Only when an outline edge is slanted: the outline becomes its box.
    virtual void RemoveGableCuts();

    TgeoSolid2D* GetSolidGeometry() const;
    TsgmSolid* GetSolid() const;

    // Runs change inside the segment's change bracket.
    template <class F> void Bracket(F change);
};

class TsgmRigidSolidSetter : public TsgmSolidSetter
{
    SY_CLASS(TsgmRigidSolidSetter, TsgmSolidSetter)
public:
    using TsgmSolidSetter::TsgmSolidSetter;

    // The wall's thickness, then its material system.
    void AdaptToWall(TWall& wall) override;
    virtual void SetMaterialKey(const std::string& key);
    virtual void SetSecondMaterialKey(const std::string& key);
    virtual void SetMaterialSystemKey(const std::string& key);
    // A copy of the slot fitted to the body, when the role takes slots and
    // the fit gives one loop.
    void AddSlot(const TgeoSlot2D& slot);
    void RemoveSlots();

    TsgmRigidSolid* GetRigidSolid() const;
};

class TsgmPartSetter : public TsgmRigidSolidSetter
{
    SY_CLASS(TsgmPartSetter, TsgmRigidSolidSetter)
public:
    using TsgmRigidSolidSetter::TsgmRigidSolidSetter;

    void SetLabel(const std::string& text);
    void SetPartFlag(uint8_t value);
    void SetText(const std::string& text);

    TsgmPart* GetPart() const;
};

class TsgmLayerPropSetter : public TsgmRigidSolidSetter
{
    SY_CLASS(TsgmLayerPropSetter, TsgmRigidSolidSetter)
public:
    using TsgmRigidSolidSetter::TsgmRigidSolidSetter;
};

// The image index of tool image n of the solid tools: the viewer brings its
// own strip and sets its base; -1 while none is set.
void SetSolidToolImageBase(int base);
int SolidToolImage(int n);

// Decides whether the path connections of the relations can connect the
// segment ("Verbinden"); none is installed until the relations come, and
// then no segment is offered the connect items.
class IsgmConnectionFinder
{
public:
    virtual ~IsgmConnectionFinder() = default;
    virtual bool Accepts(TsgmSegment& segment) = 0;
};
void SetConnectionFinder(IsgmConnectionFinder* finder);
IsgmConnectionFinder* GetConnectionFinder() noexcept;

// The wall view's menu of a solid segment: mitre and gable cuts, connecting.
class TsgmSolidController : public TsgmModelController
{
    SY_CLASS(TsgmSolidController, TsgmModelController)
public:
    using TsgmModelController::TsgmModelController;
    bool HasMenuItems() override { return true; }
    void FillPopupMenu(IsgmMenuOwner& menu, TObject* selection) override;

protected:
    // The selected segments whose role is a solid, in selection order.
    static std::vector<TsgmSegment*> SelectedSolids(TObject* selection);
    // One command transaction named caption around the operation on every
    // selected solid whose setter is a S.
    template <class S, class F>
    void RunOnSelection(const std::string& caption, TObject* selection, F operation);
};

// Adds the slot cuts for roles that take slots.
class TsgmRigidSolidController : public TsgmSolidController
{
    SY_CLASS(TsgmRigidSolidController, TsgmSolidController)
public:
    using TsgmSolidController::TsgmSolidController;
    void FillPopupMenu(IsgmMenuOwner& menu, TObject* selection) override;
};

template <class S, class F>
void TsgmSolidController::RunOnSelection(const std::string& caption, TObject* selection, F operation)
{
    BeginTransaction(caption);
    try
    {
        for (TsgmSegment* segment : SelectedSolids(selection))
            if (auto* setter = dynamic_cast<S*>(segment->GetPropertySetter()))
                operation(*segment, *setter);
    }
    catch (...)
    {
        EndTransaction();
        throw;
    }
    EndTransaction();
}

template <class F> void TsgmSolidSetter::Bracket(F change)
{
    TsgmSegment* segment = GetSegment();
    segment->BeginChange(0);
    try
    {
        change();
    }
    catch (...)
    {
        segment->EndChange();
        throw;
    }
    segment->EndChange();
}

} // namespace sy
