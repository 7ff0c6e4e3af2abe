#pragma once
// The screen colours of the 2D views as one option cluster ("Colors"), per
// colour schema. Every load makes the chosen schema current in the drawing
// engine, redefines the shared crayons from the colours and tells the
// clients that offer IvisColorClient.

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "v2d/Attribs/v2dColors.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace sy
{

class IvisColorClient
{
public:
    virtual void ColorsChanged() = 0;

protected:
    ~IvisColorClient() = default;
};

enum TvisColorIndex : int
{
    ciBackground = 0,
    ciForeground,
    ciHilight,
    ciGrid,
    ciHelplines,
    ciSymbols,
    ciSelection,
    ciPreview,
    ciPreviewSelect,
    ciBaseGrips,
    ciGrips,
    ciAxes,
    ciCount
};

// "Stavoryn", "CAD", "Papierplan", "Benutzerdefiniert".
class TvisColorSchemaEntry : public ToptComboEntry
{
    SY_CLASS(TvisColorSchemaEntry, ToptComboEntry)

public:
    explicit TvisColorSchemaEntry(std::string name);
    void FillItems() override;
    std::unique_ptr<ToptEntry> Clone() const override;
};

class TvisColorOptions : public ToptNotificationCluster
{
    SY_CLASS(TvisColorOptions, ToptNotificationCluster)

public:
    static constexpr const char* Key = "Colors";
    static const std::array<const char*, 4> SchemaNames;

    // The singleton the start code registered, or none.
    static TvisColorOptions* Instance();
    static void SetInstance(TvisColorOptions* options);

    TvisColorOptions();
    ~TvisColorOptions() override;

    void DefineEntries() override;
    void Reload(bool notify) override;
    void NotifyClient(TObject* client) override;

    // Reads the colours, makes the schema current, redefines the crayons.
    void Apply();
    TColorRef GetColor(int index) const;
    TColorRef GetBackgroundColor() const { return GetColor(ciBackground); }
    TColorRef GetForegroundColor() const { return GetColor(ciForeground); }
    TColorRef GetHilightColor() const { return GetColor(ciHilight); }
    TColorRef GetGridColor() const { return GetColor(ciGrid); }
    TColorRef GetHelplinesColor() const { return GetColor(ciHelplines); }
    TColorRef GetSymbolsColor() const { return GetColor(ciSymbols); }
    TColorRef GetSelectionColor() const { return GetColor(ciSelection); }
    TColorRef GetPreviewColor() const { return GetColor(ciPreview); }
    TColorRef GetPreviewSelectColor() const { return GetColor(ciPreviewSelect); }
    TColorRef GetBaseGripsColor() const { return GetColor(ciBaseGrips); }
    TColorRef GetGripsColor() const { return GetColor(ciGrips); }
    TColorRef GetAxesColor() const { return GetColor(ciAxes); }
    int GetSchemaIndex() const;
    std::string GetSchemaName() const;
    std::string GetSchemaCaption() const;
    // The rubber band uses the selection colour in "CAD" and "Benutzerdefiniert".
    bool UsesSelectionColor() const;

private:
    std::array<std::unique_ptr<Tv2dColor>, ciCount> fColors;
};

namespace visColors
{
// The platform's button-face colour, the background default of every schema
// but "CAD". Unset: 0xF0F0F0.
using TButtonFaceSource = std::function<TColorRef()>;
TButtonFaceSource SetButtonFaceSource(TButtonFaceSource source);
TColorRef ButtonFaceColor();
// Registers the schema names with the drawing engine and makes "Stavoryn" current.
void RegisterSchemas();
} // namespace visColors

} // namespace sy
