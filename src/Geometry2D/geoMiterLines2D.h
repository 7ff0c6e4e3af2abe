#pragma once
// An unbounded straight line that applies only within a height range: the
// mitre lines that interlocks and wall intersections put into edge lists.

#include "Geometry2D/geoLine2D.h"

namespace sy
{

class TgeoMiterLine2D : public TgeoStraightLine2D
{
    SY_CLASS(TgeoMiterLine2D, TgeoStraightLine2D)
public:
    using TgeoStraightLine2D::TgeoStraightLine2D;

    double Lower = 0;
    double Upper = 0;

    // A copy of the line's points (tag and kind as the line's); range 0.
    static std::unique_ptr<TgeoMiterLine2D> CreateCopy(const TgeoLine2D& source);

    void SetRange(double a, double b);
    // Within the fixed margin 0.002; tol is not used.
    bool Overlaps(double high, double low, double tol) const;

    void WriteData(int32_t key, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& reader) override;
};

} // namespace sy
