#pragma once
// The pens of the entities of drawing overlays: "Depiction.Entities", whose
// variants give line, fill and text crayons and a colour index (with ten
// variants "Zeichnung 1" to "Zeichnung 10" on the numbered crayons
// "Zeichenstift-1" to "-10"), and "Depiction.Entities.OverlayOptions",
// whether filled areas of overlays are drawn.

#include "Model/Figures/figDepictions.h"
#include "Options/optClusters.h"

#include <string>

namespace sy
{

class Tv2dObject;

class TfigEntityDepictions : public TDepictions
{
    SY_CLASS(TfigEntityDepictions, TDepictions)
public:
    TfigEntityDepictions();
    static TfigEntityDepictions& Instance() { return TfigDepictionSlot<TfigEntityDepictions>::Instance(); }
    static bool Exists() noexcept { return TfigDepictionSlot<TfigEntityDepictions>::Exists(); }
    static void Release() { TfigDepictionSlot<TfigEntityDepictions>::Release(); }

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    // Handle names of the crayon registry ("Standard" and unknown names give
    // the list's default crayon), good until the next name of the kind is
    // asked (painters hand them on at once, for every entity).
    const std::string& GetLineCrayon(const std::string& variant);
    const std::string& GetFillCrayon(const std::string& variant);
    const std::string& GetTextCrayon(const std::string& variant);
    // The height of the variant's text crayon.
    double GetTextHeight(const std::string& variant);
    void ApplyCrayons(const std::string& variant, Tv2dObject& object);

    static constexpr const char* CrayonBase = "Zeichenstift";
    static constexpr const char* VariantBase = "Zeichnung";

private:
    friend class TfigCrayonNameScope;
    // The names last resolved for a variant, trusted while a scope is open.
    struct TKept
    {
        bool Valid = false;
        std::string Variant;
        std::string Name;
    };
    int fScopes = 0;
    TKept fKeptLine, fKeptFill, fKeptText;
    const std::string& Resolve(TKept& kept, const char* entry, const std::string& variant);
};

// While a painter adds the display objects of an overlay's entities neither
// the depictions nor the crayon lists can change: the crayon names are then
// resolved once per variant instead of once per entity (a drawing has
// thousands of entities of one variant). Nested scopes share the names.
class TfigCrayonNameScope
{
public:
    TfigCrayonNameScope();
    ~TfigCrayonNameScope();
    TfigCrayonNameScope(const TfigCrayonNameScope&) = delete;
    TfigCrayonNameScope& operator=(const TfigCrayonNameScope&) = delete;

private:
    TfigEntityDepictions& fDepictions;
};

class TfigOverlayOptions : public ToptSYCluster
{
    SY_CLASS(TfigOverlayOptions, ToptSYCluster)
public:
    TfigOverlayOptions();
    static TfigOverlayOptions& Instance() { return TfigDepictionSlot<TfigOverlayOptions>::Instance(); }
    static bool Exists() noexcept { return TfigDepictionSlot<TfigOverlayOptions>::Exists(); }
    static void Release() { TfigDepictionSlot<TfigOverlayOptions>::Release(); }

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    bool GetDepictHatches() const { return GetBoolean("DepictHatches"); }
};

// Start code: the captions and both clusters.
void RegisterEntityDepictions();
void UnregisterEntityDepictions();

} // namespace sy
