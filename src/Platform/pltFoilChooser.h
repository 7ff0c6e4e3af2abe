#pragma once
// The foil chooser of the main window's tool bar ("Folienauswahl"): a combo
// box whose drop-down is a tree of the active view's foils and their layers.
// A click on a node's icon cycles the state of its foil or layer, a click on
// its text makes the foil current; the drop-down stays open meanwhile. The
// tree and the reactions are those of TvisFoilChooser; this widget only shows
// them and forwards the clicks.

#include "Views/visFoilChooser.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

#include <functional>

class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace sy
{

class TvisView2D;

// The seven 16 x 16 icons of the chooser, in the order of the item image
// indices: visible, locked, hidden, the three again in grey (a foil whose
// layers do not all share its state), and a layer.
QPixmap pltFoilChooserIcon(int index);

class TpltFoilChooser : public QComboBox
{
public:
    explicit TpltFoilChooser(QWidget* parent = nullptr);
    ~TpltFoilChooser() override;

    // The view whose visibility the tree shows (nullptr: none, the chooser
    // is disabled).
    void Bind(TvisView2D* view);
    TvisView2D* BoundView() const noexcept { return fView; }
    // Asked before every drop-down and click for the view that is active
    // now; a different answer rebinds first, so that the chooser never acts
    // on a view that went away with its window.
    void SetViewSource(std::function<TvisView2D*()> source) { fViewSource = std::move(source); }

    TvisFoilChooser& Chooser() noexcept { return fChooser; }
    QTreeView* Tree() const noexcept { return fTree; }
    QStandardItemModel* Model() const noexcept { return fModel; }
    // The row of a foil (and of a layer of it) in the tree, or nullptr.
    QStandardItem* FindItem(const std::string& foil, const std::string& layer = std::string()) const;
    // Where the icon and where the text of an item is drawn, in the tree's
    // viewport coordinates.
    QRect IconRect(const QStandardItem* item) const;
    QRect TextRect(const QStandardItem* item) const;

    void showPopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CheckSource();
    void FillModel();
    QString CurrentText() const;

    TvisFoilChooser fChooser;
    TvisView2D* fView = nullptr;
    std::function<TvisView2D*()> fViewSource;
    QStandardItemModel* fModel;
    QTreeView* fTree;
    QIcon fIcons[TvisFoilChooser::ImageCount];
    QString fShownText;
    int fShownImage = -1;
    bool fFilling = false;
};

} // namespace sy
