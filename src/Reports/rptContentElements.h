#pragma once
// The leaf content of report views: "text", "cell", "datacell", "line",
// "image" draw the same on every page they are drawn on; "table" lays a
// report table out over as many pages (to the right) and bands (below) as
// it needs and draws each page's share.

#include "Printing/prtTablePainters.h"
#include "Reports/rptContentLayout.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TrptCellFormat;
class TrptLineFormat;
class TrptQuery;
class TrptReportTable;
class TrptTableRenderer;

// Base of the leaf parts: positions are size values measured against the
// view's window (the frame when the window is unset).
class TrptLeafContent : public TrptViewContentPart
{
    SY_CLASS(TrptLeafContent, TrptViewContentPart)

protected:
    void SetSizeContext(TrptReportView& view);
    // The crayon name in the print document's scope ("" stays "").
    static std::string QualifiedCrayon(TReportScriptScanner& scanner, const std::string& name);
    static void ReadSize(TReportScriptScanner& scanner, const char* name, TrptSizeParameter& parameter);

    TrptSizeContext fSizeContext;
};

class TrptTextContent : public TrptLeafContent
{
    SY_CLASS(TrptTextContent, TrptLeafContent)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Render(Tv2dViewManager& manager, TrptReportView& view) override;

    TrptSizeParameter X{false, &fSizeContext};
    TrptSizeParameter Y{true, &fSizeContext};
    double Angle = 0.0; // radians
    double Height = 0.0;
    std::string Crayon;
    std::string Text; // raw: expanded when drawn
    uint8_t HorzAlign = 0; // 0 left, 1 centre, 2 right
    uint8_t VertAlign = 3; // the text's own codes: 0 bottom, 2 middle, 3 top
};

class TrptCustomCellContent : public TrptLeafContent
{
    SY_CLASS(TrptCustomCellContent, TrptLeafContent)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Render(Tv2dViewManager& manager, TrptReportView& view) override;
    virtual void GetText(std::string& text) = 0;
    // The two distances as they are drawn (the defaults applied).
    double GetFrameDistance() const;
    double GetLineDistance() const;

    TrptSizeParameter X{false, &fSizeContext};
    TrptSizeParameter Y{true, &fSizeContext};
    TrptSizeParameter Width{false, &fSizeContext};
    TrptSizeParameter Height{true, &fSizeContext};
    TrptSizeParameter FrameDistance{false, &fSizeContext};
    TrptSizeParameter LineDistance{true, &fSizeContext};
    TrptCellFormat* CellFormat = nullptr;
};

class TrptCellContent : public TrptCustomCellContent
{
    SY_CLASS(TrptCellContent, TrptCustomCellContent)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void GetText(std::string& text) override;
    std::string Text;
};

class TrptDataCellContent : public TrptCustomCellContent
{
    SY_CLASS(TrptDataCellContent, TrptCustomCellContent)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void GetText(std::string& text) override;

    TrptQuery* Query = nullptr;
    std::string FormatText;
    std::string Field;
};

class TrptLineContent : public TrptLeafContent
{
    SY_CLASS(TrptLineContent, TrptLeafContent)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Render(Tv2dViewManager& manager, TrptReportView& view) override;

    TrptSizeParameter X0{false, &fSizeContext};
    TrptSizeParameter Y0{true, &fSizeContext};
    TrptSizeParameter X1{false, &fSizeContext};
    TrptSizeParameter Y1{true, &fSizeContext};
    std::string Crayon;
    TrptLineFormat* LineFormat = nullptr;
};

class TrptImageContent : public TrptLeafContent
{
    SY_CLASS(TrptImageContent, TrptLeafContent)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    // Loads the picture anew every time; one that cannot be opened is a
    // script error.
    void Render(Tv2dViewManager& manager, TrptReportView& view) override;

    TrptSizeParameter X{false, &fSizeContext};
    TrptSizeParameter Y{true, &fSizeContext};
    TrptSizeParameter Width{false, &fSizeContext};
    TrptSizeParameter Height{true, &fSizeContext};
    std::string Source;
};

class TrptTableContent : public TrptLeafContent
{
    SY_CLASS(TrptTableContent, TrptLeafContent)

    TrptTableContent();
    ~TrptTableContent() override;

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Render(Tv2dViewManager& manager, TrptReportView& view) override;
    bool Fits(TrptReportView& view) override;
    bool LayOutPage(TrptReportView& view) override;
    bool NeedsContinuation(TrptReportView& view) override;

    // No "datarow" of the table refers to a query that holds a record, and
    // the script asked to leave such a table out.
    bool IsSuppressed() const;
    TprtTablePainter& GetPainter() { return *fPainter; }
    // The ranges laid out on exactly that page.
    const std::vector<TprtTableRange>* RangesOf(const TprtPage* page) const;

    TrptReportTable* Table = nullptr;
    TrptSizeParameter Left{false, &fSizeContext};
    TrptSizeParameter Right{false, &fSizeContext};
    TrptSizeParameter Top{true, &fSizeContext};
    TrptSizeParameter Bottom{true, &fSizeContext};
    uint8_t HorzAlign = 0; // alignment codes of the painter's bounds
    uint8_t VertAlign = 0;
    bool SuppressIfEmpty = false;

private:
    double AvailableWidth(TrptReportView& view) const;
    double AvailableHeight(TrptReportView& view) const;
    const TprtTableRange* LastRangeLookingBack(const TprtPage* page) const;

    std::unique_ptr<TprtTablePainter> fPainter;
    TrptTableRenderer* fRenderer = nullptr;
    Tv2dAttribScope* fScope = nullptr;
    TprtDocument* fDocument = nullptr;
    bool fRendered = false;
    std::unordered_map<const TprtPage*, std::vector<TprtTableRange>> fRanges;
    int fDrawCounter = 0;
    // The range the last LayOutPage added (its page and place in the page's
    // list), until the container has asked whether it fits.
    const TprtPage* fPendingPage = nullptr;
    size_t fPendingIndex = 0;
};

void RegisterContentElementEntities();

} // namespace sy
