#pragma once
// The angle dimension of a floor plan or a wall view: an arc about the
// angle's vertex between its two legs with the angle in degrees, drawn by
// the angle builder in a variant of "Depiction.DimLines". An angle
// dimension may be associated with another object (it then keeps its legs
// and is not copied); its centre may be locked.

#include "Controllers/ctrlGripControllers.h"
#include "Model/Figures/modFigures2D.h"
#include "Root/wCapabilities.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TgeoArc2D;
class Tv2dAngleDim;

class TmodAngleDim2D : public TmodFigure2D, public ICoordSystemConvertible
{
    SY_CLASS(TmodAngleDim2D, TmodFigure2D)
public:
    TmodAngleDim2D();
    ~TmodAngleDim2D() override;

    TgeoArc2D& GetArc() const noexcept { return *Arc; }
    // The owner's view is an elevation (or the owner tells no view).
    bool IsElevationContext() const;
    // The product of the owner's axis signs (1 without a view).
    double GetAxisFactor() const;
    // Grip 0 the centre, 1 and 2 the legs at the drawn radius; false for
    // other indices.
    bool GetGripPoint(int index, double& x, double& y) const;
    void ConfigureBuilder(Tv2dAngleDim& builder) const;
    TwObject* GetReferencedObject() const;
    void SetReferencedObject(TwObject* object);

    // TmodFigure2D
    void GetTypeName(std::string& text) override { text = "Winkelbemaßung"; }
    void GetDefaultLayer(std::string& text) override { text = "Winkelbemaßungen"; }
    void Initialize() override;
    void Translate(double dx, double dy) override;
    void ScaleXY(double sx, double sy) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAtPoint(double x, double y) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Transform(const TgeoTransform2D& transform) override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;

    // TwObject, TwVisual
    std::unique_ptr<TwObject> Clone(TspRelocationTable* map) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Winkelbemaßung"; }
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;

    // ICoordSystemConvertible
    void ToLocal(const TgeoTransform2D& system) override;

    // The reader names the referenced object by its id. After reading, a
    // named object that is gone, or an associated dimension without any,
    // drops the association: there is nothing it could follow.
    void NoteReferenceNamed(bool named) noexcept { fReferenceNamed = named; }
    void DropLostReference();

    double Radius = 0.5;
    uint8_t TextPlacement = 0;
    std::string DepictionName = "Standard";
    int32_t ReferenceIndex = -1;
    bool Associated = false;
    bool CentreLocked = false;

private:
    template <class F> void ChangeArc(F&& change);

    std::unique_ptr<TgeoArc2D> Arc;
    TwReference* fReference = nullptr;
    bool fReferenceNamed = false;
    bool fClient = false;
};

class TmodAngleDim2DPainter : public TvisPainter
{
    SY_CLASS(TmodAngleDim2DPainter, TvisPainter)
public:
    TmodAngleDim2DPainter() : TvisPainter(TmodAngleDim2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// Drags the centre (grip 0) or a leg (grips 1 and 2) of a copy of the arc.
class TmodAngleDimGripController : public TGripController
{
    SY_CLASS(TmodAngleDimGripController, TGripController)
public:
    TmodAngleDimGripController(TObject* object, TObject* context);
    ~TmodAngleDimGripController() override;
    void PaintPreview() override;
    void HideGrips() override;
    void ApplyDrag() override;
    // The preview of the dragged dimension, on the given view: arc and legs
    // in the controller's (highlighted) group, the value in the dimension's
    // font beside it, so that it stays readable.
    void PaintPreviewOn(Tv2dViewManager& viewManager);

private:
    void ApplyGripPoint();
    void RemoveValueText();
    std::unique_ptr<TgeoArc2D> fArc;
    double fRadius = 0.5;
};

// Tags and kinds of "modAngleDim2D".
constexpr uint32_t kmodAngleArcTag = 0x10000003;
constexpr uint32_t kmodAngleTextTag = 0x10000002;
constexpr uint32_t kmodAngleNameTag = 0x10000013;
constexpr uint32_t kmodAngleFlagsTag = 0x10000000;
constexpr uint32_t kmodAngleIndexTag = 0x10000004;
constexpr uint32_t kmodAngleReferenceTag = 0x10000000;
constexpr uint32_t kmodAngleReferenceKind = 0x20000014;

// "modAngleDim2D" 1.1 below "modFig2D"; 1.0 reads the same.
class TmodAngleDim2DReader : public TmodFigure2DReader
{
    SY_CLASS(TmodAngleDim2DReader, TmodFigure2DReader)
public:
    TmodAngleDim2DReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TmodAngleDim2DWriter : public TmodFigure2DWriter
{
    SY_CLASS(TmodAngleDim2DWriter, TmodFigure2DWriter)
public:
    TmodAngleDim2DWriter();
    void Write(TObject* object) override;
};

} // namespace sy
