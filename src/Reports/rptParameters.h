#pragma once
// The process-wide list of database parameters: named values that
// "dbparameter" elements set and that every later script text refers to
// between percent signs. Parameters live for the rest of the run.

#include <string>
#include <vector>

namespace sy
{

class TrptParameters
{
public:
    static TrptParameters& Instance();
    static void Release();
    static bool Exists() noexcept;

    TrptParameters() = default;
    ~TrptParameters();
    TrptParameters(const TrptParameters&) = delete;
    TrptParameters& operator=(const TrptParameters&) = delete;

    // Replaces the value of a name present (letter case ignored), else appends.
    void SetParameter(const std::string& name, const std::string& value);
    int Count() const noexcept { return static_cast<int>(fNames.size()); }
    const std::string& Name(int index) const { return fNames.at(static_cast<size_t>(index)); }
    const std::string& Value(int index) const { return fValues.at(static_cast<size_t>(index)); }
    void Clear();
    // Every "%name%" (letter case significant) replaced by its value, in list
    // order; false as soon as the text would grow beyond maxLength.
    bool Replace(const std::string& text, size_t maxLength, std::string& result) const;

private:
    std::vector<std::string> fNames;
    std::vector<std::string> fValues;
};

} // namespace sy
