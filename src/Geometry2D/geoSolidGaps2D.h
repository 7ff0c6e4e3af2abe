#pragma once
// Gaps at the edges of a segment body's outline: joints or clearances that
// move an edge by a width. A generic gap applies to every edge of its axis
// direction, a specific gap only to the edges its line overlaps.

#include "Geometry2D/geoLine2D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoPolygon2D;
class TgeoSystem2D;

// A stored gap width as a reader takes it: a gap around a solid is a joint of
// millimetres to centimetres, so one beyond 10 m, or no number, which would
// move the solid's edges that far, reads as no gap.
double StoredGapWidth(double width) noexcept;

class TgeoSolidGap2D : public TObject
{
    SY_CLASS(TgeoSolidGap2D, TObject)
public:
    // The empty gap used for reading: side -1, width 0, no line, generic.
    TgeoSolidGap2D() = default;
    TgeoSolidGap2D(int side, double width, const TgeoLine2D* line, bool generic);

    // Moves a matching edge to its right (outward on a counter-clockwise
    // outline); negative widths move it inward.
    double Width = 0;
    TgeoLine2D Line{-1, 0, 0, 0, 0};
    // 0 +x, 1 +y, 2 -x, 3 -y, 5 oblique, -1 none (void).
    int Side = -1;
    bool Generic = true;

    void SetValues(int side, const TgeoLine2D* line, double width, bool generic);
    void SetDefaultLine();
    void Classify(double tol);
    bool IsVoid();
    bool HasDirectionOf(const TgeoLine2D& line, double tol) const;
    bool MatchesEdge(const TgeoPoint2D& p, const TgeoPoint2D& q, double tol);
    void ApplyTo(TgeoPolygon2D& polygon, double tol);
    bool IsEqual(const TgeoSolidGap2D& other, double tol) const;
    void Assign(const TgeoSolidGap2D& other);
    std::unique_ptr<TgeoSolidGap2D> Clone() const;
    void GetDirection(double& dx, double& dy, bool normalize) const { Line.GetDirection(dx, dy, normalize); }

    void Translate(double dx, double dy);
    void Rotate(double angle, double cx, double cy);
    // The line is mirrored and then reversed, so that it matches the edge
    // order of a mirrored outline.
    void MirrorAtLine(const TgeoLine2D& line);
    void GlobalToLocal(const TgeoSystem2D& system);

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);
};

class TgeoSolidGapList2D : public TObject
{
    SY_CLASS(TgeoSolidGapList2D, TObject)
public:
    TgeoSolidGapList2D() = default;
    TgeoSolidGapList2D(const TgeoSolidGapList2D&) = delete;
    TgeoSolidGapList2D& operator=(const TgeoSolidGapList2D&) = delete;

    void Clear() { fGaps.clear(); }
    int Count() const { return static_cast<int>(fGaps.size()); }
    TgeoSolidGap2D* GetItem(int index) const { return fGaps.at(static_cast<size_t>(index)).get(); }
    void Assign(const TgeoSolidGapList2D& other);

    // An equal gap (1e-6) takes the new values and false is answered;
    // otherwise the gap is appended.
    bool AddUnique(std::unique_ptr<TgeoSolidGap2D> gap);
    bool AddGap(int side, const TgeoLine2D* line, double width, bool generic);
    // Drops void gaps and gaps narrower than 0.001.
    void Purge();
    void ApplyTo(TgeoPolygon2D& polygon, double tol);
    void SetSideWidths(double w3, double w0, double w1, double w2);
    // True when at most one generic gap has the side.
    bool GetSideWidth(int side, double& width) const;
    void RemoveSide(int side);
    int IndexOfMatching(const TgeoPoint2D& p, const TgeoPoint2D& q, double tol);
    TgeoSolidGap2D* FindMatching(const TgeoPoint2D& p, const TgeoPoint2D& q, double tol);
    // Re-anchors the gaps on the edges of a new outline.
    void FitToOutline(const TgeoPolygon2D& polygon, double tol);

    void Translate(double dx, double dy);
    void Rotate(double angle, double cx, double cy);
    void MirrorAtLine(const TgeoLine2D& line);
    void GlobalToLocal(const TgeoSystem2D& system);

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);

private:
    std::vector<std::unique_ptr<TgeoSolidGap2D>> fGaps;
};

} // namespace sy
