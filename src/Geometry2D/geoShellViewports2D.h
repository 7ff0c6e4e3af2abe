#pragma once
// The geometric window of a view that shows one wall shell on its own: the
// shell's oriented box, the transformation from plan into view coordinates,
// and the rectangles of the top view and of the elevation, grown by six
// margins. Rebuilt from the shell whenever the margins or the bearer change.

#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoBoundingBox2D;
class TgeoOBB2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TgeoTransform2D;

class TgeoShellViewport2D : public TObject
{
    SY_CLASS(TgeoShellViewport2D, TObject)
public:
    explicit TgeoShellViewport2D(TObject* bearer);
    ~TgeoShellViewport2D() override;
    TgeoShellViewport2D(const TgeoShellViewport2D&) = delete;
    TgeoShellViewport2D& operator=(const TgeoShellViewport2D&) = delete;

    // Vertical shift (0, Offset) of the top view rectangle; takes effect at
    // the next rebuild.
    double Offset = 0;

    void SetMargins(double left, double bottom, double right, double top, double front, double back);
    // Margins and bearer; the offset stays.
    void Assign(const TgeoShellViewport2D& source);
    void SetBearer(TObject* bearer);
    TObject* GetBearer() const { return fBearer; }
    // Null unless the bearer is alive and bears a shell.
    TgeoShell2D* GetShell() const;

    void GrowPlanOBB(TgeoOBB2D& box) const;
    void GrowElevationOBB(TgeoOBB2D& box) const;
    void GrowPlanBox(TgeoBoundingBox2D& box) const;
    void GrowElevationBox(TgeoBoundingBox2D& box) const;

    const TgeoTransform2D& GetTransform() const { return *fTransform; }
    // The transformation of the plan section: GetTransform followed by the
    // shift (0, Offset), so that the section's content moves with its
    // rectangle. A new transform each time; the shared one stays as it is.
    std::unique_ptr<TgeoTransform2D> CreateSectionTransform() const;
    const TgeoOBB2D* GetOBB() const { return fOBB.get(); }
    const TgeoPolygon2D& GetPlanPolygon() const { return *fPlan; }
    const TgeoPolygon2D& GetElevationPolygon() const { return *fElevation; }
    double GetLeft() const { return fLeft; }
    double GetBottom() const { return fBottom; }
    double GetRight() const { return fRight; }
    double GetTop() const { return fTop; }
    double GetFront() const { return fFront; }
    double GetBack() const { return fBack; }

    // Seven doubles: Left, Bottom, Right, Top, Front, Back, Offset. Reading
    // does not rebuild.
    bool ReadData(IspDataBlockReader& reader);
    void WriteData(uint32_t key, IspFieldWriter& writer) const;

    void Rebuild();

private:
    TObject* fBearer;
    std::unique_ptr<TgeoTransform2D> fTransform;
    std::unique_ptr<TgeoOBB2D> fOBB;
    std::unique_ptr<TgeoPolygon2D> fPlan;
    std::unique_ptr<TgeoPolygon2D> fElevation;
    double fLeft = 0, fBottom = 0, fRight = 0, fTop = 0, fFront = 0, fBack = 0;
};

} // namespace sy
