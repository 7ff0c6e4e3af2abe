#pragma once
// The small forms of the shell: the about box, the update dialog, the
// drawing-scale form and the trace-log viewer.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sy
{

class TutlTraceLog;
class TutlTraceLogEntry;

// The about box.
class TSYicForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSYicForm(QWidget* parent = nullptr);
    // Fills the labels: the program file's date, the version, the product
    // name and the notice with the current year.
    void FormActivate();

    QLabel* Picture;
    QLabel* DatumLabel;
    QLabel* VersionLabel;
    QLabel* NoticeLabel;
    QPushButton* OkButton;

protected:
    void showEvent(QShowEvent* event) override;
};

// The notice with the year range ending in `year`.
QString AboutNotice(int year);

// "Update Information": result 11 "Website", 12 "Download", else cancelled.
class TWebUpdateDialog : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        mrWebsite = 11,
        mrDownload = 12
    };
    explicit TWebUpdateDialog(QWidget* parent = nullptr);
    int Execute(const QString& message, const QString& localVersion, const QString& remoteVersion,
                bool downloadable, const QString& information);

    QLabel* MessageLabel;
    QLabel* LocalVersionLabel;
    QLabel* RemoteVersionLabel;
    QFrame* Bevel;
    QWidget* InfoPanel;
    QTextEdit* InfoMemo;
    QPushButton* WebsiteButton;
    QPushButton* DownloadButton;
    QPushButton* CancelButton;
};

// "Zeichnung skalieren": proposes a scale for an actual distance.
class TutlScaleForm : public QDialog
{
    Q_OBJECT

public:
    explicit TutlScaleForm(QWidget* parent = nullptr);
    void SetDistance(double distance);
    double Distance() const noexcept { return fDistance; }
    // The fields from the distance (the form's paint step).
    void FormPaint();
    void EditDistanceScaleChange();

    QLineEdit* EditDistanceAct;
    QLineEdit* EditDistanceScale;
    QLineEdit* EditScale;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    double fDistance = 0;
};

// Shows a trace log as a tree with the properties of the selected entry.
class TutlTraceLogViewer : public QDialog
{
    Q_OBJECT

public:
    explicit TutlTraceLogViewer(QWidget* parent = nullptr);
    ~TutlTraceLogViewer() override;
    // Shows the log (not owned) until the form is hidden.
    void ShowLog(TutlTraceLog* log);
    TutlTraceLog* Log() const noexcept { return fLog; }

    void Button1Click(); // "C&lose"
    void Button2Click(); // "Clear"
    void LogTreeChange();
    void TogglebreakpointClick();

    QTreeWidget* LogTree;
    QTreeWidget* DetailListView;
    QPushButton* CloseButton;
    QPushButton* ClearButton;
    QToolButton* TraceButton;
    QToolButton* DebugButton;
    QAction* ExpandAll;
    QAction* CollapseAll;
    QAction* ToggleBreakpoint;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void Fill(QTreeWidgetItem* parent, const TutlTraceLogEntry& entry);
    TutlTraceLogEntry* SelectedEntry() const;
    TutlTraceLog* fLog = nullptr;
    // the entries of the tree's items, by the index an item carries
    std::vector<const TutlTraceLogEntry*> fEntries;
};

} // namespace sy
