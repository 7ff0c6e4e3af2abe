#pragma once
// Height indications ("Höhenkoten"): level marks of wall elevations. A small
// filled triangle touches a horizontal level line, and a label gives the
// height of that line, made absolute through the level of the wall that
// holds the mark (+1.250 in metres, or +1250 in millimetres). Sizes,
// crayons and the label form come from a variant of
// "Depiction.HeightIndications".

#include "Geometry2D/geoPoint2D.h"
#include "Root/wCapabilities.h"
#include "Root/wVisuals.h"
#include "Views/visDepictions.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class TgeoPolygon2D;

class THeightIndication : public TwVisual, public IMovable, public IDeletable
{
    SY_CLASS(THeightIndication, TwVisual)
public:
    THeightIndication();
    ~THeightIndication() override;

    // The point's height, absolute through the owner's level when it has one.
    double GetHeight();
    // The triangle: its tip at the point, above the line or (flipped) below.
    std::unique_ptr<TgeoPolygon2D> CreateSymbol(double size) const;

    // TwObject
    void GetDescription(std::string& text) override { text.clear(); }
    // Marks live in wall elevations only.
    bool CanMoveTo(TwObject* newOwner) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void AssignFrom(TwObject* source) override;

    // IMovable, IDeletable
    void MoveBy(double dx, double dy) override;
    void DeleteObject() override { TwObject::DeleteObject(); }
    TwConfirmAnswer ConfirmDelete() override { return TwObject::ConfirmDelete(); }

    TgeoPoint2D Point;
    bool Flipped = false;
    std::string DepictionName = "Standard";
};

// The label of a height in metres: "+%.3f" above 0.0001, "-" and the
// absolute value below -0.0001, "0.0" between; in millimetres "+%.0f",
// "-%.0f" and "0". The decimal separator is the user's.
std::string HeightIndicationText(double height, bool millimetres);

class THeightIndicationDepictions : public TDepictions
{
    SY_CLASS(THeightIndicationDepictions, TDepictions)
public:
    explicit THeightIndicationDepictions(TAccessControl* control = nullptr);
    ~THeightIndicationDepictions() override;
    static THeightIndicationDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    double GetLeftLength(const std::string& variant);
    double GetRightLength(const std::string& variant);
    double GetHeight(const std::string& variant);
    bool GetDimensionsInMM(const std::string& variant);
    bool GetTextAtArrow(const std::string& variant);
    // The crayon names of the variant resolved in their lists (a name a list
    // does not hold gives its default crayon).
    std::string GetTextCrayon(const std::string& variant);
    std::string GetFillCrayon(const std::string& variant);
    std::string GetLineCrayon(const std::string& variant);
};

class THeightIndicationPainter : public TvisPainter
{
    SY_CLASS(THeightIndicationPainter, TvisPainter)
public:
    THeightIndicationPainter() : TvisPainter(THeightIndication::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "wHeightIndication" 1.0 below "wVis".
class THeightIndicationReader : public TwVisualReader
{
    SY_CLASS(THeightIndicationReader, TwVisualReader)
public:
    THeightIndicationReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class THeightIndicationWriter : public TwVisualWriter
{
    SY_CLASS(THeightIndicationWriter, TwVisualWriter)
public:
    THeightIndicationWriter();
    void Write(TObject* object) override;
};

// Caption, cluster, filers, class and the painter under "~.Elevation".
void RegisterHeightIndications(TspFilerHierarchy& hierarchy);

} // namespace sy
