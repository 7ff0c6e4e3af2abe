#pragma once
// Block views on paper: a reference that shows one block of a floor (its
// outline and its label, placed and turned for the sheet), and the view that
// owns one such reference besides its ordinary ones and goes when its block
// is removed from the model.

#include "PaperSpace/psViews.h"

#include <memory>

namespace sy
{

class TblockPolygon;
class Tv2dNewText;

class TpsBlockViewRef : public TpsViewRef
{
    SY_CLASS(TpsBlockViewRef, TpsViewRef)
public:
    // With a block, the label's anchor and angle are the block's.
    explicit TpsBlockViewRef(TObject* block = nullptr);
    ~TpsBlockViewRef() override;

    void MoveGrip(int gripId, const TgeoPoint2D& point) override;
    std::unique_ptr<TgeoPoint2D> GetGripBase(int gripId, const TgeoPoint2D& point) override;
    bool IsPlain() override { return false; }
    bool HasGrip(int gripId) override { return gripId == 0 || gripId == 1; }
    void AddBounds(TgeoBoundingBox2D& box) override;
    std::unique_ptr<TpsViewRef> Clone() override;
    void AssignFrom(TpsViewRef& source) override;
    TObject* GetPaintObject() override { return this; }
    bool IsValid() override;

    TblockPolygon* GetBlock() const;
    void InitFromBlock();
    // The block's label as a pickable text at (x, y) turned by angle.
    std::unique_ptr<Tv2dNewText> CreateLabel(double x, double y, double angle) const;

    TgeoPoint2D& LabelAnchor() noexcept { return *fLabelAnchor; }
    double LabelAngle = 0;

private:
    std::unique_ptr<TgeoPoint2D> fLabelAnchor;
};

class TpsBlockView : public TpsView
{
    SY_CLASS(TpsBlockView, TpsView)
public:
    TpsBlockView();
    ~TpsBlockView() override;

    void AttachToModel() override;
    void AssignFrom(TwObject* source) override;
    bool CanMoveTo(TwObject* target) override;
    void WriteTree(TspWriter& writer) override;
    void Update(TMessage* message) override;
    bool IsEmpty() override;
    void Paint(Tv2dViewManager& viewManager, TObject* owner) override;
    void AddBounds(TgeoBoundingBox2D& box) override;

    TpsBlockViewRef* GetBlockRef() const noexcept { return fBlockRef.get(); }
    std::unique_ptr<TpsBlockViewRef>& BlockRefSlot() noexcept { return fBlockRef; }
    // Takes the reference and becomes its view.
    void SetBlockRef(std::unique_ptr<TpsBlockViewRef> ref);

private:
    std::unique_ptr<TpsBlockViewRef> fBlockRef;
};

class TpsBlockViewRefPainter : public TvisPainter
{
    SY_CLASS(TpsBlockViewRefPainter, TvisPainter)
public:
    TpsBlockViewRefPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "PS_BLOCKVIEWREF" 1.0 below "PS_VIEWREF".
class TpsBlockViewRefReader : public TpsViewRefReader
{
    SY_CLASS(TpsBlockViewRefReader, TpsViewRefReader)
public:
    TpsBlockViewRefReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TpsBlockViewRefWriter : public TpsViewRefWriter
{
    SY_CLASS(TpsBlockViewRefWriter, TpsViewRefWriter)
public:
    TpsBlockViewRefWriter();
    void Write(TObject* object) override;
};

// "PS_BLOCKVIEW" 1.0 below "PS_VIEW".
class TpsBlockViewReader : public TpsViewReader
{
    SY_CLASS(TpsBlockViewReader, TpsViewReader)
public:
    TpsBlockViewReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TpsBlockViewWriter : public TpsViewWriter
{
    SY_CLASS(TpsBlockViewWriter, TpsViewWriter)
public:
    TpsBlockViewWriter();
    void Write(TObject* object) override;
};

} // namespace sy
