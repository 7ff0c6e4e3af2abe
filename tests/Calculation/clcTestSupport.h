#pragma once
// The calculation core on top of the segment tests' model: the value source
// installed, and the registries emptied after each test.

#include "../Model/Segments/sgmBrickTestSupport.h"
#include "Calculation/clcCache.h"
#include "Calculation/clcRegistration.h"
#include "Calculation/clcRules.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/modGeometryValues.h"
#include "Root/wRootSeams.h"

namespace sy::test
{

class CalculationTest : public BrickTest
{
protected:
    void SetUp() override
    {
        BrickTest::SetUp();
        RegisterCalculationCore();
    }
    void TearDown() override
    {
        UnregisterCalculationCore();
        BrickTest::TearDown();
    }
    // A segment of a role kind T with the box and material given; the
    // segment belongs to the test.
    template <class T> T& Part(std::unique_ptr<TsgmSegment>& holder, double w, double h, const char* material)
    {
        holder = wCreate<TsgmSegment>();
        holder->SetRole(T::CreateRole(holder.get()));
        auto& part = *static_cast<T*>(holder->GetRole());
        part.SetBounds(0, 0, w, h);
        part.MaterialKey = material;
        return part;
    }
    // A segment with a role that is no part.
    std::unique_ptr<TsgmSegment> PlainSegment()
    {
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TTestRole::CreateRole(nullptr));
        return segment;
    }
};

// The system's functions and rules over a material database of the test's
// own: "NF" 0.5 long, 0.24 thick, 0.25 high, 1.8 kg.
class SystemCalculationTest : public CalculationTest
{
protected:
    void SetUp() override
    {
        CalculationTest::SetUp();
        UnregisterCalculationCore();
        RegisterCalculation(Hierarchy);
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = "NF";
        m->Extents.Set(0.5, 0.24, 0.25);
        m->Weight = 1.8;
        Db.Materials().List().Add(std::move(m));
        Previous = wRoot::SetMaterialDatabaseSource([this] { return static_cast<TObject*>(&Db); });
    }
    void TearDown() override
    {
        wRoot::SetMaterialDatabaseSource(Previous);
        UnregisterCalculation();
        RegisterCalculationCore(); // what the base releases
        CalculationTest::TearDown();
    }
    TMaterialDatabase Db;
    wRoot::TMaterialDatabaseSource Previous;
};

} // namespace sy::test
