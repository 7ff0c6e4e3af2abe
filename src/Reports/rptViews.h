#pragma once
// The page description of report scripts: "layout" and "content" group
// elements, "view" (a named rectangle of the page placed by constraint
// rules, on the pages its "pages" words select) and "constraintrule", and
// the view window that content is laid out in.

#include "Reports/rptScripts.h"

#include <string>

namespace sy
{

class TrptLayout : public TXMLScriptElement
{
    SY_CLASS(TrptLayout, TXMLScriptElement)
};

class TrptViewContent : public TXMLScriptElement
{
    SY_CLASS(TrptViewContent, TXMLScriptElement)
};

class TrptView : public TXMLScriptElement
{
    SY_CLASS(TrptView, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    // Page number over the whole document, column in its band and band
    // number, all counted from 1.
    bool AppliesToPage(int pageNumber, int column, int band) const;

    std::string Title;
    std::string Pages;
    std::string Item;
    bool Enabled = true;
};

class TrptViewConstraintRule : public TXMLScriptElement
{
    SY_CLASS(TrptViewConstraintRule, TXMLScriptElement)

    // Not named: the base attributes are not read.
    void ReadAttributes(TReportScriptScanner& scanner) override;

    double Value1 = 0.0;
    double Value2 = 0.0;
    std::string Text;
};

// A rectangle of a view in centimetres; unset until set.
class TrptViewWindow
{
public:
    static constexpr double kUnsetLow = 1.7e308;
    static constexpr double kUnsetHigh = -1.7e308;

    void Reset() noexcept;
    void SetRect(double left, double top, double right, double bottom) noexcept;
    void Assign(const TrptViewWindow& other) noexcept { *this = other; }
    TrptViewWindow Clone() const noexcept { return *this; }
    bool IsValid() const noexcept;
    double GetLeft(double fallback) const noexcept { return IsValid() ? Left : fallback; }
    double GetTop(double fallback) const noexcept { return IsValid() ? Top : fallback; }
    double GetWidth() const noexcept;
    double GetHeight() const noexcept;
    double OffsetX(double x) const noexcept { return IsValid() ? x + Left : x; }
    double OffsetY(double y) const noexcept { return IsValid() ? y + Top : y; }
    // The next content starts where the other one ended.
    void MoveBelow(const TrptViewWindow& other) noexcept;

    double Left = kUnsetLow;
    double Top = kUnsetLow;
    double Right = kUnsetHigh;
    double Bottom = kUnsetHigh;
};

void RegisterViewEntities();

} // namespace sy
