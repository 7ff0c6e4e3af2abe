#pragma once
// Attribute scopes: a job registers its crayons under names no one else
// uses and removes them all when it ends. And the core of the line width
// option, which edits a pair of widths (screen pixels, print millimetres);
// its combo box and dialog are platform widgets built on it.

#include <memory>
#include <set>
#include <string>

namespace sy
{

class Tv2dAttrib;
class Tv2dLineAttrib;
class Tv2DFillAttrib;
class Tv2dTextAttrib;
class ToptGroup;
class TAccessControl;

class Tv2dAttribScope
{
public:
    Tv2dAttribScope();
    ~Tv2dAttribScope() { Clear(); }
    Tv2dAttribScope(const Tv2dAttribScope&) = delete;
    Tv2dAttribScope& operator=(const Tv2dAttribScope&) = delete;

    std::string Prefix;
    std::set<std::string> Names;

    // Prefix + "|" + short name; "" for an empty short name.
    std::string ScopedName(const std::string& shortName) const;
    void AddCrayon(std::unique_ptr<Tv2dAttrib> crayon);
    Tv2DFillAttrib* FindFillCrayon(const std::string& shortName) const;
    Tv2dLineAttrib* FindLineCrayon(const std::string& shortName) const;
    Tv2dTextAttrib* FindTextCrayon(const std::string& shortName) const;
    void Clear();
};

// Built-in widths of the line width list: (print millimetres, pixels).
struct Tv2dLineWidthItem
{
    double PrintWidth;
    int32_t PixelWidth;
};
inline constexpr Tv2dLineWidthItem v2dBuiltInLineWidths[6] = {{0.15, 1}, {0.25, 1}, {0.35, 2},
                                                              {0.5, 2},  {0.7, 3},  {1.0, 3}};

class Tv2dLineWidthOption
{
public:
    // Unit kind 0: the stored value is the shown millimetres times 0.1.
    Tv2dLineWidthOption(std::string pixelKey, int unitKind, std::string printKey);

    std::string PixelKey;
    double UnitFactor = 1.0;
    std::string PrintKey;
    std::string Caption = "Strichstärke";
    // The group the option edits; nullptr when it is on no page.
    ToptGroup* Group = nullptr;

    int32_t GetPixelWidth() const;
    double GetPrintWidth() const;
    void SetPixelWidth(int32_t n);
    void SetPrintWidth(double x);
    // Without a pixel key the print entry's control; the fallback when that
    // lookup fails. With one the pixel entry's (the fallback when missing).
    TAccessControl* GetAccessControl() const;
};

} // namespace sy
