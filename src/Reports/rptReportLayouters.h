#pragma once
// Report layouters: page-template layouters whose views, constraints and
// page count come from a report script. The script is loaded (its data
// elements fill the report database), then pages are built band by band:
// a band grows to the right while a view still has content for it, and a
// new band starts below while a view still has content left over.

#include "Geometry2D/geoBoundingBox2D.h"
#include "Printing/prtTemplates.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TprtPageBand;
class TprtPageGrid;
class TrptContextBasedScript;
class TXMLScriptElementList;

// Most pages one layout builds. A script whose content can never be placed
// (or a table of millions of rows) must end, not fill the memory with pages.
inline constexpr int kMaxReportPages = 2000;

class TrptCustomReportLayouter : public TprtCustomPageTemplateLayout
{
public:
    TrptCustomReportLayouter(std::string name, std::string scriptFileName);
    ~TrptCustomReportLayouter() override;

    // Loads the script and builds its pages. A failure leaves the document
    // as it was: the pages built so far are removed with the script.
    void Layout(TprtDocument& document) override;
    ToptCluster* GetConfig() override { return nullptr; }
    void CreateViews(TprtDocument& document, TprtPage& page) override;
    void AddConstraints(TprtPage& page) override;
    void ResolveFrames(TprtPage& page) override;

    virtual void GetTemplatePath(std::string& path) { path.clear(); }
    virtual std::unique_ptr<TrptContextBasedScript> CreateScript();
    virtual bool LoadScript(const std::string& fileName);
    // Runs the script's file; false when there is none (the script told it).
    virtual bool RunScript(TrptContextBasedScript& script, const std::string& fileName);
    virtual void SetupReportContext(TrptContextBasedScript& /*script*/) {}
    virtual bool HasMoreBands();
    virtual bool HasMorePages();
    virtual void LayoutBand(int& pageNumber, int& column, int& bandNumber);

    const std::string& GetScriptFileName() const { return fScriptFileName; }
    TprtDocument* GetDocument() const { return fDocument; }
    TrptContextBasedScript* GetScript() const { return fScript.get(); }
    int GetPageCounter() const { return fPageCounter; }
    // The band being laid out; none outside Layout.
    TprtPageBand* GetBand() const { return fBand; }

    // The page bound in force (kMaxReportPages unless lowered, as the fuzzer does).
    static void SetMaxPages(int pages) noexcept { sMaxPages = pages; }

protected:
    int fPageCounter = 0;

private:
    void CountPage();
    // The views of the script's "view" elements that apply to the page.
    template <class F> void ForApplyingViews(TprtPage& page, F&& f);

    std::string fScriptFileName;
    TprtDocument* fDocument = nullptr;
    std::unique_ptr<TrptContextBasedScript> fScript;
    std::unique_ptr<TXMLScriptElementList> fViews;
    std::unique_ptr<TprtPageGrid> fGrid;
    TprtPageBand* fBand = nullptr;
    TprtPage* fPage = nullptr;
    static inline int sMaxPages = kMaxReportPages;
};

class TrptReportLayouter : public TrptCustomReportLayouter
{
public:
    using TrptCustomReportLayouter::TrptCustomReportLayouter;

    // The template folder of the path settings.
    void GetTemplatePath(std::string& path) override;
    // Language, "TEMPLATEPATH" and the root item "Users".
    void SetupReportContext(TrptContextBasedScript& script) override;
    // The language of printed phrases; none here.
    virtual void GetLanguage(std::string& code) { code.clear(); }
};

class TrptModelLayouter : public TrptReportLayouter
{
public:
    TrptModelLayouter(std::string name, std::string scriptFileName);

    // The extent of what the "Model" view shows, in metres (empty: the
    // extent of the drawing).
    TgeoBoundingBox2D ModelBox;
    // The print scale as a ratio (0.02 for 1 : 50); 0 fits the model.
    double Scale = 0.0;

    virtual std::unique_ptr<TprtView> CreateModelView(TprtDocument& document) = 0;
    virtual void GetModelViewName(std::string& name) = 0;

    // "SCALE": "1 : n"; empty while a fitted model has no frame yet, then the
    // scale it is fitted at.
    void SetupReportContext(TrptContextBasedScript& script) override;
    void CreateViews(TprtDocument& document, TprtPage& page) override;
    void AddConstraints(TprtPage& page) override;
    void ResolveFrames(TprtPage& page) override;
    void BuildPage(TprtDocument& document, TprtPage& page) override;

private:
    void FitModel(TprtPage& page);
    enum TIslandPlacement
    {
        ipNoIslands,
        ipPlaced,
        ipNotClear
    };
    // The drawing placed clear of the views that stand on the model's frame
    // (a title block in its corner), fitted or at the scale.
    TIslandPlacement PlaceAroundIslands(TprtPage& page);
    void NameFittedScale(TprtPage& page);
    void PlaceModelAtScale(TprtPage& page);
    // The model's frame cut free of the views that stand on it, as leaves it
    // the most room.
    void ShrinkToIslands(TprtPage& page);
};

} // namespace sy
