#pragma once
// A wall's cut values as the planner fixed them: optional stored overrides
// of its cut length, the cut length of its parts, its area and its
// height-cut length, and whether the wall gets a height cut (a horizontal
// cut along its whole length). Every wall carries them as its
// representation "Calculation"; where nothing is stored the values come
// from the calculation functions.

#include "Calculation/clcCutLengthRules.h"
#include "Persistence/spFilers.h"
#include "Root/wRepresentations.h"

#include <memory>
#include <optional>

namespace sy
{

class TclcWallCutValues : public TwRepresentation
{
    SY_CLASS(TclcWallCutValues, TwRepresentation)

public:
    // The name the representation is kept under (never the caption).
    static constexpr const char* RepresentationName = "Calculation";

    void Initialize() override;
    // "Kalkulation".
    void GetName(std::string& name) override;
    void AssignFrom(const TwRepresentation& source) override;

    // The owning element when it is a wall; none otherwise.
    TWall* GetWall() const;

    bool HasCutLength() const noexcept { return fCutLength.has_value(); }
    bool HasPartsCutLength() const noexcept { return fPartsCutLength.has_value(); }
    bool HasArea() const noexcept { return fArea.has_value(); }
    bool HasHeightCutLength() const noexcept { return fHeightCutLength.has_value(); }
    bool IsHeightCut() const noexcept { return fIsHeightCut; }

    // An override wins over the computed value; the height cut is added to
    // the cut length, stored or computed.
    double GetCutLength() const;
    double GetPartsCutLength() const;
    double GetArea() const;
    double GetHeightCutLength() const;

    // A value below 1e-4 (or none at all) removes the override.
    void SetCutLength(double value);
    void SetPartsCutLength(double value);
    void SetArea(double value);
    void SetHeightCutLength(double value);
    void SetIsHeightCut(bool flag);

    // Stores the current value as override, or removes the override.
    void ToggleCutLength();
    void TogglePartsCutLength();
    void ToggleArea();
    void ToggleHeightCutLength();

    // The stored values as they are, for the record.
    const std::optional<double>& StoredCutLength() const noexcept { return fCutLength; }
    const std::optional<double>& StoredPartsCutLength() const noexcept { return fPartsCutLength; }
    const std::optional<double>& StoredArea() const noexcept { return fArea; }
    const std::optional<double>& StoredHeightCutLength() const noexcept { return fHeightCutLength; }
    // Without change bracket, as a read fills it. Non-finite values are not
    // taken: they would spread into every total.
    void LoadValues(std::optional<double> cutLength, std::optional<double> area,
                    std::optional<double> heightCutLength, std::optional<double> partsCutLength);
    void LoadIsHeightCut(bool flag) noexcept { fIsHeightCut = flag; }

private:
    template <class F> void Changing(F change);
    void Store(std::optional<double>& field, double value);
    std::optional<double> fCutLength;
    std::optional<double> fPartsCutLength;
    std::optional<double> fArea;
    bool fIsHeightCut = false;
    std::optional<double> fHeightCutLength;
};

// Gives every wall created from now on its cut values.
class TclcWallCutValuesUpdater : public TwElementUpdater
{
public:
    TclcWallCutValuesUpdater() : TwElementUpdater(1) {}
    bool AcceptsStage(int stage) override { return stage == usCreated; }
    void Update(int stage) override;
};

// The wall's cut values as the function values "wall.cutlength" and
// "wall.area".
class TclcWallCalcCutLengthValue : public TclcWallCutLength
{
public:
    SY_CLC_RULE_NAME("wallcalc", "wall", "cutlength")
    void ComputeWall(TWall& wall) override;
};

class TclcWallCalcAreaValue : public TclcWallArea
{
public:
    SY_CLC_RULE_NAME("wallcalc", "wall", "area")
    void ComputeWall(TWall& wall) override;
};

// The wall's cut values, when it has them.
TclcWallCutValues* FindWallCutValues(TWall& wall);

// Below the representation level.
class TclcWallCutValuesReader : public TwRepresentationReader
{
    SY_CLASS(TclcWallCutValuesReader, TwRepresentationReader)

public:
    TclcWallCutValuesReader()
        : TwRepresentationReader(TclcWallCutValues::StaticClass(), "CLC_WALLCUTVALUES", 1, 0)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TclcWallCutValuesWriter : public TwRepresentationWriter
{
    SY_CLASS(TclcWallCutValuesWriter, TwRepresentationWriter)

public:
    TclcWallCutValuesWriter()
        : TwRepresentationWriter(TclcWallCutValues::StaticClass(), "CLC_WALLCUTVALUES", 1, 0)
    {
    }
    void Write(TObject* object) override;
};

// The record, the representation class, the updater and the two rules.
void RegisterWallCutValues(TspFilerHierarchy& filers);

} // namespace sy
