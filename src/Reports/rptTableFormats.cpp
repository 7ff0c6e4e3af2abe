/*
 * Reads the format elements of a report script and makes them usable by name. Text, fill and line
 * formats read their attributes and then define a crayon, in the document's scope if the script
 * has a document and otherwise in the shared Tv2dCrayons registry. Cell formats define no crayon;
 * they collect pointers to earlier formats found through the scanner's reference list. Since
 * elements are read in document order, a format has to stand before the cell format that names it.
 * RegisterTableFormatEntities ties the classes to their element names.
 */
#include "Reports/rptTableFormats.h"

#include "ReportData/rptRecords.h"
#include "ReportData/rptScriptErrors.h"
#include "ReportData/rptSizeParameters.h"
#include "Utils/utlFormat.h"
#include "v2d/Attribs/v2dAttribScopes.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dTextAttribs.h"

namespace sy
{

namespace
{

// nullptr means the script has no document; the callers then use the registry for both the look-up
// and the registration.
Tv2dAttribScope* ScopeOf(TReportScriptScanner& scanner)
{
    TprtDocument* document = scanner.GetDocument();
    return document ? &document->GetAttribScope() : nullptr;
}

// Registers a new crayon in the scope, or without one in the registry.
void TableFormatsRegister(Tv2dAttribScope* scope, std::unique_ptr<Tv2dAttrib> crayon)
{
    // Ownership passes on in either case, so the caller must not touch the crayon afterwards.
    if (scope)
        scope->AddCrayon(std::move(crayon));
    else
        Tv2dCrayons::Instance().AddCrayon(std::move(crayon));
}

} // namespace

void TrptTextFormat::ReadAttributes(TReportScriptScanner& scanner)
{
    // The base call comes first because it sets fName, from which the format name and the crayon
    // name are taken.
    TXMLScriptElement::ReadAttributes(scanner);
    FormatName = fName;
    FontName = scanner.GetAttribute("font");
    Height = ScriptTextToFloat(scanner.GetAttribute("height"));
    Style = ParseTextStyle(scanner.GetAttribute("style"));
    Color = ParseScriptColor(scanner.GetAttribute("color"));
    // Has to come last: it hands the members read above to the crayon.
    DefineCrayon(scanner);
}

// Looks for a crayon of this name first and changes it in place, so whoever already refers to that
// crayon sees the new settings and the name is not registered twice. A new one is made when none
// is found.
void TrptTextFormat::DefineCrayon(TReportScriptScanner& scanner)
{
    // without a name there is no crayon to refer to
    if (fName.empty())
        return;
    Tv2dAttribScope* scope = ScopeOf(scanner);
    Tv2dTextAttrib* found = scope ? scope->FindTextCrayon(fName) : Tv2dCrayons::Instance().FindTextCrayon(fName);
    if (found)
    {
        found->SetVariant(Color, 0, Height, FontName, Style);
        return;
    }
    auto crayon = std::make_unique<Tv2dTextAttrib>(fName);
    crayon->SetVariant(Color, 0, Height, FontName, Style);
    crayon->Color->PrintColor = Color;
    TableFormatsRegister(scope, std::move(crayon));
}

void TrptFillFormat::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    FormatName = fName;
    BrushStyle = ParseFillStyle(scanner.GetAttribute("style"));
    Color = ParseScriptColor(scanner.GetAttribute("color"));
    // The crayon takes its color from the member, so this follows the reading.
    DefineCrayon(scanner);
}

// Same pattern as the text format: an existing fill crayon of the name is updated, otherwise a new
// one is registered where the look-up was made.
void TrptFillFormat::DefineCrayon(TReportScriptScanner& scanner)
{
    // without a name there is no crayon to refer to
    if (fName.empty())
        return;
    Tv2dAttribScope* scope = ScopeOf(scanner);
    Tv2DFillAttrib* found = scope ? scope->FindFillCrayon(fName) : Tv2dCrayons::Instance().FindFillCrayon(fName);
    if (found)
    {
        found->SetPrintVariant(0x1FFFFFFF, Color, 0, 0);
        return;
    }
    auto crayon = std::make_unique<Tv2DFillAttrib>(fName);
    crayon->SetPrintVariant(0x1FFFFFFF, Color, 0, 0);
    TableFormatsRegister(scope, std::move(crayon));
}

void TrptLineFormat::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    FormatName = fName;
    Color = ParseScriptColor(scanner.GetAttribute("color"));
    // Without the attribute, Width keeps the value it was constructed with instead of the result
    // of parsing an absent text.
    if (scanner.HasAttribute("width"))
        Width = ScriptTextToFloat(scanner.GetAttribute("width"));
    DefineCrayon(scanner);
}

// Updates or creates the line crayon of this name. Width must already be final here, whether read
// from the script or left at its initial value.
void TrptLineFormat::DefineCrayon(TReportScriptScanner& scanner)
{
    // without a name there is no crayon to refer to
    if (fName.empty())
        return;
    Tv2dAttribScope* scope = ScopeOf(scanner);
    Tv2dLineAttrib* found = scope ? scope->FindLineCrayon(fName) : Tv2dCrayons::Instance().FindLineCrayon(fName);
    if (found)
    {
        found->SetPrintPen(Color, 0, Width);
        return;
    }
    auto crayon = std::make_unique<Tv2dLineAttrib>(fName);
    crayon->SetPrintPen(Color, 0, Width);
    TableFormatsRegister(scope, std::move(crayon));
}

void TrptCellFormat::ReadAttributes(TReportScriptScanner& scanner)
{
    // Made before the base call puts this element into the reference list, so that a cell format
    // found there has its attributes; GetAttribs dereferences them unchecked.
    fAttribs = std::make_unique<TrptCellFormatAttribs>(ScopeOf(scanner));
    TXMLScriptElement::ReadAttributes(scanner);
    TXMLReferenceList& refs = scanner.References();
    if (scanner.HasAttribute("basedon"))
    {
        const std::string baseName = scanner.GetAttribute("basedon");
        // This element is in the list by now. A "basedon" with its own name therefore finds the
        // element itself, unless an earlier cell format has the same name; that one comes first in
        // the list and is a valid base.
        TrptCellFormat* base = refs.Find<TrptCellFormat>(baseName);
        // A format based on itself would make every look-up of its text
        // and fill formats endless.
        if (!base || base == this)
            throw EXMLScriptError(Format("Ungültiges cellformat-Element \"%1:s\" im basedon-Attribut von \"%0:s\" angegeben",
                                         {fName, baseName}));
        // Base is a plain pointer into the other element, which must live as long as this one is
        // used. Borders and alignment are copied here, so a later change to them in the base does
        // not reach this format.
        fAttribs->Base = base->fAttribs.get();
        fAttribs->Borders = base->fAttribs->Borders;
        fAttribs->HorzAlign = base->fAttribs->HorzAlign;
        fAttribs->VertAlign = base->fAttribs->VertAlign;
    }
    // A name that is not found gives nullptr here and raises nothing, unlike "basedon".
    if (scanner.HasAttribute("textformat"))
        fAttribs->TextFormat = refs.Find<TrptTextFormat>(scanner.GetAttribute("textformat"));
    if (scanner.HasAttribute("fillformat"))
        fAttribs->FillFormat = refs.Find<TrptFillFormat>(scanner.GetAttribute("fillformat"));
    // Pairs each attribute name with the border side it sets, through pointers to members, so that
    // one loop serves the four sides.
    const struct
    {
        const char* Attribute;
        const TrptLineFormatInfo* TrptBorders::*Side;
    } sides[] = {{"borderleft", &TrptBorders::Left},
                 {"borderright", &TrptBorders::Right},
                 {"bordertop", &TrptBorders::Top},
                 {"borderbottom", &TrptBorders::Bottom}};
    // Runs after the base's borders were copied, so a side named here replaces the inherited one.
    // A name that finds no line format sets the side to nullptr, while a missing attribute keeps
    // what was inherited.
    for (const auto& s : sides)
        if (scanner.HasAttribute(s.Attribute))
            fAttribs->Borders.*s.Side = refs.Find<TrptLineFormat>(scanner.GetAttribute(s.Attribute));
    // The same holds for the alignments: they override the base when the attribute is present.
    if (scanner.HasAttribute("horzalign"))
        fAttribs->HorzAlign = ParseHorzAlign(scanner.GetAttribute("horzalign"));
    if (scanner.HasAttribute("vertalign"))
        fAttribs->VertAlign = ParseVertAlign(scanner.GetAttribute("vertalign"));
    // Any value other than "nowrap", in any letter case, turns wrapping on.
    if (scanner.HasAttribute("wrap"))
        fAttribs->WordWrap = UpperAscii(scanner.GetAttribute("wrap")) != "NOWRAP";
    // Here the test is the other way round: "yes" turns transparency on and any other value turns
    // it off.
    if (scanner.HasAttribute("transparent"))
        fAttribs->Transparent = UpperAscii(scanner.GetAttribute("transparent")) == "YES";
}

// Must run before a script with these elements is read. The first factory of a name wins in the
// look-up, so a second call would add entries that are not reached.
void RegisterTableFormatEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptTextFormat>>("textformat"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptFillFormat>>("fillformat"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptLineFormat>>("lineformat"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptCellFormat>>("cellformat"));
}

} // namespace sy
