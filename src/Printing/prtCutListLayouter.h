#pragma once
// The cut list ("Schnittsteinliste") of a wall: one drawing per type of cut
// brick (same part label), counted, sorted by label in natural order and
// tiled onto as many pages as needed, with the plan title and the title
// block on every page; and its options "Printing.Cutplan".

#include "Printing/prtPartViewLayouter.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TsgmBrick;
class TWall;

// "Gegen die Horizontale" (0), "Gegen die Vertikale" (1).
class TprtAngleDimOption : public ToptComboEntry
{
    SY_CLASS(TprtAngleDimOption, ToptComboEntry)

public:
    explicit TprtAngleDimOption(std::string name);
    void FillItems() override;
    std::unique_ptr<ToptEntry> Clone() const override;
};

class TprtCutListOptions : public TprtPartViewOptions
{
    SY_CLASS(TprtCutListOptions, TprtPartViewOptions)

public:
    // Created in the application's option base on first use.
    static TprtCutListOptions& Instance();
    static bool Exists();

    TprtCutListOptions();
    ~TprtCutListOptions() override;

    void DefineEntries() override;
    void FillPage(ToptPageDescription& page) override;

    bool GetPrintLogo() const { return GetBoolean("PrintLogo"); }
    double GetDimTextHeight() const { return GetDouble("DimTextHeight"); }
    double GetDimDistance() const { return GetDouble("DimDistance"); }
    double GetAngleDistance() const { return GetDouble("AngleDistance"); }
    double GetAngleRadius() const { return GetDouble("AngleRadius"); }
    bool GetHatching() const { return GetBoolean("Hatching"); }
    bool GetPrintLengthCuts() const { return GetBoolean("PrintLengthCuts"); }
    bool GetPrintHeightCuts() const { return GetBoolean("PrintHeightCuts"); }
    bool GetShowMaterialBox() const { return GetBoolean("ShowMaterialBox"); }
    bool GetOverallDim() const { return GetBoolean("OverallDim"); }
    bool GetPrintMillCuts() const { return GetBoolean("PrintMillCuts"); }
    // True only for an angle entry of this class at index 1.
    bool GetGableAgainstVertical() const;
    bool GetMiterAgainstVertical() const;
};

// Whether a brick of these cut flags (0x01 length cut, 0x02 height cut,
// 0x20 milled) is listed with these options.
bool prtIsCutBrickListed(uint8_t cutFlags, const TprtCutListOptions& options);

class TprtCutBrick
{
public:
    explicit TprtCutBrick(TsgmBrick* brick) : Brick(brick) {}
    void Increment() { ++Count; }
    // Not owned.
    TsgmBrick* Brick;
    int Count = 1;
};

class TprtCutBrickList
{
public:
    void Clear() { fEntries.clear(); }
    // A brick of a label already listed (exactly, letter case counts) adds
    // to its count.
    void AddBrick(TsgmBrick* brick);
    // The bricks among the wall's direct segments, in child order.
    void CollectFromWall(TWall& wall);
    // Natural order of the labels (case-insensitive, digit runs as numbers).
    void SortByLabel();
    int Count() const { return int(fEntries.size()); }
    TprtCutBrick* GetEntry(int index) const
    {
        return index >= 0 && index < Count() ? fEntries[size_t(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<TprtCutBrick>> fEntries;
};

class TprtCutListTemplate : public TprtTemplate
{
public:
    TprtCutListTemplate();
    // A wall gets "CutViews" (the wall) and "PlanInfo" (its site).
    void Prepare(TObject* object) override;
};

class TprtCutListLayouter : public TprtPartViewLayouter
{
public:
    explicit TprtCutListLayouter(std::string name);

    void Layout(TprtDocument& document) override;
    void FillPage(TprtDocument& document, TprtPage& page) override;
    // The plan title is part of every cut list page.
    void CreateViews(TprtDocument& document, TprtPage& page) override;
    std::unique_ptr<TprtView> CreatePlanTitleView(TprtDocument& document) override;
    std::unique_ptr<TprtView> CreatePlanInfoView(TprtDocument& document) override;
    std::unique_ptr<TprtPartList> CreatePartList(TprtDocument& document) override;
    TprtPartViewOptions* GetOptions() override { return &TprtCutListOptions::Instance(); }

    static TWall* GetWall(TprtDocument& document);
    // "Plansteine (175-20-1,8)": the system, the thickness in mm, the
    // material's compressive strength and raw density; empty without a
    // material database, material or system.
    static std::string PlanTitleText(TWall& wall);
    // "EG\rWand 12 (d=175)".
    static std::string TitleText(TWall& wall);

private:
    TprtCutBrickList fBricks;
};

extern const char* const prtCutListName; // "Schnittsteinliste"

// Start code: the template for walls, its layouter, the options and the
// crayons of the drawings and title blocks.
void RegisterCutLists();
void UnregisterCutLists();

} // namespace sy
