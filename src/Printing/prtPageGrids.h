#pragma once
// Page grids of a report layout: a layout that grows to the right (a table
// too wide for one page) and downwards (a table too long) builds its pages
// in bands, one band per row of pages. The grid owns its bands; the pages
// belong to the document.

#include <memory>
#include <vector>

namespace sy
{

class TprtDocument;
class TprtPage;
class TprtPageGrid;

class TprtPageBand
{
public:
    // The band's first page is a new page of the document when the grid has
    // no band yet, else a page right after the last page of the last band.
    explicit TprtPageBand(TprtPageGrid& grid);

    TprtPageGrid& GetGrid() const { return *fGrid; }
    int Count() const { return int(fPages.size()); }
    TprtPage* GetPage(int index) const
    {
        return index >= 0 && index < Count() ? fPages[size_t(index)] : nullptr;
    }
    TprtPage* FirstPage() const { return fPages.empty() ? nullptr : fPages.front(); }
    TprtPage* LastPage() const { return fPages.empty() ? nullptr : fPages.back(); }
    // A page right after the band's last page (none when the band is empty).
    TprtPage* AddPage();
    // Applies the page defaults and appends the page to the band.
    void Add(TprtPage* page);

private:
    TprtPageGrid* fGrid;
    std::vector<TprtPage*> fPages;
};

class TprtPageGrid
{
public:
    explicit TprtPageGrid(TprtDocument& document) : fDocument(&document) {}
    TprtPageGrid(const TprtPageGrid&) = delete;
    TprtPageGrid& operator=(const TprtPageGrid&) = delete;

    TprtDocument& GetDocument() const { return *fDocument; }
    TprtPageBand* AddBand();
    int BandCount() const { return int(fBands.size()); }
    TprtPageBand* GetBand(int index) const
    {
        return index >= 0 && index < BandCount() ? fBands[size_t(index)].get() : nullptr;
    }

private:
    TprtDocument* fDocument;
    std::vector<std::unique_ptr<TprtPageBand>> fBands;
};

} // namespace sy
