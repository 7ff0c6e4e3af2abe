#pragma once
// The editors of a line width option: an owner-drawn drop-down list of
// width pairs (print width in millimetres, screen width in pixels), each
// shown as its print width and a line of its pixel width, and the dialog
// "Neue Strichstärke" that adds a pair (opened by the list's context menu).

#include <QComboBox>
#include <QDialog>

#include <vector>

class QSpinBox;
class QDoubleSpinBox;

namespace sy
{

class Tv2dLineWidthOption;

class TpltLineWidthDialog : public QDialog
{
public:
    explicit TpltLineWidthDialog(QWidget* parent = nullptr);
    // Presets the fields (pixels 1, print width 1000, which the field's
    // range cuts to its maximum), shows the dialog modally and answers
    // whether it closed with OK.
    bool Execute();
    double GetPrintWidth() const;
    int GetPixelWidth() const;
    QSpinBox* PixelField() const { return fPixels; }
    QDoubleSpinBox* PrintField() const { return fPrint; }

private:
    QSpinBox* fPixels;
    QDoubleSpinBox* fPrint;
};

class TpltLineWidthComboBox : public QComboBox
{
public:
    explicit TpltLineWidthComboBox(QWidget* parent = nullptr);
    ~TpltLineWidthComboBox() override;

    // The built-in pairs: print widths 0.15, 0.25, 0.35, 0.5, 0.7, 1.0 mm
    // with 1, 1, 2, 2, 3, 3 pixels.
    static const std::vector<std::pair<double, int>>& BuiltInWidths();

    // Lists the built-in widths, then the option's current pair as a further
    // item, selected.
    void Bind(Tv2dLineWidthOption* option);
    // Appends a pair and selects it.
    void AddWidth(int pixels, double printWidth);
    int Count() const { return static_cast<int>(fPixelWidths.size()); }
    int PixelWidth(int index) const { return fPixelWidths.at(static_cast<size_t>(index)); }
    double PrintWidth(int index) const { return fPrintWidths.at(static_cast<size_t>(index)); }
    Tv2dLineWidthOption* Option() const { return fOption; }
    // Height of every item in pixels.
    static constexpr int ItemHeight = 18;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Store(int index);
    std::vector<int> fPixelWidths;
    std::vector<double> fPrintWidths;
    Tv2dLineWidthOption* fOption = nullptr;
};

// The editor of a line width option: a combo box bound to the option, placed
// in the rectangle (whose bottom becomes the box's bottom), enabled when the
// option's access control allows writing.
TpltLineWidthComboBox* pltCreateLineWidthEditor(Tv2dLineWidthOption& option, QRect& rect, QWidget* parent);

// Paints one item: white ground, the text in black at the top left with
// characters 4 pixels lower than the item, and a line of the item's pixel
// width at the middle from twice the item height to 4 pixels before the end.
void pltPaintLineWidthItem(QPainter& painter, const QRect& rect, const QString& text, int pixelWidth);

} // namespace sy
