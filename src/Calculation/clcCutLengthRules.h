#pragma once
// The saw-cut length of a wall as the calculatory wall plans print it: the
// sum of six contributions (a vertical cut per wall, the gables, the mitred
// ends and interlocks, the expansion joints, the openings with their
// lintels and parapets, the top layers cut to a grid), each with its
// surcharges and factors among the options "Calculation.cutlength" and its
// explaining markups. Two more rules give the total and the wall area of
// the function "calculation".

#include "Calculation/clcWallRules.h"

namespace sy
{

class TgeoPolygon2D;
class TsgmLintelOpeningRelation;

// The base of the six contributions: all add up in one term "length".
class TclcCalcWallRule : public TclcWallRule
{
public:
    std::string GetItemName() const override { return "length"; }
    std::string GetUnit() const override { return "m"; }
};

class TclcCalcCommonWallRule : public TclcCalcWallRule
{
public:
    SY_CLC_RULE_NAME("Calc", "cutlength", "common")
    std::string GetCaption() const override { return "Wände allgemein"; }
    void InitDefaults() override;
    void DescribeParameters(std::vector<TclcParameter>& list) override;
    void ComputeWall(TWall& wall) override;
    bool DimLeft = false;
};

class TclcCalcGableRule : public TclcCalcWallRule
{
public:
    SY_CLC_RULE_NAME("Calc", "cutlength", "gables")
    std::string GetCaption() const override { return "Giebelschrägen"; }
    void InitDefaults() override;
    void DescribeParameters(std::vector<TclcParameter>& list) override;
    void ComputeWall(TWall& wall) override;
    // The elevation outline with the openings and their lintels cut out
    // where that leaves one loop.
    static std::unique_ptr<TgeoPolygon2D> GetOutlineWithoutOpenings(TWall& wall);
    double Factor = 0.0;
};

class TclcCalcMiterRule : public TclcCalcWallRule
{
public:
    SY_CLC_RULE_NAME("Calc", "cutlength", "miters")
    std::string GetCaption() const override { return "Gehrungen"; }
    void InitDefaults() override;
    void DescribeParameters(std::vector<TclcParameter>& list) override;
    void ComputeWall(TWall& wall) override;
    double Shell = 2.0;
    double Interlock = 2.0;
    double Miter = 2.0;
};

class TclcCalcJointRule : public TclcCalcWallRule
{
public:
    SY_CLC_RULE_NAME("Calc", "cutlength", "joints")
    std::string GetCaption() const override { return "Dehnungsfugen"; }
    void InitDefaults() override;
    void DescribeParameters(std::vector<TclcParameter>& list) override;
    void ComputeWall(TWall& wall) override;
    double Factor = 1.5;
    bool Segments = true;
};

class TclcCalcOpeningRule : public TclcCalcWallRule
{
public:
    SY_CLC_RULE_NAME("Calc", "cutlength", "openings")
    std::string GetCaption() const override { return "Öffnungen und Stürze"; }
    void InitDefaults() override;
    void DescribeParameters(std::vector<TclcParameter>& list) override;
    void ComputeWall(TWall& wall) override;
    // The vertical cut through the opening (and its lintel); none when the
    // relation gives no such line.
    static std::unique_ptr<TgeoLine2D> GetOpeningCutLine(const TsgmLintelOpeningRelation& relation);
    // side 1 the middle of the opening's box over its lintel, 0 its left
    // side, 2 its right side.
    static std::unique_ptr<TgeoLine2D> GetCutLine(const TsgmLintelOpeningRelation& relation, int side);
    double Lintel0 = 1.7;
    double Lintel1 = 3.1;
    double Parapet = 1.0;
};

class TclcCalcTopSegmentRule : public TclcCalcWallRule
{
public:
    SY_CLC_RULE_NAME("Calc", "cutlength", "segments")
    std::string GetCaption() const override { return "Segmente"; }
    void InitDefaults() override;
    void DescribeParameters(std::vector<TclcParameter>& list) override;
    void ComputeWall(TWall& wall) override;
    double Grid = 0.65;
};

// "cutlength.length" of the wall, the total of the six.
class TclcCalcCutLength : public TclcWallCutLength
{
public:
    SY_CLC_RULE_NAME("Calc", "wall", "cutlength")
    void ComputeWall(TWall& wall) override;
};

// The elevation area without the openings (above a lintel reaching the top
// only the masonry below the top counts) plus the layers standing out.
class TclcCalcWallArea : public TclcWallArea
{
public:
    SY_CLC_RULE_NAME("Calc", "cutlength", "area")
    void ComputeWall(TWall& wall) override;
    static double GetAreaAboveOpening(TWall& wall, const TgeoPolygon2D& opening);
};

void RegisterCutLengthRules();

} // namespace sy
