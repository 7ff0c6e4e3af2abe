/*
 * Extends a section and an arc with sub-objects of their own, a label or arrow heads, held by
 * unique_ptr. That ownership rules out an implicit copy, so duplicates go through Clone and
 * Assign. Bounds, clip region, drawing and outline are overridden in each class, which lets the
 * added parts count along with the bare geometry. The angle arc builds on the arrowed arc and
 * replaces its virtual UpdateArrows, so a call through the base type runs the version of the
 * object's real class.
 */
#pragma once
// Self-labelling measuring objects: an arrowed section that writes its own
// length, an arc with arrow heads at both ends, and an arrowed arc that
// writes its own sweep angle.

#include "v2d/v2dArrows.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dNewTexts.h"

#include <array>
#include <memory>

namespace sy
{

class Tv2dDistanceLine : public Tv2dArrowedSection
{
    SY_CLASS(Tv2dDistanceLine, Tv2dArrowedSection)

public:
    explicit Tv2dDistanceLine(bool pickable);
    ~Tv2dDistanceLine() override;

    int32_t TextPixels = 11;
    int32_t Precision = 10;
    int32_t Digits = 3;
    double ValueFactor = 1.0;
    uint8_t TextSide = 1;
    // Owned by this line and destroyed with it; a clone needs a label of its own, not this
    // pointer.
    std::unique_ptr<Tv2dNewText> Text;

    void SetNumberFormat(int32_t digits, int32_t precision, double factor);
    // Stores the side only; a label already held in Text is not touched here.
    void SetTextSide(uint8_t side) { TextSide = side; }
    double GetTextAngle(const Tv2dCanvas* canvas);
    void UpdateText(const Tv2dCanvas* canvas);

    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
};

class Tv2dArrowedArc : public Tv2dArc
{
    SY_CLASS(Tv2dArrowedArc, Tv2dArc)

public:
    explicit Tv2dArrowedArc(bool pickable);
    ~Tv2dArrowedArc() override;

    // A slot is null until an arrow is put in it, whereas both flags start at 1, so a flag alone
    // does not prove that an arrow exists.
    std::array<std::unique_ptr<Tv2dArrow>, 2> Arrows;
    std::array<uint8_t, 2> ArrowOn{1, 1};

    void SetArrowEnds(bool atStart, bool atEnd);
    void SetFromPoints(double cx, double cy, double x1, double y1, double x2, double y2, double radius);
    virtual void UpdateArrows(Tv2dCanvas* canvas);

    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
};

class Tv2dAngleArc : public Tv2dArrowedArc
{
    SY_CLASS(Tv2dAngleArc, Tv2dArrowedArc)

public:
    Tv2dAngleArc();
    ~Tv2dAngleArc() override;

    std::unique_ptr<Tv2dNewText> Text;
    int32_t TextPixels = 11;
    uint8_t TextSide = 1;

    // " 90,00° " for a quarter arc.
    std::string AngleText() const;
    void UpdateArrows(Tv2dCanvas* canvas) override;

    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
};

} // namespace sy
