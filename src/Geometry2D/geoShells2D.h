#pragma once
// The plan geometry of one straight wall body: an axis, a thickness, two end
// lines that neighbouring walls may replace by connection lines, end offsets
// and an elevation outline in wall-local coordinates. Derived plan geometry
// is cached in the faces object and dropped by every change that affects it.
// Also the relations between two shells that the connection rules use.
//
// Every line, point, polygon, box, system and transform handed out is a new
// object owned by the caller unless it is named a cache.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShellAxis2D.h"
#include "Geometry2D/geoShellOutline2D.h"

#include <array>
#include <cstdint>
#include <memory>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoBoundingBox2D;
class TgeoIntervallList2D;
class TgeoOBB2D;
class TgeoPolyLoops2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TgeoSystem2D;
class TgeoTransform2D;
class TgeoTrapecid2D;

// Cache of a shell's derived plan geometry. A floor's rebuild reads the
// faces of every wall (its box, its length at the reset, its pair keys, the
// outlines of its joins, its copies) long after the last rebuild left them:
// held on whole cache lines, what it reads first in the first of them.
class alignas(64) TgeoShellFaces2D
{
public:
    explicit TgeoShellFaces2D(TgeoShell2D& shell);
    ~TgeoShellFaces2D();
    TgeoShellFaces2D(const TgeoShellFaces2D&) = delete;
    TgeoShellFaces2D& operator=(const TgeoShellFaces2D&) = delete;

private:
    TgeoShell2D& fShell;

public:
    // Handed to every trapezoid the cache builds; separate from the shell's
    // own end offsets.
    double TrapezoidStartOffset = 0;
    double TrapezoidEndOffset = 0;

    // The outline with end offsets (cached).
    const TgeoPolygon2D& GetOutline();
    // The outline without end offsets (cached).
    const TgeoPolygon2D& GetBaseOutline();
    // Built from the base end lines (cached).
    const TgeoTrapecid2D& GetTrapezoid();
    // The base outline's box in the shell's local system.
    std::unique_ptr<TgeoBoundingBox2D> GetLocalBox();

    // Where an oblique end cuts the elevation.
    std::unique_ptr<TgeoPolyLoops2D> GetStartBandLoops(bool& facing, bool intersectWithElevation,
                                                       bool withOffset, double tol);
    std::unique_ptr<TgeoPolyLoops2D> GetEndBandLoops(bool& facing, bool intersectWithElevation,
                                                     bool withOffset, double tol);

    // The elevation's span on the vertical at local x (GetElevationSpanAt).
    bool GetHeightsAt(double& lowest, double& highest, double x) const;

    void InvalidateAll();
    // After a change of the shell's end offsets: the outline with offsets.
    void InvalidateOffsets();
    // After a change of connection lines or modes: both outlines (the
    // trapezoid is built from the base end lines alone).
    void InvalidateOutlines();
    void CopyTrapezoidOffsets(const TgeoTrapecid2D& trapezoid);

    // The four corners of the outline with end offsets (or without), in the
    // order that polygon holds them, where it is not at hand: taken from the
    // corners the shell remembers (or found and remembered) without writing
    // a polygon, for callers that only walk the corners. False where the
    // polygon is at hand, clip lines cut it or the direct route does not
    // answer: the polygon then serves (GetOutline, GetBaseOutline).
    bool FindOutlineCorners(TgeoQuadOutline& quad, bool withOffset) const;

    bool HasOutline() const { return fOutlineValid; }
    bool HasBaseOutline() const { return fBaseOutlineValid; }
    bool HasTrapezoid() const { return fTrapezoid != nullptr; }

    // What the outlines' memory holds now, for tests and diagnostics:
    // nothing is found, remembered or marked as used. The slots, each with
    // the end lines of the outline remembered there (false for an empty
    // slot), and the slot of the unjoined outline (-1 if none).
    static constexpr int kRememberedOutlines = 3;
    bool GetRememberedEnds(int slot, TgeoLineXY& start, TgeoLineXY& end) const;
    int GetUnjoinedOutlineSlot() const { return fPlainSlot; }

private:
    friend class TgeoShell2D;
    // Builds into the polygon held (made if there is none), reusing its
    // vertex storage.
    void BuildOutline(std::unique_ptr<TgeoPolygon2D>& outline, bool withOffset) const;
    std::unique_ptr<TgeoPolyLoops2D> BandLoops(const TgeoLine2D& line, bool& facing,
                                               bool intersectWithElevation, double tol);

    static constexpr int kQuadMemos = kRememberedOutlines;
    // (with fShell and the trapezoid's offsets above, the first line)
    std::unique_ptr<TgeoTrapecid2D> fTrapezoid;
    // An invalidated outline keeps its polygon (only the flag clears), so
    // that the next build of a joined wall, made at every refit, fills the
    // storage of the last one instead of allocating a new polygon.
    std::unique_ptr<TgeoPolygon2D> fOutline;
    mutable uint32_t fQuadClock = 0;
    // when each memo below was last found or made (by fQuadClock)
    mutable uint32_t fQuadUsed[kQuadMemos] = {0, 0, 0};
    bool fOutlineValid = false;
    bool fBaseOutlineValid = false;
    // The slot of the corners the outline with end offsets is written from
    // at its next build, found while it was not at hand (for the shell's
    // length, mostly); -1 if none. Dropped with the outline, and kept as
    // long as the outline would have been kept had it been built then.
    mutable int8_t fOutlineSlot = -1;
    // The slot of the corners of the outline with end offsets while the
    // shell has neither connection lines nor end offsets (a reset leaves it
    // so and asks for its length); -1 if none. Its end lines are the base
    // lines, so it is dropped with them (InvalidateAll) and where the slot
    // gives way; the axis and thickness, which a caller may change
    // untold, are checked against the slot's own at every use.
    mutable int8_t fPlainSlot = -1;
    // bit i: slot i below holds a memo (read with the slot numbers above,
    // not from the memos themselves)
    mutable uint8_t fQuadValid = 0;
    // The corners of the shell's last few outlines, each with the end
    // lines, axis and thickness it was found from: a floor's rebuild resets
    // every wall and joins it again from the same lines, so the plain
    // outline, the one with end offsets and the joined ones come round again
    // at every rebuild. Taken only where all of these are the same bit for
    // bit, so no change needs to drop them; a copy of the shell takes them
    // along. The least recently used slot gives way. A memo fills two cache
    // lines: the end lines, in which the remembered outlines mostly differ,
    // in the first, so that a search reads one line of each memo passed
    // over; the rest of the inputs, the lengths and flags in the second,
    // which is all a look at a slot already known reads. Its corners, read
    // only where an outline is written or walked, are held apart, each on
    // a line of its own (fQuadCorners).
    struct TQuadMemo
    {
        TgeoLineXY Ends[2];
        double Thickness = 0;
        double Axis[4] = {0, 0, 0, 0};
        // The shell's length (GetLength) on this outline, by side flag,
        // once asked: it depends on nothing else.
        double Length[2] = {0, 0};
        int Alignment = 0;
        bool HasLength[2] = {false, false};
        // the corners' orientation (TgeoQuadOutline)
        int8_t Orientation = 1;
    };
    mutable TQuadMemo fQuads[kQuadMemos];
    mutable TgeoCornerXY fQuadCorners[kQuadMemos][4];
    std::unique_ptr<TgeoPolygon2D> fBaseOutline;

    static bool SameQuadInputs(const TQuadMemo& a, const TQuadMemo& b);
    // The memos of the shell whose lines the owner has just taken over
    // (Assign), all of them; for an unjoined copy (AssignUnjoined), where
    // the source knows its plain slot, only those of outlines the copy can
    // come to: that slot's and those with one of its end lines.
    void CopyQuadMemos(const TgeoShellFaces2D& from);
    void CopyUnjoinedQuadMemos(const TgeoShellFaces2D& from);
    // The remembered corners of a slot, as the direct route found them.
    TgeoQuadOutline QuadOf(int slot) const;
    void RememberQuad(int slot, const TQuadMemo& key, const TgeoQuadOutline& quad) const;
    // The plain slot (fPlainSlot) where the shell has neither connection
    // lines nor end offsets and the slot's axis and thickness are the
    // shell's, marked as used; else -1.
    int TakePlainSlot() const;
    // No connection lines, both end offsets +0.
    bool IsPlain() const;
    // The inputs of the outline with or without end offsets; false where
    // clip lines cut that outline (no corners alone make it).
    bool PlaceQuadInputs(TQuadMemo& key, bool withOffset) const;
    // The slot of the remembered corners of these inputs, marked as used;
    // -1 if none.
    int FindQuadMemo(const TQuadMemo& key) const;
    // The slot of these inputs: remembered, else its corners found by the
    // direct route and remembered; -1 where that route does not answer.
    int TakeQuadMemo(const TQuadMemo& key) const;
    // The slot of the outline with end offsets (or without) where that
    // polygon is not at hand and no clip line cuts it (FindOutlineCorners).
    int FindOutlineMemo(bool withOffset) const;
};

// Held on whole cache lines, like its faces: a floor's rebuild reads most
// of every wall's shell at its reset and again at its joins and copies.
class alignas(64) TgeoShell2D : public TObject
{
    SY_CLASS(TgeoShell2D, TObject)
public:
    // The side flag chooses the reference face: set, the elevation's x runs
    // from the first point along the left face in the axis direction; clear,
    // from the last point along the right face against it.
    TgeoShell2D(TObject* owner, bool sideFlag);
    ~TgeoShell2D() override;
    TgeoShell2D(const TgeoShell2D&) = delete;
    TgeoShell2D& operator=(const TgeoShell2D&) = delete;

    // --- virtual operations ---
    virtual void SetStartLine(const TgeoLine2D& line);
    virtual void SetEndLine(const TgeoLine2D& line);
    virtual void SetHeight(double value);
    virtual void SetAxisAlignment(int code);
    virtual void SetStartOffset(double value);
    virtual void SetEndOffset(double value);
    virtual std::unique_ptr<TgeoShell2D> Clone(TObject* owner) const;
    virtual void ResetConnections();
    virtual void RemoveConnectionsOf(const TObject* owner);
    virtual void SetFromTrapezoid(const TgeoTrapecid2D& trapezoid, int alignment);
    virtual TgeoShell2D* SetStartLineAt(const TgeoLine2D& line);
    virtual TgeoShell2D* SetEndLineAt(const TgeoLine2D& line);
    virtual TgeoShell2D* SetStartConnection(const TgeoLine2D* line, TObject* owner, uint8_t flag);
    virtual TgeoShell2D* SetEndConnection(const TgeoLine2D* line, TObject* owner, uint8_t flag);
    virtual bool JoinWith(const TgeoShell2D& other, bool atEnd, bool toFarFace, double offset, TObject* owner,
                          double tol);
    virtual bool IsWellFormed() const;
    virtual void SetElevationOutline(const TgeoPolygon2D& polygon);
    virtual void SetThickness(double value);
    virtual void Translate(double dx, double dy);
    virtual void Rotate(double angle);
    virtual void RotateAbout(double x, double y, double angle);
    virtual void Transform(const TgeoTransform2D& t);
    virtual void MirrorAtLine(const TgeoLine2D& line);

    // --- state ---
    TObject* GetOwner() const { return fOwner; }
    double GetThickness() const { return fThickness; }
    double GetHeight() const { return fHeight; }
    bool GetSideFlag() const { return fSideFlag; }
    // (writes through the writable axis go untold: see GetUnjoinedGeneration)
    TgeoShellAxis2D& GetAxis() { return fAxis; }
    const TgeoShellAxis2D& GetAxis() const { return fAxis; }
    TgeoShellFaces2D& GetFaces() const { return *fFaces; }
    const TgeoStraightLine2D& GetBaseStartLine() const { return *fBase[0]; }
    const TgeoStraightLine2D& GetBaseEndLine() const { return *fBase[1]; }
    // end: 0 start, 1 end.
    const TgeoStraightLine2D* GetConnectionLine(int end) const { return fConnection[Idx(end)].get(); }
    TObject* GetConnectionOwner(int end) const { return fConnectionOwner[Idx(end)]; }
    uint8_t GetConnectionFlag(int end) const { return fConnectionFlag[Idx(end)]; }
    int GetMode(int end) const { return fMode[Idx(end)]; }
    void SetMode(int end, int mode);
    double GetStartOffset() const { return fOffset[0]; }
    double GetEndOffset() const { return fOffset[1]; }
    bool IsModified() const { return fModified; }
    void ClearModified() { fModified = false; }
    // Names the state a copy of the shell keeps once its joins are reset
    // (AssignUnjoined): thickness, height, side flag, axis, the base end
    // lines' points, the trapezoid's offsets and the elevation as it was set
    // or read (a refit writes it anew from the length at every join and
    // reset, and so does the copy's own). Taken from one counter for the
    // whole run: a shell made, assigned or copied onto takes a value no shell
    // had before, and each operation of the shell that changes one of these,
    // bit for bit, takes another; one that writes them as they were keeps
    // it, so that resetting a steady wall keeps it. With the shell's address
    // it names one such state, read from the shell's first cache line alone.
    // An axis changed untold through GetAxis() is not seen.
    uint64_t GetUnjoinedGeneration() const { return fUnjoinedGeneration; }

    // --- derived plan geometry ---
    std::unique_ptr<TgeoStraightLine2D> GetStartLine(bool withOffset) const;
    std::unique_ptr<TgeoStraightLine2D> GetEndLine(bool withOffset) const;
    std::unique_ptr<TgeoStraightLine2D> GetEndLineOf(bool atEnd, bool withOffset) const;
    std::unique_ptr<TgeoLine2D> GetRightFaceLine(bool unbounded) const;
    std::unique_ptr<TgeoLine2D> GetLeftFaceLine(bool unbounded) const;
    std::unique_ptr<TgeoLine2D> GetFaceLine(bool right, bool unbounded) const;
    std::unique_ptr<TgeoLine2D> GetMidLine(bool unbounded) const;
    // The unbounded mid line of GetMidLine(true), placed in a line of the
    // caller's (no allocation).
    void PlaceMidLine(TgeoStraightLine2D& line) const;
    std::unique_ptr<TgeoPoint2D> GetFirstPoint() const;
    std::unique_ptr<TgeoPoint2D> GetLastPoint() const;
    std::unique_ptr<TgeoPoint2D> GetElevationOrigin() const;
    std::unique_ptr<TgeoStraightLine2D> GetReferenceFaceLine() const;
    double GetLength() const;
    std::unique_ptr<TgeoPoint2D> GetTrapezoidPoint(int index) const;
    std::unique_ptr<TgeoOBB2D> GetOrientedBox(double margin) const;
    std::unique_ptr<TgeoSystem2D> GetLocalSystem() const;
    std::unique_ptr<TgeoTransform2D> GetLocalToPlanTransform() const;
    std::unique_ptr<TgeoTransform2D> GetPlanToLocalTransform() const;
    std::unique_ptr<TgeoTransform2D> GetElevationToPlanTransform() const;
    std::unique_ptr<TgeoTransform2D> GetPlanToElevationTransform() const;
    std::unique_ptr<TgeoSystem2D> GetElevationSystem() const;
    std::unique_ptr<TgeoTransform2D> GetTrapezoidTransform() const;
    std::unique_ptr<TgeoPolygon2D> GetElevationOutline() const;
    const TgeoPolygon2D& ElevationOutline() const { return *fElevation; }
    bool GetElevationSpanAt(double x, double& minY, double& maxY) const;

    // --- elevation and state ---
    void SetSideFlag(bool value);
    // The axis alone mirrored (TgeoShellAxis2D::MirrorAtLine), told to the
    // shell: nothing derived is dropped, as with the axis written untold,
    // but the generation follows. On a read-only shell too.
    void MirrorAxisAtLine(const TgeoLine2D& line);
    void UpdateElevationOutline();
    std::unique_ptr<TgeoPolygon2D> CalcElevationOutline() const;
    void FitEndsToElevation();
    void BeginUpdate() { ++fLockCount; }
    void EndUpdate();
    bool IsLocked() const { return fLockCount > 0; }
    void Assign(const TgeoShell2D& source);
    // The shell that source.Clone(owner) gives once its connections are
    // reset, made in this plain shell's storage: the vertex storage of its
    // outlines and elevation is reused, and where the source has neither
    // connection lines nor end offsets its valid outlines are taken over
    // (the copy would build the same).
    void AssignUnjoined(const TgeoShell2D& source, TObject* owner);
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);

    // --- end connections ---
    bool IsStartLine(const TgeoLine2D* line) const;
    bool IsEndLine(const TgeoLine2D* line) const;
    bool IsConnectedTo(const TObject* object) const;
    bool HasConnectionLines() const { return fConnection[0] || fConnection[1]; }
    std::unique_ptr<TgeoStraightLine2D> GetStartClipLine() const;
    std::unique_ptr<TgeoStraightLine2D> GetEndClipLine() const;
    void SquareStartInside(const TgeoLine2D& line);
    void SquareEndInside(const TgeoLine2D& line);
    double GetCrossingWidth(const TgeoLine2D& line) const;
    std::unique_ptr<TgeoStraightLine2D> CreateSquaredLine(const TgeoLine2D& line, double direction) const;
    void SquareConnections(double minWidth, double maxWidth, double tol);
    std::unique_ptr<TgeoPolygon2D> GetEndBand(const TgeoLine2D& line, bool& facing, double tol) const;
    void AddOffsetIntervals(TgeoIntervallList2D& list, double tol) const;
    // The names other modules know these by.
    std::unique_ptr<TgeoPolygon2D> GetSlantStrip(const TgeoLine2D& line, bool& direction, double tol) const;
    double GetSlantLength(const TgeoLine2D& line) const { return GetCrossingWidth(line); }
    std::unique_ptr<TgeoStraightLine2D> GetSquareEndLine(const TgeoLine2D& line, double direction) const;

    // --- relations to another shell ---
    bool FindCommonCorner(const TgeoShell2D& other, int& index, int& otherIndex, double tol) const;
    bool FindCornerOnEnds(const TgeoShell2D& other, int& index, double tol, int& otherCorner) const;
    bool ProjectCornerAcross(const TgeoShell2D& other, int index, double& x, double& y) const;
    bool FindCornerOnFaces(const TgeoShell2D& other, int& index, double tol, bool& oppositeFacesCross) const;
    bool FindCornerOnFacesEx(const TgeoShell2D& other, int& index, double tol, bool& oppositeFacesCross,
                             int& face) const;
    bool FacesCross(const TgeoShell2D& other, double tol) const;
    uint8_t ClassifyConnection(const TgeoShell2D& other, double tol) const;
    int ClassifySides(const TgeoShell2D& other, double tol) const;
    uint8_t GetConnectionCode(const TgeoShell2D& other, double tol) const;
    std::unique_ptr<TgeoPolygon2D> GetCrossingArea(const TgeoShell2D& other, double tol) const;
    bool SharesEndWith(const TgeoShell2D& other, int& end, int& otherEnd, double tol) const;
    bool FaceLiesOnEndOf(const TgeoShell2D& other, bool atEnd, double tol) const;
    bool StartMeetsFace(const TgeoShell2D& other, double tol) const;
    bool EndMeetsFace(const TgeoShell2D& other, double tol) const;
    bool MidLineCrossesFaces(const TgeoShell2D& other, double tol) const;

protected:
    // A new shell of this shell's own class.
    virtual std::unique_ptr<TgeoShell2D> CreateSame(TObject* owner) const;

private:
    friend class TgeoShellFaces2D;
    static size_t Idx(int end) { return end == 0 ? 0 : 1; }
    void SetEndLineOf(int end, const TgeoLine2D& line);
    void SetOffsetOf(int end, double value);
    TgeoShell2D* SetConnectionOf(int end, const TgeoLine2D* line, TObject* owner, uint8_t flag);
    TgeoShell2D* SetEndLineAtOf(int end, const TgeoLine2D& line);
    void SquareInside(int end, const TgeoLine2D& line);
    // Smallest and largest relative parameters of the outline's vertices on
    // the line; false for an empty outline.
    bool OutlineRange(const TgeoLine2D& line, double& lo, double& hi) const;
    std::unique_ptr<TgeoPoint2D> ReferencePointAt(bool last) const;
    void SetLineAtLocalX(int end, const TgeoSystem2D& system, double x);

    // The values GetUnjoinedGeneration names, as bit patterns.
    using TUnjoinedBits = std::array<uint64_t, 18>;
    TUnjoinedBits UnjoinedBits() const;
    // A new generation where the values changed since the watch began (at
    // its end, however the operation left).
    class TUnjoinedWatch;
    void Renew();

    // (first: the shell tree reads no more of a shell than its faces, and
    // a pair's key no more than its generation)
    std::unique_ptr<TgeoShellFaces2D> fFaces;
    uint64_t fUnjoinedGeneration;
    TObject* fOwner;
    double fThickness = 0;
    TgeoShellAxis2D fAxis;
    std::array<std::unique_ptr<TgeoStraightLine2D>, 2> fBase;
    // (small codes: 0, or 1 for a clip line)
    std::array<int16_t, 2> fMode{0, 0};
    bool fModified = false;
    bool fSideFlag;
    // The elevation is, untouched since a refit found or wrote it, a plain
    // rectangle of this width and height (UpdateElevationOutline); turned,
    // a refit has kept it since.
    bool fElevationPlain = false;
    bool fElevationTurned = false;
    std::array<std::unique_ptr<TgeoStraightLine2D>, 2> fConnection;
    std::array<TObject*, 2> fConnectionOwner{nullptr, nullptr};
    std::array<uint8_t, 2> fConnectionFlag{0, 0};
    // The plain rectangle (fElevationPlain) is the one a refit wrote from
    // the corner (0, 0), its width and height those of the extent: a copy
    // writes it from these without reading the polygon.
    bool fElevationAtOrigin = false;
    int fLockCount = 0;
    std::array<double, 2> fOffset{0, 0};
    std::unique_ptr<TgeoPolygon2D> fElevation;
    double fHeight = 0;
    double fElevationWidth = 0;
    double fElevationHeight = 0;
};

// A shell that ignores every virtual change: its clone is read-only too,
// JoinWith fails and IsWellFormed holds. Non-virtual operations still act.
class TgeoROShell2D : public TgeoShell2D
{
    SY_CLASS(TgeoROShell2D, TgeoShell2D)
public:
    using TgeoShell2D::TgeoShell2D;

    void SetStartLine(const TgeoLine2D&) override {}
    void SetEndLine(const TgeoLine2D&) override {}
    void SetHeight(double) override {}
    void SetAxisAlignment(int) override {}
    void SetStartOffset(double) override {}
    void SetEndOffset(double) override {}
    void ResetConnections() override {}
    void RemoveConnectionsOf(const TObject*) override {}
    void SetFromTrapezoid(const TgeoTrapecid2D&, int) override {}
    TgeoShell2D* SetStartLineAt(const TgeoLine2D&) override { return this; }
    TgeoShell2D* SetEndLineAt(const TgeoLine2D&) override { return this; }
    TgeoShell2D* SetStartConnection(const TgeoLine2D*, TObject*, uint8_t) override { return this; }
    TgeoShell2D* SetEndConnection(const TgeoLine2D*, TObject*, uint8_t) override { return this; }
    bool JoinWith(const TgeoShell2D&, bool, bool, double, TObject*, double) override { return false; }
    bool IsWellFormed() const override { return true; }
    void SetElevationOutline(const TgeoPolygon2D&) override {}
    void SetThickness(double) override {}
    void Translate(double, double) override {}
    void Rotate(double) override {}
    void RotateAbout(double, double, double) override {}
    void Transform(const TgeoTransform2D&) override {}
    void MirrorAtLine(const TgeoLine2D&) override {}

protected:
    std::unique_ptr<TgeoShell2D> CreateSame(TObject* owner) const override;
};

// Reading a plan file suspends the refits of all elevation outlines.
void SuspendShellUpdates();
void ResumeShellUpdates();
bool IsShellUpdateSuspended();

// --- routines of the shell support unit ---
// 0 for the start-side trapezoid points 0, 3 and 4, else 1.
int GetTrapezoidPointSide(int index);
bool IsTrapezoidPointAtEnd(bool atEnd, int index);
// Of A and B the one whose crossing with R has the smaller (nearer) or
// larger (farther) parameter on R; B on a tie; null when a crossing is missing.
const TgeoLine2D* ChooseNearerLine(const TgeoLine2D& r, const TgeoLine2D& a, const TgeoLine2D& b, double tol);
const TgeoLine2D* ChooseFartherLine(const TgeoLine2D& r, const TgeoLine2D& a, const TgeoLine2D& b,
                                    double tol);
std::unique_ptr<TgeoPoint2D> GetNearerCrossing(const TgeoLine2D& r, const TgeoLine2D& a, const TgeoLine2D& b,
                                               double tol);
std::unique_ptr<TgeoPoint2D> GetFartherCrossing(const TgeoLine2D& r, const TgeoLine2D& a, const TgeoLine2D& b,
                                                double tol);
void SwapDoubles(double& a, double& b);
std::unique_ptr<TgeoPolyLoops2D> CutCornerArc(const TgeoPolygon2D& polygon, double size);
// End 0 uses the start connection line, 1 the end connection line.
bool IsEndConnectionOblique(const TgeoShell2D& shell, int end, double tol);

} // namespace sy
