/*
 * Declares a figure that owns one circle, the depiction cluster for its pens, and the reader and
 * writer that store it. The cluster is a singleton, which the figure joins in Initialize and
 * returns from Depictions.
 */
#pragma once
// The circle figure object and "Depiction.Circles". (The drawing overlays
// have a circle entity of the same name in figBaseEntities.)

#include "Model/Figures/figDepictions.h"
#include "Model/Figures/figObjects.h"

#include <memory>

namespace sy
{

// Declared without its definition, so code that uses the result of GetCircle must include the
// circle's own header.
class TgeoCircle2D;

class TfigCircleDepictions : public TfigDepictions
{
    SY_CLASS(TfigCircleDepictions, TfigDepictions)
public:
    TfigCircleDepictions();
    static TfigCircleDepictions& Instance() { return TfigDepictionSlot<TfigCircleDepictions>::Instance(); }
    static bool Exists() noexcept { return TfigDepictionSlot<TfigCircleDepictions>::Exists(); }
    static void Release() { TfigDepictionSlot<TfigCircleDepictions>::Release(); }
};

namespace figCircles
{

class TfigCircle : public TfigObject
{
    SY_CLASS(TfigCircle, TfigObject)
public:
    TfigCircle();
    // Defined in the source file, because deleting through the unique_ptr needs the complete
    // circle type.
    ~TfigCircle() override;

    // Gives write access even through a const figure. Changes made this way do not pass through
    // Change.
    TgeoCircle2D& GetCircle() const noexcept { return *Circle; }
    double GetRadius() const;

    // TfigObject
    void Initialize() override;
    void ApplyTransform(const TgeoTransform2D& transform) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MoveBy(double dx, double dy) override;
    // 36 chords around the circle.
    std::unique_ptr<TgeoPolygon2D> GetOutline() const override;
    TfigDepictions& Depictions() const override { return TfigCircleDepictions::Instance(); }

    // TwObject
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Kreis"; }

private:
    // Set by the constructor and replaced by Initialize, so GetCircle can dereference it without a
    // test.
    std::unique_ptr<TgeoCircle2D> Circle;
};

} // namespace figCircles

// "FIG_CIRCLE" 1.0 below "FIG_OBJECT".
class TfigCircleReader : public TfigObjectReader
{
    SY_CLASS(TfigCircleReader, TfigObjectReader)
public:
    TfigCircleReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TfigCircleWriter : public TfigObjectWriter
{
    SY_CLASS(TfigCircleWriter, TfigObjectWriter)
public:
    TfigCircleWriter();
    void Write(TObject* object) override;
};

} // namespace sy
