/*
 * Reads view and constraintrule elements from a report script, decides which pages a view appears
 * on, and does the rectangle arithmetic for laying out its content. Reading a view settles
 * Enabled, which AppliesToPage tests before it looks at the page words. RegisterViewEntities ties
 * the tag names to their classes in the shared factories.
 */
#include "Reports/rptViews.h"

#include "ReportData/rptScriptErrors.h"
#include "ReportData/rptSizeParameters.h"
#include "Utils/utlFormat.h"

#include <cmath>

namespace sy
{

void TrptView::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    if (fName.empty())
        throw EXMLScriptError("Jeder Sicht muss ein eindeutiger Name zugeordnet sein!");
    Title = scanner.GetAttribute("title");
    Pages = scanner.GetAttribute("pages");
    Item = scanner.GetAttribute("item");
    if (!Item.empty())
    {
        // the view needs the print document's item of that name
        TprtDocument* document = scanner.GetDocument();
        // Starts disabled, so a missing document or an unmatched item name keeps the view off
        // every page.
        Enabled = false;
        for (int i = 0; document && i < document->GetItems().Count(); ++i)
            if (document->GetItems().GetItem(i)->Name == Item)
                Enabled = true;
    }
}

bool TrptView::AppliesToPage(int pageNumber, int column, int band) const
{
    if (!Enabled)
        return false;
    bool flag = false;
    if (Pages.find("first") != std::string::npos && pageNumber == 1)
        flag = true;
    if (Pages.find("firstrow") != std::string::npos && band == 1)
        flag = true;
    if (Pages.find("firstcol") != std::string::npos && column == 1)
        flag = true;
    // One matching word is enough: "firstcol" on page 3, column 1, band 2 gives true. Empty Pages
    // selects every page.
    return flag || Pages.find("all") != std::string::npos || Pages.empty();
}

void TrptViewConstraintRule::ReadAttributes(TReportScriptScanner& scanner)
{
    Value1 = scanner.HasAttribute("value1") ? ScriptTextToFloat(scanner.GetAttribute("value1")) : 0.0;
    Value2 = scanner.HasAttribute("value2") ? ScriptTextToFloat(scanner.GetAttribute("value2")) : 0.0;
    // The text follows the opening tag, so the scanner must step past that tag before GetContent;
    // an empty tag has no text and raises the error below.
    if (!scanner.IsEmptyTag())
        scanner.NextPart();
    if (scanner.IsEmptyTag() || !scanner.IsContent())
        throw EXMLScriptError("constraintrule-Elemente ohne Inhalt gefunden");
    Text = scanner.GetContent();
    if (Text.empty())
        throw EXMLScriptError("constraintrule-Elemente ohne Inhalt gefunden");
}

void TrptViewWindow::Reset() noexcept
{
    // The low sides take the huge positive value, the high sides the negative one. IsValid
    // compares exactly, so a single side left unset makes the whole window invalid.
    Left = Top = kUnsetLow;
    Right = Bottom = kUnsetHigh;
}

void TrptViewWindow::SetRect(double left, double top, double right, double bottom) noexcept
{
    Left = left;
    Top = top;
    Right = right;
    Bottom = bottom;
}

bool TrptViewWindow::IsValid() const noexcept
{
    return Left != kUnsetLow && Top != kUnsetLow && Right != kUnsetHigh && Bottom != kUnsetHigh;
}

double TrptViewWindow::GetWidth() const noexcept
{
    return IsValid() ? std::fabs(Right - Left) : 0.0;
}

double TrptViewWindow::GetHeight() const noexcept
{
    return IsValid() ? std::fabs(Bottom - Top) : 0.0;
}

void TrptViewWindow::MoveBelow(const TrptViewWindow& other) noexcept
{
    // Bottom stays put, so the height changes: Top 2, Bottom 20 moved below a window ending at 8
    // leaves 12.
    if (IsValid() && other.IsValid())
        Top = other.Bottom;
}

void RegisterViewEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptLayout>>("layout"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptView>>("view"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptViewConstraintRule>>("constraintrule"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptViewContent>>("content"));
}

} // namespace sy
