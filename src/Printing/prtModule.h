#pragma once
// Start and end code of the printing module.

namespace sy
{

// Captions of the printing option sections, the table of printed labels,
// the printing crayons ("PRT_CVK_TEXT", "PRT_CVK_BOLDTEXT") and the page
// defaults "Printing.Page" in the application's option base.
void RegisterPrinting();
// Releases the label table and the installed printer.
void UnregisterPrinting();

} // namespace sy
