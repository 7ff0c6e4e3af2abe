#pragma once
// The state of one 3D scene build, handed to every painter: the scene and
// its root group, the group new scene objects go under, the box of all that
// was painted (the camera is fitted to it), and the context with the
// material library. Material attributes fill the library with the named
// materials painters refer to.

#include "Geometry3D/geoBox3D.h"
#include "Utils/utlRtti.h"
#include "v3d/v3dScene.h"

#include <memory>
#include <vector>

namespace sy
{

class Tv3dViewContext
{
public:
    // Kept for the painters; the 3D tab passes 0.
    int32_t Setting = 0;
    Tv3dShader OutlineShader = Tv3dShader::Outline;
    Tv3dShader CelShader = Tv3dShader::Cel;
    Tv3dMaterialLibrary* Library = nullptr;

    // Stores the values, then every registered attribute defines its
    // materials in the library with the outline shader.
    void Setup(Tv3dMaterialLibrary* library, int32_t setting, Tv3dShader celShader, Tv3dShader outlineShader);
};

class Tv3dView
{
public:
    // The scene is not owned; root is the group everything is painted under.
    Tv3dView(Tv3dScene& scene, Tv3dScene::TObjectId root);
    Tv3dView(const Tv3dView&) = delete;
    Tv3dView& operator=(const Tv3dView&) = delete;

    Tv3dScene& Scene() const noexcept { return *fScene; }
    // Unique per view made in this process: painters key what they resolve
    // once per build by it.
    uint64_t BuildId() const noexcept { return fBuildId; }
    Tv3dScene::TObjectId Root() const noexcept { return fRoot; }
    Tv3dViewContext& Context() noexcept { return fContext; }
    const Tv3dViewContext& Context() const noexcept { return fContext; }
    Tv3dScene::TObjectId CurrentParent = 0;
    // Absolute scene coordinates of all reported points; empty (1e10,
    // -1e10) until a point is reported.
    const TgeoBoundingBox3D& Bounds() const noexcept { return fBounds; }

    // The point in CurrentParent's local coordinates. Points that are not
    // finite, before or after the conversion, are left out: they would
    // spoil the camera fit.
    void ExtendBounds(double x, double y, double z);

private:
    Tv3dScene* fScene;
    uint64_t fBuildId;
    Tv3dScene::TObjectId fRoot;
    Tv3dViewContext fContext;
    TgeoBoundingBox3D fBounds;
    // the frame of the current parent, computed once per parent
    Tv3dScene::TObjectId fFrameOf = -1;
    Tv3dFrame fFrame;
};

class Tv3dMaterialAttrib : public TObject
{
    SY_CLASS(Tv3dMaterialAttrib, TObject)
public:
    // Adds (or refreshes) this attribute's materials in the library.
    virtual void Apply(Tv3dMaterialLibrary& library, Tv3dShader shader) = 0;
};

// The registry of material attributes, in registration order.
class Tv3dMaterialAttribs
{
public:
    static Tv3dMaterialAttribs& Instance();
    static bool Exists() noexcept;
    static void Release();
    ~Tv3dMaterialAttribs();
    Tv3dMaterialAttribs(const Tv3dMaterialAttribs&) = delete;
    Tv3dMaterialAttribs& operator=(const Tv3dMaterialAttribs&) = delete;

    void Register(std::unique_ptr<Tv3dMaterialAttrib> attrib);
    void ApplyAll(Tv3dMaterialLibrary& library, Tv3dShader shader);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    Tv3dMaterialAttribs() = default;
    std::vector<std::unique_ptr<Tv3dMaterialAttrib>> fItems;
};

// "LibMaterial" (grey 0.85, outline shader) and "LibMaterial1" (orange),
// the two materials every frame's library starts with.
void AddDesignTimeMaterials(Tv3dMaterialLibrary& library);

} // namespace sy
