#pragma once
// How the prefabricated parts (lintels, roller shutters, bricked areas,
// bricked layers, special parts) are drawn: their depiction cluster
// "Depiction.Segments.NParts", the elevation painter with its two-line
// label, and the floor-plan painter of a lintel's overhang beyond the wall.

#include "Model/Segments/sgmPrefabParts.h"
#include "Model/Segments/sgmSolidPainters.h"

#include <cstdint>
#include <string>

namespace sy
{

class TgeoPolygon2D;
class Tv2dObject;
class Tv2dViewManager;

class TsgmPrefabPartDepictions : public TsgmSolidDepictions
{
    SY_CLASS(TsgmPrefabPartDepictions, TsgmSolidDepictions)
public:
    explicit TsgmPrefabPartDepictions(TAccessControl* control = nullptr);
    ~TsgmPrefabPartDepictions() override;
    static TsgmPrefabPartDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    void ApplyTextCrayon(const std::string& variant, Tv2dObject& text);
    bool GetDepictPartOverhang(const std::string& variant);
    // The resolved handle name of "PartOverhangCrayon".
    void GetPartOverhangCrayon(const std::string& variant, std::string& name);
};

// The midpoint of the lowest edge running in +x (the first on ties) and the
// horizontal alignment of a label there: 1 on a level edge, 2 on a rising,
// 0 on a falling one. False when no edge runs in +x.
bool FindLowestEdgeAnchor(const TgeoPolygon2D& outline, double& x, double& y, uint8_t& horz);

class TsgmPrefabPartPainter : public TsgmRigidSolidPainter
{
    SY_CLASS(TsgmPrefabPartPainter, TsgmRigidSolidPainter)
public:
    explicit TsgmPrefabPartPainter(const TClassInfo& partClass);
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    // The part's label above its second text, or the second text alone.
    virtual void PaintLabel(TsgmPart& part, Tv2dViewManager& viewManager, TObject* owner);
    virtual void GetLabelText(TsgmPart& part, std::string& text);
};

class TsgmRollerShutterPainter : public TsgmPrefabPartPainter
{
    SY_CLASS(TsgmRollerShutterPainter, TsgmPrefabPartPainter)
public:
    TsgmRollerShutterPainter();
    // "Rollladen" without a second text.
    void GetLabelText(TsgmPart& part, std::string& text) override;
};

// In the floor plan: the loops of the part's plan that lie outside the
// wall's footprint.
class TsgmPrefabPartOverhangFloorPainter : public TvisPainter
{
    SY_CLASS(TsgmPrefabPartOverhangFloorPainter, TvisPainter)
public:
    explicit TsgmPrefabPartOverhangFloorPainter(const TClassInfo& partClass);
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// The part painters under "~.Elevation" and "~.Floor" and the cluster,
// attached to the role factory entries of the five kinds (after the special
// parts module).
void RegisterPartPainters();
void UnregisterPartPainters();

} // namespace sy
