/*
 * Holds the shared state of one scene build and the process-wide list of material attributes.
 * Setup stores the library and shaders and at once runs the attributes registered so far, so
 * registration has to come first. ExtendBounds takes points in the current parent's frame and
 * grows the box in absolute coordinates.
 */
#include "v3d/v3dViews.h"

#include "Utils/utlAssert.h"

#include <cmath>

namespace sy
{

namespace
{
// Incremented before use, so the first view gets id 1 and 0 stays free.
uint64_t gBuildCounter = 0;
}

void Tv3dViewContext::Setup(Tv3dMaterialLibrary* library, int32_t setting, Tv3dShader celShader,
                            Tv3dShader outlineShader)
{
    Library = library;
    Setting = setting;
    CelShader = celShader;
    OutlineShader = outlineShader;
    if (library)
        Tv3dMaterialAttribs::Instance().ApplyAll(*library, outlineShader);
}

Tv3dView::Tv3dView(Tv3dScene& scene, Tv3dScene::TObjectId root)
    : CurrentParent(root), fScene(&scene), fBuildId(++gBuildCounter), fRoot(root)
{
}

void Tv3dView::ExtendBounds(double x, double y, double z)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    // The frame is refreshed only when the parent's id changes, so a parent's placement must be
    // final before its first point is reported.
    if (fFrameOf != CurrentParent)
    {
        fFrame = fScene->LocalToAbsolute(CurrentParent);
        fFrameOf = CurrentParent;
    }
    const Tv3dVector p = fFrame.Apply({x, y, z});
    // the scene holds single precision
    const double ax = static_cast<float>(p.X), ay = static_cast<float>(p.Y), az = static_cast<float>(p.Z);
    // A finite double such as 1e300 becomes infinite as a float, hence the second check.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(az))
        return;
    fBounds.IncludeXYZ(ax, ay, az);
}

// --- registry

namespace
{
Tv3dMaterialAttribs* gAttribs = nullptr;
}

Tv3dMaterialAttribs& Tv3dMaterialAttribs::Instance()
{
    if (!gAttribs)
        gAttribs = new Tv3dMaterialAttribs();
    return *gAttribs;
}

bool Tv3dMaterialAttribs::Exists() noexcept
{
    return gAttribs != nullptr;
}

void Tv3dMaterialAttribs::Release()
{
    // The global is cleared before the delete because the destructor asserts that it no longer
    // points at the object.
    Tv3dMaterialAttribs* a = gAttribs;
    gAttribs = nullptr;
    delete a;
}

Tv3dMaterialAttribs::~Tv3dMaterialAttribs()
{
    SY_ASSERT_NOTHROW(gAttribs != this, "Tv3dMaterialAttribs is singleton");
}

void Tv3dMaterialAttribs::Register(std::unique_ptr<Tv3dMaterialAttrib> attrib)
{
    if (attrib)
        fItems.push_back(std::move(attrib));
}

void Tv3dMaterialAttribs::ApplyAll(Tv3dMaterialLibrary& library, Tv3dShader shader)
{
    for (const auto& a : fItems)
        a->Apply(library, shader);
}

void AddDesignTimeMaterials(Tv3dMaterialLibrary& library)
{
    // An entry that already exists is kept with its values, so a repeated call changes nothing.
    if (!library.Contains("LibMaterial"))
    {
        Tv3dMaterial& m = library.Item(library.Add("LibMaterial"));
        m.FrontAmbient = m.FrontDiffuse = {0.85f, 0.85f, 0.85f, 1};
        m.Shader = Tv3dShader::Outline;
    }
    if (!library.Contains("LibMaterial1"))
    {
        Tv3dMaterial& m = library.Item(library.Add("LibMaterial1"));
        m.FrontAmbient = m.FrontDiffuse = m.BackAmbient = m.BackDiffuse = {1.0f, 0.4980392f, 0.0f, 1};
    }
}

} // namespace sy
