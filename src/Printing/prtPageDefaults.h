#pragma once
// The page defaults "Printing.Page": orientation, margins, punch and fold
// marks, the page frame and the chosen printer, applied to every new page
// of a print document. The chosen printer is kept in step with the
// installed printer (prtGetPrinter).

#include "Printing/prtDocuments.h"

#include "Options/optClusters.h"
#include "Options/optPages.h"
#include "v2d/v2dMultiView.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class ToptWorkList;

// Plans that depend on the page defaults are told after a reload.
// Identifier {B2C74ED0-A0B7-46C1-B1EB-1E53C97CD8B7}.
class IPageDefaultsListener
{
public:
    virtual void PageDefaultsChanged() = 0;

protected:
    ~IPageDefaultsListener() = default;
};

class TprtPageDefaults : public ToptSYCluster, public IprtPageDefaults
{
    SY_CLASS(TprtPageDefaults, ToptSYCluster)

public:
    // Created on first use in the application's option base.
    static TprtPageDefaults& Instance();
    static bool Exists();

    TprtPageDefaults();
    ~TprtPageDefaults() override;

    // 0 portrait, 1 landscape ("landscape" is the only landscape text).
    int GetOrientation() const;
    // Side 0 left, 1 top, 3 bottom, any other right. Stored values are
    // outside data: a value that is not finite reads as the default 1.2,
    // a negative one as its absolute value, and none beyond 50 cm.
    double GetMargin(int side) const;
    void GetMargins(double& left, double& top, double& bottom, double& right) const;
    // The paper's unprintable offsets (0 while no paper was read).
    void GetPrinterOffsets(double& left, double& top, double& bottom, double& right) const;
    bool GetPunchmarks() const;
    bool GetFoldmarks() const;
    bool GetFrameVisible() const;
    // 0.025 for a stored width that is not finite or not positive.
    double GetFrameLineWidth() const;
    std::string GetPrinterName() const;

    // Side 0 left, 1 top, 2 right, 3 bottom; other sides are ignored.
    void SetMargin(int side, double value);
    void SetFrameLineWidth(double width);
    void SetPunchmarks(bool on);
    void SetFoldmarks(bool on);
    void SetFrameVisible(bool on);
    // Writes "landscape" or "portrait", selects the printer again and
    // resets the margins.
    void SetOrientation(int orientation);
    void SetPrinter(const std::string& name);

    void SelectVariant(const std::string& name, bool force);
    void SelectDefaultVariant();
    void SelectPrinter(bool force);
    void ResetMargins();
    bool HasPaper() const { return fPaperRead; }
    const Tv2dPaper& GetPaper() const { return fPaper; }

    // IprtPageDefaults
    void ApplyTo(TprtPage& page) override;

    void RegisterPlan(TObject* plan);
    bool FindPlan(const TObject* plan) const;
    void UnregisterPlan(const TObject* plan);

    // ToptCluster
    void Initialize() override;
    void AfterReload() override;
    void DefineEntries() override;
    void Reload(bool notify) override;
    void Commit() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    void Revert() override;

    ToptWorkList& WorkList() { return *fWorkList; }

    // Orientation, printer name and paper from the installed printer (after
    // its set-up dialog), margins reset for that orientation.
    void TakeSystemPrinter();

private:
    void ReadPaper();

    std::unique_ptr<ToptWorkList> fWorkList;
    Tv2dPaper fPaper;
    bool fPaperRead = false;
    std::vector<TObject*> fPlans;
};

// The orientation chooser of the page options ("Seitenausrichtung"): the
// entry "Orientation" holds "landscape" or "portrait".
class TprtOrientationOption : public ToptOption
{
public:
    TprtOrientationOption();
    ToptEditorKind Kind() const override { return ToptEditorKind::PageOrientation; }
    // "Querformat", "Hochformat", in this order.
    static std::vector<std::string> GetItems();
    // The entry's text; "portrait" when the group holds no string entry of
    // that name.
    std::string GetValue() const;
    // 1 ("Hochformat") for "portrait", else 0 ("Querformat").
    int GetItemIndex() const;
    // "Querformat" writes "landscape", any other text "portrait".
    void Choose(const std::string& itemText);
};

// The printer chooser of the page options ("Drucker"): one item per
// system printer, the entry "Printer" holds the chosen name.
class TprtPrinterOption : public ToptOption
{
public:
    TprtPrinterOption();
    ToptEditorKind Kind() const override { return ToptEditorKind::Printer; }
    // The installed printer's names in its order; none without a printer.
    static std::vector<std::string> GetItems();
    // The item whose name equals the entry; the first (0) when none does,
    // -1 without items.
    int GetItemIndex() const;
    void Choose(const std::string& printerName);
};

// Start code: the cluster in the option base and the page defaults of
// every new page.
void RegisterPageDefaults();
void UnregisterPageDefaults();

} // namespace sy
