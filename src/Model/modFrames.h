#pragma once
// The drawing frame: a rectangle with an optional text that a planner puts
// on a floor plan or a wall elevation to mark an area (record "wFrame",
// lengths in tenths of a millimetre).

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Root/wVisuals.h"

#include <memory>
#include <string>

namespace sy
{

class TFrame : public TwVisual
{
    SY_CLASS(TFrame, TwVisual)
public:
    TFrame();
    ~TFrame() override;

    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Rahmen"; }
    // Kinds 1, 5, 10 and 16 (deletion, translation and their kin) answer
    // the frame itself.
    TObject* QueryFacet(int kind, TObject* argument) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container) override;

    void Translate(double dx, double dy);
    std::unique_ptr<TgeoPolygon2D> GetPolygon() const;

    const TgeoBoundingBox2D& Rect() const noexcept { return *fRect; }
    void SetRect(double x1, double y1, double x2, double y2) { fRect->SetCoords(x1, y1, x2, y2); }
    const std::string& Text() const noexcept { return fText; }
    void SetText(const std::string& text) { fText = text; }
    const std::string& Depiction() const noexcept { return fDepiction; }
    void SetDepiction(const std::string& name) { fDepiction = name; }

private:
    std::unique_ptr<TgeoBoundingBox2D> fRect;
    std::string fText;
    std::string fDepiction;
};

constexpr uint32_t kFrameTextTag = 0x10000001;
constexpr uint32_t kFrameRectTag = 0x10000003;

// Metres to the stored tenths of a millimetre (a half to the even
// neighbour) and back.
int32_t FrameLengthToStored(double metres);
double FrameLengthFromStored(int32_t stored);

class TFrameReader : public TwVisualReader
{
    SY_CLASS(TFrameReader, TwVisualReader)
public:
    TFrameReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TFrameWriter : public TwVisualWriter
{
    SY_CLASS(TFrameWriter, TwVisualWriter)
public:
    TFrameWriter();
    void Write(TObject* object) override;
};

// The reader and writer of "wFrame" and the class's factory.
void RegisterFrames(TspFilerHierarchy& hierarchy);

} // namespace sy
