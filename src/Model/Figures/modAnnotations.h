#pragma once
// Annotations ("Textfeld"): rectangular text boxes of floor plans and wall
// elevations, filled and framed, with a text inside and any number of
// pointers, each drawn as a wedge from the box towards its point. The look
// (crayons, text height, line spacing, margin, alignment) comes from a
// variant of "Depiction.Annotations". The text is wrapped into the box, or
// drawn line by line as stored.

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Root/wCapabilities.h"
#include "Root/wVisuals.h"
#include "Views/visDepictions.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoPolygon2D;

class TAnnotation : public TwVisual,
                    public ICoordSystemConvertible,
                    public IMovable,
                    public IMirrorable,
                    public IDeletable
{
    SY_CLASS(TAnnotation, TwVisual)
public:
    TAnnotation();
    ~TAnnotation() override;

    // The box united with the wedge of every pointer (a pointer inside the
    // box, or at its centre, adds nothing).
    std::unique_ptr<TgeoPolygon2D> GetOutline() const;
    // The y direction of the owner's view: floors -1, walls +1, otherwise
    // the canvas's (+1 without one).
    double GetYDirection(const class Tv2dCanvas* canvas);
    // The lines as drawn: wrapped into the box less the margins, or as stored.
    std::vector<std::string> GetDrawnLines();

    // TwObject, TwVisual
    void GetDescription(std::string& text) override { text = "Textfeld"; }
    TObject* QueryFacet(int kind, TObject* argument) override;
    void AssignFrom(TwObject* source) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container) override;

    // ICoordSystemConvertible, IMovable, IMirrorable, IDeletable
    void ToLocal(const TgeoTransform2D& system) override;
    void MoveBy(double dx, double dy) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void DeleteObject() override { TwObject::DeleteObject(); }
    TwConfirmAnswer ConfirmDelete() override { return TwObject::ConfirmDelete(); }

    TgeoBoundingBox2D Box;
    std::vector<TgeoPoint2D> Pointers;
    std::string DepictionName = "Standard";
    std::vector<std::string> Lines;
    bool WordWrap = true;
};

class TAnnoDepictions : public TDepictions
{
    SY_CLASS(TAnnoDepictions, TDepictions)
public:
    explicit TAnnoDepictions(TAccessControl* control = nullptr);
    ~TAnnoDepictions() override;
    static TAnnoDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    std::string GetTextCrayon(const std::string& variant);
    std::string GetFillCrayon(const std::string& variant);
    std::string GetLineCrayon(const std::string& variant);
    double GetLineDistance(const std::string& variant);
    double GetFrameDistance(const std::string& variant);
    double GetTextHeight(const std::string& variant);
    // 0 and 2 when the entry is missing or of another kind.
    uint8_t GetHorzAlign(const std::string& variant);
    uint8_t GetVertAlign(const std::string& variant);

    static constexpr const char* TextCrayonName = "Textfeld";
    static constexpr const char* FillCrayonName = "Textfeldfüllung";
    static constexpr const char* LineCrayonName = "Textfeldumrandung";
};

class TAnnotationPainter : public TvisPainter
{
    SY_CLASS(TAnnotationPainter, TvisPainter)
public:
    TAnnotationPainter() : TvisPainter(TAnnotation::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "wAnno" 1.0 below "wVis".
class TAnnotationReader : public TwVisualReader
{
    SY_CLASS(TAnnotationReader, TwVisualReader)
public:
    TAnnotationReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TAnnotationWriter : public TwVisualWriter
{
    SY_CLASS(TAnnotationWriter, TwVisualWriter)
public:
    TAnnotationWriter();
    void Write(TObject* object) override;
};

// The three crayons, caption, cluster, filers, class and the painter.
void RegisterAnnotations(TspFilerHierarchy& hierarchy);

} // namespace sy
