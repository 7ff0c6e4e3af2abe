#pragma once
// The viewer's print road without the dialog, for sy-print, the tests and
// the benchmark: open a plan file as the viewer does, find an object by its
// identifier, build the document of a template and layout and print it on
// a printer or into a PDF file.
//
// A test template can be registered for floors: "Testvorlage" with the
// layout "Modell", a model layouter showing the floor through the painters
// of "~.Floor" at the chosen scale (fitted, or tiled over pages).

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TObject;
class TwObject;

extern const char* const ptTestTemplate; // "Testvorlage"
extern const char* const ptTestLayout;   // "Modell"

void RegisterTestPrintTemplate();

struct TptPrintRequest
{
    std::string File;
    std::string Object;
    std::string Template = ptTestTemplate;
    std::string Layout = ptTestLayout;
    // One of both.
    std::string Pdf;
    std::string Printer;
    // "1:50", "Angepasst" ...; empty: fitted. Chosen as the print dialog
    // chooses it, in the layout's options: the layouts that read their scale
    // from there (paper-space model plans, block plans) take it as well.
    std::string Scale;
    // For templates that print several walls of a floor ("Verlegepläne",
    // "Schnittlisten"): "all", or identifiers joined by commas ("W1,W3"),
    // chosen as the dialog's selection sheet chooses them; empty: the
    // template's own choice (for "Schnittlisten" the walls selected in the
    // file, which a fresh view has none of).
    std::string Walls;
    // With "Blockgrundrisse": the label of the block of the object's floor
    // to print, laid out as the drawing folder's block plan.
    std::string Block;
    // A block is asked for also when its label is empty.
    bool BlockGiven = false;
    // A layout was named (a block plan takes none).
    bool LayoutGiven = false;
    // "portrait" or "landscape", as the dialog's "Hochformat" and
    // "Querformat" choose it for the template and layout; empty: the
    // orientation their page settings hold.
    std::string Orientation;
    // A drawing folder ("Velto Zeichenmappe") printed for the whole file as
    // "Mappe drucken" does: every object, each page in its template's own
    // settings; a scale, a wall choice or an orientation is refused.
    std::string Folder;
};

// The first element below the root with the identifier ("EG", "W3").
TwObject* ptFindObject(TwObject& root, const std::string& ident);

// Prints; false with a message in error. Pages receives the page count; a
// print that gives no page is an error too, saying why. A PDF file is put in
// its place only when the print succeeds: a refused or failed print leaves
// no file and the one that was there as it was. A link is followed: the
// print replaces the file it names.
bool ptPrint(const TptPrintRequest& request, int& pages, std::string& error);

// What can be printed of the request's object, one line each: "template: T"
// for every template the print dialog offers, followed by its "layout: L"
// lines (with a tab and "scaled" when the layout prints the object at the
// chosen scale: not a paper plan, which prints its sheet one to one); where the object's floor has
// blocks, "template: Blockgrundrisse" with a "block: B" line for each (the blocks it prints with
// --block, in place of a layout); "folder: F" for every drawing folder. False with a message in error.
bool ptList(const TptPrintRequest& request, std::vector<std::string>& lines, std::string& error);

} // namespace sy
