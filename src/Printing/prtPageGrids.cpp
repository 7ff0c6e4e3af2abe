/*
 * Builds rows of pages in document order: a new band starts right after the last page of the band
 * before it, and a page gets the page defaults, if installed, before it joins its band.
 */
#include "Printing/prtPageGrids.h"

#include "Printing/prtDocuments.h"

namespace sy
{

TprtPageBand::TprtPageBand(TprtPageGrid& grid) : fGrid(&grid)
{
    TprtPage* page = nullptr;
    // For the first band the index is -1, GetBand gives null, and the page goes to the document's
    // end.
    TprtPageBand* previous = grid.GetBand(grid.BandCount() - 1);
    if (previous && previous->LastPage())
        page = previous->LastPage()->AddPageAfter();
    else
        page = grid.GetDocument().GetPages().AppendPage();
    Add(page);
}

TprtPage* TprtPageBand::AddPage()
{
    if (fPages.empty())
        return nullptr;
    TprtPage* page = LastPage()->AddPageAfter();
    Add(page);
    return page;
}

void TprtPageBand::Add(TprtPage* page)
{
    if (!page)
        return;
    if (IprtPageDefaults* defaults = prtGetPageDefaults())
        defaults->ApplyTo(*page);
    fPages.push_back(page);
}

TprtPageBand* TprtPageGrid::AddBand()
{
    // the band looks at the grid's last band while it is made
    auto band = std::make_unique<TprtPageBand>(*this);
    fBands.push_back(std::move(band));
    return fBands.back().get();
}

} // namespace sy
