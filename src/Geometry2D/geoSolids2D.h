#pragma once
// The body of a wall segment: its elevation outline (x along the wall, y up)
// with a plan band across the wall (plan y from -(offset + thickness) to
// -offset, 0 at the reference face), optional oblique plan cut lines at both
// ends and the gaps at its edges. Also the rectangular slots in such bodies.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoSolidGaps2D.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoBoundingBox2D;
class TgeoPolyLoops2D;
class TgeoPolygon2D;
class TgeoSolid2D;
class TgeoSystem2D;

// Cache of a solid's derived outlines and plan polygons, in one of two
// modes: the plain outline, or the outline with the gaps applied. A solid
// keeps one of each, so that asking both in turn (as the role's measures
// and validity check do) builds neither again.
class TgeoSolidFaces2D
{
public:
    TgeoSolidFaces2D(TgeoSolid2D& solid, bool gapMode);
    ~TgeoSolidFaces2D();
    TgeoSolidFaces2D(const TgeoSolidFaces2D&) = delete;
    TgeoSolidFaces2D& operator=(const TgeoSolidFaces2D&) = delete;

    // The outline, with the gaps applied in gap mode.
    const TgeoPolygon2D& GetOutline();
    const TgeoBoundingBox2D& GetBoundingBox();
    const TgeoPolygon2D& GetPlanPolygon();
    // The parts of the elevation where an oblique plan cut shows.
    const TgeoPolyLoops2D& GetCutLineLoops();
    std::unique_ptr<TgeoPolyLoops2D> GetPlanSectionAt(double height);
    bool GetGapMode() const { return fGapMode; }
    void Invalidate();

private:
    // What applying a gap reads of it; kept of every gap the outline was
    // built with, since the gap list is open to change from outside the
    // solid.
    struct TGapKey
    {
        int Side;
        bool Generic;
        double Width, X1, Y1, X2, Y2;
    };
    // Drops what was built when the gaps differ from those it was built
    // with (bit for bit); nothing to do in plain mode.
    void Refresh();
    bool SameGaps() const;
    const TgeoPolygon2D& Outline();
    // The box is that of the cleaned outline; built from the solid's own
    // outline where cleaning would keep all of it.
    const TgeoBoundingBox2D& Box();
    bool CleaningKeepsEveryCorner() const;
    static constexpr double kCleaningTol = 1e-6;
    // The plan rectangle over [x1, x2] cut by the cut lines.
    std::unique_ptr<TgeoPolygon2D> PlanRectangle(double x1, double x2) const;

    TgeoSolid2D& fSolid;
    const bool fGapMode;
    bool fLoopsBuilt = false;
    std::unique_ptr<TgeoPolygon2D> fPlan;
    std::unique_ptr<TgeoPolyLoops2D> fCutLoops;
    std::unique_ptr<TgeoBoundingBox2D> fBox;
    std::unique_ptr<TgeoPolygon2D> fOutline;
    std::vector<TGapKey> fGapKeys;
};

class TgeoSolid2D : public TObject
{
    SY_CLASS(TgeoSolid2D, TObject)
public:
    TgeoSolid2D();
    ~TgeoSolid2D() override;
    TgeoSolid2D(const TgeoSolid2D&) = delete;
    TgeoSolid2D& operator=(const TgeoSolid2D&) = delete;

    void Assign(const TgeoSolid2D& other);

    // --- outline ---
    const TgeoPolygon2D& GetOutlinePolygon() const { return *fOutline; }
    void SetOutline(const TgeoPolygon2D& polygon);
    void SetOutlineAndFitGaps(const TgeoPolygon2D& polygon);
    void SetRect(double x1, double y1, double x2, double y2);
    void MakeRectangular();
    void SetWidth(double width);
    void SetHeight(double height);
    void SetMinX(double x);
    void SetMinY(double y);
    void SetReferenceToOutline();
    const TgeoPoint2D& GetReferencePoint() const { return fReference; }

    // --- plan band and cuts ---
    double GetThickness() const { return fThickness; }
    void SetThickness(double thickness);
    void SetPlanOffset(double offset);
    double GetPlanOffset() const { return fPlanOffset; }
    double GetPlanMinY() const { return -(fPlanOffset + fThickness); }
    double GetPlanMaxY() const { return -fPlanOffset; }
    double GetPlanMidY() const { return (GetPlanMinY() + GetPlanMaxY()) / 2; }
    void SetStartCutLine(const TgeoLine2D* line) { SetCutLine(0, line); }
    void SetEndCutLine(const TgeoLine2D* line) { SetCutLine(1, line); }
    void SetCutLine(int index, const TgeoLine2D* line);
    void SetStartCutLineRaw(const TgeoLine2D* line) { SetCutLineRaw(0, line); }
    void SetEndCutLineRaw(const TgeoLine2D* line) { SetCutLineRaw(1, line); }
    const TgeoLine2D* GetCutLine(int index) const;
    void ClearCutLines();
    void SwapCutLines();
    void FlipCutLines();
    void NormalizeCutLines(double tol);

    // --- measures ---
    double GetWidth();
    double GetHeight();
    double GetMinX();
    double GetMinY();
    double GetArea() const;
    double GetVolume();
    bool GetCentroid(double& x, double& elevationY, double& planY, double tol);
    double GetGapWidth(int side) const;
    bool HasFloorBox();
    size_t GetMemorySize() const;

    // --- tests ---
    bool HasSlantedEdge(double tol) const { return HasSlantedDownEdge(tol) || HasSlantedUpEdge(tol); }
    bool HasSlantedDownEdge(double tol) const;
    bool HasSlantedUpEdge(double tol) const;
    bool HasSlantedCutLine(double tol) const
    {
        return IsStartCutLineSlanted(tol) || IsEndCutLineSlanted(tol);
    }
    bool IsStartCutLineSlanted(double tol) const;
    bool IsEndCutLineSlanted(double tol) const;

    // --- changes ---
    // dPlan changes the plan offset; the cut lines move with the band.
    void Translate(double dx, double dy, double dPlan);
    void Rotate(double angle, double cx, double cy);
    void MirrorAtLine(const TgeoLine2D& line);
    // The body seen from the other face of a wall of the given length and depth.
    void TurnAround(double length, double depth);
    void GapsToLocal(const TgeoSystem2D& system) { fGaps.GlobalToLocal(system); }

    TgeoSolidGapList2D& GetGaps() { return fGaps; }
    TgeoSolidFaces2D& GetFaces(bool gapMode);
    int GetTouchingSide(TgeoSolid2D& other, bool gapMode, double tol);

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);

    void Refit(double tol);

private:
    friend class TgeoSolidFaces2D;
    void SetCutLineRaw(int index, const TgeoLine2D* line);
    void RefitCutLines(double tol);
    bool HasSlantedOutlineEdge(double tol, bool down) const;
    void SetOutlineRect(double x1, double y1, double x2, double y2);
    void InvalidateFaces();

    std::unique_ptr<TgeoSolidFaces2D> fFaces;
    std::unique_ptr<TgeoSolidFaces2D> fGapFaces;
    std::unique_ptr<TgeoPolygon2D> fOutline;
    std::array<std::unique_ptr<TgeoLine2D>, 2> fCut;
    double fThickness = 0;
    double fPlanOffset = 0;
    TgeoPoint2D fReference{0, 0};
    TgeoSolidGapList2D fGaps;
};

// A rectangular recess: a rectangle in the elevation and a depth across the
// wall (> 0 from the reference face, < 0 from the opposite face, 0 through).
class TgeoSlot2D : public TObject
{
    SY_CLASS(TgeoSlot2D, TObject)
public:
    TgeoSlot2D();
    ~TgeoSlot2D() override;
    TgeoSlot2D(const TgeoSlot2D&) = delete;
    TgeoSlot2D& operator=(const TgeoSlot2D&) = delete;

    std::unique_ptr<TgeoSlot2D> Clone() const;
    void Assign(const TgeoSlot2D& other);
    void SetSize(double width, double height, double depth);
    void SetWidth(double width);
    void SetHeight(double height);
    void SetDepth(double depth);
    void SetPosition(double x, double y);
    void Translate(double dx, double dy);
    double GetX() const { return fPosition.X; }
    double GetY() const { return fPosition.Y; }
    double GetWidth() const { return fWidth; }
    double GetHeight() const { return fHeight; }
    double GetDepth() const { return fDepth; }
    double GetRight() const { return fPosition.X + fWidth; }
    double GetTop() const { return fPosition.Y + fHeight; }
    bool IsFromReferenceFace() const { return fDepth > 0; }
    bool IsFromOppositeFace() const { return fDepth < 0; }
    double GetPlanLow(double thickness) const;
    double GetPlanHigh(double thickness) const;
    const TgeoPolygon2D& GetRectangle();
    // Owned by the slot.
    const TgeoPolygon2D& GetPlanRectangle(double thickness, double offset);
    // The slot fitted into the body, or null when it does not lie in it (the
    // slot is then destroyed).
    static std::unique_ptr<TgeoSlot2D> FitToSolid(std::unique_ptr<TgeoSlot2D> slot, TgeoSolid2D& solid,
                                                  double tol);
    bool IsSameSlot(const TgeoSlot2D& other, double thickness, double tol) const;
    void GlobalToLocal(const TgeoSystem2D& system);
    void MirrorAtLine(const TgeoLine2D& line);
    void Invalidate();

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);

private:
    void SetCorners(double x1, double y1, double x2, double y2);

    std::unique_ptr<TgeoPolygon2D> fPlan;
    std::unique_ptr<TgeoPolygon2D> fRect;
    TgeoPoint2D fPosition{0, 0};
    double fWidth = 0;
    double fHeight = 0;
    double fDepth = 0;
};

class TgeoSlotList2D : public TObject
{
    SY_CLASS(TgeoSlotList2D, TObject)
public:
    TgeoSlotList2D() = default;
    TgeoSlotList2D(const TgeoSlotList2D&) = delete;
    TgeoSlotList2D& operator=(const TgeoSlotList2D&) = delete;

    void Add(std::unique_ptr<TgeoSlot2D> slot) { fSlots.push_back(std::move(slot)); }
    void Clear() { fSlots.clear(); }
    void Assign(const TgeoSlotList2D& other);
    int Count() const { return static_cast<int>(fSlots.size()); }
    TgeoSlot2D* GetItem(int index) const { return fSlots.at(static_cast<size_t>(index)).get(); }
    bool IsEmpty() const { return fSlots.empty(); }
    void GlobalToLocal(const TgeoSystem2D& system);
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);

private:
    std::vector<std::unique_ptr<TgeoSlot2D>> fSlots;
};

} // namespace sy
