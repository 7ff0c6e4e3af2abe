#pragma once
// Paper-space views: a visual on a plan that shows model objects as a model
// view of its painter key would, moved, turned, scaled and mirrored onto the
// sheet by its own transformation. It copies nothing: each of its view
// references keeps a weak handle on one model object, and painting lets the
// key's painters draw the objects with the transformation pushed.
//
// Ownership: a view owns its references; a reference belongs to exactly one
// view, which sets the reference's back link when it takes it. A plan file
// may name one reference from two views: the second is refused.

#include "Framework/UpdateManager.h"
#include "Root/wCapabilities.h"
#include "Root/wVisuals.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoBoundingBox2D;
class TgeoLine2D;
class TgeoPoint2D;
class TgeoPolygon2D;
class TgeoTransform2D;
class TpsView;
class TspWriter;
class TwReference;

class TpsViewRef : public TObject
{
    SY_CLASS(TpsViewRef, TObject)
public:
    explicit TpsViewRef(TObject* object = nullptr);
    ~TpsViewRef() override;
    TpsViewRef(const TpsViewRef&) = delete;
    TpsViewRef& operator=(const TpsViewRef&) = delete;

    // Grip editing (nothing in this program moves grips).
    virtual void MoveGrip(int gripId, const TgeoPoint2D& point);
    virtual std::unique_ptr<TgeoPoint2D> GetGripBase(int gripId, const TgeoPoint2D& point);
    virtual bool IsPlain() { return true; }
    virtual bool HasGrip(int gripId);
    // Extends the box by what the reference draws on the sheet.
    virtual void AddBounds(TgeoBoundingBox2D& box);
    // A new reference of the same kind to the same object; none when not valid.
    virtual std::unique_ptr<TpsViewRef> Clone();
    virtual void AssignFrom(TpsViewRef& source);
    virtual void Update() {}
    // What the view's painters paint for this reference.
    virtual TObject* GetPaintObject();
    virtual bool IsValid();

    // None when none or gone.
    TwObject* GetObject() const;
    void SetObject(TObject* object);
    // The owning view's transformation, none without view.
    TgeoTransform2D* GetTransform() const;
    TpsView* GetView() const noexcept { return fView; }
    void SetView(TpsView* view) noexcept { fView = view; }

protected:
    // The handle, for subclasses that clone themselves (a dead one too).
    TwReference* Handle() const noexcept { return fReference; }

private:
    TpsView* fView = nullptr;
    TwReference* fReference = nullptr;
};

// Whether a model object may be shown through a view reference: paper-space
// plans and what lies on them may not, or painting a view would paint itself.
bool IsPaperSpaceContent(const TObject* object);

// An owning list of references in stream and painting order.
class TpsViewRefList
{
public:
    TpsViewRefList() = default;
    ~TpsViewRefList();
    TpsViewRefList(const TpsViewRefList&) = delete;
    TpsViewRefList& operator=(const TpsViewRefList&) = delete;

    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TpsViewRef* GetRef(int index) const;
    TObject* GetPaintObject(int index) const;
    bool IsEmpty() const noexcept { return fItems.empty(); }
    void Add(std::unique_ptr<TpsViewRef> ref);
    void Clear();
    // Keeps the valid references in order, frees the others.
    void Purge();
    bool RefersTo(const TObject* object) const;
    // From the last to the first: frees every reference that is not valid or
    // refers to the object.
    void RemoveRefsTo(const TObject* object);
    // Clears, then holds clones of the other list's references bound to view.
    void CloneFrom(const TpsViewRefList& other, TpsView* view);
    void SubscribeView(TObject* view);
    void AddBounds(TgeoBoundingBox2D& box);
    void WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const;
    // Each reference gets its id (before the owner names them).
    void RegisterRefs() const;
    void WriteRefObjects(TspWriter& writer) const;
    // Clears, then takes the block's references in order for view; stops at
    // the first that is no reference or belongs to another owner (false).
    bool ReadReferences(TspRefBlock& block, TpsView* view);

private:
    std::vector<std::unique_ptr<TpsViewRef>> fItems;
};

class TpsView : public TwVisual,
                public IObserver,
                public IMovable,
                public IRotatable,
                public IMirrorable,
                public IDeletable
{
    SY_CLASS(TpsView, TwVisual)
public:
    TpsView();
    ~TpsView() override;

    // TwObject
    void AttachToModel() override;
    void AssignFrom(TwObject* source) override;
    bool CanMoveTo(TwObject* target) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void WriteTree(TspWriter& writer) override;

    // IObserver: removals of referenced objects.
    void Update(TMessage* message) override;

    virtual bool IsEmpty();
    // Paints the references with the view's painters, the transformation
    // pushed and wall numbers off.
    virtual void Paint(Tv2dViewManager& viewManager, TObject* owner);
    virtual void AddBounds(TgeoBoundingBox2D& box);

    // IMovable, IRotatable, IMirrorable: each appends to the transformation
    // inside the change bracket.
    void MoveBy(double dx, double dy) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    // IDeletable
    void DeleteObject() override { Delete(); }
    TwConfirmAnswer ConfirmDelete() override { return TwObject::ConfirmDelete(); }

    void RemoveReferencesTo(TObject* object);

    const std::string& PainterKey() const noexcept { return fPainterKey; }
    // Makes the painter list of the key anew.
    void SetPainterKey(const std::string& key);
    // The painter list of the key, made on first use.
    TvisPainterList& Painters();
    TgeoTransform2D& Transformation() noexcept { return *fTransformation; }
    TgeoPolygon2D& Boundary() noexcept { return *fBoundary; }
    TgeoLine2D& ReferenceLine() noexcept { return *fReferenceLine; }
    TpsViewRefList& References() noexcept { return *fReferences; }
    // Takes the reference and becomes its view.
    void AddReference(std::unique_ptr<TpsViewRef> ref);

    uint32_t Marker = 0;

protected:
    template <class F> void InChange(F&& body);

private:
    std::unique_ptr<TgeoLine2D> fReferenceLine;
    std::unique_ptr<TgeoPolygon2D> fBoundary;
    std::unique_ptr<TvisPainterList> fPainters;
    std::unique_ptr<TgeoTransform2D> fTransformation;
    std::unique_ptr<TpsViewRefList> fReferences;
    std::string fPainterKey = "~";
    bool fPainting = false;
};

class TpsViewPainter : public TvisPainter
{
    SY_CLASS(TpsViewPainter, TvisPainter)
public:
    // Painters are found by exact class: a class derived from the view (the
    // block view) needs a painter of its own.
    explicit TpsViewPainter(const TClassInfo& viewClass = TpsView::StaticClass());
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "PS_VIEWREF" 1.0 (a plain object record).
class TpsViewRefReader : public TspObjectReader
{
    SY_CLASS(TpsViewRefReader, TspObjectReader)
public:
    TpsViewRefReader();
    using TspObjectReader::TspObjectReader;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TpsViewRefWriter : public TspObjectWriter
{
    SY_CLASS(TpsViewRefWriter, TspObjectWriter)
public:
    TpsViewRefWriter();
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

// "PS_VIEW" 1.0 below "wVis".
class TpsViewReader : public TwVisualReader
{
    SY_CLASS(TpsViewReader, TwVisualReader)
public:
    TpsViewReader();
    using TwVisualReader::TwVisualReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TpsViewWriter : public TwVisualWriter
{
    SY_CLASS(TpsViewWriter, TwVisualWriter)
public:
    TpsViewWriter();
    using TwVisualWriter::TwVisualWriter;
    void Write(TObject* object) override;
};

} // namespace sy
