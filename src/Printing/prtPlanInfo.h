#pragma once
// The plan title along the top of a printed plan (two framed text cells)
// and the title block ("Spiegel") in its bottom-right corner: a 9 cm wide
// grid of framed cells with the optional logo row, the building site, the
// building firm, the kind of plan, the logo square, drawer, date, scale and
// page, and the plan's title. Lengths are paper centimetres, y down.

#include "Printing/prtStringTables.h"
#include "Printing/prtViews.h"

#include <functional>
#include <memory>
#include <string>

namespace sy
{

class TSite;
class TViewerAdditionalData;

namespace prtPlanInfo
{

// The fixed texts of the title block.
class TprtPlanCellTitles : public TprtSpecificStringTable
{
public:
    void DefineDefaults() override;
};

} // namespace prtPlanInfo

// What the title block shows of the plan's viewer file: its contact text,
// its first picture (the logo) and the drawer of its user: the data of the
// open document the site belongs to (none for plans that were not opened
// from a viewer file); tests may install a lookup of their own.
using TprtViewerDataLookup = std::function<TViewerAdditionalData*(TSite& site)>;
void prtSetViewerDataLookup(TprtViewerDataLookup lookup);
TViewerAdditionalData* prtViewerDataOf(TSite* site);

// The current date-time in days since 30 Dec 1899 (local time); tests fix it.
using TprtClock = std::function<double()>;
void prtSetClock(TprtClock clock);
double prtNow();

class TprtPlanInfo : public TprtCustomView
{
public:
    TprtPlanInfo(Tv2dCanvas& canvas, std::string name, TSite* site, std::string kindText, std::string titleText,
                 std::string scaleText, std::string pageText, bool logo);
    ~TprtPlanInfo() override;

    void SetScaleText(double scale) override;
    void SetPageNumber(int page, int pageCount) override;
    void DrawContent(Tv2dViewManager& viewManager) override;

    const std::string& GetScaleText() const { return fScaleText; }
    const std::string& GetPageText() const { return fPageText; }
    const std::string& GetKindText() const { return fKindText; }
    const std::string& GetTitleText() const { return fTitleText; }
    bool HasLogo() const { return fLogo; }
    prtPlanInfo::TprtPlanCellTitles& GetCellTitles() { return *fTitles; }

    // The texts of the cells as DrawContent writes them.
    std::string AddressText() const;
    std::string BuildingFirmText() const;
    std::string ProjectNumberText() const;
    std::string DrawerText() const;
    std::string DateText() const;
    // The viewer file's contact text split at its first carriage return.
    void GetContactTexts(std::string& firstLine, std::string& rest) const;

private:
    TSite* fSite;
    std::string fKindText, fTitleText, fScaleText, fPageText;
    bool fLogo;
    std::unique_ptr<prtPlanInfo::TprtPlanCellTitles> fTitles;
};

class TprtPlanTitle : public TprtCustomView
{
public:
    TprtPlanTitle(Tv2dCanvas& canvas, std::string leftText, std::string rightText, std::string name);

    const std::string& GetLeftText() const { return fLeftText; }
    const std::string& GetRightText() const { return fRightText; }
    void DrawContent(Tv2dViewManager& viewManager) override;

private:
    std::string fLeftText, fRightText;
};

// The text crayons of plan titles and title blocks ("Title", "TitleBold",
// "TitleBold2", "WallTitleBold", "LogoBlack", "LogoBlue").
void RegisterPlanInfoCrayons();

// A picture file of the template folder, or none when it is missing,
// unreadable, too large or no valid bitmap.
std::unique_ptr<class TspBitmap> prtLoadTemplateBitmap(const std::string& fileName);

} // namespace sy
