#pragma once
// Print scales: a ratio text such as "1:50", or fitted to the page
// ("Angepasst", stored also as "auto"). The factor is numerator over
// denominator (1:50 gives 0.02); 0 means fitted. Layouters multiply it by
// 100 for the view scale in paper centimetres per model metre.

#include "Options/optEntries.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

extern const char* const prtFittedScaleText; // "Angepasst"
extern const char* const prtAutoScaleText;   // "auto"

// "1:10" ... "1:200", then "Angepasst" when fitted is offered.
std::vector<std::string> prtOfferedScales(bool withFitted);

class TprtScale
{
public:
    int32_t Numerator = 0;
    int32_t Denominator = 0;

    // Both parts must be plain decimal numbers: a sign, blanks, a second
    // ":" or a value beyond 32 bits make the scale fitted.
    void Parse(const std::string& text);
    bool IsFitted() const { return Numerator == 0 && Denominator == 0; }
    // 0 when fitted and for any ratio that is not positive.
    double GetFactor() const;
};

// The factor of a stored scale text ("auto" and "Angepasst" give 0).
double prtScaleFactor(const std::string& text);

// The option entry "Scale" holding a scale text.
class TprtScaleEntry : public ToptStringEntry
{
    SY_CLASS(TprtScaleEntry, ToptStringEntry)

public:
    explicit TprtScaleEntry(std::string text, TAccessControl* control = nullptr)
        : ToptStringEntry("Scale", std::move(text), control)
    {
    }
    std::unique_ptr<ToptEntry> Clone() const override;
    // "Angepasst" for the stored "auto".
    std::string GetDisplayText() const;
    double GetFactor() const { return prtScaleFactor(GetDisplayText()); }
};

} // namespace sy
