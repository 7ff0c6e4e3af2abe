/*
 * Keeps a wall's optional overrides for cut length, parts cut length, area and height-cut length,
 * and falls back to computed values where none is stored. The setters and toggles change the
 * fields inside a BeginChange/EndChange bracket, while loading and assigning write them directly.
 * A getter tries the stored value first, then the calculation functions or the wall's own
 * geometry. The two calculation rules at the end of the chain read those getters, so an override
 * reaches them without further work. Reader and writer share one field order, and
 * RegisterWallCutValues connects all of it.
 */
#include "Calculation/clcWallCutValues.h"

#include "Calculation/clcCache.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modGeometryValues.h"
#include "Model/modWall.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wElements.h"

#include <cmath>

namespace sy
{

namespace
{
// Reader and writer both use these two tags; changing one makes existing records unreadable under
// it.
constexpr uint32_t kValuesTag = 0x10000000;
constexpr uint32_t kHeightCutTag = 0x10000001;
// The limit itself still counts as a value: 0.0001 is stored, while 0.00005, 0 and negative
// numbers clear the override.
constexpr double kRemoveBelow = 1e-4;

std::optional<double> Finite(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}
} // namespace

void TclcWallCutValues::Initialize()
{
    TwRepresentation::Initialize();
    fCutLength.reset();
    fPartsCutLength.reset();
    fArea.reset();
    fIsHeightCut = false;
    fHeightCutLength.reset();
}

void TclcWallCutValues::GetName(std::string& name)
{
    name = "Kalkulation";
}

// Empty overrides are copied too, so an override held here disappears when the source has none. A
// source of another class leaves the own fields as they were.
void TclcWallCutValues::AssignFrom(const TwRepresentation& source)
{
    TwRepresentation::AssignFrom(source);
    if (auto* other = dynamic_cast<const TclcWallCutValues*>(&source))
    {
        fCutLength = other->fCutLength;
        fPartsCutLength = other->fPartsCutLength;
        fArea = other->fArea;
        fIsHeightCut = other->fIsHeightCut;
        fHeightCutLength = other->fHeightCutLength;
    }
}

TWall* TclcWallCutValues::GetWall() const
{
    return dynamic_cast<TWall*>(GetElement());
}

// The flag decides first: with a stored 3.2 and the flag off the result is 0, yet the 3.2 stays in
// the field and counts again once the flag is on. Without a stored length the length of the wall's
// shell is used, or 0 if there is no shell.
double TclcWallCutValues::GetHeightCutLength() const
{
    if (!fIsHeightCut)
        return 0;
    if (fHeightCutLength)
        return *fHeightCutLength;
    TWall* wall = GetWall();
    return wall && wall->GetShell() ? wall->GetShell()->GetLength() : 0.0;
}

double TclcWallCutValues::GetCutLength() const
{
    double value = 0;
    if (fCutLength)
        value = *fCutLength;
    else if (!modCalc::GetCalcValueDouble(GetWall(), "calculation.cutlength", value))
        value = 0;
    // Added to a stored value as well, so fCutLength must hold the length without the height cut.
    // With 12.5 stored and a height cut of 4 the result is 16.5.
    return value + GetHeightCutLength();
}

// Three sources in order: the override, the calculation function, and the wall's own area if that
// function yields nothing.
double TclcWallCutValues::GetArea() const
{
    if (fArea)
        return *fArea;
    TWall* wall = GetWall();
    double value = 0;
    if (modCalc::GetCalcValueDouble(wall, "calculation.area", value))
        return value;
    return wall ? wall->GetArea(true) : 0.0;
}

double TclcWallCutValues::GetPartsCutLength() const
{
    if (fPartsCutLength)
        return *fPartsCutLength;
    TWall* wall = GetWall();
    TwObjectList* children = wall ? wall->ChildrenIfAny() : nullptr;
    if (!children)
        return 0;
    // Only direct children that are segments with a brick role are passed on; without any the
    // result is 0 and no calculation is started.
    TwReferenceList bricks;
    for (int i = 0; i < children->GetCount(); ++i)
        if (auto* segment = dynamic_cast<TsgmSegment*>(children->GetItem(i)))
            if (dynamic_cast<TsgmBrick*>(segment->GetRole()))
                bricks.Add(segment);
    if (bricks.IsEmpty())
        return 0;
    auto value = TclcCalculation::Instance().GetListItemValue("part", "cutlength", bricks);
    return value && value->AsDouble() ? value->AsDouble()->Value() : 0.0;
}

// Each BeginChange needs its EndChange, so the bracket is also closed when the change throws, and
// the exception then goes on to the caller.
template <class F> void TclcWallCutValues::Changing(F change)
{
    BeginChange(0);
    try
    {
        change();
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

// The bracket is opened even if the value equals the stored one. An infinite value passes the
// lower limit, which is why the finite test is needed besides it.
void TclcWallCutValues::Store(std::optional<double>& field, double value)
{
    Changing(
        [&]
        {
            // also a value that is no number removes the override
            if (value >= kRemoveBelow && std::isfinite(value))
                field = value;
            else
                field.reset();
        });
}

void TclcWallCutValues::SetCutLength(double value)
{
    Store(fCutLength, value);
}

void TclcWallCutValues::SetPartsCutLength(double value)
{
    Store(fPartsCutLength, value);
}

void TclcWallCutValues::SetArea(double value)
{
    Store(fArea, value);
}

void TclcWallCutValues::SetHeightCutLength(double value)
{
    Store(fHeightCutLength, value);
}

void TclcWallCutValues::SetIsHeightCut(bool flag)
{
    // Setting the same state again opens no change bracket.
    if (flag != fIsHeightCut)
        Changing([&] { fIsHeightCut = flag; });
}

// Toggles write the field directly and not through Store, so a current value of 0 becomes a real
// override, which the setters would remove.
void TclcWallCutValues::ToggleCutLength()
{
    if (fCutLength)
        Changing([&] { fCutLength.reset(); });
    else
    {
        // without the height cut, so that the shown total stays
        const double value = GetCutLength() - GetHeightCutLength();
        Changing([&] { fCutLength = value; });
    }
}

void TclcWallCutValues::TogglePartsCutLength()
{
    if (fPartsCutLength)
        Changing([&] { fPartsCutLength.reset(); });
    else
    {
        // Read before the bracket opens, while the field is still empty, so this is the computed
        // value.
        const double value = GetPartsCutLength();
        Changing([&] { fPartsCutLength = value; });
    }
}

void TclcWallCutValues::ToggleArea()
{
    if (fArea)
        Changing([&] { fArea.reset(); });
    else
    {
        const double value = GetArea();
        Changing([&] { fArea = value; });
    }
}

void TclcWallCutValues::ToggleHeightCutLength()
{
    if (fHeightCutLength)
        Changing([&] { fHeightCutLength.reset(); });
    else
    {
        const double value = GetHeightCutLength();
        Changing([&] { fHeightCutLength = value; });
    }
}

// The parameters follow the order of the record, not that of the fields: area comes second and the
// parts cut length last. All four are optional doubles, so a mix-up would compile unnoticed.
void TclcWallCutValues::LoadValues(std::optional<double> cutLength, std::optional<double> area,
                                   std::optional<double> heightCutLength, std::optional<double> partsCutLength)
{
    fCutLength = Finite(cutLength);
    fArea = Finite(area);
    fHeightCutLength = Finite(heightCutLength);
    fPartsCutLength = Finite(partsCutLength);
}

TclcWallCutValues* FindWallCutValues(TWall& wall)
{
    return dynamic_cast<TclcWallCutValues*>(wall.FindRepresentation(TclcWallCutValues::RepresentationName));
}

void TclcWallCutValuesUpdater::Update(int)
{
    auto values = TwRepresentation::Create(TclcWallCutValues::StaticClass(), nullptr);
    // release() gives up ownership here, so the new object must belong to the element from this
    // call on.
    if (values)
        AddRepresentation(values.release(), TclcWallCutValues::RepresentationName, 1);
}

void TclcWallCalcCutLengthValue::ComputeWall(TWall& wall)
{
    // A wall without the representation gets no value set here.
    if (TclcWallCutValues* values = FindWallCutValues(wall))
        SetDouble(values->GetCutLength());
}

void TclcWallCalcAreaValue::ComputeWall(TWall& wall)
{
    if (TclcWallCutValues* values = FindWallCutValues(wall))
        SetDouble(values->GetArea());
}

// ---------------------------------------------------------------- record

std::unique_ptr<TObject> TclcWallCutValuesReader::CreateInstance(const TspClassBlock& block)
{
    // A block with another signature creates no object.
    if (block.Signature != Signature())
        return nullptr;
    return TwRepresentation::Create(TclcWallCutValues::StaticClass(), nullptr);
}

bool TclcWallCutValuesReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* values = dynamic_cast<TclcWallCutValues*>(object);
    if (!values)
        return false;
    switch (block.GetTag())
    {
    case kValuesTag:
    {
        // Four pairs of a flag and, only if the flag is true, a number. With just an area of 7.5
        // stored the sequence is false, true, 7.5, false, false. An unreadable flag rejects the
        // block before anything is loaded, so the object keeps its values.
        std::optional<double> pairs[4];
        for (auto& pair : pairs)
        {
            bool stored = false;
            if (!block.ReadBoolean(stored))
                return false;
            double value = 0;
            if (stored && block.ReadDouble(value))
                pair = value;
        }
        values->LoadValues(pairs[0], pairs[1], pairs[2], pairs[3]);
        return true;
    }
    case kHeightCutTag:
    {
        bool flag = false;
        if (!block.ReadBoolean(flag))
            return false;
        values->LoadIsHeightCut(flag);
        return true;
    }
    default:
        return false;
    }
}

bool TclcWallCutValuesReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

void TclcWallCutValuesWriter::Write(TObject* object)
{
    auto* values = dynamic_cast<TclcWallCutValues*>(object);
    if (!values)
        return;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // This order must match the indexes 0 to 3 in ReadData, since the values carry no names of
    // their own and share one tag.
    for (const std::optional<double>* v : {&values->StoredCutLength(), &values->StoredArea(),
                                           &values->StoredHeightCutLength(), &values->StoredPartsCutLength()})
    {
        BlockWriter->WriteBoolean(kValuesTag, v->has_value(), x);
        if (*v)
            BlockWriter->WriteDouble(kValuesTag, **v, x);
    }
    // Written in every case, also when false, under its own tag, so the reader takes it apart from
    // the four values.
    BlockWriter->WriteBoolean(kHeightCutTag, values->IsHeightCut(), x);
}

// The updater is registered for the wall class, which gives new walls their representation; the
// two rules find it there by its name.
void RegisterWallCutValues(TspFilerHierarchy& filers)
{
    TwRepresentation::RegisterClass<TclcWallCutValues>();
    filers.RegisterReader(std::make_unique<TclcWallCutValuesReader>());
    filers.RegisterWriter(std::make_unique<TclcWallCutValuesWriter>());
    TwElementUpdaters::Instance().Register(TWall::StaticClass(), std::make_unique<TclcWallCutValuesUpdater>());
    TclcClasses& classes = TclcClasses::Instance();
    classes.Register<TclcWallCalcCutLengthValue>();
    classes.Register<TclcWallCalcAreaValue>();
}

} // namespace sy
