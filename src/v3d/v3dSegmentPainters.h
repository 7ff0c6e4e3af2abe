#pragma once
// Bricks, prefabricated parts and the bands of walls laid in pieces in the
// 3D view: each a shaded body (slots cut out) in its wall's frame, its faces
// drawn back by the depiction's face distance so that neighbours show a
// joint, coloured by depiction and, for bricks, by the kind of cut.

#include "v3d/v3dPainters.h"

#include <map>
#include <string>

namespace sy
{

class TsgmRole;
class TsgmSegment;
class TsgmBrick;
class TsgmDepictions;

// Ordered as the cut kinds are tested.
const char* BrickCutKind(TsgmBrick& brick);

class Tv3dSegmentPainter : public Tv3dMeshPainter
{
    SY_CLASS(Tv3dSegmentPainter, Tv3dMeshPainter)
public:
    Tv3dSegmentPainter();

    // Any segment whose role is a brick or a prefabricated part, or a layer
    // of a wall laid in pieces.
    bool Accepts(TObject* object) override;
    void Paint(Tv3dView& view, TObject* object, Tv3dScene::TObjectId& newParent) override;
    void BuildMesh(Tv3dMeshTarget& target, TObject* object) override;
    void ApplyMaterial(Tv3dView& view, TObject* object, int32_t polygon) override;

    static bool AcceptsRole(const TsgmRole* role);
    bool HasOutline(TsgmSegment& segment);
    // Metres.
    double GetFaceDistance(TsgmSegment& segment);
    double GetLineWidth(TsgmSegment& segment);
    // The solid's body, slots subtracted, as polygons (and edges).
    void PaintSolid(Tv3dView& view, TsgmSegment& segment);

private:
    struct TLook
    {
        bool Outline = false;
        double FaceDistance = 0;
        double LineWidth = 0.1;
    };
    // The depiction's entries, read once per variant and scene build.
    const TLook& LookOf(TsgmSegment& segment);
    std::string MaterialNameOf(Tv3dView& view, TsgmSegment& segment);

    uint64_t fBuild = 0;
    std::map<std::pair<bool, std::string>, TLook> fLooks;
    // the material chosen for the segment being painted
    TObject* fMaterialObject = nullptr;
    std::string fMaterialName;
};

// "Brick:Default:" + kind and "Brick:" + name + ":" + kind for every brick
// depiction, "Part:" + name for every part depiction.
class Tv3dSegmentMaterialAttrib : public Tv3dMaterialAttrib
{
    SY_CLASS(Tv3dSegmentMaterialAttrib, Tv3dMaterialAttrib)
public:
    void Apply(Tv3dMaterialLibrary& library, Tv3dShader shader) override;
    // kind + ":" + name + ":" + cutKind, or kind + ":" + name without one.
    static void AddMaterial(const std::string& kind, const std::string& name, const std::string& cutKind,
                            uint32_t colour, Tv3dMaterialLibrary& library, Tv3dShader shader);
};

// Start code: the attribute, then the painter for TsgmSegment.
void RegisterSegmentPainters3D();

} // namespace sy
