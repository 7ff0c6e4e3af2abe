#pragma once
// A picture stretched into a world rectangle (logos and pictures on plan
// pages and in report tables). The picture is kept as its file bytes; the
// platform layer turns it into a device bitmap of the canvas it is drawn on.

#include "v2d/v2dObjects.h"

#include "v2d/Render/v2dDevice.h"

#include <functional>
#include <memory>

namespace sy
{

class TspBitmap;
class Tv2dDeviceBitmap;
class Tv2dDeviceCanvas;

// Makes a device bitmap of a picture for a canvas; set by the program.
// Without it pictures are not drawn (their frame still is when outlined).
using Tv2dPictureConverter =
    std::function<std::unique_ptr<Tv2dDeviceBitmap>(Tv2dDeviceCanvas& canvas, const TspBitmap& picture)>;
void v2dSetPictureConverter(Tv2dPictureConverter converter);
const Tv2dPictureConverter& v2dGetPictureConverter();

class Tv2dBitmap : public Tv2dObject
{
    SY_CLASS(Tv2dBitmap, Tv2dObject)

public:
    explicit Tv2dBitmap(bool pickable);
    ~Tv2dBitmap() override;

    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    std::unique_ptr<TspBitmap> Bitmap;
    bool KeepAspect = false;

    void SetBitmap(std::unique_ptr<TspBitmap> bitmap, bool keepAspect, double x, double y, double width,
                   double height);
    // Device rectangle of the picture, right for any axis directions.
    Tv2dDeviceRect DeviceRect(const Tv2dCanvas& canvas) const;

    bool HasExtent() const override { return true; }
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return 2; }
};

} // namespace sy
