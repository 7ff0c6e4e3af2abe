#pragma once
// Prefabricated parts: the part roles of wall segments other than bricks
// (lintels, roller shutters, special parts, bricked areas and bricked
// layers). They share this abstract role, its empty record level and the
// painters of the part module.

#include "Model/Segments/sgmSolidCuts.h"
#include "Model/Segments/sgmSolids.h"

#include <memory>
#include <string>

namespace sy
{

class TspFilerHierarchy;

class TsgmPrefabPart : public TsgmPart
{
    SY_CLASS(TsgmPrefabPart, TsgmPart)
public:
    bool HasZPosition() const override { return true; }
    // A prefabricated part setter; lintels and bricked layers answer their
    // own kind.
    std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state) override;

    // The gap of the solid's side 0 bottom, 1 right, 2 top, 3 left; 0 when none.
    double GetBottomGap() const { return GetGap(0); }
    double GetRightGap() const { return GetGap(1); }
    double GetTopGap() const { return GetGap(2); }
    double GetLeftGap() const { return GetGap(3); }
};

// The setters of the prefabricated kinds change what every part setter
// changes; each kind has its class so that a property view can tell them
// apart.
class TsgmPrefabPartPropSetter : public TsgmPartSetter
{
    SY_CLASS(TsgmPrefabPartPropSetter, TsgmPartSetter)
public:
    using TsgmPartSetter::TsgmPartSetter;
};

class TsgmLintelPropSetter : public TsgmPrefabPartPropSetter
{
    SY_CLASS(TsgmLintelPropSetter, TsgmPrefabPartPropSetter)
public:
    using TsgmPrefabPartPropSetter::TsgmPrefabPartPropSetter;
};

class TsgmBrickedLayerPropSetter : public TsgmPrefabPartPropSetter
{
    SY_CLASS(TsgmBrickedLayerPropSetter, TsgmPrefabPartPropSetter)
public:
    using TsgmPrefabPartPropSetter::TsgmPrefabPartPropSetter;
};

// Rounds a piece count up; the slack keeps an exact fit from counting one
// piece more because of rounding in the area or length.
int32_t CeilPieces(double value) noexcept;

// The class level holds no blocks; the readers of the kinds derive from it.
class TsgmPrefabPartReader : public TsgmPartReader
{
    SY_CLASS(TsgmPrefabPartReader, TsgmPartReader)
public:
    TsgmPrefabPartReader();
    using TsgmPartReader::TsgmPartReader;
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TsgmPrefabPartWriter : public TsgmPartWriter
{
    SY_CLASS(TsgmPrefabPartWriter, TsgmPartWriter)
public:
    TsgmPrefabPartWriter();
    using TsgmPartWriter::TsgmPartWriter;
    void Write(TObject*) override {}
};

// "Bauteilüberstand" (line), "Bauteilfüllung" (solid) and
// "Bauteilschnittfacetten" (hatched) in the crayon lists.
void RegisterPrefabPartCrayons();
// Start code of the prefabricated parts module (after the solid roles).
void RegisterPrefabParts(TspFilerHierarchy& hierarchy);
void UnregisterPrefabParts();

} // namespace sy
