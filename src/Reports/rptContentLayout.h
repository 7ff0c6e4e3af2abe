#pragma once
// The content of a report view: parts that draw something (texts, cells,
// lines, images, tables) and the containers that arrange them. Layout and
// drawing are apart: the layouter first asks every part, page by page, to
// lay itself out (a container remembers what it placed on which page), and
// the pages are drawn later, any number of times, from what was remembered.

#include "ReportData/rptSizeParameters.h"
#include "Reports/rptScripts.h"
#include "Reports/rptViews.h"

#include <memory>
#include <utility>
#include <vector>

namespace sy
{

class TprtPage;
class TrptReportView;
class Tv2dViewManager;

class TrptViewContentPart : public TXMLScriptElement
{
    SY_CLASS(TrptViewContentPart, TXMLScriptElement)

    // The rectangle the part occupied when it was last laid out.
    TrptViewWindow& GetWindow() noexcept { return fWindow; }
    const TrptViewWindow& GetWindow() const noexcept { return fWindow; }

    void Initialize() override { fWindow.Reset(); }
    // Draws the part for the view's page.
    virtual void Render(Tv2dViewManager& manager, TrptReportView& view) = 0;
    // Whether the part can be placed in what remains of the view's window.
    virtual bool Fits(TrptReportView& view);
    // Lays the part out for the view's page; true when it needs a further
    // page in the same band.
    virtual bool LayOutPage(TrptReportView& view);
    // Asked after LayOutPage: true when the part is not finished and must
    // go on in a further area or band.
    virtual bool NeedsContinuation(TrptReportView& view);
    // A part that looks the same in every area it is offered: when it is
    // placed first in an empty area and still not finished, a further area
    // cannot finish it either.
    virtual bool IsFixedSize() const { return false; }

protected:
    TrptViewWindow fWindow;
};

// What a container placed in one area of one page: its parts in order, each
// with the window to restore before it is drawn.
class TrptPageConfiguration
{
public:
    void Add(TrptViewContentPart* part, const TrptViewWindow& window)
    {
        fParts.push_back(part);
        fWindows.push_back(window);
    }
    int Count() const noexcept { return static_cast<int>(fParts.size()); }
    TrptViewContentPart* Part(int index) const { return fParts.at(static_cast<size_t>(index)); }
    const TrptViewWindow& Window(int index) const { return fWindows.at(static_cast<size_t>(index)); }

private:
    std::vector<TrptViewContentPart*> fParts;
    std::vector<TrptViewWindow> fWindows;
};

// Configurations by page (and column, for newspaper columns).
class TrptPageConfigurationMap
{
public:
    struct TKey
    {
        const TprtPage* Page = nullptr;
        int Column = -1;
        bool operator==(const TKey&) const = default;
    };

    // Appends; a second configuration under one key is never found.
    TrptPageConfiguration* Add(const TKey& key, std::unique_ptr<TrptPageConfiguration> configuration);
    TrptPageConfiguration* Find(const TKey& key) const;
    // The configuration of the page, else of the nearest earlier page of the
    // document that has one.
    TrptPageConfiguration* FindLookingBack(const TprtPage* page) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    std::vector<std::pair<TKey, std::unique_ptr<TrptPageConfiguration>>> fItems;
};

// Base of the three containers: the size context and configurations.
class TrptContentContainer : public TrptViewContentPart
{
    SY_CLASS(TrptContentContainer, TrptViewContentPart)

protected:
    // The extent of the view's frame.
    void SetSizeContext(TrptReportView& view);
    // The direct child at the index as a content part; any other element
    // there is a type error.
    TrptViewContentPart& ChildPart(int index) const;
    // Sets the view's window to each saved window and draws the part.
    static void RenderConfiguration(const TrptPageConfiguration* configuration, Tv2dViewManager& manager,
                                    TrptReportView& view);
    void ReadSize(TReportScriptScanner& scanner, const char* name, TrptSizeParameter& parameter);

    TrptSizeContext fSizeContext;
    TrptPageConfigurationMap fConfigurations;
};

// "contentsequence": children stacked downwards inside margins; what does
// not fit goes on in the next band.
class TrptContentSequence : public TrptContentContainer
{
    SY_CLASS(TrptContentSequence, TrptContentContainer)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Render(Tv2dViewManager& manager, TrptReportView& view) override;
    bool LayOutPage(TrptReportView& view) override;
    bool NeedsContinuation(TrptReportView& view) override;
    int GetNextChild() const noexcept { return fNextChild; }

    TrptSizeParameter Left{false, &fSizeContext};
    TrptSizeParameter Right{false, &fSizeContext};
    TrptSizeParameter Top{true, &fSizeContext};
    TrptSizeParameter Bottom{true, &fSizeContext};

private:
    int fNextChild = 0;
    bool fPlacedInBand = false;
};

// "contentbox": a block of fixed size; its children are drawn from its
// top-left corner.
class TrptContentBox : public TrptContentContainer
{
    SY_CLASS(TrptContentBox, TrptContentContainer)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Render(Tv2dViewManager& manager, TrptReportView& view) override;
    bool Fits(TrptReportView& view) override;
    bool LayOutPage(TrptReportView& view) override;
    bool NeedsContinuation(TrptReportView& view) override;
    bool IsFixedSize() const override { return true; }

    TrptSizeParameter Width{false, &fSizeContext};
    TrptSizeParameter Height{true, &fSizeContext};

private:
    void UpdateWindow(TrptReportView& view);
};

// "contentcolumns": children flowing through newspaper columns.
class TrptContentColumns : public TrptContentContainer
{
    SY_CLASS(TrptContentColumns, TrptContentContainer)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Render(Tv2dViewManager& manager, TrptReportView& view) override;
    bool LayOutPage(TrptReportView& view) override;
    bool NeedsContinuation(TrptReportView& view) override;
    // The largest n, at least 1, with n columns and n - 1 gaps within the
    // frame's width (bounded, so that a tiny column width cannot ask for
    // millions of columns).
    int ColumnCount(TrptReportView& view);

    TrptSizeParameter Left{false, &fSizeContext};
    TrptSizeParameter Right{false, &fSizeContext};
    TrptSizeParameter Top{true, &fSizeContext};
    TrptSizeParameter Bottom{true, &fSizeContext};
    TrptSizeParameter ColumnWidth{false, &fSizeContext};
    TrptSizeParameter ColumnGap{false, &fSizeContext};

private:
    int fNextChild = 0;
};

// Most newspaper columns one "contentcolumns" lays out on a page.
inline constexpr int kMaxContentColumns = 256;

void RegisterContentLayoutEntities();

} // namespace sy
