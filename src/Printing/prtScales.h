#pragma once
// Print scales: a ratio text such as "1:50", or fitted to the page
// ("Angepasst", stored also as "auto"). The factor is numerator over
// denominator (1:50 gives 0.02); 0 means fitted. Layouters multiply it by
// 100 for the view scale in paper centimetres per model metre.

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Options/optPages.h"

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

// The option editing the group's "Scale" entry ("Maßstab"), chosen from
// the offered scales (with "Angepasst" when fitted is offered).
class TprtScaleOption : public ToptOption
{
public:
    explicit TprtScaleOption(bool offerFitted);
    ToptEditorKind Kind() const override { return ToptEditorKind::Scale; }
    // The display text of the group's scale entry; "1:50" without one.
    std::string GetText() const;
    // The group gets a new scale entry with the text.
    void SetText(const std::string& text);
    bool OffersFitted() const { return fOfferFitted; }

private:
    bool fOfferFitted;
};

// What the scale drop-down lists for the current text: the offered scales,
// and the current text appended when it is not among them; index is the
// current text's entry.
std::vector<std::string> prtScaleComboItems(bool offerFitted, const std::string& current, int& index);

// The option page description of a scale option in a group box.
ToptOptionDescription prtScaleOptionDescription(bool offerFitted, const std::string& group);

// The options of layouters that draw the model: the chosen scale (fitted
// by default) and whether only the active frame's content is printed.
// Subclasses give the dotted key.
class TprtModelLayoutConfig : public ToptSYCluster
{
    SY_CLASS(TprtModelLayoutConfig, ToptSYCluster)

public:
    // Without a control every user may set them ("ACAnonymous").
    explicit TprtModelLayoutConfig(std::string path, TAccessControl* control = nullptr);

    void DefineEntries() override;
    // One page "Standard Layout" filled by FillPage.
    void BuildPages(ToptPageDescriptions& pages) override;
    virtual void FillPage(ToptPageDescription& page);

    // "Angepasst" when the entry is not a scale entry.
    std::string GetScaleText() const;
    void SetScale(const std::string& text);
    double GetScaleFactor() const { return prtScaleFactor(GetScaleText()); }
    bool GetPrintFrame() const;
    void SetPrintFrame(bool value);
};

// Start code: scale options are made from their page descriptions.
void RegisterScaleOptions();
void UnregisterScaleOptions();

} // namespace sy
