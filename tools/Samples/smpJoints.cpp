#include "Samples/smpJoints.h"
#include "Samples/smpSamples.h"

#include "Geometry2D/geoLine2D.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallMitres.h"

#include <iterator>
#include <optional>

namespace sy::smp
{

namespace
{
// The line of a wall's shell that carries a mitre's point: the left face,
// on which the wall's base line lies (its thickness lies to the right).
constexpr int32_t kReferenceFaceSide = 2;
} // namespace

void VaryJoints(TFloor& floor, size_t& corners, size_t& tees)
{
    // no single butt joint: it leaves its second wall as it is, and where
    // two walls' base lines meet at the corner neither reaches into the
    // corner's square, which would stay open
    static constexpr int kCornerCodes[] = {9, 10, 1, 11, 12, 10};
    static constexpr int kTeeCodes[] = {13, 6};
    CodeSampleJoints(
        floor,
        [&](TSampleJointKind kind) -> std::optional<int>
        {
            if (kind == TSampleJointKind::Corner)
                return kCornerCodes[corners++ % std::size(kCornerCodes)];
            if (kind == TSampleJointKind::Tee)
                return kTeeCodes[tees++ % std::size(kTeeCodes)];
            return std::nullopt;
        },
        true);
}

void AddMitre(TFloor& floor, const std::vector<TWall*>& walls)
{
    const TgeoLine2D bisector(-1, 0, 12, 1, 11);
    SetRightWallMitre(floor, *walls[4], bisector, 0);
    SetLeftWallMitre(floor, *walls[5], bisector, 0);
    const std::vector<TwObject*> children = floor.GetChildren().Items();
    for (TwObject* child : children)
        if (auto* mitre = dynamic_cast<TrelWallMitre*>(child))
        {
            mitre->Side = kReferenceFaceSide;
            TrelRule::Evaluate(mitre, nullptr);
        }
}

} // namespace sy::smp

namespace sy
{

void CodeSampleJoints(TFloor& floor, const std::function<std::optional<int>(TSampleJointKind)>& code,
                      bool fixFirst)
{
    bool fixed = !fixFirst;
    const std::vector<TwObject*> children = floor.GetChildren().Items();
    for (TwObject* child : children)
    {
        auto* joint = dynamic_cast<TrelWallJoint*>(child);
        if (!joint)
            continue;
        TSampleJointKind kind = TSampleJointKind::Cross;
        if (dynamic_cast<TrelWallEndJoint*>(joint))
            kind = TSampleJointKind::Corner;
        else if (static_cast<TrelWallCrossJoint*>(joint)->IsTShaped())
            kind = TSampleJointKind::Tee;
        if (const std::optional<int> c = code(kind))
            joint->SetJointCode(*c);
        if (!fixed)
            joint->Fixed = fixed = true;
        TrelRule::Evaluate(joint, joint);
    }
}

} // namespace sy
