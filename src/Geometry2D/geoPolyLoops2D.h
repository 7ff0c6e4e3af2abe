#pragma once
// An owning list of closed loops: the result of the Boolean operations and
// the carrier of outlines with holes (told apart by each loop's Orientation).

#include "Geometry2D/geoPolygon2D.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoPolyLoops2D : public TgeoObject2D
{
    SY_CLASS(TgeoPolyLoops2D, TgeoObject2D)
    TgeoPolyLoops2D() = default;
    TgeoPolyLoops2D(const TgeoPolyLoops2D&) = delete;
    TgeoPolyLoops2D& operator=(const TgeoPolyLoops2D&) = delete;

    static std::unique_ptr<TgeoPolyLoops2D> Create() { return std::make_unique<TgeoPolyLoops2D>(); }

    // TgeoObject2D
    bool IsEqual(const TgeoObject2D& Other, double Tol) const override;
    std::unique_ptr<TgeoObject2D> Clone() const override { return CreateCopy(); }
    void Assign(const TgeoObject2D& Source) override;
    void Translate(double DX, double DY) override;
    void Rotate(double Angle, double CX, double CY) override;
    void ScaleXY(double SX, double SY) override;
    void Transform(const TgeoTransform2D& T) override;
    void MirrorAtPoint(double X, double Y) override;
    void MirrorAtLine(double X1, double Y1, double X2, double Y2) override;
    // The loop count, then every loop's stored form.
    void WriteData(int32_t Key, IspFieldWriter& Writer) const override;
    bool ReadData(IspDataBlockReader& Reader) override;

    void Clear() { fLoops.clear(); }
    int GetCount() const { return static_cast<int>(fLoops.size()); }
    bool IsEmpty() const { return fLoops.empty(); }
    TgeoPolygon2D* GetLoop(int Index) const
    {
        return Index < 0 || Index >= GetCount() ? nullptr : fLoops[static_cast<size_t>(Index)].get();
    }
    TgeoPolygon2D* GetFirstLoop() const { return GetLoop(0); }
    TgeoPolygon2D* GetLastLoop() const { return GetLoop(GetCount() - 1); }
    TgeoPolygon2D* LastLoop() const { return GetLastLoop(); }
    // Takes Polygon over unless an equal loop (same start and direction) is held.
    void AddLoop(std::unique_ptr<TgeoPolygon2D> Polygon, double Tol);
    void TakeLoops(TgeoPolyLoops2D& Other);
    // Appends without the equality test.
    void AppendLoop(std::unique_ptr<TgeoPolygon2D> Polygon) { fLoops.push_back(std::move(Polygon)); }
    std::unique_ptr<TgeoPolygon2D> ExtractLoop(int Index);
    std::unique_ptr<TgeoPolyLoops2D> CreateCopy() const;
    void AssignLoops(const TgeoPolyLoops2D& Source);
    void NormalizeAll(double Tol);
    double GetArea() const;
    std::unique_ptr<TgeoEdgeList2D> CreateEdgeList(bool Straight) const;
    void SortLoops(bool Ascending);
    // Ascending by each loop's smallest x; loops of equal smallest x keep
    // their order.
    void SortByMinX();

    std::unique_ptr<TgeoPolyLoops2D> IntersectPolygon(const TgeoPolygon2D& Polygon, double EdgeTol,
                                                      double Tol) const;
    std::unique_ptr<TgeoPolyLoops2D> SubtractPolygon(const TgeoPolygon2D& Polygon, double EdgeTol,
                                                     double Tol) const;
    std::unique_ptr<TgeoPolyLoops2D> UnitePolygon(const TgeoPolygon2D& Polygon, double EdgeTol,
                                                  double Tol) const;
    std::unique_ptr<TgeoPolyLoops2D> CombineLoops(const TgeoPolyLoops2D& Others, char Op, double Tol) const;
    std::unique_ptr<TgeoPolyLoops2D> SubtractLoops(const TgeoPolyLoops2D& Others, double Tol) const
    {
        return CombineLoops(Others, '-', Tol);
    }

private:
    std::vector<std::unique_ptr<TgeoPolygon2D>> fLoops;
};

// Holes end clockwise with Orientation -1, outer loops counter-clockwise with 1.
void MarkHoleLoops(TgeoPolyLoops2D& Loops, double Tol);
// All edges of all loops after MarkHoleLoops; the loops are consumed.
std::unique_ptr<TgeoEdgeList2D> LoopsToEdgeList(std::unique_ptr<TgeoPolyLoops2D> Loops, double Tol);
// Runs the edge-list combination loop by loop (Op "&", "-" or union).
std::unique_ptr<TgeoPolyLoops2D> CombineEdgeListWithLoops(std::unique_ptr<TgeoEdgeList2D> Running,
                                                          const TgeoPolyLoops2D& Others, char Op, double Tol);

} // namespace sy
