#pragma once
// The stored geometry of brick parts and walls for reports: areas, volumes,
// cut lengths and weights. They are calculated values of the objects, asked
// by "function.item"; a missing value gives a fixed fallback so that report
// code never deals with missing values.

#include "Utils/utlRtti.h"
#include "Utils/utlTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace sy
{

// A calculated value as the calculation stores it.
using TCalcValue = std::variant<int32_t, double, uint32_t, std::string, bool, TLogical>;

// A brick part as the geometry values see it: the model object whose
// calculated values hold the part's values, and the part's thickness.
class IsgmPartGeometry
{
public:
    virtual TObject* GetValueCarrier() = 0;
    virtual double GetThickness() = 0;

protected:
    ~IsgmPartGeometry() = default;
};

namespace modCalc
{
// The calculated-value store: answers a value by object and name.
// Unregistered, every value is missing.
using TCalcValueSource = std::function<bool(TObject& object, const std::string& name, TCalcValue& value)>;
TCalcValueSource SetCalcValueSource(TCalcValueSource source);

std::string MakeCalcValueName(const std::string& function, const std::string& item);
// Integer, double and cardinal values are accepted.
bool GetCalcValueDouble(TObject* object, const std::string& name, double& value);
// Integer, rounded double (a half to the even neighbour) and cardinal values.
bool GetCalcValueInteger(TObject* object, const std::string& name, int32_t& value);
// A Boolean as it is; a three-valued logical answers true with its value
// true only for True (undefined counts as false).
bool GetCalcValueBoolean(TObject* object, const std::string& name, bool& value);
} // namespace modCalc

// Cut kinds.
enum : uint32_t
{
    ckLength = 1,
    ckHeight = 2,
    ckMiter = 4,
    ckGable = 8,
    ckAll = 127
};

class TPartGeometry
{
public:
    static double GetArea(IsgmPartGeometry& part);
    static double GetCutArea(IsgmPartGeometry& part, uint32_t kinds);
    static double GetCutLength(IsgmPartGeometry& part, uint32_t kinds);
    static int32_t GetCutType(IsgmPartGeometry& part);
    static double GetSlotArea(IsgmPartGeometry& part);
    static double GetSlotLength(IsgmPartGeometry& part);
    static double GetVolume(IsgmPartGeometry& part);
    static double GetWeight(IsgmPartGeometry& part);
    static int32_t GetReportGroup(IsgmPartGeometry& part);
};

class TWallGeometry
{
public:
    static double GetArea(TObject* wall);
    static double GetVolume(TObject* wall);
    static double GetCutLength(TObject* wall);
    // The gap volume below the wall; its length goes to the out value.
    static double GetLowerLevelGap(TObject* wall, double& length);
};

} // namespace sy
