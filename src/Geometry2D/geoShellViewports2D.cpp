#include "Geometry2D/geoShellViewports2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spRefManager.h"

namespace sy
{

TgeoShellViewport2D::TgeoShellViewport2D(TObject* bearer)
    : fBearer(bearer), fTransform(std::make_unique<TgeoTransform2D>()), fPlan(TgeoPolygon2D::Create()),
      fElevation(TgeoPolygon2D::Create())
{
    Rebuild();
}

TgeoShellViewport2D::~TgeoShellViewport2D() = default;

void TgeoShellViewport2D::SetMargins(double left, double bottom, double right, double top, double front,
                                     double back)
{
    fLeft = left;
    fBottom = bottom;
    fRight = right;
    fTop = top;
    fFront = front;
    fBack = back;
    Rebuild();
}

void TgeoShellViewport2D::Assign(const TgeoShellViewport2D& source)
{
    fLeft = source.fLeft;
    fBottom = source.fBottom;
    fRight = source.fRight;
    fTop = source.fTop;
    fFront = source.fFront;
    fBack = source.fBack;
    fBearer = source.fBearer;
    Rebuild();
}

void TgeoShellViewport2D::SetBearer(TObject* bearer)
{
    fBearer = bearer;
    Rebuild();
}

TgeoShell2D* TgeoShellViewport2D::GetShell() const
{
    if (!fBearer || !TspRefManager::Instance().IsRegistered(fBearer))
        return nullptr;
    auto* bearing = dynamic_cast<IgeoShellBearing2D*>(fBearer);
    return bearing ? bearing->GetShell() : nullptr;
}

void TgeoShellViewport2D::GrowPlanOBB(TgeoOBB2D& box) const
{
    box.InflateSides(fLeft, fBack, fRight, fFront);
}

void TgeoShellViewport2D::GrowElevationOBB(TgeoOBB2D& box) const
{
    box.InflateSides(fLeft, fBottom, fRight, fTop);
}

void TgeoShellViewport2D::GrowPlanBox(TgeoBoundingBox2D& box) const
{
    box.InflateSides(fLeft, fFront, fRight, fBack);
}

void TgeoShellViewport2D::GrowElevationBox(TgeoBoundingBox2D& box) const
{
    box.InflateSides(fLeft, fBottom, fRight, fTop);
}

void TgeoShellViewport2D::Rebuild()
{
    TgeoShell2D* shell = GetShell();
    if (!shell)
        return;
    fOBB = shell->GetOrientedBox(0);
    // Plan to local, mirrored: the shell's own local system (its second axis
    // to the right of the first), the frame of the plan rectangle below. A
    // further shift by the shell's thickness put the section's content one
    // thickness beside its rectangle, into the dimensions above it.
    fTransform = shell->GetPlanToLocalTransform();
    fTransform->FlipY();
    GrowPlanOBB(*fOBB);

    auto planBox = shell->GetFaces().GetLocalBox();
    GrowPlanBox(*planBox);
    fPlan = planBox->CreatePolygon();
    // The plan section sits below the elevation: the offset moves it down
    // the view, as the top viewport moves its content.
    fPlan->Translate(0, Offset);

    TgeoBoundingBox2D elevationBox;
    elevationBox.IncludePolygon(shell->ElevationOutline());
    GrowElevationBox(elevationBox);
    fElevation = elevationBox.CreatePolygon();
}

std::unique_ptr<TgeoTransform2D> TgeoShellViewport2D::CreateSectionTransform() const
{
    auto t = fTransform->Clone();
    t->Translate(0, Offset);
    return t;
}

bool TgeoShellViewport2D::ReadData(IspDataBlockReader& reader)
{
    for (double* value : {&fLeft, &fBottom, &fRight, &fTop, &fFront, &fBack, &Offset})
        if (!reader.ReadDouble(*value))
            return false;
    return true;
}

void TgeoShellViewport2D::WriteData(uint32_t key, IspFieldWriter& writer) const
{
    for (double value : {fLeft, fBottom, fRight, fTop, fFront, fBack, Offset})
        writer.WriteDouble(key, value, IspFieldWriter::DefaultX);
}

} // namespace sy
