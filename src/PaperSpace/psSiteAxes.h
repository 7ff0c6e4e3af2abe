#pragma once
// Site axes on paper: a view reference that shows part of a site axis
// (through its reference on a floor) between two parameters along the axis,
// with the axis head (circle and name) at the start of the shown part.

#include "PaperSpace/psViews.h"

#include <memory>

namespace sy
{

class TgeoLine2D;
class TmodSiteAxisRef2D;

class TpsSiteAxisViewRef : public TpsViewRef
{
    SY_CLASS(TpsSiteAxisViewRef, TpsViewRef)
public:
    explicit TpsSiteAxisViewRef(TObject* object = nullptr);

    void MoveGrip(int gripId, const TgeoPoint2D& point) override;
    std::unique_ptr<TgeoPoint2D> GetGripBase(int, const TgeoPoint2D&) override { return nullptr; }
    bool IsPlain() override { return false; }
    bool HasGrip(int) override { return false; }
    void AddBounds(TgeoBoundingBox2D& box) override;
    std::unique_ptr<TpsViewRef> Clone() override;
    void AssignFrom(TpsViewRef& source) override;
    // The part of the axis inside the owning view's boundary.
    void Update() override;
    TObject* GetPaintObject() override { return this; }
    bool IsValid() override;

    void ResetRange();
    TmodSiteAxisRef2D* GetSiteAxisRef() const;
    // The shown part of the axis (owned by the caller); none without axis.
    std::unique_ptr<TgeoLine2D> GetLine() const;
    // Half the head's diameter in the reference's depiction, model units.
    double GetHeadRadius() const;

    double StartParam = 0;
    double EndParam = 1;
};

// The head's centre: the circle of radius r touches the line at its start.
// A line of no length has no direction; its head sits on its start.
void SiteAxisHeadCentre(const TgeoLine2D& line, double radius, double& x, double& y);

class TpsSiteAxisViewPainter : public TvisPainter
{
    SY_CLASS(TpsSiteAxisViewPainter, TvisPainter)
public:
    TpsSiteAxisViewPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "PS_SITEAXIS_VIEWREF" 1.0 below "PS_VIEWREF".
class TpsSiteAxisViewReader : public TpsViewRefReader
{
    SY_CLASS(TpsSiteAxisViewReader, TpsViewRefReader)
public:
    TpsSiteAxisViewReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TpsSiteAxisViewWriter : public TpsViewRefWriter
{
    SY_CLASS(TpsSiteAxisViewWriter, TpsViewRefWriter)
public:
    TpsSiteAxisViewWriter();
    void Write(TObject* object) override;
};

} // namespace sy
