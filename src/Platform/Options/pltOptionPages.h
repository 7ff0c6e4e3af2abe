#pragma once
// Option pages on the screen: the editor of every option kind, the tab sheet
// that shows one sheet of an option page in a scroll area, and the tabs of a
// page in a tab widget (the options dialog and the print dialogs).
//
// Editors show the stored value without writing it (a value outside the
// editor's range is shown clamped and stays stored as it is); each change the
// user makes is written at once into the edited group.

#include "Options/optPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include <map>
#include <memory>

class QDateTimeEdit;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace sy
{

class TMaterialOption;
class Tv2dColorOption;

class ToptBooleanEdit : public QCheckBox
{
public:
    ToptBooleanEdit(ToptBooleanOption& option, QWidget* parent);

protected:
    // Shown again, it shows the stored value: in the print dialog another
    // sheet sets the same entry ("Nur Inhalt des aktiven Rahmens").
    void showEvent(QShowEvent* event) override;

private:
    ToptBooleanOption& fOption;
};

class ToptLogicalEdit : public QCheckBox
{
public:
    ToptLogicalEdit(ToptLogicalOption& option, QWidget* parent);
    static Qt::CheckState StateOf(int32_t value);
    static int32_t ValueOf(Qt::CheckState state);
};

class ToptIntegerEdit : public QSpinBox
{
public:
    ToptIntegerEdit(ToptIntegerOption& option, QWidget* parent);
};

class ToptMetricEdit : public QDoubleSpinBox
{
public:
    ToptMetricEdit(ToptDoubleOption& option, QWidget* parent);
};

class ToptStringEdit : public QLineEdit
{
public:
    ToptStringEdit(ToptStringOption& option, QWidget* parent);
};

class ToptComboBox : public QComboBox
{
public:
    ToptComboBox(ToptComboOption& option, QWidget* parent);
};

// A date or time picker; with the check box, a zero value reads as unset.
class ToptDateTimeEdit : public QWidget
{
public:
    ToptDateTimeEdit(ToptDateTimeOption& option, QWidget* parent);
    QCheckBox* CheckBox() const noexcept { return fCheck; }
    QDateTimeEdit* Picker() const noexcept { return fPicker; }

private:
    void Write();
    ToptDateTimeOption& fOption;
    QCheckBox* fCheck = nullptr;
    QDateTimeEdit* fPicker;
};

// A folder as text with an ellipsis button that opens the folder chooser.
class ToptDirectoryEdit : public QWidget
{
public:
    ToptDirectoryEdit(ToptDirectoryOption& option, QWidget* parent);
    QLineEdit* Edit() const noexcept { return fEdit; }
    QToolButton* Button() const noexcept { return fButton; }
    // The ellipsis button's action.
    void ChooseFolder();

private:
    ToptDirectoryOption& fOption;
    QLineEdit* fEdit;
    QToolButton* fButton;
};

// The material system chooser: the systems of the current database.
class TpltMaterialSystemBox : public QComboBox
{
public:
    TpltMaterialSystemBox(TMaterialOption& option, QWidget* parent);
};

// TDateTime (days since 30 Dec 1899) and back.
QDateTime pltDateTimeOf(double value);
double pltDateTimeValue(const QDateTime& dateTime);

// Makes the widgets of a laid-out sheet in a parent widget.
class TpltOptionControlSink : public IoptControlSink
{
public:
    explicit TpltOptionControlSink(QWidget* parent) : fParent(parent) {}
    void CreateHeader(const ToptRect& rect, const std::string& caption) override;
    void CreateEditor(ToptOption& option, ToptRect& rect) override;
    void CreateCaptionLabel(ToptOption& option, const ToptRect& rect) override;
    int CaptionTextWidth(const std::string& caption) override;
    void CreateUnitLabel(ToptOption& option, const ToptRect& rect) override;
    void CreateSeparator(const ToptRect& rect) override;

private:
    QWidget* fParent;
    // colour panels by option, for the schema box that the unit label shows
    std::map<ToptOption*, QWidget*> fColorPanels;
    std::map<ToptOption*, Tv2dColorOption*> fColorOptions;
};

// The editor of an option (nullptr for a kind no editor is known for), at
// the rectangle's left and top with its width; the rectangle's bottom
// becomes the editor's bottom. Enabled only when the user may write.
QWidget* pltCreateOptionEditor(ToptOption& option, ToptRect& rect, QWidget* parent);

// One tab of an option page: a scroll area filling the tab, without a
// horizontal scroll bar, with the sheet's rows. The tab keeps the option
// page alive while it shows it.
class ToptTabSheet : public QWidget
{
public:
    ToptTabSheet(std::shared_ptr<ToptOptionPage> page, ToptCustomOptionSheet& sheet, QWidget* parent);
    ~ToptTabSheet() override;
    QScrollArea* ScrollBox() const noexcept { return fScroll; }
    QWidget* Content() const noexcept { return fContent; }
    ToptOptionPage* OptionPage() const noexcept { return fPage.get(); }

private:
    std::shared_ptr<ToptOptionPage> fPage;
    QScrollArea* fScroll;
    QWidget* fContent;
};

// Appends one tab per sheet of the page's option page. With detach the
// editors work on the cluster's working group, and the tabs take the option
// page over from the page. Callers then make the first tab current.
void BuildTabs(ToptPage& page, QTabWidget& tabs, bool detach);

// The print dialogs' sheets: the cluster's pages built on a root of their
// own, their tabs appended detached (the editors edit the cluster's working
// group) and the first of them made current. Answers the number of tabs
// added.
int BuildClusterTabs(ToptCluster& cluster, QTabWidget& tabs);

// Editors of the kinds of option page descriptions for CreateOptionEditor
// (check boxes, spin and text edits, folders, material systems,
// enumerations, colours, dates).
void RegisterPageOptionEditors();
void UnregisterPageOptionEditors();

} // namespace sy
