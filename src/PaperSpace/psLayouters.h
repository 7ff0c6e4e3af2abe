#pragma once
// Printing paper-space plans: the template "Standardpläne" and its layouter
// "Standardlayout". A paper plan prints as one page on which the view
// "Custom" shows the whole sheet one to one; a model plan is laid out like a
// model view, with the plan's children as its content. Print types tie the
// key stored in each plan to a template, a layouter and a named variant of
// the page settings "Printing.Page".

#include "Printing/prtModelLayouters.h"
#include "Printing/prtScales.h"
#include "Printing/prtTemplates.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TpsPlan;

// "Printing.StdPlans" ("Standardpläne"): the model layout options (scale,
// active frame) of the paper-space layouter.
class TpsLayoutOptions : public TprtModelLayoutConfig
{
    SY_CLASS(TpsLayoutOptions, TprtModelLayoutConfig)
public:
    static TpsLayoutOptions& Instance();
    static bool Exists();
    TpsLayoutOptions();
    ~TpsLayoutOptions() override;
};

class TpsTemplate : public TprtTemplate
{
public:
    using TprtTemplate::TprtTemplate;
    // "Plan"; for a floor's plan also "PlanNameInfo" and "PlanInfo" (the floor).
    void Prepare(TObject* object) override;
};

class TpsLayouter : public TprtModelLayouter
{
public:
    explicit TpsLayouter(std::string name);

    void Layout(TprtDocument& document) override;
    ToptCluster* GetConfig() override { return &TpsLayoutOptions::Instance(); }
    void CreateOptionPages(IprtPageControl& pages, TprtItemList& items) override;
    void CreateViews(TprtDocument& document, TprtPage& page) override;
    void AddConstraints(TprtPage& page) override;
    void ResolveFrames(TprtPage& page) override;
    std::unique_ptr<TprtView> CreatePlanInfoView(TprtDocument&) override { return nullptr; }
    std::string GetModelItemName() override { return "Plan"; }
    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document, TprtPage& page) override;
    void AddModelConstraints(TprtPage& page) override;
    // A model plan is drawn at the scale; a paper plan prints its sheet one
    // to one.
    bool TakesModelScale(const TprtItemList& items) const override;

    // The plan of the document's item "Plan", else none.
    TpsPlan* GetPlan(TprtDocument& document) const;
    void LayoutPaperPlan(TprtDocument& document, TpsPlan& plan);

private:
    std::unique_ptr<TprtObjectView> CreatePlanView(TprtDocument& document, TpsPlan& plan,
                                                   const std::string& name);
};

class TpsPrintType
{
public:
    TpsPrintType(uint32_t key, std::string layouterName, std::string templateName, std::string name)
        : Name(std::move(name)), Key(key), TemplateName(std::move(templateName)),
          LayouterName(std::move(layouterName))
    {
    }
    // Template name, ", " and layouter name.
    std::string GetPageVariantName() const { return TemplateName + ", " + LayouterName; }

    std::string Name;
    uint32_t Key;
    std::string TemplateName;
    std::string LayouterName;
};

class TpsPrintTypes
{
public:
    static TpsPrintTypes& Instance();
    static bool Exists() noexcept;
    // Frees the print types and the registry (module end).
    static void Free();

    TpsPrintTypes() = default;
    TpsPrintTypes(const TpsPrintTypes&) = delete;
    TpsPrintTypes& operator=(const TpsPrintTypes&) = delete;

    int Count() const noexcept { return static_cast<int>(fList.size()); }
    const TpsPrintType* GetItem(int index) const;
    // The print type of the key, else the default (none when there is none).
    const TpsPrintType* Find(uint32_t key) const;
    bool Contains(uint32_t key) const;
    // A second print type of one key fails an assertion.
    void Add(std::unique_ptr<TpsPrintType> type, bool makeDefault);
    // Registers template and layouter for plans (first when default), the
    // print type and its page variant of "Printing.Page".
    void Register(uint32_t key, const std::string& name, bool makeDefault,
                  std::unique_ptr<TprtLayouter> layouter, std::unique_ptr<TprtTemplate> printTemplate);

private:
    const TpsPrintType* fDefault = nullptr;
    std::vector<std::unique_ptr<TpsPrintType>> fList;
};

// Start code: the options, the template "Standardpläne" with its layouter
// "Standardlayout" and the print type "Standard".
void RegisterStandardPlans();

} // namespace sy
