#pragma once
// How bodies in the wall elevation are drawn: the depiction base of every
// body kind (adds the crayon of faces cut by an oblique plan cut) and the
// painter chain role -> solid -> rigid solid that concrete kinds build on.

#include "Model/Segments/sgmDepictions.h"
#include "Model/Segments/sgmSolids.h"
#include "Views/visPainters.h"

#include <string>

namespace sy
{

class TvisCrayonList;
class Tv2dObject;
class Tv2dViewManager;

class TsgmSolidDepictions : public TsgmDepictions
{
    SY_CLASS(TsgmSolidDepictions, TsgmDepictions)
public:
    explicit TsgmSolidDepictions(std::string path, TAccessControl* control = nullptr);

    // A derived cluster sets fDefaultCutFaceCrayon before calling this.
    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    void ApplyCutFaceCrayon(const std::string& variant, Tv2dObject& object);

protected:
    // Applies the crayon the variant's entry names from that list; an
    // unknown name draws with the list's default and is written back.
    void ApplyNamed(const std::string& variant, const std::string& entry, TvisCrayonList& list,
                    Tv2dObject& object, bool writeBack = true);

    std::string fDefaultCutFaceCrayon;
};

class TsgmRolePainter : public TvisPainter
{
    SY_CLASS(TsgmRolePainter, TvisPainter)
public:
    TsgmRolePainter(const TClassInfo& modelClass, bool exclusive) : TvisPainter(modelClass, exclusive) {}
    // Corner grips of the role's box, only for a changeable segment; a
    // solid's box is widened by its gaps.
    virtual void PaintGrips(TsgmRole& role, Tv2dViewManager& viewManager, TObject* owner);
};

class TsgmSolidPainter : public TsgmRolePainter
{
    SY_CLASS(TsgmSolidPainter, TsgmRolePainter)
public:
    TsgmSolidPainter(const TClassInfo& modelClass, TsgmSolidDepictions& depictions, bool exclusive)
        : TsgmRolePainter(modelClass, exclusive), Depictions(&depictions)
    {
    }
    virtual void ApplyOutlineCrayon(TsgmSolid& role, Tv2dObject& polyline);
    virtual void PaintExtras(TsgmSolid&, Tv2dViewManager&, TObject*) {}
    // Fill, oblique cut faces and outline of the body in the elevation.
    virtual void PaintBody(TsgmSolid& role, Tv2dViewManager& viewManager, TObject* owner);

    TsgmSolidDepictions* Depictions; // not owned
};

class TsgmRigidSolidPainter : public TsgmSolidPainter
{
    SY_CLASS(TsgmRigidSolidPainter, TsgmSolidPainter)
public:
    using TsgmSolidPainter::TsgmSolidPainter;
    // Hook for shading a slot's loop; depth is the slot's absolute depth.
    virtual void PaintSlotFace(TsgmRigidSolid&, const TgeoPolygon2D& /*loop*/, TObject* /*owner*/,
                               Tv2dViewManager&, double /*depth*/, bool /*front*/)
    {
    }
    // The body's slots clipped to the outline; a slot that matches a slot
    // segment of the wall is drawn by that segment and gets no contour here.
    virtual void PaintSlots(TsgmRigidSolid& role, Tv2dViewManager& viewManager, TObject* owner);
};

// The depiction name of the role's segment ("" without segment).
std::string SolidVariantOf(const TsgmRole& role);

} // namespace sy
