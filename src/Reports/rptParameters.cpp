/*
 * Keeps one list of named values in two parallel vectors and puts the values into texts. The
 * instance is created at the first call of Instance and lives in a function-local slot until
 * Release empties it. SetParameter fills the list, and Replace then makes one pass over the text
 * for each name.
 */
#include "Reports/rptParameters.h"

#include "ReportData/rptRecords.h"
#include "Utils/utlAssert.h"

#include <memory>

namespace sy
{

namespace
{
std::unique_ptr<TrptParameters>& ParametersSlot()
{
    static std::unique_ptr<TrptParameters> instance;
    return instance;
}
bool gParametersReleasing = false;
} // namespace

TrptParameters& TrptParameters::Instance()
{
    if (!ParametersSlot())
        ParametersSlot() = std::make_unique<TrptParameters>();
    return *ParametersSlot();
}

bool TrptParameters::Exists() noexcept
{
    return ParametersSlot() != nullptr;
}

void TrptParameters::Release()
{
    gParametersReleasing = true;
    ParametersSlot().reset();
    gParametersReleasing = false;
}

TrptParameters::~TrptParameters()
{
    // An instance still held by the slot may be destroyed only while Release has the flag raised;
    // objects made outside the slot pass.
    SY_ASSERT_NOTHROW(this != ParametersSlot().get() || gParametersReleasing, "TrptParameters is singleton");
}

void TrptParameters::SetParameter(const std::string& name, const std::string& value)
{
    for (size_t i = 0; i < fNames.size(); ++i)
        if (SameTextAscii(fNames[i], name))
        {
            fValues[i] = value;
            return;
        }
    fNames.push_back(name);
    fValues.push_back(value);
    SY_ASSERT(fNames.size() == fValues.size(), "INV: names and values of equal length");
}

void TrptParameters::Clear()
{
    fNames.clear();
    fValues.clear();
}

bool TrptParameters::Replace(const std::string& text, size_t maxLength, std::string& result) const
{
    result = text;
    for (size_t a = 0; a < fNames.size(); ++a)
    {
        // Later names also match inside values inserted earlier: with A = "%B%" listed before B =
        // "x", "%A%" ends as "x"; in the other order it stays "%B%".
        const std::string pattern = "%" + fNames[a] + "%";
        if (result.find(pattern) == std::string::npos)
            continue;
        std::string out;
        size_t from = 0;
        for (;;)
        {
            const size_t p = result.find(pattern, from);
            if (p == std::string::npos)
                break;
            out.append(result, from, p - from);
            out += fValues[a];
            // Searching goes on behind the match, so a value that contains its own pattern cannot
            // loop.
            from = p + pattern.size();
            if (out.size() > maxLength)
                return false;
        }
        out.append(result, from, std::string::npos);
        if (out.size() > maxLength)
            return false;
        result = std::move(out);
    }
    return true;
}

} // namespace sy
