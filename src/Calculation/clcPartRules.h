#pragma once
// The rules of one wall part (brick, lintel, bricked layer, prefabricated or
// special part): area, volume, weight, quantity, whether a brick lies
// rotated, its cut type, cut length and cut area, and the group reports list
// it under. The values are asked of the segment that carries the part.

#include "Calculation/clcRules.h"

namespace sy
{

class TgeoPolygon2D;

// A part rule without options.
class TclcPlainPartRule : public TclcPartRule
{
public:
    std::unique_ptr<ToptParameterSet> CreateParameterSet() override { return nullptr; }
};

class TclcRotatedBrick : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "rotated")
    void ComputePart(TsgmPart& part) override;
};

class TclcPartArea : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "area")
    std::string GetUnit() const override { return "m2"; }
    void ComputePart(TsgmPart& part) override;
};

class TclcPartVolume : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "volume")
    std::string GetUnit() const override { return "m3"; }
    void ComputePart(TsgmPart& part) override;
};

class TclcPartWeight : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "weight")
    std::string GetUnit() const override { return "kg"; }
    void ComputePart(TsgmPart& part) override;
};

class TclcPartCutType : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "cuttype")
    void ComputePart(TsgmPart& part) override;
};

// The saw-cut length of a brick with material from its cut flags and the
// edges of its outline.
class TclcPartCutLength : public TclcPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "cutlength")
    std::string GetUnit() const override { return "m"; }
    std::string GetCaption() const override { return "Bauteilschnittlängen"; }
    void InitDefaults() override;
    // Its sheet holds only its own numbers, not the markup switches.
    void DescribeParameters(std::vector<TclcParameter>& list) override;
    void ComputePart(TsgmPart& part) override;

    // Edges with |dx| < 1e-4 are vertical, else |dy| < 1e-4 horizontal; the
    // lengths of the others (slanted) are summed.
    static void MeasureOutline(const TgeoPolygon2D& outline, double& slanted, int& horizontal, int& vertical);

    double MiterFactor = 2.0;
};

class TclcPartCutArea : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "cutarea")
    std::string GetUnit() const override { return "m2"; }
    void ComputePart(TsgmPart& part) override;
};

class TclcPartSlotLength : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "slotlength")
    std::string GetUnit() const override { return "m"; }
    void ComputePart(TsgmPart& part) override;
};

class TclcPartSlotArea : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "slotarea")
    std::string GetUnit() const override { return "m2"; }
    void ComputePart(TsgmPart& part) override;
};

class TclcPartQuantity : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "quantity")
    void ComputePart(TsgmPart& part) override;
};

class TclcPartReportGroup : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Std", "part", "reportgroup")
    void ComputePart(TsgmPart& part) override;
};

class TclcPartMiterCut : public TclcPartRule
{
public:
    SY_CLC_RULE_NAME("Cuts", "mitercut", "length")
    std::string GetCaption() const override { return "miter"; }
    void InitDefaults() override;
    // Its sheet holds only its own numbers, not the markup switches.
    void DescribeParameters(std::vector<TclcParameter>& list) override;
    void ComputePart(TsgmPart& part) override;

    double Factor = 1.0;
};

class TclcPartGableCut : public TclcPartCutLength
{
public:
    SY_CLC_RULE_NAME("Cuts", "gablecut", "length")
    std::unique_ptr<ToptParameterSet> CreateParameterSet() override { return nullptr; }
    void ComputePart(TsgmPart& part) override;
};

class TclcPartLengthCut : public TclcPartCutLength
{
public:
    SY_CLC_RULE_NAME("Cuts", "lengthcut", "length")
    std::unique_ptr<ToptParameterSet> CreateParameterSet() override { return nullptr; }
    void ComputePart(TsgmPart& part) override;
};

class TclcPartHeightCut : public TclcPartCutLength
{
public:
    SY_CLC_RULE_NAME("Cuts", "heightcut", "length")
    std::unique_ptr<ToptParameterSet> CreateParameterSet() override { return nullptr; }
    void ComputePart(TsgmPart& part) override;
};

// The sum of the four cut kinds' functions; none of them is registered in
// this system, so it sets no value.
class TclcPartCompositeCutLength : public TclcPlainPartRule
{
public:
    SY_CLC_RULE_NAME("Calc", "part", "cutlength")
    std::string GetUnit() const override { return "m"; }
    void ComputePart(TsgmPart& part) override;
};

// Registers the part rules with the class registry, in their order.
void RegisterPartRules();

} // namespace sy
