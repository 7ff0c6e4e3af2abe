#pragma once
// The rectangle figure object (a box mapped by a placement, so it can be
// rotated and sheared) and "Depiction.Rectangles".

#include "Model/Figures/figDepictions.h"
#include "Model/Figures/figObjects.h"

#include <memory>

namespace sy
{

class TgeoBoundingBox2D;

class TfigRectangleDepictions : public TfigDepictions
{
    SY_CLASS(TfigRectangleDepictions, TfigDepictions)
public:
    TfigRectangleDepictions();
    static TfigRectangleDepictions& Instance()
    {
        return TfigDepictionSlot<TfigRectangleDepictions>::Instance();
    }
    static bool Exists() noexcept { return TfigDepictionSlot<TfigRectangleDepictions>::Exists(); }
    static void Release() { TfigDepictionSlot<TfigRectangleDepictions>::Release(); }
};

class TfigRectangle : public TfigObject
{
    SY_CLASS(TfigRectangle, TfigObject)
public:
    TfigRectangle();
    ~TfigRectangle() override;

    TgeoBoundingBox2D& GetBox() const noexcept { return *Box; }
    TgeoTransform2D& GetPlacement() const noexcept { return *Placement; }
    // Corner i of the box (0 lower left, counter-clockwise) placed.
    double GetCornerX(int index) const;
    double GetCornerY(int index) const;

    // TfigObject: the box stays, the placement takes the change
    void Initialize() override;
    void ApplyTransform(const TgeoTransform2D& transform) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MoveBy(double dx, double dy) override;
    std::unique_ptr<TgeoPolygon2D> GetOutline() const override;
    TfigDepictions& Depictions() const override { return TfigRectangleDepictions::Instance(); }

    // TwObject
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Rechteck"; }

private:
    void Corner(int index, double& x, double& y) const;
    std::unique_ptr<TgeoBoundingBox2D> Box;
    std::unique_ptr<TgeoTransform2D> Placement;
};

// "FIG_RECTANGLE" 1.0 below "FIG_OBJECT".
class TfigRectangleReader : public TfigObjectReader
{
    SY_CLASS(TfigRectangleReader, TfigObjectReader)
public:
    TfigRectangleReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TfigRectangleWriter : public TfigObjectWriter
{
    SY_CLASS(TfigRectangleWriter, TfigObjectWriter)
public:
    TfigRectangleWriter();
    void Write(TObject* object) override;
};

} // namespace sy
