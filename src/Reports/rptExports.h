#pragma once
// Exports of the report database: a "dbexport" holds "outputfile" elements,
// each writing one ";"-separated text file (CR LF, Windows-1252) of the
// "dbdump" copies it holds. Files go only below the export folder
// ("ExcelExportPath", else the documents folder) or the temporary folder.
// Also the includes of further script files and two plain containers.

#include "ReportData/rptValues.h"
#include "Reports/rptScripts.h"

#include <functional>
#include <string>
#include <vector>

namespace sy
{

class TrptQuery;

class TrptDBExportScript : public TXMLScriptElement
{
    SY_CLASS(TrptDBExportScript, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    bool Enabled = false;
};

// Rows copied while the script loads: the column names and the values.
class TrptOutputDataContent : public TXMLScriptElement
{
    SY_CLASS(TrptOutputDataContent, TXMLScriptElement)

    virtual void GetName(std::string& name) const { name = fName; }
    std::vector<std::string> Columns;
    std::vector<std::vector<TrptValue>> Rows;
};

class TrptDBDumpContent : public TrptOutputDataContent
{
    SY_CLASS(TrptDBDumpContent, TrptOutputDataContent)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Execute(TReportScriptScanner& scanner) override;

private:
    TrptQuery* fQuery = nullptr;
    std::string fTable;
};

class TrptOutputFile : public TXMLScriptElement
{
    SY_CLASS(TrptOutputFile, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    // Writes the file (when the export is enabled).
    void EndElement(TReportScriptScanner& scanner) override;
    // The lines of one content, each ending with CR LF (UTF-8).
    std::string FormatContent(const TrptOutputDataContent& content) const;

    int FileType = 0; // 0 XML, 1 CSV, 2 TAB
    std::string FileName;
    bool NoHeader = false;
    std::string FieldFilterText;
    std::vector<std::string> FieldFilter;
};

class TrptIncludeScriptElement : public TXMLScriptElement
{
    SY_CLASS(TrptIncludeScriptElement, TXMLScriptElement)
};

class TrptReport : public TXMLScriptElement
{
    SY_CLASS(TrptReport, TXMLScriptElement)
};

// The folder relative export names are taken against; by default the
// option "ExcelExportPath", else the documents folder. Tests set their own.
using TrptExportFolderSource = std::function<std::string()>;
TrptExportFolderSource SetExportFolderSource(TrptExportFolderSource source);
std::string ExportFolder();

// The path to write for an export name: "\" read as "/", no "..", relative
// names below the export folder, absolute ones only below it or the
// temporary folder, no symbolic link on the way; missing folders below
// those are made. EXMLScriptError for any other name.
std::string ResolveExportFile(const std::string& name);

// A value for a ";"-separated line: quoted (inner quotes doubled) when it
// holds ";", a quote or a line break.
std::string CsvItem(const std::string& text);

// Includes nest at most this deep.
inline constexpr int kMaxIncludeDepth = 16;

void RegisterExportEntities();

} // namespace sy
