/*
 * Draws the title block of a plan and the title strip above it as text cells and pictures laid out
 * in paper centimetres. The block gathers its texts from a string table, the site and the viewer
 * data of the site's document, while scale and page number are set later through setters that
 * store the text and invalidate the view. Viewer data and the current time come through two
 * replaceable functions shared by the whole program. Missing data, pictures or files leave a cell
 * empty or lead to a substitute, and do not stop the drawing.
 */
#include "Printing/prtPlanInfo.h"

#include "Controllers/ctrlDocuments.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Options/optPathSettings.h"
#include "Persistence/spBitmap.h"
#include "Users/usrUsers.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormat.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dBitmaps.h"
#include "v2d/v2dCells.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>

namespace sy
{

namespace prtPlanInfo
{

// Entries with %s are formats filled through FormatTitle, so a replacement should keep the
// placeholder. DateFormat goes to FormatDateTime, and Scale and Page are put in front of their
// numbers. The other titles are drawn as they are.
void TprtPlanCellTitles::DefineDefaults()
{
    SetString("SiteInfo", "Bauvorhaben:");
    SetString("ProjectNo", "Projektnr: %s");
    SetString("ConstructionCompInfo", "Bauausführung:");
    SetString("Empl", "Gez.: %s");
    SetString("DateTitle", "Datum: %s");
    SetString("DateFormat", "dd.mm.yy - hh:mm:ss");
    SetString("Scale", "Maßstab");
    SetString("Page", "Seite");
}

} // namespace prtPlanInfo

using prtPlanInfo::TprtPlanCellTitles;

namespace
{

// A static inside a function is created at first use, so a lookup can be set even while other
// globals are still being initialised. The clock below works the same way.
TprtViewerDataLookup& ViewerDataLookup()
{
    static TprtViewerDataLookup lookup;
    return lookup;
}

TprtClock& Clock()
{
    static TprtClock clock;
    return clock;
}

// The sum of the two columns in TprtPlanInfo::DrawContent, 5 + 4; TprtPlanTitle uses it as well to
// line up its right cell.
constexpr double kBlockWidth = 9;
// The block moves down by this height when it has a logo row.
constexpr double kLogoRow = 2;
constexpr double kBorderWidth = 0.015;
constexpr double kTitleHeight = 0.8;
// What the lines of a cell keep off its borders.
constexpr double kPlanInfoClearance = 0.02;
// Picture files larger than this are not read: the converter refuses them
// anyway, and a stray file must not be loaded whole.
constexpr std::streamoff kMaxBitmapFile = 64 * 1024 * 1024;

// A format of the cell titles filled with one text; a title that is not a
// valid format (it comes from a string table) is shown with the text behind.
std::string FormatTitle(const std::string& format, const std::string& value)
{
    try
    {
        return Format(format, {value});
    }
    catch (const Exception&)
    {
        return format + " " + value;
    }
}

// Lines joined by carriage returns, trailing ones removed.
std::string JoinLines(const TSiteLines& lines, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count && i < lines.size(); ++i)
        text += lines[i] + "\r";
    // Only trailing blank lines go: "A", "", "B", "" becomes "A\r\rB", so a gap in the middle
    // stays.
    while (text.size() > 1 && text.back() == '\r')
        text.pop_back();
    // The loop above stops at one character, so lines that are all blank leave a single carriage
    // return.
    if (text == "\r")
        text.clear();
    return text;
}

// A cell of several lines (a site's four address lines, a firm's three)
// takes a smaller text where its lines at their own height would run over
// the cell's border: the grid of the title block is fixed.
void FitPlanInfoLines(Tv2dTextFrame& cell, Tv2dCanvas& canvas)
{
    if (!cell.Text)
        return;
    const double lines = double(std::count(cell.Text->Text.begin(), cell.Text->Text.end(), '\r') + 1);
    if (lines < 2)
        return;
    // a top-aligned text starts below the cell's margin; any text keeps
    // clear of the borders
    const double top = cell.VertAlign == 3 ? cell.Margin : kPlanInfoClearance;
    // For a top-aligned cell 1.35 high with a margin of 0.1 and no line spacing, 1.35 - 0.1 - 0.02
    // = 1.23 is available. Four lines of extent 0.4 need 1.6, so a text height of 0.28 shrinks to
    // 0.28 * 1.23 / 1.6, about 0.215.
    const double available = cell.Height - top - kPlanInfoClearance - (lines - 1) * cell.LineSpacing;
    const double extent = cell.Text->GetExtentHeight(canvas);
    // Text that cannot be measured, or a cell without room, keeps its height, as no sensible
    // factor exists.
    if (!(extent > 0) || !(available > 0) || lines * extent <= available)
        return;
    cell.Text->SetHeight(cell.Text->GetHeightValue() * available / (lines * extent));
}

// Filled by position in braces, so the order of the members matters. Margin and Crayon come last
// with defaults, and the few cells that differ set them afterwards.
struct TCell
{
    double X, Y, W, H;
    bool Borders;
    std::string Text;
    double TextHeight;
    uint8_t Vert, Horz;
    double Margin = 0.1;
    const char* Crayon = "Title";
};

void AddCell(Tv2dViewManager& vm, TObject* owner, const TCell& c)
{
    auto cell = std::make_unique<Tv2dTextFrame>(false);
    cell->SetCellWithHeight(c.Text, c.X, c.Y, c.W, c.H, c.TextHeight);
    cell->SetFixedTextHeight(true);
    cell->VertAlign = c.Vert;
    cell->HorzAlign = c.Horz;
    cell->Margin = c.Margin;
    cell->SetBorders(c.Borders, c.Borders, c.Borders, c.Borders);
    // Cells without borders are laid over a bordered one drawn before them, and a background would
    // cover it.
    cell->SetNoBackground(!c.Borders);
    if (cell->Fill && cell->Fill->Boundary)
        for (int v = 0; v < 3; ++v)
            cell->Fill->Boundary->SetPrintPen(0x000000, v, kBorderWidth);
    if (cell->Fill)
        for (int v = 0; v < 3; ++v)
            cell->Fill->SetPrintVariant(0x000000, 0xFFFFFF, kBorderWidth, v);
    // The reference stays usable after the move, since only ownership passes to the view manager.
    Tv2dTextFrame& frame = *cell;
    vm.AddObject(std::move(cell), owner, c.Crayon, 3, -1);
    // Fitting follows AddObject, which is given the crayon, and needs a canvas to measure on;
    // without one the text keeps its height.
    if (vm.Canvas)
        FitPlanInfoLines(frame, *vm.Canvas);
}

void AddBitmap(Tv2dViewManager& vm, std::unique_ptr<TspBitmap> bitmap, double x, double y, double w, double h)
{
    // Callers may pass the result of a failed load directly: it draws nothing.
    if (!bitmap || bitmap->IsEmpty())
        return;
    auto picture = std::make_unique<Tv2dBitmap>(false);
    picture->SetBitmap(std::move(bitmap), false, x, y, w, h);
    vm.AddObject(std::move(picture), nullptr, "", 3, -1);
}

// The picture takes ownership of its bitmap, so the user's logo, which belongs to the viewer data,
// is duplicated by writing and reading it as BMP. A failure gives null, and DrawContent then turns
// to the template logo.
std::unique_ptr<TspBitmap> CopyBitmap(const TspBitmap& source)
{
    auto copy = std::make_unique<TspBitmap>();
    try
    {
        copy->LoadFromBmp(source.SaveToBmp());
    }
    catch (const Exception&)
    {
        return nullptr;
    }
    return copy;
}

std::string TemplateFolder()
{
    std::string path;
    if (TPathSettings* settings = TPathSettings::Instance())
        settings->GetTemplatePath(path);
    return path;
}

} // namespace

// An empty function brings back the search through the site's document.
void prtSetViewerDataLookup(TprtViewerDataLookup lookup)
{
    ViewerDataLookup() = std::move(lookup);
}

TViewerAdditionalData* prtViewerDataOf(TSite* site)
{
    if (!site)
        return nullptr;
    // A lookup that is set decides alone: when it returns null, the document is not asked.
    if (ViewerDataLookup())
        return ViewerDataLookup()(*site);
    // the data of the open document the site belongs to
    auto* document = dynamic_cast<TDocument*>(site->GetDocument());
    return document ? dynamic_cast<TViewerAdditionalData*>(document->ViewerData()) : nullptr;
}

void prtSetClock(TprtClock clock)
{
    Clock() = std::move(clock);
}

double prtNow()
{
    if (Clock())
        return Clock()();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The fields of std::tm count years from 1900 and months from 0, so March 2024 arrives as 124
    // and 2. A leap second may give 60, which is cut to 59 to stay a valid time.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0);
}

// The result is null for a missing folder or file, an empty or oversized file, a short read and
// data that is not a readable bitmap, so callers need no exception handling for these.
std::unique_ptr<TspBitmap> prtLoadTemplateBitmap(const std::string& fileName)
{
    const std::string folder = TemplateFolder();
    if (folder.empty())
        return nullptr;
    // The name is appended directly, so the template path has to end with a separator.
    std::ifstream in(folder + fileName, std::ios::binary);
    if (!in)
        return nullptr;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg returns -1 on failure, which this check catches together with the empty file, before
    // the size is used for the buffer.
    if (size <= 0 || size > kMaxBitmapFile)
        return nullptr;
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return nullptr;
    auto bitmap = std::make_unique<TspBitmap>();
    try
    {
        bitmap->LoadFromBmp(std::move(bytes));
    }
    catch (const Exception&)
    {
        return nullptr;
    }
    return bitmap;
}

// Cells refer to these crayons by name, so a name changed here must be changed in TCell and the
// drawing code too. Both variants get the same definition.
void RegisterPlanInfoCrayons()
{
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    struct TDef
    {
        const char* Name;
        const char* Font;
        double Height;
        uint8_t Style;
        TColorRef Color;
    };
    for (const TDef& d : {TDef{"Title", "Arial", 0.4, 0, 0x000000}, TDef{"TitleBold", "Arial", 0.23, 1, 0x000000},
                          TDef{"TitleBold2", "Arial", 0.23, 1, 0x000000},
                          TDef{"WallTitleBold", "Arial", 0.4, 1, 0x000000},
                          TDef{"LogoBlack", "Stavoryn", 1.6, 0, 0x000000},
                          TDef{"LogoBlue", "Stavoryn", 1.6, 0, 0x800000}})
        for (int variant = 0; variant < 2; ++variant)
            crayons.DefineTextCrayon(d.Name, d.Color, d.Height, variant, d.Font, d.Style);
}

// ---------------------------------------------------------------- title block

TprtPlanInfo::TprtPlanInfo(Tv2dCanvas& canvas, std::string name, TSite* site, std::string kindText,
                           std::string titleText, std::string scaleText, std::string pageText, bool logo)
    : TprtCustomView(canvas, 0, std::move(name)), fSite(site), fKindText(std::move(kindText)),
      fTitleText(std::move(titleText)), fScaleText(std::move(scaleText)), fPageText(std::move(pageText)),
      fLogo(logo), fTitles(TprtSpecificStringTable::Create<TprtPlanCellTitles>())
{
    // At scale 1 the cell coordinates are paper centimetres. The scale printed in the block is
    // only text and does not affect its size.
    TprtView::SetScale(1);
    // the language template provider of the overlay file is never active here
    Prepare(true, true);
    Invalidate(false);
}

TprtPlanInfo::~TprtPlanInfo() = default;

// Takes the plain ratio of paper to model: 0.02 gives 1 / 0.02 = 50 and, with the default title,
// "Maßstab 1 : 50". An unusable value leaves the former text in place.
void TprtPlanInfo::SetScaleText(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    const double reciprocal = std::nearbyint(1 / scale);
    // The reciprocal of a tiny scale can be huge or infinite, and converting such a value to an
    // integer would be undefined.
    if (!(reciprocal >= 0 && reciprocal < 4294967296.0))
        return;
    fScaleText = Format("%s 1 : %u", {fTitles->GetString("Scale"), uint64_t(reciprocal)});
    Invalidate(false);
}

void TprtPlanInfo::SetPageNumber(int page, int pageCount)
{
    // Negative numbers are raised to 0, because as unsigned values they would print as huge ones.
    // Page 2 of 5 reads "Seite 2 / 5" with the default title.
    fPageText = Format("%s %u / %u", {fTitles->GetString("Page"), uint64_t(std::max(page, 0)),
                                      uint64_t(std::max(pageCount, 0))});
    Invalidate(false);
}

std::string TprtPlanInfo::AddressText() const
{
    TSiteLines lines{};
    if (fSite)
        fSite->GetAddressLines(lines);
    // Without a site the lines stay blank and the result is an empty string.
    return JoinLines(lines, 4);
}

std::string TprtPlanInfo::BuildingFirmText() const
{
    TSiteLines lines{};
    if (fSite)
        fSite->GetBuildingFirmLines(lines);
    return JoinLines(lines, 3);
}

std::string TprtPlanInfo::ProjectNumberText() const
{
    return FormatTitle(fTitles->GetString("ProjectNo"), fSite ? fSite->GetProjectNo() : std::string());
}

std::string TprtPlanInfo::DrawerText() const
{
    std::string drawer = fSite ? fSite->GetDrawer() : std::string();
    // A user in the viewer data takes precedence over the drawer stored in the site, even when the
    // full name is empty.
    if (TViewerAdditionalData* data = prtViewerDataOf(fSite))
        if (data->User)
            drawer = data->User->FullName;
    return FormatTitle(fTitles->GetString("Empl"), drawer);
}

std::string TprtPlanInfo::DateText() const
{
    // The time is read when the text is asked for, so the block shows when its content was built.
    return FormatTitle(fTitles->GetString("DateTitle"), FormatDateTime(fTitles->GetString("DateFormat"), prtNow()));
}

// The part before the first carriage return is drawn in bold above the rest: "A\rB\rC" gives "A"
// and "B\rC". A text of one line goes wholly into the rest, so nothing is bold then.
void TprtPlanInfo::GetContactTexts(std::string& firstLine, std::string& rest) const
{
    firstLine.clear();
    rest.clear();
    TViewerAdditionalData* data = prtViewerDataOf(fSite);
    if (!data)
        return;
    const std::string& text = data->TitleText;
    const size_t cr = text.find('\r');
    if (cr == std::string::npos)
        rest = text;
    else
    {
        firstLine = text.substr(0, cr);
        rest = text.substr(cr + 1);
    }
}

void TprtPlanInfo::DrawContent(Tv2dViewManager& vm)
{
    // Everything below the logo row is offset by a and takes 3.6 in height, which makes the block
    // 5.6 high with the logo and 3.6 without.
    const double a = fLogo ? kLogoRow : 0;
    TObject* owner = nullptr;
    if (fLogo)
        AddCell(vm, owner, {0, 0, kBlockWidth, kLogoRow, true, "", 0.38, 3, 2});
    // This empty cell only draws the border and background; the three texts after it lie on top.
    AddCell(vm, owner, {0, a, 5, 1.8, true, "", 0.23, 3, 2});
    AddCell(vm, owner, {0, a, 5, 0.45, false, fTitles->GetString("SiteInfo"), 0.23, 2, 0});
    AddCell(vm, owner, {0, a + 0.45, 5, 1.35, false, AddressText(), 0.28, 3, 0});
    // Uses the same rectangle as the SiteInfo title and differs in horizontal alignment, so both
    // share one line.
    AddCell(vm, owner, {0, a, 5, 0.45, false, ProjectNumberText(), 0.23, 2, 2});
    AddCell(vm, owner, {5, a, 4, 1.35, true, "", 0.23, 3, 2});
    AddCell(vm, owner, {5, a, 4, 0.45, false, fTitles->GetString("ConstructionCompInfo"), 0.23, 3, 0});
    AddCell(vm, owner, {5, a + 0.45, 4, 0.9, false, BuildingFirmText(), 0.28, 2, 0});
    TCell kind{5, a + 1.35, 4, 0.45, true, fKindText, 0.38, 3, 1};
    // The text of 0.38 leaves just 0.07 in a cell of 0.45, less than two default margins of 0.1
    // would take.
    kind.Margin = 0.025;
    AddCell(vm, owner, kind);
    AddCell(vm, owner, {0, a + 1.8, 1.8, 1.8, true, "", 0.23, 3, 2});
    // The picture sits 0.1 inside its cell of 1.8 on each side; if the file cannot be loaded, the
    // bordered cell stays empty.
    AddBitmap(vm, prtLoadTemplateBitmap("PlanInfoLogo.bmp"), 0.1, a + 1.9, 1.6, 1.6);
    // Four rows of 0.45 add up to the 1.8 of the picture cell on the left and the title cell on
    // the right.
    AddCell(vm, owner, {1.8, a + 1.8, 3.2, 0.45, true, DrawerText(), 0.23, 3, 0});
    AddCell(vm, owner, {1.8, a + 2.25, 3.2, 0.45, true, DateText(), 0.23, 3, 0});
    AddCell(vm, owner, {1.8, a + 2.7, 3.2, 0.45, true, fScaleText, 0.23, 3, 0});
    AddCell(vm, owner, {1.8, a + 3.15, 3.2, 0.45, true, fPageText, 0.23, 3, 0});
    TCell title{5, a + 1.8, 4, 1.8, true, fTitleText, 0.4, 2, 1};
    title.Crayon = "WallTitleBold";
    AddCell(vm, owner, title);
    if (!fLogo)
        return;
    std::string firstLine, rest;
    GetContactTexts(firstLine, rest);
    auto first = std::make_unique<Tv2dText>(false);
    first->SetText(firstLine, 5.1, 0.2, 0);
    vm.AddObject(std::move(first), owner, "TitleBold", 3, -1);
    // Starts under the bold line and ends at 0.35 + 1.55 = 1.9, just inside the logo row of 2.
    AddCell(vm, owner, {5, 0.35, 4, a - 0.45, false, rest, 0.23, 3, 0});
    // The logo of the viewer data comes first, and the template file serves when it is absent,
    // empty or cannot be copied.
    std::unique_ptr<TspBitmap> logo;
    if (TViewerAdditionalData* data = prtViewerDataOf(fSite))
        if (data->Logo && !data->Logo->IsEmpty())
            logo = CopyBitmap(*data->Logo);
    if (!logo)
        logo = prtLoadTemplateBitmap("logo.bmp");
    AddBitmap(vm, std::move(logo), 0.1, 0.1, 4.6, 1.7);
}

// ---------------------------------------------------------------- plan title

TprtPlanTitle::TprtPlanTitle(Tv2dCanvas& canvas, std::string leftText, std::string rightText, std::string name)
    : TprtCustomView(canvas, 0, std::move(name)), fLeftText(std::move(leftText)), fRightText(std::move(rightText))
{
    TprtView::SetScale(1);
    // The content is built once here just to be measured.
    BuildContent();
    auto box = GetViewManager().GetBoundsAtScale(10000);
    const double height = box && box->IsValid() ? box->GetHeight() : kTitleHeight;
    // The measured height becomes a fixed constraint, so the layout can stretch the strip in width
    // only. It is also set directly, so that the frame has it before constraints are resolved.
    GetFrame().AddConstraint(TprtFixedSizeConstraint::CreateHeight(height));
    GetFrame().SetHeight(height);
}

void TprtPlanTitle::DrawContent(Tv2dViewManager& vm)
{
    // The constructor has already built cells for measuring; they must go before new ones are
    // drawn for the current width.
    vm.Clear();
    const double w = GetFrame().GetWidth();
    // At a width of 19 the left cell takes 10 and the right one the remaining 9. On a strip
    // narrower than the block the left cell gets width 0 and not a negative one.
    AddCell(vm, nullptr, {0, 0, std::max(w - kBlockWidth, 0.0), kTitleHeight, true, fLeftText, 0.6, 3, 0});
    AddCell(vm, nullptr, {std::max(w - kBlockWidth, 0.0), 0, kBlockWidth, kTitleHeight, true, fRightText, 0.6, 3, 1});
}

} // namespace sy
