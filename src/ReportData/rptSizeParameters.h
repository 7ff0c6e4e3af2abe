#pragma once
// Size values of report layout attributes: a text such as "2.5", "50%" or
// "100%-1cm+2.5MM" read into an absolute part in centimetres and a
// percentage of the surrounding area's extent, evaluated against that
// extent when a page is laid out or drawn.

#include <string>

namespace sy
{

class TrptSizeContext
{
public:
    void SetExtent(double height, double width)
    {
        Height = height;
        Width = width;
    }
    double Height = 0.0;
    double Width = 0.0;
};

class TrptSizeParameter
{
public:
    // Horizontal values ("x", "width", ...) refer their percentage to the
    // context's width, vertical ones ("y", "height", ...) to its height.
    TrptSizeParameter(bool vertical, TrptSizeContext* context) : fContext(context), fVertical(vertical) {}

    double GetValue() const;
    // The value as it would be with that context (no copy needed to ask).
    double GetValueIn(const TrptSizeContext* context) const noexcept;
    void SetValue(double value);
    bool IsEmpty() const noexcept { return fEmpty; }
    bool IsVertical() const noexcept { return fVertical; }
    double GetPercent() const noexcept { return fPercent; }
    double GetAbsolute() const noexcept { return fAbsolute; }
    void SetContext(TrptSizeContext* context) noexcept { fContext = context; }
    TrptSizeContext* GetContext() const noexcept { return fContext; }
    // Copies empty, vertical, absolute and percent; not the context.
    void Assign(const TrptSizeParameter& source);
    // Raises EXMLScriptError on an unknown unit, a division by zero or a
    // value that is not finite, EConvertError on a malformed number.
    void Parse(const std::string& text);

    struct TTerm
    {
        char Operator = 0; // 0, '+', '*' or '/'
        double Number = 0.0;
        std::string Unit;
    };
    // Reads one term from the front of the text and answers the rest.
    static TTerm ReadTerm(const std::string& text, std::string& rest);

private:
    TrptSizeContext* fContext;
    bool fVertical;
    bool fEmpty = true;
    double fPercent = 0.0;
    double fAbsolute = 0.0;
};

// A number written with "." as decimal separator (a "," only where the
// process's settings use it); EConvertError "'%s' ist kein gültiger
// Gleitkommawert" otherwise, also for values that are not finite.
double ScriptTextToFloat(const std::string& text);

} // namespace sy
