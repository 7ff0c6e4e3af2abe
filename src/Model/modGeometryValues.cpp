#include "Model/modGeometryValues.h"

#include <cmath>
#include <limits>

namespace sy
{

namespace modCalc
{
namespace
{
TCalcValueSource& Source()
{
    static TCalcValueSource source;
    return source;
}
} // namespace

TCalcValueSource SetCalcValueSource(TCalcValueSource source)
{
    std::swap(Source(), source);
    return source;
}

std::string MakeCalcValueName(const std::string& function, const std::string& item)
{
    return function + "." + item;
}

namespace
{
bool Lookup(TObject* object, const std::string& name, TCalcValue& value)
{
    return object && Source() && Source()(*object, name, value);
}
} // namespace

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

bool GetCalcValueInteger(TObject* object, const std::string& name, int32_t& value)
{
    TCalcValue v;
    if (!Lookup(object, name, v))
        return false;
    if (const auto* i = std::get_if<int32_t>(&v))
        value = *i;
    else if (const auto* d = std::get_if<double>(&v))
    {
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
double PartDouble(IsgmPartGeometry& part, const char* item, double fallback = 0)
{
    double v = fallback;
    if (!modCalc::GetCalcValueDouble(part.GetValueCarrier(), modCalc::MakeCalcValueName("part", item), v))
        return fallback;
    return v;
}

int32_t PartInteger(IsgmPartGeometry& part, const char* item, int32_t fallback)
{
    int32_t v = fallback;
    if (!modCalc::GetCalcValueInteger(part.GetValueCarrier(), modCalc::MakeCalcValueName("part", item), v))
        return fallback;
    return v;
}

double WallDouble(TObject* wall, const char* item)
{
    double v = 0;
    if (!modCalc::GetCalcValueDouble(wall, modCalc::MakeCalcValueName("wall", item), v))
        return 0;
    return v;
}

// The stored per-kind cut lengths of the selected kinds, in the order
// length, mitre, gable, height.
double SumOfKinds(IsgmPartGeometry& part, uint32_t kinds)
{
    struct TKind
    {
        uint32_t Bit;
        const char* Item;
    };
    static const TKind order[] = {
        {ckLength, "lengthcut"}, {ckMiter, "mitercut"}, {ckGable, "gablecut"}, {ckHeight, "heightcut"}};
    double sum = 0;
    for (const TKind& k : order)
        if (kinds & k.Bit)
            sum += PartDouble(part, k.Item);
    return sum;
}
} // namespace

double TPartGeometry::GetArea(IsgmPartGeometry& part)
{
    return PartDouble(part, "area");
}

double TPartGeometry::GetCutArea(IsgmPartGeometry& part, uint32_t kinds)
{
    if (kinds == ckAll)
        return PartDouble(part, "cutarea");
    return SumOfKinds(part, kinds) * part.GetThickness();
}

double TPartGeometry::GetCutLength(IsgmPartGeometry& part, uint32_t kinds)
{
    if (kinds == ckAll)
        return PartDouble(part, "cutlength");
    // the per-kind values are lengths (the cut area multiplies them by the
    // thickness), so a partial set is their sum
    return SumOfKinds(part, kinds);
}

int32_t TPartGeometry::GetCutType(IsgmPartGeometry& part)
{
    return PartInteger(part, "cuttype", 0);
}

double TPartGeometry::GetSlotArea(IsgmPartGeometry& part)
{
    return PartDouble(part, "slotarea");
}

double TPartGeometry::GetSlotLength(IsgmPartGeometry& part)
{
    return PartDouble(part, "slotlength");
}

double TPartGeometry::GetVolume(IsgmPartGeometry& part)
{
    return PartDouble(part, "volume");
}

double TPartGeometry::GetWeight(IsgmPartGeometry& part)
{
    return PartDouble(part, "weight");
}

int32_t TPartGeometry::GetReportGroup(IsgmPartGeometry& part)
{
    return PartInteger(part, "reportgroup", 1);
}

double TWallGeometry::GetArea(TObject* wall)
{
    return WallDouble(wall, "area");
}

double TWallGeometry::GetVolume(TObject* wall)
{
    return WallDouble(wall, "volume");
}

double TWallGeometry::GetCutLength(TObject* wall)
{
    return WallDouble(wall, "cutlength");
}

double TWallGeometry::GetLowerLevelGap(TObject* wall, double& length)
{
    length = WallDouble(wall, "lolevgaplen");
    return WallDouble(wall, "lolevgapvol");
}

} // namespace sy
