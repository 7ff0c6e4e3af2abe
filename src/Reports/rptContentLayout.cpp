/*
 * Arranges the children of a report view in areas during layout and replays that arrangement when
 * pages are drawn. Sequences and columns offer a child the view's window, ask whether it fits and
 * whether it must go on, and save it with its window in a configuration keyed by page, or by page
 * and column. Render finds the configuration, puts each saved window back into the view and draws
 * the part. The view's window is shared working state, moved below each placed part. Both flowing
 * containers keep fNextChild between calls, so layout has to finish in page order before anything
 * is drawn.
 */
#include "Reports/rptContentLayout.h"

#include "Printing/prtPages.h"
#include "Reports/rptReportViews.h"
#include "Utils/utlMessageSink.h"

#include <cmath>

namespace sy
{

// --- parts -------------------------------------------------------------------------------

bool TrptViewContentPart::Fits(TrptReportView&)
{
    // With the three defaults a part is placed where it is offered and counts as finished at once,
    // so its container goes straight on to the next child.
    return true;
}

bool TrptViewContentPart::LayOutPage(TrptReportView&)
{
    return false;
}

bool TrptViewContentPart::NeedsContinuation(TrptReportView&)
{
    return false;
}

// --- configurations ------------------------------------------------------------------------

TrptPageConfiguration* TrptPageConfigurationMap::Add(const TKey& key,
                                                     std::unique_ptr<TrptPageConfiguration> configuration)
{
    // The map owns the configuration through a pointer, so the address returned here stays valid
    // when later additions make the vector grow.
    fItems.emplace_back(key, std::move(configuration));
    return fItems.back().second.get();
}

TrptPageConfiguration* TrptPageConfigurationMap::Find(const TKey& key) const
{
    for (const auto& [k, c] : fItems)
        if (k == key)
            return c.get();
    return nullptr;
}

TrptPageConfiguration* TrptPageConfigurationMap::FindLookingBack(const TprtPage* page) const
{
    if (fItems.empty())
        return nullptr;
    // Only entries without a column (-1) are considered, so what a column layout saved is never
    // found this way. If pages 1 and 4 have entries, page 3 gets that of page 1.
    for (const TprtPage* p = page; p; p = p->GetPrevious())
        if (TrptPageConfiguration* c = Find({p, -1}))
            return c;
    return nullptr;
}

// --- containers ------------------------------------------------------------------------------

void TrptContentContainer::SetSizeContext(TrptReportView& view)
{
    // The size parameters measure against fSizeContext, so this has to run before their GetValue;
    // otherwise they would use the extent of an earlier frame.
    fSizeContext.SetExtent(view.FrameHeight(), view.FrameWidth());
}

TrptViewContentPart& TrptContentContainer::ChildPart(int index) const
{
    auto* part = dynamic_cast<TrptViewContentPart*>(Children().Items(index));
    if (!part)
        throw EInvalidCast("Invalid class typecast");
    return *part;
}

void TrptContentContainer::RenderConfiguration(const TrptPageConfiguration* configuration,
                                               Tv2dViewManager& manager, TrptReportView& view)
{
    // A page on which nothing was placed has no configuration and draws nothing.
    if (!configuration)
        return;
    for (int i = 0; i < configuration->Count(); ++i)
    {
        // The window is set anew for each part because a nested container changes the same view
        // window while it draws its own children.
        view.GetViewWindow().Assign(configuration->Window(i));
        configuration->Part(i)->Render(manager, view);
    }
}

void TrptContentContainer::ReadSize(TReportScriptScanner& scanner, const char* name, TrptSizeParameter& parameter)
{
    parameter.Parse(scanner.GetAttribute(name));
}

// --- sequence --------------------------------------------------------------------------------

void TrptContentSequence::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    ReadSize(scanner, "left", Left);
    ReadSize(scanner, "right", Right);
    ReadSize(scanner, "top", Top);
    ReadSize(scanner, "bottom", Bottom);
}

bool TrptContentSequence::LayOutPage(TrptReportView& view)
{
    bool answer = false;
    // The flag separates the first page of a band, where children are chosen, from the pages that
    // follow it to the right. NeedsContinuation clears it when the band is done.
    if (fPlacedInBand)
    {
        // a further page of the band: the parts placed on the band's first
        // page lay out their share of this page in the same areas
        TrptPageConfiguration* configuration = fConfigurations.FindLookingBack(view.GetPage());
        if (!configuration)
            return false;
        for (int i = 0; i < configuration->Count(); ++i)
        {
            view.GetViewWindow().Assign(configuration->Window(i));
            if (configuration->Part(i)->LayOutPage(view))
                answer = true;
        }
        return answer;
    }
    fPlacedInBand = true;
    SetSizeContext(view);
    TrptViewWindow& window = view.GetViewWindow();
    // The margins are taken off the frame: with a frame 200 wide, left 10 and right 20, the area
    // runs from 10 to 180.
    window.SetRect(Left.GetValue(), Top.GetValue(), view.FrameWidth() - Right.GetValue(),
                   view.FrameHeight() - Bottom.GetValue());
    TrptPageConfiguration* configuration =
        fConfigurations.Add({view.GetPage(), -1}, std::make_unique<TrptPageConfiguration>());
    bool first = true;
    bool stop = false;
    while (fNextChild < Children().Count() && !stop)
    {
        TrptViewContentPart& part = ChildPart(fNextChild);
        const bool more = part.LayOutPage(view);
        // Stopping is assumed until a part is both placed and finished. A part that does not fit
        // therefore leaves fNextChild alone and is offered again in the next band.
        stop = true;
        // The first part is placed even if it does not fit. An empty area is the most it can get,
        // and refusing it would repeat the same band forever.
        if (first || part.Fits(view))
        {
            // The window is copied, because the part overwrites its own the next time it is laid
            // out.
            configuration->Add(&part, part.GetWindow());
            stop = part.NeedsContinuation(view);
            // a part that cannot be finished in an empty area never will
            // be: it stays as placed (clipped) rather than asking for bands
            // without end
            if (stop && first && part.IsFixedSize())
                stop = false;
            window.MoveBelow(part.GetWindow());
            first = false;
        }
        // One part that needs a page to the right is enough to ask for it; the others are then
        // laid out on that page too.
        answer = answer || more;
        if (!stop)
            ++fNextChild;
    }
    return answer;
}

bool TrptContentSequence::NeedsContinuation(TrptReportView&)
{
    // This is more than a query: it closes the band, so the next LayOutPage starts a new one at
    // fNextChild. Call it only after all pages of the band are laid out.
    fPlacedInBand = false;
    return fNextChild < Children().Count();
}

void TrptContentSequence::Render(Tv2dViewManager& manager, TrptReportView& view)
{
    SetSizeContext(view);
    // Looking back lets the further pages of a band draw the parts placed on its first page, each
    // drawing its own share.
    RenderConfiguration(fConfigurations.FindLookingBack(view.GetPage()), manager, view);
}

// --- box ------------------------------------------------------------------------------------

void TrptContentBox::ReadAttributes(TReportScriptScanner& scanner)
{
    // not named: no entry in the reference list
    ReadSize(scanner, "width", Width);
    ReadSize(scanner, "height", Height);
}

void TrptContentBox::UpdateWindow(TrptReportView& view)
{
    const TrptViewWindow& area = view.GetViewWindow();
    const double left = area.GetLeft(0.0);
    const double top = area.GetTop(0.0);
    fWindow.SetRect(left, top, left + Width.GetValue(), top + Height.GetValue());
}

bool TrptContentBox::LayOutPage(TrptReportView& view)
{
    SetSizeContext(view);
    UpdateWindow(view);
    auto configuration = std::make_unique<TrptPageConfiguration>();
    // The children are not laid out themselves, only recorded with the current window. Elements
    // that are no content parts are skipped here, while ChildPart throws for them.
    for (int i = 0; i < Children().Count(); ++i)
        if (auto* part = dynamic_cast<TrptViewContentPart*>(Children().Items(i)))
            configuration->Add(part, view.GetViewWindow());
    fConfigurations.Add({view.GetPage(), -1}, std::move(configuration));
    return false;
}

bool TrptContentBox::NeedsContinuation(TrptReportView& view)
{
    SetSizeContext(view);
    const TrptViewWindow& area = view.GetViewWindow();
    // Without a valid window the whole frame height is available. A box 50 high in an area of 30
    // answers true, and so does not fit.
    const double available = area.IsValid() ? area.GetHeight() : view.FrameHeight();
    const bool answer = Height.GetValue() > available;
    // The box's own window follows the area it was just asked about, and the container saves that
    // window right after asking.
    UpdateWindow(view);
    return answer;
}

bool TrptContentBox::Fits(TrptReportView& view)
{
    return !NeedsContinuation(view);
}

void TrptContentBox::Render(Tv2dViewManager& manager, TrptReportView& view)
{
    // The page has to match exactly: unlike a sequence, a box is not repeated on later pages.
    RenderConfiguration(fConfigurations.Find({view.GetPage(), -1}), manager, view);
}

// --- columns ----------------------------------------------------------------------------------

void TrptContentColumns::ReadAttributes(TReportScriptScanner& scanner)
{
    ReadSize(scanner, "left", Left);
    ReadSize(scanner, "right", Right);
    ReadSize(scanner, "top", Top);
    ReadSize(scanner, "bottom", Bottom);
    ReadSize(scanner, "columnwidth", ColumnWidth);
    ReadSize(scanner, "columngap", ColumnGap);
}

int TrptContentColumns::ColumnCount(TrptReportView& view)
{
    SetSizeContext(view);
    const double width = ColumnWidth.GetValue();
    const double gap = ColumnGap.GetValue();
    const double frame = view.FrameWidth();
    // n x width + (n - 1) x gap <= frame + 1e-6, so n <= (frame + gap + 1e-6) / (width + gap);
    // a step that is not positive would allow any number of columns
    const double step = width + gap;
    // Written as a negation so that NaN also ends in one column.
    if (!(step > 0) || !std::isfinite(step))
        return 1;
    // With a frame of 190, columns of 60 and gaps of 5 this is 195 / 65, so 3 columns: 3 x 60 + 2
    // x 5 = 190.
    const double n = std::floor((frame + gap + 1e-6) / step);
    if (!(n >= 1))
        return 1;
    // The limit is applied before the cast, since converting a double too large for int is
    // undefined.
    int count = n >= kMaxContentColumns ? kMaxContentColumns : static_cast<int>(n);
    // the quotient can be one off where the sum is exactly the width
    while (count > 1 && count * width + (count - 1) * gap > frame + 1e-6)
        --count;
    while (count < kMaxContentColumns && (count + 1) * width + count * gap <= frame + 1e-6)
        ++count;
    return count;
}

bool TrptContentColumns::NeedsContinuation(TrptReportView& view)
{
    // The columns are filled here and not in LayOutPage, so this must be called once for each
    // page: every call places further children and moves fNextChild on.
    SetSizeContext(view);
    const int columns = ColumnCount(view);
    const double left = Left.GetValue();
    const double top = Top.GetValue();
    const double width = ColumnWidth.GetValue();
    const double gap = ColumnGap.GetValue();
    const double bottom = view.FrameHeight() - Bottom.GetValue();
    TrptViewWindow& window = view.GetViewWindow();
    bool result = false;
    for (int i = 0; i < columns && (result || fNextChild < Children().Count()); ++i)
    {
        const double x = left + i * (width + gap);
        window.SetRect(x, top, x + width, bottom);
        // The column index is part of the key, and Render asks for the same indexes again.
        TrptPageConfiguration* configuration =
            fConfigurations.Add({view.GetPage(), i}, std::make_unique<TrptPageConfiguration>());
        result = false;
        bool first = true;
        while (fNextChild < Children().Count() && !result)
        {
            TrptViewContentPart& part = ChildPart(fNextChild);
            // Columns have no further page to the right, so a part asking for one is only reported
            // and the layout goes on.
            if (part.LayOutPage(view))
                MessageSink().ShowMessage("Alle Elemente in einer Spalte müssen horizontal vollständig hineinpassen!");
            result = part.NeedsContinuation(view);
            if (result && first && part.IsFixedSize())
                result = false; // placed clipped: another column cannot hold it either
            if (first || part.Fits(view))
            {
                configuration->Add(&part, part.GetWindow());
                window.MoveBelow(part.GetWindow());
                // An unfinished part stays the current child, so the next column continues it.
                if (!result)
                    ++fNextChild;
                first = false;
            }
            else
            {
                // the column is full: the part starts the next column (or
                // the next band); asking it again here would never end
                result = true;
                break;
            }
        }
    }
    // True when the last column filled ended with a child still open, which then starts the
    // columns of the next band.
    return result;
}

bool TrptContentColumns::LayOutPage(TrptReportView&)
{
    return false;
}

void TrptContentColumns::Render(Tv2dViewManager& manager, TrptReportView& view)
{
    SetSizeContext(view);
    const int columns = ColumnCount(view);
    for (int i = 0; i < columns; ++i)
        RenderConfiguration(fConfigurations.Find({view.GetPage(), i}), manager, view);
    // Drawing leaves the window on the last part, so it is reset to the whole frame for whatever
    // the view draws next.
    view.GetViewWindow().SetRect(0, 0, view.FrameWidth(), view.FrameHeight());
}

void RegisterContentLayoutEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptContentSequence>>("contentsequence"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptContentBox>>("contentbox"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptContentColumns>>("contentcolumns"));
}

} // namespace sy
