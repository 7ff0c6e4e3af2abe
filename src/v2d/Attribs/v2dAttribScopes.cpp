/*
 * Gives a job its own corner of the shared crayon registry, and edits a pair of line widths in an
 * option group. A scope puts its number before each short name, both when adding and when finding,
 * and remembers the full names so that Clear can take them out again. The width option holds no
 * widths itself: it reads and writes the entries of Group.
 */
#include "v2d/Attribs/v2dAttribScopes.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dTextAttribs.h"

#include "Options/optAccessControls.h"
#include "Options/optEntries.h"

namespace sy
{

namespace
{
int64_t gScopeCounter = 0;
} // namespace

Tv2dAttribScope::Tv2dAttribScope() : Prefix(std::to_string(gScopeCounter++)) {}

std::string Tv2dAttribScope::ScopedName(const std::string& shortName) const
{
    return shortName.empty() ? std::string() : Prefix + "|" + shortName;
}

void Tv2dAttribScope::AddCrayon(std::unique_ptr<Tv2dAttrib> crayon)
{
    if (!crayon)
        return;
    crayon->Name = ScopedName(crayon->Name);
    // The name is copied first because the crayon is gone from this pointer once it is moved into
    // the registry.
    const std::string name = crayon->Name;
    Tv2dCrayons::Instance().AddCrayon(std::move(crayon));
    Names.insert(name);
}

Tv2DFillAttrib* Tv2dAttribScope::FindFillCrayon(const std::string& shortName) const
{
    return shortName.empty() ? nullptr : Tv2dCrayons::Instance().FindFillCrayon(ScopedName(shortName));
}

Tv2dLineAttrib* Tv2dAttribScope::FindLineCrayon(const std::string& shortName) const
{
    return shortName.empty() ? nullptr : Tv2dCrayons::Instance().FindLineCrayon(ScopedName(shortName));
}

Tv2dTextAttrib* Tv2dAttribScope::FindTextCrayon(const std::string& shortName) const
{
    return shortName.empty() ? nullptr : Tv2dCrayons::Instance().FindTextCrayon(ScopedName(shortName));
}

void Tv2dAttribScope::Clear()
{
    // The destructor comes through here too, possibly after the registry has ended, so Instance()
    // is called only once both tests have passed.
    if (!Tv2dCrayons::IsShutDown() && Tv2dCrayons::Exists())
        for (const std::string& n : Names)
            Tv2dCrayons::Instance().RemoveCrayon(n);
    Names.clear();
}

// With unit kind 0 a shown width of 0.5 is stored as 0.05, and GetPrintWidth divides by the same
// factor to get 0.5 back.
Tv2dLineWidthOption::Tv2dLineWidthOption(std::string pixelKey, int unitKind, std::string printKey)
    : PixelKey(std::move(pixelKey)), UnitFactor(unitKind == 0 ? 0.1 : 1.0), PrintKey(std::move(printKey))
{
}

int32_t Tv2dLineWidthOption::GetPixelWidth() const
{
    if (Group)
        if (auto* e = dynamic_cast<ToptIntegerEntry*>(Group->FindEntry(PixelKey)))
            return e->Value;
    return 1;
}

double Tv2dLineWidthOption::GetPrintWidth() const
{
    if (Group)
        if (auto* e = dynamic_cast<ToptDoubleEntry*>(Group->FindEntry(PrintKey)))
            return e->Value / UnitFactor;
    // This default is already in shown units and is not divided by UnitFactor.
    return 0.1;
}

void Tv2dLineWidthOption::SetPixelWidth(int32_t n)
{
    if (Group)
        Group->AddEntry(std::make_unique<ToptIntegerEntry>(PixelKey, n));
}

void Tv2dLineWidthOption::SetPrintWidth(double x)
{
    if (Group)
        Group->AddEntry(std::make_unique<ToptDoubleEntry>(PrintKey, x * UnitFactor));
}

TAccessControl* Tv2dLineWidthOption::GetAccessControl() const
{
    const std::string& key = PixelKey.empty() ? PrintKey : PixelKey;
    if (Group)
        if (ToptEntry* e = Group->FindEntry(key))
            return e->GetAccessControl();
    return TAccessControls::Instance().GetFallback();
}

} // namespace sy
