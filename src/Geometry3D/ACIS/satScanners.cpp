/*
 * Turns the tokens of one record into a list of typed items and prints such items as dump lines.
 * The record owns its items and stops on "#" without consuming it, so the caller can tell a
 * finished record from one cut off by the end of the text. The token rules depend on the character
 * classes set up by SatScannerSyntax.
 */
#include "Geometry3D/ACIS/satScanners.h"

#include "Utils/utlFormat.h"

namespace sy
{

void TsatData::Dump(std::vector<std::string>&) const {}

void TsatPointer::Dump(std::vector<std::string>& lines) const
{
    if (Index < 0)
        lines.push_back(Format("  %s POINTER $%d (%s -> nil)", {GetUsedMark(), Index, Label}));
    else
        lines.push_back(Format("  %s POINTER $%d (%s -> %s)", {GetUsedMark(), Index, Label, Target}));
}

void TsatDouble::Dump(std::vector<std::string>& lines) const
{
    lines.push_back(Format("  %s DOUBLE %.8f (%s)", {GetUsedMark(), Value, Label}));
}

void TsatString::Dump(std::vector<std::string>& lines) const
{
    lines.push_back(Format("  %s STRING %s", {GetUsedMark(), Text}));
}

TsatData* TsatRecord::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(index)].get();
}

bool TsatRecord::ReadFrom(TutlScanner& scanner)
{
    Clear();
    while (scanner.Kind != TutlTokenKind::None &&
           !(scanner.Kind == TutlTokenKind::Separator && scanner.Token == "#"))
    {
        switch (scanner.Kind)
        {
        case TutlTokenKind::Float:
        case TutlTokenKind::Integer:
        {
            // Integers become doubles as well, so "7" and "7.0" give the same item; a double holds
            // any int32 exactly.
            double value = 0;
            if (ScannerGetFloat(scanner, value))
                Add(std::make_unique<TsatDouble>(value));
            break;
        }
        case TutlTokenKind::Separator:
            if (scanner.Token == "$")
            {
                ScannerNextToken(scanner);
                int32_t index = 0;
                // The continue skips the token advance at the end of the loop. Advancing here
                // would step over "#" and pull the next record's tokens into this one.
                if (scanner.Kind == TutlTokenKind::None ||
                    (scanner.Kind == TutlTokenKind::Separator && scanner.Token == "#"))
                    continue; // a "#" right after "$" still ends the record
                // any other token after "$" that is no integer is dropped
                if (scanner.Kind == TutlTokenKind::Integer && ScannerGetInteger(scanner, index))
                    Add(std::make_unique<TsatPointer>(index));
            }
            break;
        default:
            Add(std::make_unique<TsatString>(scanner.Token));
            break;
        }
        ScannerNextToken(scanner);
    }
    return true;
}

void TsatRecord::Dump(std::vector<std::string>& lines) const
{
    for (const auto& item : fItems)
        item->Dump(lines);
}

TutlScannerSyntax SatScannerSyntax()
{
    TutlScannerSyntax s;
    utlAddCharRange(s.DigitChars, '0', '9');
    s.DecimalPointChars = utlCharSet(".");
    s.ExponentChars = utlCharSet("eE");
    s.BlankChars = utlCharSet(" \t\r\n\f\v");
    // As separators need no blanks around them, "$12#" scans as "$", 12 and "#".
    s.SeparatorChars = utlCharSet("$#");
    // Makes the null pointer "$-1" scan as "$" followed by the integer -1, which ReadFrom turns
    // into a pointer item.
    s.MinusStartsNumber = true;
    return s;
}

} // namespace sy
