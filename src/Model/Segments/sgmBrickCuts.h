#pragma once
// How a brick differs from the stock brick it is cut from. The flags are
// derived from the brick's geometry, material and joints whenever they are
// asked for; nothing is cached and nothing is stored.

#include "Geometry2D/geoBoundingBox2D.h"

#include <cstdint>
#include <string>

namespace sy
{

class TsgmBrick;
class TsgmRigidSolid;
class TMaterial;

enum : uint8_t
{
    sgmLengthCut = 0x01,
    sgmOtherCut = 0x02,
    sgmSlantedPlanCut = 0x04,
    sgmSlantedCut = 0x08,
    sgmSlotted = 0x10,
    sgmMilledEnd = 0x20,
    sgmNotched = 0x40,
};

// The rule language answers questions about model objects; until it is
// installed no question has an answer.
class IsgmRuleQuery
{
public:
    virtual ~IsgmRuleQuery() = default;
    // True with the answer when the rule gives a Boolean for the object.
    virtual bool AskBoolean(TObject& object, const std::string& query, bool& answer) = 0;
};
void SetRuleQuery(IsgmRuleQuery* query);
IsgmRuleQuery* GetRuleQuery();

// The joint kinds a joint attribute of a brick has at its two sides (0 the
// start, 1 the end); implemented by the joint attribute kinds.
class IsgmJointKinds
{
public:
    virtual ~IsgmJointKinds() = default;
    virtual int32_t GetJointKind(int side) const = 0;
};

class TsgmBrickHistogram
{
public:
    void Build(TsgmRigidSolid& solid);
    void Reset();
    uint8_t GetShapeFlags() const;
    // 0 no length cut, 1 with vertical ends, 2 slanted in plan.
    int GetLengthCut(double& difference) const;
    bool GetHeightCut(double& difference) const;
    TMaterial* GetMaterial() const noexcept { return Material; }

    TgeoBoundingBox2D Box;
    TMaterial* Material = nullptr;
    int HorzEdges = 0;
    int VertEdges = 0;
    int SlantedEdges = 0;
    int SlantedPlanEdges = 0;
    int NotchCorners = 0;
    int Slots = 0;
};

class TsgmBrickCutDetermination
{
public:
    static TsgmBrickCutDetermination& Instance();
    static bool Exists();
    static void ReleaseInstance();

    uint8_t Determine(TsgmBrick& brick) const;
    uint8_t ApplyCutRule(TsgmBrick& brick, const TsgmBrickHistogram& histogram) const;
};

} // namespace sy
