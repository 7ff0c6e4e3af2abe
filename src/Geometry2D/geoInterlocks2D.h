/*
 * Stores an interlock as up to two boundary lines, two widths and a mode, and derives its plan and
 * elevation shapes on request. TgeoInterlock2D owns the lines and a TgeoInterlockFaces2D helper
 * that caches derived geometry and refers back to it. A change to the stored data leaves that
 * cache stale until InvalidateFaces drops it. TgeoInterlockList2D owns the interlocks of one shell
 * and offers adding, removing, moving and outline building on them together. TgeoROInterlockList2D
 * has the same interface but turns the virtual editing calls into no-ops.
 */
#pragma once
// Interlocks: where a partner wall meets a wall shell, the bricks of the two
// walls are toothed into each other. An interlock records that toothing for
// the interlocked shell: a zone across it, bounded by up to two straight
// boundaries taken from the partner's faces, optionally widened, with a mode
// saying what becomes of the outline inside the zone. Persisted as
// "GEO_INTERLOCK2D"; a shell-bearing object keeps its interlocks in a list.
//
// Loop kinds are the polygons' Mark: 0 the body, -1 a marked piece; in the
// plan pieces 1 and 2 for pieces of modes 0 and 1.

#include "Utils/utlRtti.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TgeoEdgeList2D;
class TgeoIntervallList2D;
class TgeoLevel;
class TgeoLine2D;
class TgeoPoint2D;
class TgeoPolyLoops2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TgeoStraightLine2D;
class TgeoSegments2D;
class TgeoTransform2D;
class TspFilerHierarchy;
class TspRefBlock;
class TgeoInterlock2D;

// Derived geometry of an interlock, in the interlocked shell's local system.
class TgeoInterlockFaces2D
{
public:
    // Keeps a reference to the interlock and no copy of its data, so the interlock must outlive
    // this object. Ownership through the interlock's fFaces gives that lifetime.
    explicit TgeoInterlockFaces2D(TgeoInterlock2D& interlock);
    // Defined out of line because the cached members point to types that are only forward declared
    // here, and unique_ptr needs the complete type to delete them.
    ~TgeoInterlockFaces2D();
    TgeoInterlockFaces2D(const TgeoInterlockFaces2D&) = delete;
    TgeoInterlockFaces2D& operator=(const TgeoInterlockFaces2D&) = delete;

    // Plan quadrilateral of the widened zone (cached; null when a crossing
    // is missing). Vertices on the left face are tagged 0, on the right 1.
    const TgeoPolygon2D* GetQuad(double tol);
    // The same from the boundaries without widening, new each time.
    std::unique_ptr<TgeoPolygon2D> CreateQuad(double tol);
    // The raw pointers returned here and by GetSlantStrips and GetFullBand stay owned by this
    // object. They dangle once the interlock resets its faces, so callers must not store them.
    const TgeoPolygon2D* GetBand(double tol);
    const TgeoPolyLoops2D* GetSlantStrips(double tol);
    const TgeoPolygon2D* GetFullBand(double tol);
    std::unique_ptr<TgeoPolyLoops2D> GetElevationFull(double tol);
    std::unique_ptr<TgeoPolyLoops2D> GetElevationSlants(const TgeoShell2D& shell, double tol);
    // Takes over the loops passed in. The caller's pointer is empty afterwards and only the
    // returned loops may be used.
    std::unique_ptr<TgeoPolyLoops2D> ClipToHeights(std::unique_ptr<TgeoPolyLoops2D> loops, double tol);
    std::unique_ptr<TgeoLine2D> GetRightFaceEdge(bool widened);
    std::unique_ptr<TgeoLine2D> GetLeftFaceEdge(bool widened);

private:
    // One builder with a switch for widening, matching the pair GetQuad (widened) and CreateQuad
    // (not widened).
    std::unique_ptr<TgeoPolygon2D> BuildQuad(bool widened, double tol);
    std::unique_ptr<TgeoLine2D> FaceEdge(bool right, bool widened);

    std::unique_ptr<TgeoPolygon2D> fBand;
    std::unique_ptr<TgeoPolygon2D> fFullBand;
    std::unique_ptr<TgeoPolyLoops2D> fSlantStrips;
    std::unique_ptr<TgeoPolygon2D> fQuad;
    // Needed beside fQuad because null is a valid result when a crossing is missing. Without the
    // flag, such a quad could not be told from one not yet built and would be computed again on
    // each call.
    bool fQuadBuilt = false;
    // Back reference to the interlock that owns this helper, which ties the helper to that one
    // interlock for life.
    TgeoInterlock2D& fInterlock;
};

// Which of the two boundaries exist decides the kind of interlock, so no separate kind field has
// to be kept in step with them.
class TgeoInterlock2D : public TObject
{
    SY_CLASS(TgeoInterlock2D, TObject)
public:
    // Registered with the object registry while it lives.
    TgeoInterlock2D(TObject* owner, bool userFlag);
    // Out of line for the same reason as the helper's destructor: the boundary lines are of a type
    // that is incomplete in this header.
    ~TgeoInterlock2D() override;
    TgeoInterlock2D(const TgeoInterlock2D&) = delete;
    TgeoInterlock2D& operator=(const TgeoInterlock2D&) = delete;

    // Stands in for the deleted copy constructor. The result is a separate object owned by the
    // caller, with a faces helper of its own if it needs one.
    static std::unique_ptr<TgeoInterlock2D> CreateCopy(const TgeoInterlock2D& source);

    // -1 cut away; 0 cut away and added again marked; 1 added again unmarked.
    int Mode = 1;
    bool Active = true;
    // Has no initializer here, like Owner and unlike the neighbouring fields, so it depends on the
    // constructor argument.
    bool UserFlag;
    double StartWidth = 0;
    double EndWidth = 0;
    // Non-owning pointers, both null until bearers are set. The valid indexes are 0 and 1.
    std::array<TObject*, 2> Bearers{nullptr, nullptr};
    TObject* Owner;

    // Null when the zone has no boundary on this side. The line stays owned by the interlock, so
    // do not keep the pointer across a change of boundaries.
    const TgeoStraightLine2D* GetStartBoundaryLine() const { return fStart.get(); }
    const TgeoStraightLine2D* GetEndBoundaryLine() const { return fEnd.get(); }
    void SetBoundaries(const TgeoLine2D* start, const TgeoLine2D* end);

    // Shell a is passed non-const here and in SetupEnd, so these setups may change it. SetupInner
    // only reads both shells.
    void SetupStart(TgeoShell2D& a, const TgeoShell2D& b, bool markPiece, double width, double tol);
    void SetupEnd(TgeoShell2D& a, const TgeoShell2D& b, bool markPiece, double width, double tol);
    void SetupInner(const TgeoShell2D& a, const TgeoShell2D& b, int mode, double startWidth, double endWidth,
                    double tol);
    void SetBearers(const TgeoShell2D& a, const TgeoShell2D& b, bool markPiece);

    // A missing start line means the zone is open towards the start, so only its end is bounded.
    // With fStart null and fEnd set this is true; with both set only IsInner is true; with neither
    // set all three tests are false.
    bool IsStart() const { return !fStart && fEnd; }
    bool IsEnd() const { return fStart && !fEnd; }
    bool IsInner() const { return fStart && fEnd; }
    TObject* GetBearer(int index) const;
    TgeoShell2D* GetShell(int index) const;
    TgeoLevel* GetBearerLevel(int index) const;

    // Returns a new line that the caller owns and may alter without touching fStart. The widen
    // switch selects between the plain and the widened boundary.
    std::unique_ptr<TgeoStraightLine2D> GetStartBoundary(const TgeoShell2D& shell, bool widen) const;
    std::unique_ptr<TgeoStraightLine2D> GetEndBoundary(const TgeoShell2D& shell, bool widen) const;
    std::unique_ptr<TgeoPolygon2D> GetZonePolygon(const TgeoShell2D& shell, bool widen) const;

    // The reference is valid only until the next InvalidateFaces, which destroys the helper. Fetch
    // it anew after a change instead of holding on to it.
    TgeoInterlockFaces2D& GetFaces();
    // Drops the whole helper, so all cached shapes go together and none can outlast the others.
    // Call it after editing the public widths directly, since plain fields cannot do so
    // themselves.
    void InvalidateFaces() { fFaces.reset(); }
    void Void();

    bool TouchesLoop(const TgeoShell2D& shell, const TgeoPolygon2D& loop, double tol) const;
    // The loop passed in is const and the result is a new set of loops, so callers can apply
    // several interlocks in turn by feeding results back in.
    std::unique_ptr<TgeoPolyLoops2D> ApplyToLoop(const TgeoShell2D& shell, const TgeoPolygon2D& loop,
                                                 double tol, bool widen) const;
    std::unique_ptr<TgeoPolyLoops2D> CutLoop(const TgeoShell2D& shell, const TgeoPolygon2D& loop, double tol,
                                             bool widen) const;

    bool GetFaceExtents(double& a, double& b, double& c, double& d) const;
    bool GetHeightRange(double& bottom, double& top);
    void AddMitreLines(TgeoEdgeList2D& edges, bool widen);

    bool IsEqual(const TgeoInterlock2D& other, double tol) const;
    bool CoversCrossing(const TgeoShell2D& other, double tol) const;
    double GetSortKey(const TgeoShell2D& shell, const TgeoLine2D& midLine, double tol) const;
    void AddWidthBands(TgeoIntervallList2D& intervals, double tol) const;
    bool MatchesBands(const TgeoShell2D& other, const TgeoIntervallList2D& own, double tol,
                      const TgeoIntervallList2D& others) const;
    // True for mode -1 alone, because modes 0 and 1 both put the piece back after cutting.
    bool IsCutOnly() const { return Mode == -1; }
    void LimitSlants(double minSlant, double maxSlant, double tol);
    void AddToSegments(TgeoSegments2D& segments, double tol) const;

    void Transform(const TgeoTransform2D& t);
    void Rotate(double angle);
    void MirrorAtLine(const TgeoLine2D& line);
    void TranslateBy(const TgeoPoint2D& vector);
    void Assign(const TgeoInterlock2D& source);

private:
    // Takes the arguments of SetupStart and SetupEnd plus atStart, which tells the two ends apart.
    void Connect(TgeoShell2D& a, const TgeoShell2D& b, bool atStart, bool markPiece, double width,
                 double tol);

    // Null until faces are needed and again after invalidation. It must not be moved to another
    // interlock, because the helper would still refer to this one.
    std::unique_ptr<TgeoInterlockFaces2D> fFaces;
    // Null is a regular state of either line and means that the zone is unbounded on that side.
    std::unique_ptr<TgeoStraightLine2D> fStart;
    std::unique_ptr<TgeoStraightLine2D> fEnd;
};

// Sole owner of its interlocks. The editing methods that a read-only list must suppress are
// virtual, so code holding a base reference respects the restriction without testing the type.
class TgeoInterlockList2D : public TObject
{
    SY_CLASS(TgeoInterlockList2D, TObject)
public:
    TgeoInterlockList2D() = default;
    TgeoInterlockList2D(const TgeoInterlockList2D&) = delete;
    TgeoInterlockList2D& operator=(const TgeoInterlockList2D&) = delete;

    // Virtual so that the read-only list can answer false whatever the flag holds.
    virtual bool IsModified() const { return fModified; }
    virtual void Clear();
    virtual std::unique_ptr<TgeoInterlockList2D> Clone() const;
    virtual void RemoveByOwner(const TObject* owner);
    // Takes the interlock; an equal one already held makes it a no-op.
    virtual void AddInterlock(std::unique_ptr<TgeoInterlock2D> interlock);
    virtual void InvalidateFaces();
    virtual void AddStartInterlock(TgeoShell2D& a, const TgeoShell2D& b, bool markPiece, double width,
                                   TObject* owner, bool userFlag, double tol);
    virtual void AddEndInterlock(TgeoShell2D& a, const TgeoShell2D& b, bool markPiece, double width,
                                 TObject* owner, bool userFlag, double tol);
    virtual void AddInnerInterlock(const TgeoShell2D& a, const TgeoShell2D& b, int mode, double startWidth,
                                   double endWidth, TObject* owner, bool userFlag, double tol);
    virtual void AddInnerInterlockEven(const TgeoShell2D& a, const TgeoShell2D& b, int mode, double width,
                                       TObject* owner, bool userFlag, double tol);
    virtual bool CheckSegments(const TgeoShell2D& shell, double tol);
    virtual void Transform(const TgeoTransform2D& t);
    virtual void Rotate(double angle);
    virtual void MirrorAtLine(const TgeoLine2D& line);
    virtual void TranslateBy(const TgeoPoint2D& vector);

    void ClearModified() { fModified = false; }
    void AssignFrom(const TgeoInterlockList2D& source);
    int Count() const { return static_cast<int>(fItems.size()); }
    TgeoInterlock2D* GetInterlock(int index) const;
    bool IsEmpty() const { return fItems.empty(); }
    // Null when there is none, which HasStartInterlock relies on. The interlock remains owned by
    // the list, so the pointer dies when that interlock is removed.
    TgeoInterlock2D* GetStartInterlock() const;
    TgeoInterlock2D* GetEndInterlock() const;
    bool HasStartInterlock() const { return GetStartInterlock() != nullptr; }
    bool HasEndInterlock() const { return GetEndInterlock() != nullptr; }
    void RemoveStartInterlock();
    void RemoveEndInterlock();
    bool Contains(const TgeoInterlock2D& interlock) const;
    bool HasOwner(const TObject* owner) const;
    void SetFirstBearer(TObject* bearer);
    bool ReadFromReferences(TspRefBlock& block);
    std::unique_ptr<TgeoPolyLoops2D> GetInterlockedOutline(const TgeoShell2D& shell, bool useOffsets,
                                                           bool cutOnly, double tol);
    std::unique_ptr<TgeoPolyLoops2D> GetInterlockPieces(const TgeoShell2D& shell, bool useOffsets,
                                                        double tol) const;
    void SortAlongShell(const TgeoShell2D& shell, double tol);
    TgeoInterlock2D* FindCovering(const TgeoShell2D& shell, double tol) const;
    void AddWidthBands(TgeoIntervallList2D& intervals, double tol) const;
    void LimitSlants(double minSlant, double maxSlant, double tol);
    void AddToSegments(TgeoSegments2D& segments, double tol) const;

protected:
    // Appends without any check (the read-only list's copies).
    void Append(std::unique_ptr<TgeoInterlock2D> interlock) { fItems.push_back(std::move(interlock)); }
    // Virtual factory for an empty list, overridden in the read-only class so that a copy can keep
    // the class of its source.
    virtual std::unique_ptr<TgeoInterlockList2D> CreateSame() const;

private:
    void RemoveAt(size_t index);

    bool fModified = false;
    std::vector<std::unique_ptr<TgeoInterlock2D>> fItems;
};

// Lets shared code run against a list that must not change: the overridden calls are accepted and
// ignored. Its items come in through the protected Append instead of AddInterlock.
class TgeoROInterlockList2D : public TgeoInterlockList2D
{
    SY_CLASS(TgeoROInterlockList2D, TgeoInterlockList2D)
public:
    bool IsModified() const override { return false; }
    void Clear() override {}
    void RemoveByOwner(const TObject*) override {}
    // The argument is taken by value, so the interlock handed over is destroyed when the call
    // ends. Callers must not use a raw pointer to it afterwards.
    void AddInterlock(std::unique_ptr<TgeoInterlock2D>) override {}
    // Moves are ignored as well, so the calls suppressed here give no cause to drop cached faces.
    void InvalidateFaces() override {}
    void AddStartInterlock(TgeoShell2D&, const TgeoShell2D&, bool, double, TObject*, bool, double) override {}
    void AddEndInterlock(TgeoShell2D&, const TgeoShell2D&, bool, double, TObject*, bool, double) override {}
    void AddInnerInterlock(const TgeoShell2D&, const TgeoShell2D&, int, double, double, TObject*, bool,
                           double) override
    {
    }
    void AddInnerInterlockEven(const TgeoShell2D&, const TgeoShell2D&, int, double, TObject*, bool,
                               double) override
    {
    }
    // Reports success without looking at the shell, so callers go on as they would after a passed
    // check.
    bool CheckSegments(const TgeoShell2D&, double) override { return true; }
    void Transform(const TgeoTransform2D&) override {}
    void Rotate(double) override {}
    void MirrorAtLine(const TgeoLine2D&) override {}
    void TranslateBy(const TgeoPoint2D&) override {}

protected:
    std::unique_ptr<TgeoInterlockList2D> CreateSame() const override;
    // Gives the base class access to the protected members of this class, which inheritance alone
    // would not grant.
    friend class TgeoInterlockList2D;
};

// The reader and the writer of "GEO_INTERLOCK2D" 1.1.
void RegisterGeoInterlockFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
