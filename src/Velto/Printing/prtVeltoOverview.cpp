/*
 * Builds the brick overview of a print: tables with a row for each pair of thickness and quality,
 * summing levelling length, area, mortar, cut length and BWF. LayoutBand makes a
 * TprtOverviewPainter, which first collects the tables and then lays them out over pages.
 * Collecting walks the item tree, or else the site, and feeds a query that opens tables and adds
 * walls and bricks to the current one. The total table joins the list when the query is destroyed,
 * so layout must come after the walk has ended. The cover page and the registration of both
 * templates stand here too.
 */
#include "Velto/Printing/prtVeltoOverview.h"

#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkPolygons.h"
#include "Geometry2D/geoShells2D.h"
#include "Groups/grpGroups.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modFloor.h"
#include "Model/modGeometryValues.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Parquetry/pqtLayerServer.h"
#include "Printing/Composite/prtCompositeTemplates.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtPageGrids.h"
#include "Printing/prtPages.h"
#include "Printing/prtTablePainters.h"
#include "Printing/prtTranslations.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Reports/rptContext.h"
#include "Reports/rptScripts.h"
#include "Utils/utlAssert.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormat.h"
#include "Utils/utlServices.h"
#include "Utils/utlTranslation.h"
#include "Utils/utlUnits.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dCells.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dTexts.h"

#include <algorithm>

namespace sy
{

namespace
{

// Print translation ids of the sum rows.
constexpr uint32_t kSubtotalId = 0x100000d3;
constexpr uint32_t kTotalId = 0x100000d4;

// EstimateHeight, Draw and the font height in QualityWidthNeeded rest on this value, so changing
// it moves page breaks and column widths as well.
constexpr double kRowHeight = 0.45;
// A cell's inner margin, and the room a quality text keeps beside its
// margins.
constexpr double kCellMargin = 0.05;
constexpr double kQualityRoom = 0.1;
// One and a half rows: the title cell takes 0.45, and the other 0.225 is the gap above the
// heading.
constexpr double kTitleHeight = 0.675;

std::string Phrase(const std::string& key, const std::string& language)
{
    std::string text;
    TTranslationTable::Instance().Lookup(key, language, text);
    return text;
}

// A phrase used as a format comes from a translation file: one that does not
// fit its value prints nothing rather than ending the print.
std::string FormatPhrase(const std::string& key, const std::string& language,
                         std::initializer_list<FormatArg> args)
{
    try
    {
        return Format(Phrase(key, language), args);
    }
    catch (const EConvertError&)
    {
        return {};
    }
}

// The class registry's test instead of dynamic_cast: the walk asks it of
// every object of the floor several times, and with the type names compared
// as texts dynamic_cast would cost more than the values asked.
template <class T> T* As(TObject* object)
{
    // Null gives null, so owners, parents and items can be passed in untested. The static_cast
    // holds because InheritsFrom has just confirmed the class.
    return object && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}

std::string DateText(double date)
{
    // A date of zero or below counts as not set and prints as empty text.
    return date > 0 ? FormatDateTime("dd-mm-yyyy", date) : std::string();
}

TOverviewMortarSource& MortarSource()
{
    // Built at first use, so a source can be set from other start code whatever the order in which
    // statics are initialised.
    static TOverviewMortarSource source;
    return source;
}

// The groups whose tables a folder's block node stands for: every block of
// a block floor plan, or the block itself, that has a group.
std::vector<TgrpGroup*> BlockGroups(TObject* item)
{
    std::vector<TgrpGroup*> groups;
    if (auto* plan = dynamic_cast<TblockFloorPlan*>(item))
    {
        // Null blocks and blocks without a group are left out. An item that is neither a plan nor
        // a block gives an empty list, which LooseWallFloor reads as "no group counts these
        // walls".
        for (int i = 0; i < plan->BlockCount(); ++i)
            if (TblockPolygon* block = plan->GetBlock(i))
                if (TgrpGroup* group = block->GetGroup())
                    groups.push_back(group);
    }
    else if (auto* block = dynamic_cast<TblockPolygon*>(item))
        if (TgrpGroup* group = block->GetGroup())
            groups.push_back(group);
    return groups;
}

// The floor whose own table counts the wall of a folder's wall node: a wall
// that hangs below its floor (it belongs to no block), or below a ticked
// block that has no group to count it. None for a wall a block's group
// counts, or one below an unticked block.
TFloor* LooseWallFloor(const TprtItemNode& node)
{
    if (!As<TWall>(node.GetItem().GetObject()))
        return nullptr;
    // The wall's own tick is not tested here; AdjustChildren and AcceptsObject ask for it.
    const TprtItemNode* parent = node.GetParent();
    if (parent && !As<TFloor>(parent->GetItem().GetObject()))
    {
        TObject* block = parent->GetItem().GetObject();
        // For a parent other than a floor, a single failing condition ends the search: it must be
        // a block or block plan, be ticked, and have no group. With a group the wall is counted in
        // that group's table, and a second count here would double it.
        if (!(As<TblockPolygon>(block) || As<TblockFloorPlan>(block)) || !parent->GetItem().IsSelected() ||
            !BlockGroups(block).empty())
            return nullptr;
        parent = parent->GetParent();
    }
    // This is the wall's parent, or its grandparent when a block lies between. Anything but a
    // floor at this place, or no node at all, gives null.
    return parent ? As<TFloor>(parent->GetItem().GetObject()) : nullptr;
}

} // namespace

TOverviewMortarSource SetOverviewMortarSource(TOverviewMortarSource source)
{
    // The old source is moved out before the new one is moved in, so the caller gets it back whole
    // and can set it again later.
    TOverviewMortarSource previous = std::move(MortarSource());
    MortarSource() = std::move(source);
    return previous;
}

// ---------------------------------------------------------------- cover page

void TprtCoverPageLayouter::FillPage(TprtDocument& document, TprtPage& page)
{
    TprtCommonReportPageLayouter::FillPage(document, page);
    if (TprtCommonReportItem* item = GetPlanInfoItem())
        page.SetCaptionPattern(item->GetSiteCaption());
}

void TprtCoverPageLayouter::SetupReportContext(TrptContextBasedScript& script)
{
    TprtCommonReportPageLayouter::SetupReportContext(script);
    TprtCoverItem* cover = nullptr;
    if (TprtDocument* document = GetDocument())
        cover = dynamic_cast<TprtCoverItem*>(document->GetItems().GetObject("AdditionalCoverInfo"));
    // The four variables are set in either case, empty when the document has no cover item, so a
    // script that names them does not meet an undefined variable.
    TrptContext& context = script.GetContext();
    context.SetVariable("ADDITIONALCOMMENT", cover ? cover->AdditionalComment : std::string());
    context.SetVariable("PRELIMINARYDATE", cover ? DateText(cover->PreliminaryDate) : std::string());
    context.SetVariable("FINALDATE", cover ? DateText(cover->FinalDate) : std::string());
    context.SetVariable("MODIFIEDDATE", cover ? DateText(cover->ModifiedDate) : std::string());
}

TprtOverviewTemplate::TprtOverviewTemplate() : TprtCommonReportPageTemplate("Übersicht") {}

// ---------------------------------------------------------------- tables

void TOverviewRecord::Add(double bwf, double mortar, double cutLength, double area, double levellingLength)
{
    // ProcessWall passes just the levelling length and ProcessSegment just the other four figures.
    // A row is therefore filled from both sides, as long as wall and brick agree in thickness and
    // quality.
    BWF += bwf;
    Mortar += mortar;
    CutLength += cutLength;
    Area += area;
    LevellingLength += levellingLength;
}

// Finds the row with exactly this pair, or creates it. The rows are held by pointer, so a returned
// reference stays valid when later inserts shift the list.
TOverviewRecord& TOverviewTable::FindRow(int32_t thickness, const std::string& quality)
{
    for (auto& row : fRows)
        if (row->Thickness == thickness && row->Quality == quality)
            return *row;
    return Insert(thickness, quality);
}

TOverviewRecord& TOverviewTable::Insert(int32_t thickness, const std::string& quality)
{
    size_t at = 0;
    // Rows are kept with thickness rising and, within one thickness, quality falling in text
    // order. With rows 100 "B", 150 "C", 150 "A", a new 150 "B" passes the 100, then "C", and
    // lands at index 2 before "A".
    while (at < fRows.size() && fRows[at]->Thickness < thickness)
        ++at;
    while (at < fRows.size() && fRows[at]->Thickness == thickness && fRows[at]->Quality > quality)
        ++at;
    auto row = std::make_unique<TOverviewRecord>();
    row->Thickness = thickness;
    row->Quality = quality;
    return **fRows.insert(fRows.begin() + std::ptrdiff_t(at), std::move(row));
}

double TOverviewTable::EstimateHeight(int first, int last) const
{
    // Rows first to last plus the heading and the unit row, hence + 3. A whole table of five rows
    // (0 to 4) takes 7 * 0.45 = 3.15, plus 0.675 for the title and 0.45 for the sum row: 4.275.
    double height = (last - first + 3) * kRowHeight;
    if (first == 0)
        height += kTitleHeight;
    // Only the part that holds the last row carries the sum row, matching the test in Draw. An
    // empty table has last -1 and Count() - 1 is -1 too, so its sum row is counted.
    if (last == Count() - 1)
        height += kRowHeight;
    return height;
}

void TOverviewTable::DrawRow(TprtReportView& view, double x, double y, const std::vector<std::string>& cells,
                             bool bold, bool spanning)
{
    // Without the crayon the cells are still added, with the attributes they start with.
    Tv2dAttribNode* crayon = Tv2dCrayons::Instance().Find(bold ? "PRT_CVK_BOLDTEXT" : "PRT_CVK_TEXT");
    auto add = [&](const std::string& text, double left, double width, uint8_t align)
    {
        auto cell = std::make_unique<Tv2dCell>(false);
        cell->SetCell(text, left, y, width, kRowHeight);
        cell->Margin = 0.05;
        cell->SetNoBackground(true);
        cell->SetVertAlign(2);
        cell->SetHorzAlign(align);
        if (crayon)
            cell->SetAttribNode(crayon);
        view.Objects().push_back(std::move(cell));
    };
    size_t next = 0;
    double left = x;
    // A spanning row puts its label across the thickness and quality columns together. Both
    // branches leave left at the same place, so the sums stand under the columns they belong to.
    if (spanning)
    {
        add(cells.empty() ? std::string() : cells[0], x, 1.5 + fQualityWidth, 0);
        next = 1;
        left = x + 1.5 + fQualityWidth;
    }
    else
    {
        add(cells.size() > 0 ? cells[0] : std::string(), x, 1.5, 0);
        add(cells.size() > 1 ? cells[1] : std::string(), x + 1.5, fQualityWidth, 1);
        next = 2;
        left = x + 1.5 + fQualityWidth;
    }
    // Columns after the quality are 2.2 wide each. With a quality width of 2.0 the levelling
    // length starts at x + 3.5 and the area at x + 5.7.
    for (; next < cells.size(); ++next, left += 2.2)
        add(cells[next], left, 2.2, 2);
}

double TOverviewTable::QualityWidthNeeded(Tv2dCanvas& canvas, const std::string& language) const
{
    // measured as the cells draw their texts: the text crayon, as high as
    // the row leaves inside its margins ("Sfk 12/Rd 1,4" was cut to
    // "fk 12/Rd 1,")
    Tv2dNewText text(false);
    text.SetCrayon("PRT_CVK_TEXT");
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(kRowHeight - 2 * kCellMargin, kRowHeight - 2 * kCellMargin,
                       kRowHeight - 2 * kCellMargin);
    text.SetFontHeight(std::move(height));
    // The heading is measured along with the row texts, so a table without rows still asks for
    // enough room for its heading.
    std::vector<std::string> texts = {Phrase("Quality", language)};
    for (const auto& row : fRows)
        texts.push_back(row->Quality);
    double widest = 0;
    for (const std::string& t : texts)
    {
        text.SetTextString(t);
        widest = std::max(widest, text.GetTextWidth(&canvas));
    }
    // A text 3.0 wide asks for 3.0 + 0.1 for the two margins + 0.1 spare = 3.2; kQualityWidth is
    // the lower bound.
    return std::max(kQualityWidth, widest + 2 * kCellMargin + kQualityRoom);
}

void TOverviewTable::Line(TprtReportView& view, double x1, double y1, double x2, double y2)
{
    auto line = std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, false);
    if (Tv2dAttribNode* crayon = Tv2dCrayons::Instance().Find("PRT_CVK_THINLINE"))
        line->SetAttribNode(crayon);
    view.Objects().push_back(std::move(line));
}

// Draws the rows first to last and moves y down past them, so the caller can go on with the next
// table. The title comes only with row 0 and the sum row only with the last row, while heading and
// units are repeated for each part. An empty table, called with 0 and -1, gets title, heading,
// units and a sum row.
void TOverviewTable::Draw(TprtReportView& view, double x, double& y, int first, int last,
                          const std::string& language)
{
    const bool cut = fSettings->ShowCutLength;
    const double width = GetWidth();
    if (first == 0)
    {
        Tv2dAttribNode* crayon = Tv2dCrayons::Instance().Find("PRT_CVK_BOLDTEXT");
        auto cell = std::make_unique<Tv2dCell>(false);
        cell->SetCell(Title, x, y, 14.0, kRowHeight);
        cell->Margin = 0.05;
        cell->SetNoBackground(true);
        cell->SetVertAlign(2);
        cell->SetHorzAlign(0);
        if (crayon)
            cell->SetAttribNode(crayon);
        view.Objects().push_back(std::move(cell));
        y += kTitleHeight;
    }
    // Heading, units and the values lambda must keep one order: levelling length, area, mortar,
    // cut length, BWF. The cut length is slotted in before BWF in each of them under the same
    // flag; a change in one place alone would shift figures under the wrong heading.
    std::vector<std::string> heading = {
        Phrase("Thickness", language), Phrase("Quality", language), Phrase("LoLevLengthTitle", language),
        Phrase("GrossWallAreaTitle", language), Phrase("MortarTitle", language)};
    if (cut)
        heading.push_back(Phrase("CutLengthTitle", language));
    heading.push_back(Phrase("BWFTitle", language));
    DrawRow(view, x, y, heading, true, false);
    y += kRowHeight;
    std::vector<std::string> units = {"[mm]", "", "[m¹]", Phrase("GrossM2", language), "[kg]"};
    if (cut)
        units.push_back("[m¹]");
    units.push_back("");
    DrawRow(view, x, y, units, true, false);
    y += kRowHeight;
    Line(view, x, y + 0.02, x + width, y + 0.02);
    y += 0.02;
    TOverviewRecord sums;
    // A last beyond the table is cut back here, while the test for the sum row below still sees
    // the value passed in.
    const int lastRow = std::min(last, Count() - 1);
    // The material records hold no mortar figure: without a source the
    // column stays empty rather than reading 0,0 for every brick.
    const bool mortar = static_cast<bool>(MortarSource());
    auto values = [cut, mortar](const TOverviewRecord& r)
    {
        std::vector<std::string> v = {Format("%.2f", {r.LevellingLength}), Format("%.2f", {r.Area}),
                                      mortar ? Format("%.1f", {r.Mortar}) : std::string()};
        if (cut)
            v.push_back(Format("%.2f", {r.CutLength}));
        v.push_back(Format("%.3f", {r.BWF}));
        return v;
    };
    // the sums are of every row: a table drawn over pages still sums up whole
    for (const auto& row : fRows)
        sums.Add(row->BWF, row->Mortar, row->CutLength, row->Area, row->LevellingLength);
    for (int i = std::max(first, 0); i <= lastRow; ++i)
    {
        const TOverviewRecord& row = *fRows[size_t(i)];
        std::vector<std::string> cells = {IntToStr(row.Thickness), row.Quality};
        for (std::string& v : values(row))
            cells.push_back(std::move(v));
        DrawRow(view, x, y, cells, false, false);
        y += kRowHeight;
    }
    Line(view, x, y, x + width, y);
    if (last >= Count() - 1)
    {
        std::vector<std::string> cells = {
            TprtTranslationTable::Instance().Lookup(IsTotal ? kTotalId : kSubtotalId, language)};
        for (std::string& v : values(sums))
            cells.push_back(std::move(v));
        DrawRow(view, x, y, cells, true, true);
        y += kRowHeight;
        Line(view, x, y, x + width, y);
        // Gap before the next table. EstimateHeight does not count it, so a table may end a page
        // with less room than this below it.
        y += 0.9;
    }
}

// ---------------------------------------------------------------- queries

TOverviewQuery::TOverviewQuery(TOverviewTableList& tables, const TOverviewSettingsInfo& settings,
                               std::string language)
    : fTables(&tables), fSettings(&settings), fLanguage(std::move(language)),
      fTotal(std::make_unique<TOverviewTable>(TprtTranslationTable::Instance().Lookup(kTotalId, fLanguage),
                                              true, settings))
{
}

// The total is added at the end of the query's life, and only from two tables up, since with a
// single table it would repeat that table's sums. Whoever reads the list must first let the query
// be destroyed.
TOverviewQuery::~TOverviewQuery()
{
    if (fTables->size() >= 2)
        fTables->push_back(std::move(fTotal));
}

TOverviewTable& TOverviewQuery::AddTable(std::string title)
{
    fTables->push_back(std::make_unique<TOverviewTable>(std::move(title), false, *fSettings));
    // The list holds its tables by pointer, so fCurrent stays valid while further tables are
    // added.
    fCurrent = fTables->back().get();
    return *fCurrent;
}

bool TOverviewQuery::AcceptsObject(TObject* object)
{
    // Floors are accepted because they open tables, walls because they bring the levelling length,
    // and segments only when their role is a part.
    if (As<TFloor>(object) || As<TWall>(object))
        return true;
    auto* segment = As<TsgmSegment>(object);
    return segment && As<TsgmPart>(segment->GetRole());
}

// Depends on the order of the walk: a floor opens the table in which the walls and parts walked
// after it are counted.
void TOverviewQuery::ProcessObject(TObject* object)
{
    if (auto* floor = As<TFloor>(object))
        AddTable(floor->Ident());
    else if (auto* wall = As<TWall>(object))
        ProcessWall(*wall);
    else if (object)
        ProcessSegment(*object);
}

// The text is worked out once for each material and kept. No material gives "?", while a format
// that fails leaves an empty text, which is kept as well, so the failing call is not repeated for
// every brick.
const std::string& TOverviewQuery::Quality(const TMaterial* material)
{
    static const std::string unknown = "?";
    if (!material)
        return unknown;
    auto [it, added] = fQualities.try_emplace(material);
    if (added)
        try
        {
            it->second = QualityText(fLanguage, material->CompStrength, material->RawDensity);
        }
        catch (const EConvertError&)
        {
            // a translated quality format that does not fit its values
            it->second.clear();
        }
    return it->second;
}

// Looks the wall's material up once for each pair of wall and database. Named tells that the wall
// has a material name and a database to search, which is not the same as Material being set:
// ProcessSegment goes by Named, ProcessWall takes Material as it is.
const TOverviewQuery::TWallMaterial& TOverviewQuery::WallMaterial(TWall& wall, TMaterialDatabase* database)
{
    auto [it, added] = fWallMaterials.try_emplace({&wall, database});
    if (added)
    {
        std::string name;
        GetWallMaterialName(wall, name);
        it->second.Named = !name.empty() && database != nullptr;
        if (it->second.Named)
            it->second.Material = database->FindMaterial(name);
    }
    return it->second;
}

void TOverviewQuery::ProcessWall(TWall& wall)
{
    // Before the first floor, group or loose wall has opened a table there is nothing to count in,
    // and the wall is dropped from the total too.
    TOverviewTable* table = fCurrent;
    if (!table)
        return;
    TgeoShell2D* shell = wall.GetShell();
    // Whole millimetres make the thickness usable as a row key: 0.15 m becomes 150. A wall without
    // a shell is counted under 0. ProcessSegment rounds in the same way, so that bricks meet their
    // wall's row.
    const auto thickness = int32_t(DelphiRound(MetersToMillimeters(shell ? shell->GetThickness() : 0)));
    const std::string& quality =
        Quality(WallMaterial(wall, dynamic_cast<TMaterialDatabase*>(wall.GetMaterialDatabase())).Material);
    double levelling = 0;
    TWallGeometry::GetLowerLevelGap(&wall, levelling);
    table->FindRow(thickness, quality).Add(0, 0, 0, 0, levelling);
    // A wall can be walked for more than one table, but enters the total once for each showing.
    // fShownBy is the reference being walked, so the same wall shown again through a reference is
    // a new pair and counts again.
    if (fInTotal.insert({fShownBy, &wall}).second)
        fTotal->FindRow(thickness, quality).Add(0, 0, 0, 0, levelling);
}

void TOverviewQuery::ProcessSegment(TObject& object)
{
    auto* segment = As<TsgmSegment>(&object);
    TsgmRole* role = segment ? segment->GetRole() : nullptr;
    auto* part = As<TsgmPart>(role);
    // AcceptsObject lets every part through; only bricks and bricked layers are counted, and other
    // parts end here.
    if (!part || !(As<TsgmBrick>(role) || As<TsgmBrickedLayer>(role)))
        return;
    TOverviewTable* table = fCurrent;
    if (!table)
        return;
    TPartValues values(*segment, *part);
    const auto thickness = int32_t(DelphiRound(MetersToMillimeters(part->GetThickness())));
    const TMaterial* material = part->GetMaterial();
    double mortar = 0;
    // The source gives a figure for a material, which is multiplied by the part's area before that
    // is truncated. Without a material or a source the mortar stays 0.
    if (material && MortarSource())
        mortar = TPartGeometry::GetArea(values) * MortarSource()(*material);
    // a part whose position flag is off counts as its wall's material, when
    // the wall names one
    const TMaterial* qualityMaterial = material;
    // Only the quality switches to the wall's material. The mortar above has already been worked
    // out with the part's own.
    if (!part->GetPartFlag())
        if (auto* wall = As<TWall>(segment->GetOwner()))
            if (const TWallMaterial& named = WallMaterial(*wall, part->GetMaterialDatabase()); named.Named)
                qualityMaterial = named.Material;
    const std::string& quality = Quality(qualityMaterial);
    // Cut length and area are truncated for each part before they are added, so a row holds the
    // sum of truncated figures, not the truncated sum.
    const double cutLength = TruncToDigits(4, TPartGeometry::GetCutLength(values, ckAll));
    const double area = TruncToDigits(4, TPartGeometry::GetArea(values));
    // The volume is scaled by 1000 / 1.2: a volume of 0.06 adds 50 and one of 1.2 adds 1000.
    const double bwf = TPartGeometry::GetVolume(values) * (1000.0 / 1.2);
    table->FindRow(thickness, quality).Add(bwf, mortar, cutLength, area, 0);
    if (fInTotal.insert({fShownBy, segment}).second)
        fTotal->FindRow(thickness, quality).Add(bwf, mortar, cutLength, area, 0);
}

bool TOverviewBlockQuery::AcceptsObject(TObject* object)
{
    // A node passes only when ticked. Groups and the references noted by AddLooseReference pass as
    // well; the base class would refuse them.
    if (auto* node = As<TprtItemNode>(object))
        return node->GetItem().IsSelected();
    if (As<TgrpGroup>(object) || fLooseReferences.count(object))
        return true;
    return TOverviewQuery::AcceptsObject(object);
}

// Keeps one table for each floor, made when its first loose wall or reference turns up. A group
// may have opened its own table in between, so the floor's table is made current again on each
// call.
void TOverviewBlockQuery::UseFloorTable(TFloor* floor)
{
    auto [it, added] = fFloorTables.try_emplace(floor, nullptr);
    if (added)
        it->second = &AddTable(floor->Ident());
    SetCurrent(it->second);
}

// Nodes, groups and loose references only choose the table; the walls and parts that the base
// class handles at the end are then counted in it.
void TOverviewBlockQuery::ProcessObject(TObject* object)
{
    if (auto* node = As<TprtItemNode>(object))
    {
        // the walls of no block go to a table of their floor, as the floor's
        // own overview counts them; the walker walks the wall next
        if (TFloor* floor = LooseWallFloor(*node))
            UseFloorTable(floor);
        return;
    }
    if (auto* group = As<TgrpGroup>(object))
    {
        // The group's name stands in as the title when it has no label.
        AddTable(group->Label.empty() ? group->Name : group->Label);
        return;
    }
    if (auto loose = fLooseReferences.find(object); loose != fLooseReferences.end())
    {
        UseFloorTable(loose->second);
        return;
    }
    TOverviewQuery::ProcessObject(object);
}

namespace
{

// Whether a block of the floor that has a group collected the object: that
// block's table counts it.
bool InGroupedBlock(TFloor& floor, TObject* object)
{
    // Only direct children of the floor are searched, and a block without a group does not count,
    // as it has no table of its own.
    for (TwObject* child : floor.GetChildren().Items())
        if (auto* block = As<TblockPolygon>(child))
            if (block->GetGroup() && block->GetEntries().Contains(object))
                return true;
    return false;
}

// Whether a node below the node stands for the object, ticked.
bool TickedBelow(TprtItemNode& node, const TObject* object)
{
    // Searches depth first through all levels below the node, not counting the node itself. An
    // unticked node for the object does not end the search, since another one may be ticked.
    TprtItemNodeList& children = node.GetChildren();
    for (int i = 0; i < children.Count(); ++i)
    {
        TprtItemNode& child = *children.GetNode(i);
        if ((child.GetItem().GetObject() == object && child.GetItem().IsSelected()) ||
            TickedBelow(child, object))
            return true;
    }
    return false;
}

} // namespace

void TOverviewTreeWalker::AdjustChildren(TObject* object, TModelObjectList& children)
{
    // Works in two steps: when a block's node is adjusted, its group is noted in fGroupBlocks and
    // added as a child; when the walk reaches that group, it is found here and its members are
    // filtered.
    if (auto found = fGroupBlocks.find(object); found != fGroupBlocks.end())
    {
        // A block's table counts the walls and references the block
        // collected: its group may hold more (a group taken by name that
        // held walls before the block was drawn), and those belong to the
        // blocks that collected them, each to one.
        auto* block = As<TblockPolygon>(found->second);
        // With no block known for the group, all its members are removed.
        std::erase_if(children,
                      [block](TObject* member) { return !block || !block->GetEntries().Contains(member); });
        return;
    }
    auto* node = As<TprtItemNode>(object);
    if (!node)
        return;
    TObject* item = node->GetItem().GetObject();
    if (auto* floor = As<TFloor>(item))
    {
        // a reference shows its wall once more, built again at another
        // place: one that no block with a group collected counts in the
        // floor's table, as a wall of no block, when its wall's node is
        // ticked
        auto* query = dynamic_cast<TOverviewBlockQuery*>(&GetQuery());
        // This branch stands before the tick test further down, so the floor node's own tick is
        // not asked; the tick of the referenced wall's node decides. With a query that is not a
        // TOverviewBlockQuery nothing is added.
        for (TwObject* child : floor->GetChildren().Items())
            if (auto* reference = As<TrelWallReference>(child))
                if (TWall* wall = reference->GetReferencedWall();
                    query && wall && !InGroupedBlock(*floor, reference) && TickedBelow(*node, wall))
                {
                    // The query must know the reference before the walk reaches it: AcceptsObject
                    // lets it through and ProcessObject finds its floor by this entry.
                    query->AddLooseReference(reference, floor);
                    children.push_back(reference);
                }
        return;
    }
    if (!node->GetItem().IsSelected())
        return;
    // The query's ProcessObject for the same node makes the floor's table current, so the wall
    // added here is counted there. Both sides ask LooseWallFloor and must keep doing so, or the
    // wall would land in whichever table was open last.
    if (LooseWallFloor(*node))
    {
        children.push_back(item);
        return;
    }
    if (auto* plan = As<TblockFloorPlan>(item))
    {
        for (int i = 0; i < plan->BlockCount(); ++i)
            if (TblockPolygon* block = plan->GetBlock(i); block && block->GetGroup())
            {
                // The entry goes in before the group becomes a child, so that the filter at the
                // top knows the block when the group is walked.
                fGroupBlocks[block->GetGroup()] = block;
                children.push_back(block->GetGroup());
            }
    }
    else if (auto* block = As<TblockPolygon>(item); block && block->GetGroup())
    {
        fGroupBlocks[block->GetGroup()] = block;
        children.push_back(block->GetGroup());
    }
}

// While a wall reference is walked, the query is told that everything below is shown by it. That
// gives the wall and its bricks their own pairs in fInTotal, so they are added to the total beside
// the original.
void TOverviewTreeWalker::WalkNode(TObject* object)
{
    auto* query = dynamic_cast<TOverviewQuery*>(&GetQuery());
    if (!query || !As<TrelWallReference>(object))
    {
        TModelQueryTreeWalker::WalkNode(object);
        return;
    }
    const TObject* previous = query->SetShownBy(object);
    // The destructor puts the earlier value back even when the walk throws. Restoring that value
    // rather than null keeps an outer reference in force when references are nested.
    struct TRestore
    {
        TOverviewQuery& q;
        const TObject* p;
        ~TRestore() { q.SetShownBy(p); }
    } restore{*query, previous};
    TModelQueryTreeWalker::WalkNode(object);
}

// ---------------------------------------------------------------- painter

TprtOverviewPainter::TprtOverviewPainter(std::string language, TprtItemNodeList* tree,
                                         const TOverviewSettingsInfo& settings, TSite* site)
    : fLanguage(std::move(language)), fTree(tree), fSettings(&settings), fSite(site)
{
}

void TprtOverviewPainter::CollectTables()
{
    // The item tree has precedence and gives tables by group and by floor for loose walls; the
    // site is walked only without a tree and gives a table for each floor. With neither, the list
    // stays empty.
    if (fTree)
    {
        // The walker takes over the query and ends with this block, which adds the total table.
        // Keeping the walker alive until the layout would leave the total out.
        TOverviewTreeWalker walker(std::make_unique<TOverviewBlockQuery>(fTables, *fSettings, fLanguage));
        walker.Walk(fTree);
    }
    else if (fSite)
    {
        TOverviewTreeWalker walker(std::make_unique<TOverviewQuery>(fTables, *fSettings, fLanguage));
        walker.Walk(fSite);
    }
}

void TprtOverviewPainter::NewPage(TprtOverviewReportLayouter& layouter)
{
    TprtPage& page = layouter.NextPage();
    ++fPages;
    // CreateViews adds a report view only when the document has a "Report" item. With no such view
    // fView is null, and LayoutTables goes on making pages but draws nothing.
    fView = dynamic_cast<TprtReportView*>(page.FindView("ReportView"));
    if (!fView)
        return;
    auto cell = std::make_unique<Tv2dCell>(false);
    cell->SetCell(FormatPhrase("PageNo", fLanguage, {fPages}), 0.05, 0.05, fView->GetFrame().GetWidth() - 0.1,
                  kRowHeight);
    cell->SetVertAlign(3);
    cell->SetHorzAlign(2);
    cell->SetNoBackground(true);
    cell->Margin = 0.04;
    if (Tv2dAttribNode* crayon = Tv2dCrayons::Instance().Find("PRT_CVK_TEXT"))
        cell->SetAttribNode(crayon);
    fView->Objects().push_back(std::move(cell));
}

void TprtOverviewPainter::LayoutTables(TprtOverviewReportLayouter& layouter)
{
    // The first page is made before the tables are looked at, so an overview without tables still
    // has one page. It also supplies the canvas needed to measure texts.
    NewPage(layouter);
    if (fView)
    {
        // All tables, the total among them, get the widest quality column that one of them needs,
        // so their columns line up down the page.
        double quality = 0;
        for (const auto& table : fTables)
            quality = std::max(quality, table->QualityWidthNeeded(fView->GetCanvas(), fLanguage));
        for (const auto& table : fTables)
            table->SetQualityWidth(quality);
    }
    double x = 1.0, y = 0.5;
    bool firstTable = true;
    for (auto& table : fTables)
    {
        const int last = table->Count() - 1;
        // A table that does not fit in the rest of the page starts on a new one. The first table
        // is exempt, as it already stands at the top of a fresh page and a new page would leave an
        // empty one behind.
        if (!firstTable && y + table->EstimateHeight(0, last) > kPageBottom)
        {
            NewPage(layouter);
            x = 1.0, y = 0.5;
        }
        firstTable = false;
        // A table taller than a page goes on over as many pages as it needs,
        // each part under the heading; every page takes one row at least.
        int first = 0;
        while (true)
        {
            int end = last;
            // Takes rows off the end until the part fits, but stops at one row so that the loop
            // always moves on. Of rows 0 to 39, if 0 to 24 fit, they are drawn here and the next
            // round starts at 25 on a new page.
            while (end > first && y + table->EstimateHeight(first, end) > kPageBottom)
                --end;
            if (fView)
                table->Draw(*fView, x, y, first, end, fLanguage);
            // Also ends the loop for an empty table, where last is -1 and end starts equal to it.
            if (end >= last)
                break;
            first = end + 1;
            NewPage(layouter);
            x = 1.0, y = 0.5;
        }
    }
}

// ---------------------------------------------------------------- layouter

void TprtOverviewReportLayouter::CreateViews(TprtDocument& document, TprtPage& page)
{
    if (document.GetItems().HasItem("Report"))
        AddView(document, page, std::make_unique<TprtReportView>(document.GetCanvas()));
    TprtCommonReportPageLayouter::CreateViews(document, page);
}

// Hands out the band's pages one after another, numbered and built. It can only be called while
// LayoutBand runs, because the counters belong to that method's caller.
TprtPage& TprtOverviewReportLayouter::NextPage()
{
    TprtPageBand* band = GetBand();
    SY_ASSERT(band != nullptr && fPageNumber != nullptr,
              "TprtOverviewReportLayouter: pages are made in a band");
    TprtPage* page = nullptr;
    // The first page takes the counters as they come in; only later pages raise them. Entered with
    // page number 5 and column 0, three pages get 5, 6, 7 and columns 0, 1, 2, and the caller is
    // left with 7 and 2.
    if (fFirst)
    {
        fFirst = false;
        page = band->FirstPage();
    }
    else
    {
        ++*fPageNumber;
        ++*fColumn;
        page = band->AddPage();
    }
    SY_ASSERT(page != nullptr, "TprtOverviewReportLayouter: a band has a page");
    page->SetPageNumber(*fPageNumber);
    page->SetGridPosition(*fColumn, fBandNumber);
    // Number and grid position are set before the page is built. The painter looks for its view as
    // soon as this method returns, so building cannot be put off.
    BuildPage(*GetDocument(), *page);
    return *page;
}

void TprtOverviewReportLayouter::LayoutBand(int& pageNumber, int& column, int& bandNumber)
{
    // The painter and its tables keep a pointer to these settings, so they are declared before the
    // painter and outlive it.
    TOverviewSettingsInfo settings;
    settings.ShowCutLength = true;
    TprtCommonReportItem* item = GetPlanInfoItem();
    std::string language;
    GetLanguage(language);
    fPageNumber = &pageNumber;
    fColumn = &column;
    fBandNumber = bandNumber;
    fFirst = true;
    // Drops the pointers to the caller's counters on every way out, also when the painting throws.
    // A later NextPage outside a layout then fails its assertion instead of writing through a
    // stale pointer.
    struct TForget
    {
        TprtOverviewReportLayouter& l;
        ~TForget() { l.fPageNumber = l.fColumn = nullptr; }
    } forget{*this};
    TprtOverviewPainter painter(language, fItemTree, settings, item ? item->GetSite() : nullptr);
    painter.CollectTables();
    painter.LayoutTables(*this);
}

// ---------------------------------------------------------------- start code

void RegisterVeltoOverview()
{
    TTranslationTable& table = TTranslationTable::Instance();
    struct TPhrase
    {
        const char *Key, *German, *Dutch, *English;
    };
    // The PageNo texts hold one %d each, which NewPage fills with its integer page count; a new
    // language needs the same placeholder.
    static const TPhrase phrases[] = {
        {"Thickness", "Dicke", "Dikte", "Thickn."},
        {"Quality", "Qual.", "Kwal.", "Qual."},
        {"LoLevLengthTitle", "Kimmlänge", "Lengte kim", "Leveling length"},
        {"GrossWallAreaTitle", "Wandfläche", "Wandopp.", "wall area"},
        {"CutLengthTitle", "Sägemeter", "Zaagmeters", "Cut length"},
        {"MortarTitle", "Mörtel", "Lijm", "Mortar"},
        {"BWFTitle", "BWF", "BWF", "BWF"},
        {"PageNo", "Seite %d", "Pagina %d", "Page %d"},
        {"GrossM2", "brutto [m²]", "bruto [m²]", "gross [m²]"},
    };
    for (const TPhrase& p : phrases)
    {
        TTranslationPhrase* phrase = table.FindOrCreatePhrase(p.Key);
        phrase->AddTranslation("GER", p.German, false);
        phrase->AddTranslation("NLD", p.Dutch, false);
        phrase->AddTranslation("ENG", p.English, false);
    }

    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    for (const auto& [name, width] :
         {std::pair{"PRT_CVK_THICKLINE", 0.5}, std::pair{"PRT_CVK_THINLINE", 0.15}})
    {
        // TOverviewTable::Line looks PRT_CVK_THINLINE up by name, so the name must stay the same
        // in both places.
        auto line = std::make_unique<Tv2dPrintLineAttrib>(name);
        line->ScreenStyle->SetAll(1, psSolid);
        line->PrintStyle->SetAll(psSolid, width);
        line->Color->SetColors(0, 0, 0, "", true);
        line->PrintColor->SetColors(0, 0, 0);
        crayons.AddCrayon(std::move(line));
    }

    TprtDocumentTemplates& templates = TprtDocumentTemplates::Instance();
    templates.RegisterTemplate(TFloor::StaticClass(),
                               std::make_unique<TprtCommonReportPageTemplate>("Deckblatt"));
    // The layouter is tied to its template by class and name: "Deckblatt" here must match the
    // template registered just above, as "Übersicht" below must match the name
    // TprtOverviewTemplate passes to its base.
    templates.RegisterLayouter(TFloor::StaticClass(), "Deckblatt",
                               std::make_unique<TprtCoverPageLayouter>("Standardlayout", "CoverPage.xml"));
    templates.RegisterTemplate(TFloor::StaticClass(), std::make_unique<TprtOverviewTemplate>());
    templates.RegisterLayouter(
        TFloor::StaticClass(), "Übersicht",
        std::make_unique<TprtOverviewReportLayouter>("Standard Übersicht", "Overview.xml"));
}

} // namespace sy
