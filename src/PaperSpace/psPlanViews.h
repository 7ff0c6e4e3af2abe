#pragma once
// The view tab of a paper-space plan: the object view that shows the plan and
// everything placed on it with the painters of "~.Paper", and its builder.

#include "Views/visObjectViews.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

constexpr int32_t kpsPlanView = 0x30000000;
constexpr const char* kpsPaperKey = "~.Paper";

class TpsPlanView : public TvisObjectView
{
public:
    TpsPlanView(TvisView2D& view, TObject* object, int32_t kind, int orientation);

    void AddObjects() override;
    void UpdateObjects() override;
    bool ContainsObject(TObject*) override { return true; }
    std::vector<TObject*> CreateRelatedObjects(bool includeSelf) override;
    std::string GetCaption() override { return "Papier"; }

    // 0 both axes up, 1 y down, 2 x mirrored.
    int Orientation() const noexcept { return fOrientation; }

private:
    int fOrientation;
};

class TpsPlanViewBuilder : public TvisViewBuilder
{
public:
    explicit TpsPlanViewBuilder(int firstImage)
        : TvisViewBuilder(kpsPlanView, 0, true), fFirstImage(firstImage)
    {
    }

    std::unique_ptr<TvisObjectView> CreateObjectView(TvisView2D& view, TObject* object) override;
    // The tab reads "Plan" and the plan's caption.
    std::string GetCaption() const override { return "Plan"; }
    int GetImageIndex() const override { return fFirstImage < 0 ? -1 : fFirstImage + 3; }
    // The picture of a plan by its owner: model, site, floor, other.
    int GetImageIndexOf(TObject* object) const override;

private:
    int fFirstImage;
};

} // namespace sy
