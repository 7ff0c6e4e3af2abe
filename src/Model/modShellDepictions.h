/*
 * Maps named option entries to typed values and to the look of display objects, so drawing code
 * need not handle option keys itself. Two classes derive from TDepictions, each reached through
 * its own static Instance() and each overriding DefineEntries for its options and
 * FillDepictionPage for its settings page. A drawing routine passes a variant name together with
 * the display object to an Apply method, or asks a getter for a plain value. In the wall class the
 * inline getters add a fixed key and forward to the private helpers Boolean and Double.
 */
#pragma once
// How walls and 2D wall shells are drawn: the depiction clusters
// "Depiction.Walls" (floor plan, elevation, partial floor plan and 3D view of
// walls) and "Depiction.Shells" (the 2D shells). Every getter takes the
// depiction variant of the element being drawn; "Standard", an empty name
// and names no variant has read the defaults.

#include "Options/optEntries.h"
#include "Options/optPageDescriptions.h"
#include "Views/visDepictions.h"
#include "v2d/Render/v2dDevice.h"

#include <memory>
#include <string>

namespace sy
{

// Forward declarations are enough here because both types appear only as reference parameters;
// code that creates such objects needs their own headers.
class Tv2dObject;
class Tv2dPolyHatch;

// "nicht anzeigen" (0), "wenn Wand automatisch geändert" (1), "wenn
// Elementierung nicht mehr aktuell" (2); item 2 selected.
class TWallChangeFlagEntry : public ToptFixedComboEntry<TWallChangeFlagEntry>
{
    SY_CLASS(TWallChangeFlagEntry, ToptComboEntry)
public:
    // The caller supplies the entry name, so the same three fixed choices can serve under more
    // than one key. Being explicit, the constructor keeps a plain string from turning into an
    // entry unnoticed.
    explicit TWallChangeFlagEntry(std::string name);
};

// Values for walls are fetched by variant and key at the time of the call; the class declares no
// data members of its own, so nothing read here is cached at this level.
class TWallDepictions : public TDepictions
{
    SY_CLASS(TWallDepictions, TDepictions)
public:
    TWallDepictions();
    ~TWallDepictions() override;
    static TWallDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    // --- crayons applied to display objects
    // Line and fill; with "ShadeInterlocks" the hatch of an interlock piece
    // is darkened by "InterlockShade" per cent.
    void ApplyFloorFill(const std::string& variant, Tv2dPolyHatch& hatch, bool interlock);
    // The boundary methods take the general Tv2dObject, while the two hatch fills for floor and
    // elevation insist on a Tv2dPolyHatch. Passing another display object to those is a compile
    // error.
    void ApplyFloorBoundary(const std::string& variant, Tv2dObject& object);
    void ApplyHiddenBoundary(const std::string& variant, Tv2dObject& object);
    void ApplyElevationBody(const std::string& variant, Tv2dPolyHatch& hatch);
    void ApplyElevationBoundary(const std::string& variant, Tv2dObject& object);
    void ApplyHiddenElevationEdges(const std::string& variant, Tv2dObject& object);
    void ApplyDirectionBoundary(const std::string& variant, Tv2dObject& object);
    void ApplyDirectionFilling(const std::string& variant, Tv2dObject& object);
    void ApplyWallNumberFont(const std::string& variant, Tv2dObject& object);
    void ApplySectionWallNumberFont(const std::string& variant, Tv2dObject& object);
    void ApplyGapFill(const std::string& variant, Tv2dObject& object);
    void ApplyGapLine(const std::string& variant, Tv2dObject& object);
    void ApplyInterlockVoidFill(const std::string& variant, Tv2dObject& object);
    // The resolved handle name of the "LayerCrayon" line crayon.
    void GetLayerCrayon(const std::string& variant, std::string& handle);

    // --- values
    double GetDirectionHalfAngleTan(const std::string& variant);
    double GetSectionDirectionHalfAngleTan(const std::string& variant);
    TColorRef GetAutoChangeFlagColor(const std::string& variant);
    TColorRef GetOutline3DColor(const std::string& variant);
    TColorRef GetFill3DColor(const std::string& variant);
    std::string GetSlotDimDepiction(const std::string& variant);
    // The caller supplies both facts about the wall, and the selected item of TWallChangeFlagEntry
    // decides which of them matters. The parameters are two adjacent bools, so swapped arguments
    // compile without complaint.
    bool ShowChangeFlag(const std::string& variant, bool changedAutomatically, bool elementationCurrent);

    // The inline getters from here on hand the variant through unchanged and differ only in key
    // and type. A new one needs a matching entry of the same type, and the key literal must equal
    // the entry's name exactly.
    double GetDirectionHeight(const std::string& variant) { return Double(variant, "DirectionHeight"); }
    double GetDirectionTextDist(const std::string& variant) { return Double(variant, "DirectionTextDist"); }
    bool GetDirectionOnEdge(const std::string& variant) { return Boolean(variant, "DirectionOnEdge"); }
    bool GetAlignedWallNumber(const std::string& variant) { return Boolean(variant, "AlignedWallNumber"); }
    bool GetWallNumberInDirection(const std::string& variant) { return Boolean(variant, "WallNumberInDirection"); }
    double GetFloorElevationScale(const std::string& variant) { return Double(variant, "FloorElevationScale"); }
    bool GetShowGapsInFloorView(const std::string& variant) { return Boolean(variant, "ShowGapsInFloorView"); }
    double GetAutoChangeFlagSize(const std::string& variant) { return Double(variant, "AutoChangeFlagSize"); }
    bool GetDimSlotsHorizontal(const std::string& variant) { return Boolean(variant, "DimSlotsHorozontal"); }
    bool GetDimSlotsVertical(const std::string& variant) { return Boolean(variant, "DimSlotsVertical"); }
    double GetSlotDimDistance(const std::string& variant) { return Double(variant, "SlotDimDistance"); }
    bool GetShowOpeningsInSection(const std::string& variant) { return Boolean(variant, "ShowOpeningsInSection"); }
    bool GetOutline3D(const std::string& variant) { return Boolean(variant, "Ouline3D"); }
    bool GetShowLayers(const std::string& variant) { return Boolean(variant, "ShowLayers"); }
    bool GetDepictGaps(const std::string& variant) { return Boolean(variant, "DepictGaps"); }
    bool GetFillInterlockVoids(const std::string& variant) { return Boolean(variant, "FillInterlockVoids"); }
    double GetSectionDirectionHeight(const std::string& variant)
    {
        return Double(variant, "SectionDirectionHeight");
    }
    bool GetSectionDirectionOnEdge(const std::string& variant)
    {
        return Boolean(variant, "SectionDirectionOnEdge");
    }
    bool GetFill3D(const std::string& variant) { return Boolean(variant, "Fill3D"); }

private:
    // Keys are plain character strings, so the compiler cannot detect a misspelled or renamed one.
    // Change a key here and in the entry definition together.
    bool Boolean(const std::string& variant, const char* key);
    double Double(const std::string& variant, const char* key);
    // Unlike Boolean, Double and Text, this lookup takes a fallback from its caller, so a default
    // colour can differ from one getter to the next.
    TColorRef Color(const std::string& variant, const char* key, TColorRef fallback);
    std::string Text(const std::string& variant, const char* key);
    // The three Apply helpers share one signature and differ in the aspect they set: line, fill or
    // text. The public Apply methods can therefore be thin wrappers that choose a helper and a
    // key.
    void ApplyLine(const std::string& variant, const char* key, Tv2dObject& object);
    void ApplyFill(const std::string& variant, const char* key, Tv2dObject& object);
    void ApplyText(const std::string& variant, const char* key, Tv2dObject& object);
};

// Kept apart from the wall options with a separate instance, so a variant name is looked up here
// independently of TWallDepictions.
class TShellDepictions : public TDepictions
{
    SY_CLASS(TShellDepictions, TDepictions)
public:
    TShellDepictions();
    ~TShellDepictions() override;
    static TShellDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    // Despite the parameter name, any Tv2dObject is accepted, not just a hatch.
    void ApplyFloorContourAndFilling(const std::string& variant, Tv2dObject& hatch);
    void ApplyFloorContour(const std::string& variant, Tv2dObject& object);
    bool GetUniteBoundary(const std::string& variant);
    bool GetDepict3D(const std::string& variant);
    TColorRef Get3DColor(const std::string& variant);
};

// Start code of the shell depictions: the caption "Wandschalen" for
// "Shells" and the cluster "Depiction.Shells".
void RegisterShellDepictions();

} // namespace sy
