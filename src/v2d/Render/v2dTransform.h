#pragma once
// World-to-device mapping of one drawing surface with the zoom arithmetic
// (fit a box, zoom to a rubber band, 1.005 zoom steps, pan, centre), and the
// stack of saved views behind "previous view".

#include "v2d/Render/v2dDevice.h"

#include <array>
#include <cmath>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sy
{

class TgeoPoint2D;
class TgeoBoundingBox2D;

// Device coordinate of a world value: round half to even, held within
// +-2^30 so that far-away geometry at a high zoom cannot overflow. Inline:
// every drawn point passes here twice.
inline int32_t v2dRoundToDevice(double value) noexcept
{
    constexpr double limit = 1073741824.0; // 2^30
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return int32_t(limit);
    if (value <= -limit)
        return -int32_t(limit);
#if defined(__SSE2__)
    // The conversion rounds by the current rounding mode as nearbyint does,
    // without a library call.
    return _mm_cvtsd_si32(_mm_set_sd(value));
#else
    return int32_t(std::nearbyint(value));
#endif
}

// Box given by two x values and two y values in world units (any order).
struct Tv2dWorldBox
{
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
    static Tv2dWorldBox Of(const TgeoBoundingBox2D& box);
};

class Tv2dTransform
{
public:
    static constexpr double ZoomStep = 1.005;

    double XSign = 1.0;
    double YSign = -1.0;
    double OffsetX = 0;
    double OffsetY = 0;
    double Scale = 1.0;
    Tv2dDeviceRect Viewport;

    Tv2dTransform() = default;
    std::unique_ptr<Tv2dTransform> Clone() const { return std::make_unique<Tv2dTransform>(*this); }
    void Assign(const Tv2dTransform& source) { *this = source; }

    void SetViewport(const Tv2dDeviceRect& rect) { Viewport = rect; }
    // Values <= 0 (and NaN) give 1.0: the scale is always positive.
    void SetScale(double value);
    void SetOffsetX(double value) { OffsetX = value; }
    void SetOffsetY(double value) { OffsetY = value; }
    void Reset();
    // yDir >= 0: world y points up on the device.
    void SetAxisDirections(int xDir, int yDir);
    void GetAxisDirections(int& xDir, int& yDir) const;

    void WorldToDevice(double x, double y, int32_t& px, int32_t& py) const
    {
        px = int32_t(int64_t(v2dRoundToDevice((XSign * x + OffsetX) * Scale)) - Viewport.Left);
        py = int32_t(int64_t(v2dRoundToDevice((YSign * y + OffsetY) * Scale)) - Viewport.Top);
    }
    Tv2dDevicePoint WorldToDevicePoint(double x, double y) const
    {
        Tv2dDevicePoint p;
        WorldToDevice(x, y, p.X, p.Y);
        return p;
    }
    void WorldPointToDevice(const TgeoPoint2D& p, Tv2dDevicePoint& d) const;
    void DeviceToWorld(double px, double py, double& x, double& y) const;
    int32_t WorldToDeviceLength(double d) const { return v2dRoundToDevice(d * Scale); }
    double DeviceToWorldLength(double n) const { return n / Scale; }

    void Translate(double dx, double dy);
    void Pan(double dx, double dy);
    void CenterOn(int32_t px, int32_t py);
    // Pixels per world unit that fit the box into the viewport less the
    // margins (Left, Top, Right, Bottom tied to world sides); may be <= 0 when
    // the margins leave no room.
    double FitScale(const Tv2dWorldBox& box, const Tv2dDeviceRect& margins) const;
    // Fits the box into the viewport. When the margins leave no room the
    // transform stays as it was (a scale <= 0 would break every mapping).
    void ZoomToBox(const Tv2dWorldBox& box, const Tv2dDeviceRect& margins);
    void ZoomToDeviceRect(const Tv2dDeviceRect& rect);
    void ZoomInStep();
    void ZoomOutStep();
};

// Saved views, newest first; at most 200, the oldest falls off.
class Tv2dTransformStack
{
public:
    static constexpr int Capacity = 200;

    Tv2dTransformStack() = default;
    Tv2dTransformStack(const Tv2dTransformStack&) = delete;
    Tv2dTransformStack& operator=(const Tv2dTransformStack&) = delete;

    // A copy of the argument is held; nullptr is ignored.
    void Push(const Tv2dTransform* transform);
    void PushOwned(std::unique_ptr<Tv2dTransform> transform);
    // The newest view, owned by the caller; nullptr when empty.
    std::unique_ptr<Tv2dTransform> Pop();
    bool IsEmpty() const { return fCount == 0; }
    int GetCount() const { return fCount; }
    const Tv2dTransform* GetItem(int index) const
    {
        return index >= 0 && index < Capacity ? fItems[size_t(index)].get() : nullptr;
    }
    void Clear();
    void Assign(const Tv2dTransformStack& source);
    void SetViewport(const Tv2dDeviceRect& rect);
    void SetAxisDirections(int xDir, int yDir);

private:
    std::array<std::unique_ptr<Tv2dTransform>, Capacity> fItems;
    int fCount = 0;
};

} // namespace sy
