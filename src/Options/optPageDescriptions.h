#pragma once
// What an option page shows, kept as data: which entries with which editor,
// caption, group box and sheet, in order. The option pages of the user
// interface are generated from these descriptions.

#include <string>
#include <vector>

namespace sy
{

enum class ToptEditorKind
{
    CheckBox,
    Logical, // three states: yes, no, undefined
    Text,
    Integer, // spin editor; Min == Max means no limit
    Double,  // spin editor with step and decimals
    Metric,  // length editor in a unit ("mm")
    Directory,
    MaterialSystem,
    Enumeration,
    // The combo editors of the drawing engine's crayon and tool options, each
    // item drawn as a sample (v2dCreateComboOption makes their cores).
    HatchStyle,     // six fill styles of the crayon pages
    ToolHatchStyle, // four fill styles of the builder tool settings
    PenStyle,       // line styles of the crayon pages
    ToolPenStyle,   // line styles of the tool settings ("Strichart")
    Font,
    FontStyle,
    DimBound,
    HorzAlign,
    VertAlign,
    // Drop-down lists of names: a crayon of the line, fill or text list, or
    // a variant of the dimension depictions (the items come with the option).
    LineCrayon,
    FillCrayon,
    TextCrayon,
    DimDepiction,
    // A colour of a crayon, schema-dependent on the screen.
    Color,
    // A date or a time of day in a date-time entry.
    DateTime,
    // A print scale ("1:50", "Angepasst") in the entry "Scale", chosen from
    // the items (the printing subsystem makes its option and editor).
    Scale,
    // The page orientation ("Querformat", "Hochformat") and the printer of
    // the print page defaults (the printing subsystem makes both).
    PageOrientation,
    Printer,
    // A variant of the arrow depictions ("Standard" and the stored variants),
    // each drawn as a sample head (the drawing figures make its option).
    ArrowDepiction
};

struct ToptOptionDescription
{
    ToptEditorKind Editor = ToptEditorKind::Text;
    std::string Entry;
    std::string Caption;
    std::string Group; // group box caption
    std::string Sheet; // tab caption; empty: the default sheet "Alle Optionen"
    double Min = 0;
    double Max = 0;
    double Step = 1;
    int Decimals = 0;
    std::string Unit;
    // Enumeration editors: the texts to choose from.
    std::vector<std::string> Items;
    // Date-time editors: 0 picks a date, 1 a time of day; with the check box
    // a zero value reads as no date.
    int PickerKind = 0;
    bool ShowCheckBox = false;
    // Colour editors: the colour of the current schema (screen colours).
    bool SchemaDependent = false;
};

struct ToptPageDescription
{
    std::string Caption; // empty: the page takes the caption of its node
    std::string ClusterPath;
    std::string Variant = "Default"; // the group the page edits
    bool Deletable = false;
    std::vector<ToptOptionDescription> Options;

    // The sheets in the order in which their first options appear.
    std::vector<std::string> Sheets() const
    {
        std::vector<std::string> sheets;
        for (const auto& o : Options)
        {
            bool known = false;
            for (const auto& s : sheets)
                known = known || s == o.Sheet;
            if (!known)
                sheets.push_back(o.Sheet);
        }
        return sheets;
    }
};

using ToptPageDescriptions = std::vector<ToptPageDescription>;

} // namespace sy
