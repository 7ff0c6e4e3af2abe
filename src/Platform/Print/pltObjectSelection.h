#pragma once
// The sheet on which the user picks the objects of a multi-object print
// ("Wandauswahl"): a check list with one entry per object and the buttons
// "Alle auswählen", "Alle abwählen" and "Markierte Objekte".

#include "Printing/prtMultiObjects.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace sy
{

class TpltObjectSelection : public QWidget, private IprtCheckList
{
    Q_OBJECT

public:
    explicit TpltObjectSelection(QWidget* parent = nullptr);
    IprtLayouterFrame& Frame() { return fFrame; }

    QListWidget* ObjectCheckList;
    QPushButton* ButtonSelect;
    QPushButton* ButtonDeselect;
    QPushButton* ButtonSelectMarked;

private:
    // IprtCheckList
    void Clear() override;
    void Add(const std::string& text, bool checked) override;
    int Count() const override;
    bool IsChecked(int index) const override;

    TprtObjectSelection fFrame;
    bool fFilling = false;
};

// The print dialog makes the sheet for the frame kind "prtObjectSelection".
void RegisterObjectSelectionFrame();
void UnregisterObjectSelectionFrame();

} // namespace sy
