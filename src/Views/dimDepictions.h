#pragma once
// How dimensions are drawn: "Depiction.DimLines", the crayons of dimension
// lines and texts in the floor plan and in elevations, bound marks and
// overhangs, millimetre values, level, angle and gable dimensions. Read by a
// dimension depiction variant's name; turns a variant into a configured
// dimension chain.

#include "Options/optPageDescriptions.h"
#include "Views/visDepictions.h"
#include "v2d/v2dObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dDimLine;
class Tv2dList;

class TDimDepictions : public TDepictions
{
    SY_CLASS(TDimDepictions, TDepictions)

public:
    TDimDepictions();
    ~TDimDepictions() override;
    static TDimDepictions& Instance();
    static bool Exists() noexcept;
    // Takes the cluster out of the option base and frees it (module end).
    static void Release();

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    // Where a key exists for the floor plan and for elevations, floor
    // selects the floor-plan key.
    double GetAngleExtension(const std::string& variant, bool floor);
    double GetArcExtension(const std::string& variant, bool floor);
    double GetBoundsLength(const std::string& variant, bool floor);
    double GetExtensionLength(const std::string& variant, bool floor);
    bool GetDashedBounds(const std::string& variant);
    bool GetDimensionInMM(const std::string& variant);
    // Crayon getters answer handle names of the crayon registry.
    std::string GetDimLineCrayon(const std::string& variant);
    std::string GetFloorFont(const std::string& variant);
    std::string GetElevationFont(const std::string& variant);
    std::string GetGableDimLineCrayon(const std::string& variant);
    std::string GetGableDimTextCrayon(const std::string& variant);
    bool GetUseGableDimLine(const std::string& variant);
    double GetGableBoundsLength(const std::string& variant);
    bool GetUseGableBounds(const std::string& variant);
    // In metres; stored in millimetres.
    double GetMinLength(const std::string& variant);
    std::string GetRelLevelTextCrayon(const std::string& variant);
    bool GetRelLevelDimensions(const std::string& variant);
    bool GetMoveOutDimTexts(const std::string& variant);
    // The bound-mark kind; 0 when the entry is missing or of another class.
    uint8_t GetDimBounds(const std::string& variant);
    bool GetDimensionAbsLevels(const std::string& variant);
    std::string GetGableLineCrayon(const std::string& variant);
    bool GetUseGableLines(const std::string& variant);
    bool GetGableTopDepictLine(const std::string& variant);
    bool GetGableTopDepictSymbol(const std::string& variant);
    std::string GetGableTopLineCrayon(const std::string& variant);
    double GetGableTopLineLength(const std::string& variant);
    std::string GetGableTopSymbolCrayon(const std::string& variant);
    double GetGableTopSymbolSize(const std::string& variant);
    double GetGableTopSymbolDistance(const std::string& variant);
    bool GetAlignGableTextTop(const std::string& variant);

    // A chain builder at (1, 1) set up by the variant; owned by the caller.
    std::unique_ptr<Tv2dDimLine> CreateDimLine(const std::string& variant, bool floor);
    // Sets the chain up by the variant and builds its display objects.
    std::unique_ptr<Tv2dList> BuildDimLine(Tv2dDimLine& chain, const std::string& variant, bool floor,
                                           Tv2dCanvas* canvas);

private:
    bool Boolean(const std::string& variant, const char* key);
    double Double(const std::string& variant, const char* key);
    std::string LineHandle(const std::string& variant, const char* key);
    std::string TextHandle(const std::string& variant, const char* key);
};

// The selector of a dimension depiction variant for a String entry of the
// edited group: "Standard" and the stored variants.
class TdimDepictionOption
{
public:
    TdimDepictionOption(std::string entry, std::string caption)
        : fEntry(std::move(entry)), fCaption(std::move(caption))
    {
    }
    void FillItems(std::vector<std::string>& items) const;
    // The String entry's value; empty without group, entry or for another type.
    std::string GetValue(const ToptGroup* group) const;
    void SetValue(ToptGroup* group, const std::string& text) const;
    ToptOptionDescription Describe(const std::string& group, const std::string& sheet) const;

private:
    std::string fEntry;
    std::string fCaption;
};

// "Maßhilfslinien", "Giebelspitze", "Maßlinie", "Maßtext Grundriß" and
// "Maßtext Ansicht", unless defined.
void DefineDimensionCrayons();
// Start code: the crayons, the caption of "DimLines" and the cluster.
void RegisterDimDepictions();
void UnregisterDimDepictions();

} // namespace sy
