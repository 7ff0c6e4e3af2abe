/*
 * Reads the texts, cells, lines, images and tables of a report script and draws them into a view.
 * ReadAttributes stores what the script says; Render later sets the size context from the view,
 * resolves the sizes against it, shifts them by the view window and hands finished objects to the
 * view manager. Tables take more steps because they can run over several pages. LayOutPage records
 * which rows and columns go on a page, Fits may take that range back, NeedsContinuation tells
 * whether rows are left, and Render paints the recorded ranges. The ranges are kept per page in
 * fRanges, which these table methods share.
 */
#include "Reports/rptContentElements.h"

#include "Persistence/spBitmap.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtPages.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptPrintedTables.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptReportViews.h"
#include "Reports/rptTableFormats.h"
#include "Reports/rptTableRenderers.h"
#include "Utils/utlFormat.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlDateTime.h"
#include "v2d/Attribs/v2dAttribScopes.h"
#include "v2d/v2dBitmaps.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dReportTableCells.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <numbers>

namespace sy
{

namespace
{

// The background level must stay below the frame level, since Render relies on the levels to keep
// borders above neighbouring cells.
constexpr int32_t kCellLevel = 20;
constexpr int32_t kFrameLevel = 50;

// Changes the letters a to z alone, so the result does not depend on the locale and other
// characters pass unchanged. It is used to compare keywords: "Right" and "right" both become
// "RIGHT".
std::string ContentElementsUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// An empty attribute text counts as 0 and is not passed to the number conversion.
double ReadNumber(TReportScriptScanner& scanner, const char* name)
{
    const std::string text = scanner.GetAttribute(name);
    return text.empty() ? 0.0 : ScriptTextToFloat(text);
}

} // namespace

// --- leaves --------------------------------------------------------------------------------

void TrptLeafContent::SetSizeContext(TrptReportView& view)
{
    // A valid view window takes precedence over the frame of the view. The extent is given as
    // height first, then width, in both branches.
    const TrptViewWindow& window = view.GetViewWindow();
    if (window.IsValid())
        fSizeContext.SetExtent(window.GetHeight(), window.GetWidth());
    else
        fSizeContext.SetExtent(view.FrameHeight(), view.FrameWidth());
}

// Within a document the name is qualified by the document's attribute scope; without one it is
// used as it stands. Render passes the result on as the crayon name.
std::string TrptLeafContent::QualifiedCrayon(TReportScriptScanner& scanner, const std::string& name)
{
    if (TprtDocument* document = scanner.GetDocument())
        return document->GetAttribScope().ScopedName(name);
    return name;
}

void TrptLeafContent::ReadSize(TReportScriptScanner& scanner, const char* name, TrptSizeParameter& parameter)
{
    parameter.Parse(scanner.GetAttribute(name));
}

// --- text -------------------------------------------------------------------------------------

void TrptTextContent::ReadAttributes(TReportScriptScanner& scanner)
{
    ReadSize(scanner, "x", X);
    ReadSize(scanner, "y", Y);
    // The script gives degrees and the text object gets radians: 90 becomes 90 * pi / 180, about
    // 1.571.
    Angle = ReadNumber(scanner, "angle") * std::numbers::pi / 180.0;
    Height = ReadNumber(scanner, "height");
    Crayon = QualifiedCrayon(scanner, scanner.GetAttribute("textformat"));
    // The raw text is kept and expanded in Render, so the result follows the context at drawing
    // time.
    Text = scanner.GetRawAttribute("text");
    const std::string horz = ContentElementsUpper(scanner.GetAttribute("horzalign"));
    // Unknown or empty keywords fall to the last value: 0 for the horizontal alignment and 3 for
    // the vertical one. These codes are not those of TrptTableContent, which counts from 1 to 3,
    // so the two must not be mixed.
    HorzAlign = horz == "RIGHT" ? 2 : horz == "CENTER" ? 1 : 0;
    const std::string vert = ContentElementsUpper(scanner.GetAttribute("vertalign"));
    VertAlign = vert == "BOTTOM" ? 0 : vert == "CENTER" ? 2 : 3;
}

void TrptTextContent::Render(Tv2dViewManager& manager, TrptReportView& view)
{
    SetSizeContext(view);
    const TrptViewWindow& window = view.GetViewWindow();
    auto text = std::make_unique<Tv2dText>(false);
    text->SetText(GetContext()->Expand(Text), window.OffsetX(X.GetValue()), window.OffsetY(Y.GetValue()), Angle);
    // A height of 0 means that the script set none, so SetHeight is left out.
    if (Height != 0)
        text->SetHeight(Height);
    text->SetHorzAlign(HorzAlign);
    text->SetVertAlign(VertAlign);
    manager.AddObjectOnTop(std::move(text), nullptr, Crayon, 3, -1);
}

// --- cells ------------------------------------------------------------------------------------

void TrptCustomCellContent::ReadAttributes(TReportScriptScanner& scanner)
{
    ReadSize(scanner, "x", X);
    ReadSize(scanner, "y", Y);
    ReadSize(scanner, "width", Width);
    ReadSize(scanner, "height", Height);
    ReadSize(scanner, "framedistance", FrameDistance);
    ReadSize(scanner, "linedistance", LineDistance);
    // Without the attribute CellFormat is left as it is. A cell may do without a format, which is
    // why later uses test the pointer.
    if (scanner.HasAttribute("cellformat"))
        CellFormat = scanner.References().Find<TrptCellFormat>(scanner.GetAttribute("cellformat"));
}

// The default of 0.1 applies when the script left the distance empty.
double TrptCustomCellContent::GetFrameDistance() const
{
    return FrameDistance.IsEmpty() ? 0.1 : FrameDistance.GetValue();
}

// The script's own distance comes first, then a fifth of the text height of the cell format, then
// 0. With a text height of 0.5 the lines are 0.1 apart.
double TrptCustomCellContent::GetLineDistance() const
{
    if (!LineDistance.IsEmpty())
        return LineDistance.GetValue();
    if (CellFormat)
        if (const TrptTextFormatInfo* text = CellFormat->GetAttribs().GetTextFormat())
            return 0.2 * text->Height;
    return 0.0;
}

void TrptCustomCellContent::Render(Tv2dViewManager& manager, TrptReportView& view)
{
    SetSizeContext(view);
    const TrptViewWindow& window = view.GetViewWindow();
    const double x = window.OffsetX(X.GetValue());
    const double y = window.OffsetY(Y.GetValue());
    const double w = Width.GetValue();
    const double h = Height.GetValue();
    std::string text;
    // Derived cells supply the text here: TrptCellContent expands a fixed text,
    // TrptDataCellContent formats a query field. The rest of the drawing is shared.
    GetText(text);
    auto cell = std::make_unique<Tv2dReportTableCell>();
    cell->SetCell(text, x, y, w, h);
    cell->SetLevel(kCellLevel);
    cell->Margin = GetFrameDistance();
    cell->LineDistance = GetLineDistance();
    // Background and border are two objects with the same bounds, so that they can lie on
    // different levels.
    auto frame = std::make_unique<Tv2dReportTableCellFrame>();
    frame->SetBounds(x, y, w, h);
    frame->SetLevel(kFrameLevel);
    if (CellFormat)
    {
        CellFormat->GetAttribs().ApplyTo(*cell);
        CellFormat->GetAttribs().ApplyTo(*frame);
    }
    // by level: every cell's background goes under every cell's border, so
    // a cell placed against the one before it does not paint over half of
    // that one's border (an underline turned into a hairline)
    manager.AddObject(std::move(cell), nullptr, "", 3, -1);
    manager.AddObject(std::move(frame), nullptr, "", 3, -1);
}

void TrptCellContent::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptCustomCellContent::ReadAttributes(scanner);
    Text = scanner.GetRawAttribute("text");
}

void TrptCellContent::GetText(std::string& text)
{
    text = GetContext()->Expand(Text);
}

void TrptDataCellContent::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptCustomCellContent::ReadAttributes(scanner);
    const std::string query = scanner.GetAttribute("query");
    Query = scanner.References().Find<TrptQuery>(query);
    // A data cell cannot work without its query, so a bad reference stops the script while it is
    // being read. GetText can then use Query without a test.
    if (!Query)
        throw EXMLScriptError(Format("DataCell Element referenziert ungültiges Abfrage-Element (query) \"%s\"", {query}));
    FormatText = scanner.GetAttribute("format");
    Field = scanner.GetAttribute("field");
}

// Fetches the value anew on each call, so the cell shows what the result set holds at that moment.
// Null and unassigned values give an empty text. Without a format the value's text is expanded
// like a script text; with one, the field type picks the formatting and the result is not
// expanded.
void TrptDataCellContent::GetText(std::string& text)
{
    TrptMemoryTable& result = Query->GetResultSet();
    const int field = result.FieldByName(Field);
    const TrptValue value = result.Value(field);
    text.clear();
    if (IsNull(value) || IsUnassigned(value))
        return;
    if (FormatText.empty())
    {
        text = GetContext()->Expand(ValueToText(value));
        return;
    }
    const TrptMemoryFieldType type = result.Field(field).Type;
    double number = 0.0;
    if (type == TrptMemoryFieldType::DateTime)
        text = FormatDateTime(FormatText, std::get<TrptDateTime>(value).Value);
    else if (type == TrptMemoryFieldType::Float)
        text = Format(FormatText, {std::get<double>(value)});
    else if (type == TrptMemoryFieldType::Integer)
    {
        // an integer's text is a number too, but "%d" must see an integer
        try
        {
            // The integer is tried first. If the format refuses it with EConvertError, as one
            // meant for decimals does, the same number is formatted again as a double, so 5 is
            // passed as 5.0.
            text = Format(FormatText, {std::get<int64_t>(value)});
        }
        catch (const EConvertError&)
        {
            text = Format(FormatText, {static_cast<double>(std::get<int64_t>(value))});
        }
    }
    else if (TextIsReportNumber(ValueToText(value), number) && std::fabs(number) <= 1.7e308)
        text = Format(FormatText, {number});
}

// --- line -------------------------------------------------------------------------------------

void TrptLineContent::ReadAttributes(TReportScriptScanner& scanner)
{
    ReadSize(scanner, "x0", X0);
    ReadSize(scanner, "y0", Y0);
    ReadSize(scanner, "x1", X1);
    ReadSize(scanner, "y1", Y1);
    const std::string format = scanner.GetAttribute("lineformat");
    // The one attribute serves twice: its scoped name becomes the crayon, and the plain name looks
    // up the line format among the references.
    Crayon = QualifiedCrayon(scanner, format);
    LineFormat = scanner.References().Find<TrptLineFormat>(format);
}

void TrptLineContent::Render(Tv2dViewManager& manager, TrptReportView& view)
{
    SetSizeContext(view);
    const TrptViewWindow& window = view.GetViewWindow();
    manager.AddObjectOnTop(std::make_unique<Tv2dLine>(lkSegment, window.OffsetX(X0.GetValue()),
                                                      window.OffsetY(Y0.GetValue()), window.OffsetX(X1.GetValue()),
                                                      window.OffsetY(Y1.GetValue()), false),
                           nullptr, Crayon, 3, -1);
}

// --- image ------------------------------------------------------------------------------------

void TrptImageContent::ReadAttributes(TReportScriptScanner& scanner)
{
    ReadSize(scanner, "x", X);
    ReadSize(scanner, "y", Y);
    ReadSize(scanner, "width", Width);
    ReadSize(scanner, "height", Height);
    Source = scanner.GetAttribute("source");
}

void TrptImageContent::Render(Tv2dViewManager& manager, TrptReportView& view)
{
    SetSizeContext(view);
    auto bitmap = std::make_unique<TspBitmap>();
    // Whatever goes wrong with the file is raised as an sy Exception and rethrown below as a
    // script error that names the source and the reason.
    try
    {
        std::string path;
        std::string bytes;
        // Pictures, like every file a script names, are read only from below
        // the template folder: a script must not reach into the rest of the
        // file system. Say so, since the file itself may well exist.
        if (!Source.empty() && !GetContext()->ResolveTemplateFile(Source, path))
            throw Exception("Die Datei liegt nicht im Vorlagenordner");
        // An empty source skips the folder test above and is reported here as not found, before
        // ReadScriptFile is called.
        if (Source.empty() || !ReadScriptFile(path, bytes))
            throw Exception("Die Datei wurde nicht gefunden");
        bitmap->LoadFromBmp(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    catch (const Exception& e)
    {
        throw EXMLScriptError(Format("Fehler beim Öffnen der Bildquelle \"%s\": %s", {Source, e.Message()}));
    }
    const TrptViewWindow& window = view.GetViewWindow();
    auto object = std::make_unique<Tv2dBitmap>(false);
    object->SetBitmap(std::move(bitmap), false, window.OffsetX(X.GetValue()), window.OffsetY(Y.GetValue()),
                      Width.GetValue(), Height.GetValue());
    manager.AddObjectOnTop(std::move(object), nullptr, "", 3, -1);
}

// --- table ------------------------------------------------------------------------------------

namespace
{

// Finds a "datarow" below the table whose query holds a record.
class TDataFinder : public TXMLElementTreeWalker
{
public:
    void VisitElement(TXMLScriptElement* element) override
    {
        if (auto* row = dynamic_cast<TrptReportTableDataRow*>(element))
            if (row->Query && !row->Query->GetResultSet().IsEmpty())
                Found = true;
    }
    // Goes from false to true and is not reset, so one row with data is enough and each question
    // needs a new finder.
    bool Found = false;
};

} // namespace

// The painter exists from the start, so its row and column counts can be asked for before a table
// has been set.
TrptTableContent::TrptTableContent() : fPainter(std::make_unique<TprtTablePainter>()) {}

TrptTableContent::~TrptTableContent() = default;

void TrptTableContent::ReadAttributes(TReportScriptScanner& scanner)
{
    const std::string name = scanner.GetAttribute("reporttable");
    Table = scanner.References().Find<TrptReportTable>(name);
    // Later methods use Table without a test, so a bad reference must end here.
    if (!Table)
        throw EXMLScriptError(Format("Ungültiges ReportTable-Element \"%s\" referenziert!", {name}));
    ReadSize(scanner, "left", Left);
    ReadSize(scanner, "right", Right);
    ReadSize(scanner, "top", Top);
    ReadSize(scanner, "bottom", Bottom);
    const std::string horz = ContentElementsUpper(scanner.GetAttribute("horzalign"));
    HorzAlign = horz == "CENTER" ? 2 : horz == "RIGHT" ? 3 : 1;
    const std::string vert = ContentElementsUpper(scanner.GetAttribute("vertalign"));
    VertAlign = vert == "CENTER" ? 2 : vert == "BOTTOM" ? 3 : 1;
    SuppressIfEmpty = ContentElementsUpper(scanner.GetAttribute("suppressifempty")) == "YES";
    fDocument = scanner.GetDocument();
    fScope = fDocument ? &fDocument->GetAttribScope() : nullptr;
    // The renderer may be null. LayOutPage then gives the painter no table.
    fRenderer = TrptTableRenderers::Instance().Find(Table->RendererName);
}

// Walks the table on each call instead of keeping the answer, so the result follows the current
// contents of the queries.
bool TrptTableContent::IsSuppressed() const
{
    if (!SuppressIfEmpty)
        return false;
    TDataFinder finder;
    finder.Walk(Table);
    return !finder.Found;
}

// The space between the left and right margins: a window 20 wide with margins 2 and 1 leaves 17.
// Nothing stops the result from going negative when the margins are too large.
double TrptTableContent::AvailableWidth(TrptReportView& view) const
{
    const TrptViewWindow& window = view.GetViewWindow();
    return (window.IsValid() ? window.GetWidth() : view.FrameWidth()) - Left.GetValue() - Right.GetValue();
}

double TrptTableContent::AvailableHeight(TrptReportView& view) const
{
    const TrptViewWindow& window = view.GetViewWindow();
    return (window.IsValid() ? window.GetHeight() : view.FrameHeight()) - Top.GetValue() - Bottom.GetValue();
}

const std::vector<TprtTableRange>* TrptTableContent::RangesOf(const TprtPage* page) const
{
    auto it = fRanges.find(page);
    return it == fRanges.end() ? nullptr : &it->second;
}

// Finds the last range laid out up to this page, starting with the page itself and going back over
// pages without ranges. This is how a table knows where to go on.
const TprtTableRange* TrptTableContent::LastRangeLookingBack(const TprtPage* page) const
{
    if (fRanges.empty())
        return nullptr;
    for (const TprtPage* p = page; p; p = p->GetPrevious())
        if (const auto* ranges = RangesOf(p); ranges && !ranges->empty())
            return &ranges->back();
    return nullptr;
}

// Records the next range for this page and returns true while columns to the right of it remain.
// Rows left over are not reported here but by NeedsContinuation.
bool TrptTableContent::LayOutPage(TrptReportView& view)
{
    // Forgets the previous layout, so that Fits cannot take back an older range when this call
    // records none.
    fPendingPage = nullptr;
    if (IsSuppressed())
        return false;
    fWindow.Reset();
    SetSizeContext(view);
    // The table is rendered once, on the first layout, and later pages cut their ranges from that
    // result.
    if (!fRendered && fRenderer)
    {
        fRendered = true;
        fPainter->SetSizeContext(&fSizeContext);
        fPainter->SetTable(std::make_unique<TrptPrintedResultTable>(fRenderer->Render(*Table, fScope)), 8.0,
                           1.5);
    }
    const int columns = fPainter->ColumnCount();
    const int rows = fPainter->RowCount();
    int firstColumn = 0;
    int firstRow = 0;
    if (const TprtTableRange* last = LastRangeLookingBack(view.GetPage()))
    {
        // Columns run out before rows do. With 5 columns and 10 rows, a range of columns 0 to 2
        // and rows 0 to 3 is followed by column 3 from row 0. Once column 4 is done, the next
        // range starts at row 4, column 0. After row 9 and column 4 nothing is left.
        if (last->LastColumn < columns - 1)
        {
            firstColumn = last->LastColumn + 1;
            firstRow = last->FirstRow;
        }
        else if (last->LastRow < rows - 1)
        {
            firstRow = last->LastRow + 1;
            firstColumn = 0;
        }
        else
            return false;
    }
    const double width = AvailableWidth(view);
    const double height = AvailableHeight(view);
    double usedHeight = 0.0;
    double usedWidth = 0.0;
    auto range = fPainter->ComputeRange(fDocument, firstRow, height, width, firstColumn, usedHeight, usedWidth);
    if (range->LastColumn < range->FirstColumn && firstColumn < columns)
    {
        // a column wider than the space is taken alone and clipped: asking
        // for it again on the next page would never end
        const double one = fPainter->ColumnsWidth(firstColumn, firstColumn);
        // The tiny surplus, an absolute and a relative part, keeps rounding from refusing the
        // column again. A width of 10 is raised by 1.1e-8.
        range = fPainter->ComputeRange(fDocument, firstRow, height, one + 1e-9 + std::fabs(one) * 1e-9, firstColumn,
                                       usedHeight, usedWidth);
    }
    // A page can hold several ranges, so the new one is appended and its index noted for Fits.
    std::vector<TprtTableRange>& pageRanges = fRanges[view.GetPage()];
    pageRanges.push_back(*range);
    fPendingPage = view.GetPage();
    fPendingIndex = pageRanges.size() - 1;
    if (usedWidth != 0 && usedHeight != 0)
    {
        const TrptViewWindow& area = view.GetViewWindow();
        const double l = area.GetLeft(0.0);
        const double t = area.GetTop(0.0);
        // The occupied area includes the margins: with l = 1, Left = 2, a used width of 10 and
        // Right = 1, the right edge is at 14.
        fWindow.SetRect(l, t, l + Left.GetValue() + usedWidth + Right.GetValue(),
                        t + Top.GetValue() + usedHeight + Bottom.GetValue());
    }
    return range->LastColumn < columns - 1;
}

bool TrptTableContent::NeedsContinuation(TrptReportView& view)
{
    if (IsSuppressed())
        return false;
    // Drawing starts again with the first range of a page after this call.
    fDrawCounter = 0;
    const TprtTableRange* last = LastRangeLookingBack(view.GetPage());
    return last && last->LastRow < fPainter->RowCount() - 1;
}

bool TrptTableContent::Fits(TrptReportView& view)
{
    if (IsSuppressed())
        return true;
    // A container asks after the table laid out its range here. The range
    // fits when its first row does; one that does not is no part of this
    // page: the next band must start with its rows, or they are never drawn.
    const TprtPage* page = view.GetPage();
    // The pending mark is used up by the first question. The range can be taken back while it is
    // still the last one on the page; removing it lets the next layout find the range before it
    // and start with the same rows.
    if (fPendingPage && fPendingPage == page)
    {
        fPendingPage = nullptr;
        std::vector<TprtTableRange>& ranges = fRanges[page];
        if (fPendingIndex + 1 == ranges.size())
        {
            const TprtTableRange& range = ranges.back();
            if (range.LastRow < range.FirstRow || AvailableHeight(view) >= fPainter->GetRowHeight(range.FirstRow))
                return true;
            ranges.pop_back();
            if (ranges.empty())
                fRanges.erase(page);
            return false;
        }
    }
    const int rows = fPainter->RowCount();
    const TprtTableRange* last = LastRangeLookingBack(view.GetPage());
    // With no range pending, the row due next is tested. After row 3 of 10 that is row 4; after
    // the last row, or without any range, it is row 0.
    const int next = last && last->LastRow < rows - 1 ? last->LastRow + 1 : 0;
    if (next < rows)
        return AvailableHeight(view) >= fPainter->GetRowHeight(next);
    return true;
}

void TrptTableContent::Render(Tv2dViewManager& manager, TrptReportView& view)
{
    SetSizeContext(view);
    if (IsSuppressed())
        return;
    const std::vector<TprtTableRange>* ranges = RangesOf(view.GetPage());
    if (!ranges || ranges->empty())
        return;
    // Each call paints one range of the page and moves the counter on. With two ranges the calls
    // paint 0, then 1, then 0 again.
    if (fDrawCounter >= static_cast<int>(ranges->size()) || fDrawCounter < 0)
        fDrawCounter = 0;
    const TprtTableRange& range = (*ranges)[static_cast<size_t>(fDrawCounter)];
    ++fDrawCounter;
    const TrptViewWindow& window = view.GetViewWindow();
    TprtTableViewBounds bounds;
    bounds.X = window.OffsetX(Left.GetValue());
    bounds.Y = window.OffsetY(Top.GetValue());
    bounds.Width = AvailableWidth(view);
    bounds.Height = AvailableHeight(view);
    bounds.HorzAlign = HorzAlign;
    bounds.VertAlign = VertAlign;
    fPainter->PaintRange(fDocument, bounds, range, manager);
}

// Binds the script's element names to the classes above. An element class added here also needs
// its line in this list to be created by name.
void RegisterContentElementEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptTextContent>>("text"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptCellContent>>("cell"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDataCellContent>>("datacell"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptLineContent>>("line"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptImageContent>>("image"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptTableContent>>("table"));
}

} // namespace sy
