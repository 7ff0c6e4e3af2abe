#pragma once
// The numbers typed into the tool-option bar: a plain value and a length
// with its unit ("1/10mm", "mm", "cm", "dm", "m", "°"); both accept
// arithmetic ("1200+300"). The letter keys an edit leaves to the tools, and
// the repository that remembers the last text of an edit by its key.

#include "Utils/utlBoxed.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace sy
{

class TEditValue
{
public:
    virtual ~TEditValue() = default;
    std::function<void()> OnChange;
    virtual std::string GetUnitText() const { return std::string(); }
    virtual std::string GetText() const = 0;
    // Parses the text; it never fires OnChange. A text that is neither a
    // number nor an expression with a finite value shows "Eingebener
    // Ausdruck ungültig!" and leaves the value empty.
    virtual void SetText(const std::string& text) = 0;
    virtual void Changed()
    {
        if (OnChange)
            OnChange();
    }
    virtual bool IsEmpty() const = 0;
};

class TCalculatingEditValue : public TEditValue
{
public:
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    bool IsEmpty() const override { return fEmpty; }
    double GetValue() const noexcept { return fValue; }
    int Decimals = 4;

private:
    double fValue = 0;
    bool fEmpty = true;
};

class TMetricEditValue : public TEditValue
{
public:
    static constexpr int UnitCount = 6;
    static const char* UnitName(int unit);
    static double UnitFactor(int unit);

    explicit TMetricEditValue(int unit = 1, int decimals = 0) : Unit(unit), Decimals(decimals) {}
    std::string GetUnitText() const override { return UnitName(Unit); }
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    bool IsEmpty() const override { return fEmpty; }
    // The value in the unit (metres times its factor).
    double GetValue(int unit) const { return fValue * UnitFactor(unit); }
    double Metres() const noexcept { return fValue; }
    void SetValue(int unit, double value);
    void Clear();

    int Unit;
    int Decimals;

private:
    double fValue = 0;
    bool fEmpty = true;
};

// Parses the number or expression of a value edit: false for text that is
// neither, or whose value is not finite.
bool ParseEditNumber(const std::string& text, double& value);

// The upper-case letter codes an in-place edit drops so that the tools get
// them: metric edits keep C and M (for "cm", "mm"), calculating and
// remembering metric edits drop every letter, remembering calculating
// edits none.
enum class TtlEditKind
{
    Metric,
    Calculating,
    AutoFillMetric,
    AutoFillCalculating
};
bool EditDropsKey(TtlEditKind kind, int code);

// The last text of each remembering edit, by key, for this program run.
class TAutoFillRepository
{
public:
    static TAutoFillRepository& Instance();
    static void ReleaseInstance();
    bool Has(const std::string& key) const { return fValues.count(key) != 0; }
    // None when the key is unknown.
    const TBoxed* Get(const std::string& key) const;
    void Put(const std::string& key, std::unique_ptr<TBoxed> value);

private:
    std::map<std::string, std::unique_ptr<TBoxed>> fValues;
};

} // namespace sy
