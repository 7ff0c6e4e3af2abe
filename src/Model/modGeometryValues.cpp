/*
 * Answers report queries about parts and walls from calculated values that one shared, replaceable
 * source function supplies. A getter builds its value name once, then asks through a part or wall
 * helper, which uses the typed modCalc getters to convert the stored variant. Missing values and
 * unsuitable types end as the helper's fallback. The only arithmetic on the values is in the
 * partial cut sums and cut areas. The source has to be set before the first query, or the reports
 * see nothing but fallbacks.
 */
#include "Model/modGeometryValues.h"

#include <cmath>
#include <limits>

namespace sy
{

namespace modCalc
{
namespace
{
// The function-local static is built on first use, so a source can be set even while other static
// objects are still being initialised.
TCalcValueSource& GeometryValuesSource()
{
    static TCalcValueSource source;
    return source;
}
} // namespace

// Returns the source that was set before, so a caller can put it back later. Passing an empty
// function unregisters the source.
TCalcValueSource SetCalcValueSource(TCalcValueSource source)
{
    std::swap(GeometryValuesSource(), source);
    return source;
}

std::string MakeCalcValueName(const std::string& function, const std::string& item)
{
    return function + "." + item;
}

namespace
{
// The order of the tests counts: the object is dereferenced and the source called only after both
// are known to exist. Calling an empty std::function would throw.
bool Lookup(TObject* object, const std::string& name, TCalcValue& value)
{
    return object && GeometryValuesSource() && GeometryValuesSource()(*object, name, value);
}
} // namespace

// Leaves the value untouched when it answers false. Both 32-bit integer types fit a double
// exactly; strings, Booleans and logicals are refused.
bool GetCalcValueDouble(TObject* object, const std::string& name, double& value)
{
    TCalcValue v;
    if (!Lookup(object, name, v))
        return false;
    if (const auto* i = std::get_if<int32_t>(&v))
        value = *i;
    else if (const auto* d = std::get_if<double>(&v))
        value = *d;
    else if (const auto* c = std::get_if<uint32_t>(&v))
        value = *c;
    else
        return false;
    return true;
}

// Like the double getter, it writes the value only on success, so callers can preset a default.
bool GetCalcValueInteger(TObject* object, const std::string& name, int32_t& value)
{
    TCalcValue v;
    if (!Lookup(object, name, v))
        return false;
    if (const auto* i = std::get_if<int32_t>(&v))
        value = *i;
    else if (const auto* d = std::get_if<double>(&v))
    {
        // 2.5 becomes 2 and 3.5 becomes 4. The range is tested after rounding and before the cast,
        // which would be undefined outside it; NaN fails both comparisons and is refused as well.
        const double r = std::nearbyint(*d);
        if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
            return false;
        value = static_cast<int32_t>(r);
    }
    else if (const auto* c = std::get_if<uint32_t>(&v))
        value = static_cast<int32_t>(*c);
    else
        return false;
    return true;
}

// Numbers are not taken as truth values: a stored integer 1 answers false and leaves the value as
// it was.
bool GetCalcValueBoolean(TObject* object, const std::string& name, bool& value)
{
    TCalcValue v;
    if (!Lookup(object, name, v))
        return false;
    if (const auto* b = std::get_if<bool>(&v))
        value = *b;
    else if (const auto* l = std::get_if<TLogical>(&v))
        value = *l == TLogical::True;
    else
        return false;
    return true;
}
} // namespace modCalc

namespace
{
// The names are made once by each caller (a static): reports ask the same
// values of every part and wall.
double PartDouble(IsgmPartGeometry& part, const std::string& name, double fallback = 0)
{
    double v = fallback;
    if (!modCalc::GetCalcValueDouble(part.GetValueCarrier(), name, v))
        return fallback;
    return v;
}

// The fallback has no default here because the callers differ: 0 for the cut type, 1 for the
// report group.
int32_t PartInteger(IsgmPartGeometry& part, const std::string& name, int32_t fallback)
{
    int32_t v = fallback;
    if (!modCalc::GetCalcValueInteger(part.GetValueCarrier(), name, v))
        return fallback;
    return v;
}

// The wall itself carries its values, without an adapter as for parts. A null wall gives 0.
double WallDouble(TObject* wall, const std::string& name)
{
    double v = 0;
    if (!modCalc::GetCalcValueDouble(wall, name, v))
        return 0;
    return v;
}

// The stored per-kind cut lengths of the selected kinds, in the order
// length, mitre, gable, height.
double SumOfKinds(IsgmPartGeometry& part, uint32_t kinds)
{
    // Pairs a cut kind's bit with the name of its stored length.
    struct TKind
    {
        uint32_t Bit;
        std::string Name;
    };
    static const TKind order[] = {{ckLength, modCalc::MakeCalcValueName("part", "lengthcut")},
                                  {ckMiter, modCalc::MakeCalcValueName("part", "mitercut")},
                                  {ckGable, modCalc::MakeCalcValueName("part", "gablecut")},
                                  {ckHeight, modCalc::MakeCalcValueName("part", "heightcut")}};
    // Kinds 9, which is ckLength with ckGable, adds "lengthcut" and "gablecut". Bits outside the
    // table add nothing, and a missing length counts as 0.
    double sum = 0;
    for (const TKind& k : order)
        if (kinds & k.Bit)
            sum += PartDouble(part, k.Name);
    return sum;
}
} // namespace

double TPartGeometry::GetArea(IsgmPartGeometry& part)
{
    static const std::string name = modCalc::MakeCalcValueName("part", "area");
    return PartDouble(part, name);
}

// The full set reads the stored total. A partial set is computed: cut lengths 0.5 and 0.25 at
// thickness 0.2 give 0.75 * 0.2 = 0.15.
double TPartGeometry::GetCutArea(IsgmPartGeometry& part, uint32_t kinds)
{
    static const std::string name = modCalc::MakeCalcValueName("part", "cutarea");
    // This is a test for the exact value 127. The four kinds together make 15, which still goes
    // through the sum and not the stored total.
    if (kinds == ckAll)
        return PartDouble(part, name);
    return SumOfKinds(part, kinds) * part.GetThickness();
}

double TPartGeometry::GetCutLength(IsgmPartGeometry& part, uint32_t kinds)
{
    static const std::string name = modCalc::MakeCalcValueName("part", "cutlength");
    if (kinds == ckAll)
        return PartDouble(part, name);
    // the per-kind values are lengths (the cut area multiplies them by the
    // thickness), so a partial set is their sum
    return SumOfKinds(part, kinds);
}

int32_t TPartGeometry::GetCutType(IsgmPartGeometry& part)
{
    static const std::string name = modCalc::MakeCalcValueName("part", "cuttype");
    return PartInteger(part, name, 0);
}

double TPartGeometry::GetSlotArea(IsgmPartGeometry& part)
{
    static const std::string name = modCalc::MakeCalcValueName("part", "slotarea");
    return PartDouble(part, name);
}

double TPartGeometry::GetSlotLength(IsgmPartGeometry& part)
{
    static const std::string name = modCalc::MakeCalcValueName("part", "slotlength");
    return PartDouble(part, name);
}

double TPartGeometry::GetVolume(IsgmPartGeometry& part)
{
    static const std::string name = modCalc::MakeCalcValueName("part", "volume");
    return PartDouble(part, name);
}

double TPartGeometry::GetWeight(IsgmPartGeometry& part)
{
    static const std::string name = modCalc::MakeCalcValueName("part", "weight");
    return PartDouble(part, name);
}

// A part without a stored group lands in group 1, unlike the other getters, which fall back to 0.
int32_t TPartGeometry::GetReportGroup(IsgmPartGeometry& part)
{
    static const std::string name = modCalc::MakeCalcValueName("part", "reportgroup");
    return PartInteger(part, name, 1);
}

double TWallGeometry::GetArea(TObject* wall)
{
    static const std::string name = modCalc::MakeCalcValueName("wall", "area");
    return WallDouble(wall, name);
}

double TWallGeometry::GetVolume(TObject* wall)
{
    static const std::string name = modCalc::MakeCalcValueName("wall", "volume");
    return WallDouble(wall, name);
}

double TWallGeometry::GetCutLength(TObject* wall)
{
    static const std::string name = modCalc::MakeCalcValueName("wall", "cutlength");
    return WallDouble(wall, name);
}

// The two values are looked up independently, so one can be 0 while the other is present. The
// length is written in every case, which spares the caller from presetting it.
double TWallGeometry::GetLowerLevelGap(TObject* wall, double& length)
{
    static const std::string lengthName = modCalc::MakeCalcValueName("wall", "lolevgaplen");
    static const std::string volumeName = modCalc::MakeCalcValueName("wall", "lolevgapvol");
    length = WallDouble(wall, lengthName);
    return WallDouble(wall, volumeName);
}

} // namespace sy
