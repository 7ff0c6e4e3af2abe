#pragma once
// The editors of a colour option: the colour panel (the colour as its
// background; a click opens the colour dialog) and, for schema-dependent
// colours, the schema box beside it that chooses which schema's colour the
// panel edits.

#include "v2d/Attribs/v2dColors.h"

#include <QComboBox>
#include <QFrame>

#include <optional>
#include <string>

namespace sy
{

// The colour dialog's custom colours are kept by the application options as
// "ColorA=CF8A00" ... "ColorP=..." (the packed colour value in hex, blue in
// the high byte).
std::optional<TColorRef> pltParseCustomColor(const std::string& text);
std::string pltCustomColorText(int index, TColorRef color);
// Hands the stored custom colours to the colour dialog, and back.
void pltLoadCustomColors();
void pltStoreCustomColors();

// Runs the colour dialog preloaded with the custom colours; on OK stores the
// custom colours and answers the chosen colour.
std::optional<TColorRef> pltChooseColor(TColorRef initial, QWidget* parent);

class TpltColorPanel : public QFrame
{
public:
    explicit TpltColorPanel(Tv2dColorOption& option, QWidget* parent = nullptr);

    TColorRef Color() const { return fColor; }
    // Shows the colour (the option is not changed).
    void SetColor(TColorRef color);
    // Shows the option's current colour.
    void Refresh();
    // Opens the colour dialog; on OK the panel, the custom colours and the
    // option take the chosen colour. Answers whether it was chosen.
    bool Choose();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Tv2dColorOption& fOption;
    TColorRef fColor = clBlack;
};

class TpltSchemaBox : public QComboBox
{
public:
    // Lists the schema names and starts at the current schema (the option
    // then edits that schema's colour); choosing another schema refreshes
    // the panel.
    TpltSchemaBox(Tv2dColorOption& option, TpltColorPanel* panel, QWidget* parent = nullptr);

private:
    void Choose(int index);
    Tv2dColorOption& fOption;
    TpltColorPanel* fPanel;
};

// The editor of a colour option (a panel), and the unit label beside it: a
// schema box for schema-dependent options, else nullptr (the page's plain
// label).
TpltColorPanel* pltCreateColorEditor(Tv2dColorOption& option, QWidget* parent);
QWidget* pltCreateColorUnitLabel(Tv2dColorOption& option, TpltColorPanel* panel, QWidget* parent);

} // namespace sy
