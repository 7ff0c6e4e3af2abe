#include "v3d/v3dFrame.h"

#include "Views/visDepictions.h"
#include "v3d/v3dModelTrees.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
int Sign(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
} // namespace

Tv3dViewerFrame::Tv3dViewerFrame()
{
    AddDesignTimeMaterials(fLibrary);
    fCamera.DepthOfView = 100;
    fCamera.FocalLength = 50;
    fCamera.Position = {0, 0, 10};
    fCamera.TargetPosition = {0, 1, 0};
    fView = std::make_unique<Tv3dView>(fScene, fScene.Root());
}

Tv3dViewerFrame::~Tv3dViewerFrame() = default;

void Tv3dViewerFrame::SetClientSize(int width, int height)
{
    fWidth = std::max(width, 0);
    fHeight = std::max(height, 0);
}

void Tv3dViewerFrame::SetupScene(TObject* root, bool orthogonal)
{
    fView = std::make_unique<Tv3dView>(fScene, fScene.Root());
    // the materials are defined again (colours refreshed), never duplicated
    fView->Context().Setup(&fLibrary, 0, Tv3dShader::Cel, Tv3dShader::Outline);
    fOrthogonal = orthogonal;
    try
    {
        BuildScene(root);
    }
    catch (...)
    {
        // no half-built scene is shown as if it were the model
        fScene.ClearRoot();
        fView = std::make_unique<Tv3dView>(fScene, fScene.Root());
        ++fSceneVersion;
        FitCamera();
        throw;
    }
    FitCamera();
}

void Tv3dViewerFrame::BuildScene(TObject* root)
{
    fScene.ClearRoot();
    ++fSceneVersion;
    if (!root)
        return;
    Tv3dTreeWalker walker(*fView);
    walker.Walk(root);
}

double Tv3dViewerFrame::GetCameraDistance() const
{
    const TgeoBoundingBox3D& b = fView->Bounds();
    const double d = fOrthogonal ? b.GetDiagonal()
                                 : (std::max(b.GetSizeX(), b.GetSizeY()) + b.GetSizeZ()) * 0.4;
    // a box of one point leaves no distance, and the wheel divides by it
    return std::isfinite(d) && d > 0 ? d : 1.0;
}

double Tv3dViewerFrame::GetOrthoScale() const
{
    const TgeoBoundingBox3D& b = fView->Bounds();
    // before the first layout the frame has no size
    const double w = fWidth > 0 ? fWidth : 1;
    const double h = fHeight > 0 ? fHeight : 1;
    const double s = std::max(b.GetSizeX() / w, b.GetSizeY() / h) * 1.5;
    return std::isfinite(s) && s > 0 ? s : 1.5 / std::max(w, h);
}

void Tv3dViewerFrame::FitCamera()
{
    fCamera.Style = fOrthogonal ? Tv3dCameraStyle::Orthogonal : Tv3dCameraStyle::Perspective;
    fCamera.SceneScale = 1;
    const TgeoBoundingBox3D& b = fView->Bounds();
    fCamera.TargetPosition = {b.GetCenterX(), b.GetCenterY(), b.GetCenterZ()};
    fCamera.Position.Z = GetCameraDistance();
    fCamera.DepthOfView = TDepiction3D::Exists() ? TDepiction3D::Instance().GetDepthOfView() : 500.0;
    if (!(fCamera.DepthOfView > 0) || !std::isfinite(fCamera.DepthOfView))
        fCamera.DepthOfView = 500;
    if (!fOrthogonal)
        MoveBackUntilBoxIsSeen();
    fLight.Position.Z = fCamera.Position.Z;
    if (fOrthogonal)
        fCamera.SceneScale = GetOrthoScale();
}

bool Tv3dViewerFrame::SeesBounds() const
{
    const TgeoBoundingBox3D& b = fView->Bounds();
    // before the first layout the frame has no size: the size it was designed with
    const double w = fWidth > 0 ? fWidth : 919;
    const double h = fHeight > 0 ? fHeight : 714;
    for (int i = 0; i < 8; ++i)
    {
        const Tv3dVector corner{i & 1 ? b.MaxX : b.MinX, i & 2 ? b.MaxY : b.MinY, i & 4 ? b.MaxZ : b.MinZ};
        if (!fCamera.Sees(corner, w, h))
            return false;
    }
    return true;
}

void Tv3dViewerFrame::MoveBackUntilBoxIsSeen()
{
    // The fit's distance frames a box seen across its depth. A box more than
    // about four times as deep as it is wide or high (a long wall running
    // away from the camera) would have the camera inside it, showing the
    // inside of one brick; one seen from an orbit may reach past the view's
    // edges. Such a camera moves back (its offsets across the view kept)
    // until every corner is in view; it is never brought closer.
    const TgeoBoundingBox3D& b = fView->Bounds();
    if (!(b.MinX <= b.MaxX && b.MinY <= b.MaxY && b.MinZ <= b.MaxZ) || SeesBounds())
        return;
    const double z = fCamera.Position.Z;
    const double diagonal = b.GetDiagonal();
    if (!(z > 0) || !std::isfinite(z) || !std::isfinite(diagonal))
        return;
    double seenNot = z, seen = z + diagonal;
    for (int i = 0; i < 32; ++i)
    {
        fCamera.Position.Z = seen;
        if (SeesBounds())
            break;
        seenNot = seen;
        seen += seen - z;
    }
    // the shortest distance that sees the box, to a thousandth of the box
    while (seen - seenNot > diagonal * 1e-3)
    {
        fCamera.Position.Z = (seenNot + seen) / 2;
        (SeesBounds() ? seen : seenNot) = fCamera.Position.Z;
    }
    fCamera.Position.Z = seen;
}

void Tv3dViewerFrame::UpdateCursor(bool shiftDown, int y)
{
    if (shiftDown)
        fCursor = kHandCursor;
    else if (y - fHeight / 2 > 0)
        fCursor = kLowerCursor;
    else
        fCursor = kUpperCursor;
}

void Tv3dViewerFrame::MouseDown(int x, int y, bool shift)
{
    UpdateCursor(shift, y);
    ButtonDown = true;
    LastX = DownX = x;
    LastY = DownY = y;
    CameraHeight = fCamera.Position.Y;
    if (CameraHeight == 0)
        CameraHeight = 1;
}

void Tv3dViewerFrame::MouseMove(int x, int y, bool shift)
{
    UpdateCursor(shift, y);
    if (!ButtonDown)
        return;
    if (shift)
    {
        const Tv3dVector c = fCamera.TargetPosition - fCamera.AbsolutePosition();
        const Tv3dVector d = ScreenDeltaToVectorXZ(c, x - LastX, y - LastY, kPanPerPixel);
        fCamera.TargetPosition = fCamera.TargetPosition + d;
    }
    else
    {
        fCamera.MoveAroundTarget((LastY - y) * kDegreesPerPixel, 0);
        fCamera.TargetTurnAngle +=
            Sign(CameraHeight) * Sign(y - fHeight / 2) * (LastX - x) * kDegreesPerPixel;
    }
    LastX = x;
    LastY = y;
}

void Tv3dViewerFrame::MouseUp(int, int y)
{
    UpdateCursor(false, y);
    ButtonDown = false;
}

void Tv3dViewerFrame::MouseWheel(int delta)
{
    if (fOrthogonal)
    {
        if (delta < 0)
            fCamera.SceneScale /= 1.1;
        else if (delta > 0)
            fCamera.SceneScale *= 1.1;
        return;
    }
    float d = static_cast<float>(fCamera.DistanceToTarget());
    if (!(d > 0) || !std::isfinite(d))
        d = 1;
    const float f = 1.0f - static_cast<float>(Sign(delta)) / d * 0.5f;
    if (d * f >= 1.1f)
    {
        fCamera.AdjustDistanceToTarget(f);
        fLight.Position.Z = d * f;
    }
}

} // namespace sy
