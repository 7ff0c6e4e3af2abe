/*
 * Writes report data to CSV files and registers the script elements for it, along with those for
 * includes and reports. A dump element fills Columns and Rows while its attributes are read; when
 * the enclosing output element ends, it formats its children into one text, resolves the file name
 * and writes the converted bytes. The parent export element only switches the writing on or off.
 * File names are confined to the export folder or the temporary folder, and the export folder
 * comes from a replaceable source, the path settings or the personal folder, in that order.
 */
#include "Reports/rptExports.h"

#include "Options/optPathSettings.h"
#include "ReportData/rptMemoryTables.h"
#include "ReportData/rptRecords.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptContext.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptReportDatabase.h"
#include "Utils/utlCodePage.h"
#include "Utils/utlFormat.h"
#include "Utils/utlPaths.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace sy
{

namespace fs = std::filesystem;

namespace
{

// Changes ASCII letters only, so UTF-8 bytes and the current locale play no part.
std::string ExportsUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The whole text must be a number apart from outer spaces: " 12 " passes, while "", "+1", "12a"
// and overflowing numbers fail. After a failure value may still have changed ("12a" stores 12), so
// test the result first.
bool IsInteger(const std::string& text, int64_t& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return first != last && ec == std::errc() && ptr == last;
}

// Names separated by commas or blanks; a name with blanks in double quotes
// (a doubled quote inside stands for one).
std::vector<std::string> CommaTextItems(const std::string& text)
{
    // The text a, "b c",,d gives the three items a, b c and d, because a run of separators counts
    // as one.
    std::vector<std::string> items;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n)
    {
        while (i < n && (text[i] == ' ' || text[i] == ',' || text[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        std::string item;
        if (text[i] == '"')
        {
            ++i;
            while (i < n)
            {
                if (text[i] == '"')
                {
                    // Inside quotes "x""y" becomes x"y. A quote that is never closed takes the
                    // rest of the text.
                    if (i + 1 < n && text[i + 1] == '"')
                    {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        }
        else
            while (i < n && text[i] != ' ' && text[i] != ',' && text[i] != '\t')
                item += text[i++];
        // Only a quoted "" can add an empty item.
        items.push_back(item);
    }
    return items;
}

// An empty function means that no source is set and the settings decide.
TrptExportFolderSource& FolderSource()
{
    static TrptExportFolderSource source;
    return source;
}

[[noreturn]] void RefuseExport(const std::string& name)
{
    throw EXMLScriptError(
        Format("Exportdatei \"%s\" liegt nicht im Exportordner oder im temporären Ordner", {name}));
}

// Whether path lies below (or is) folder, both lexically normal.
bool IsBelow(const fs::path& path, const fs::path& folder)
{
    // Compares whole path elements, not characters, so /data/exp2 does not count as below
    // /data/exp.
    auto f = folder.begin();
    auto p = path.begin();
    for (; f != folder.end(); ++f, ++p)
    {
        if (f->empty())
            continue;
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

fs::path NormalFolder(const std::string& folder)
{
    // Resolves symbolic links in the part of the folder that exists, so the configured folder may
    // itself be reached through a link. If that fails, the path is only tidied as text.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    if (ec)
        p = fs::path(folder).lexically_normal();
    // without a trailing separator, so that its elements compare
    if (!p.empty() && p.filename().empty())
        p = p.parent_path();
    return p;
}

} // namespace

// Hands back the old source so that the caller can put it back later.
TrptExportFolderSource SetExportFolderSource(TrptExportFolderSource source)
{
    TrptExportFolderSource previous = std::move(FolderSource());
    FolderSource() = std::move(source);
    return previous;
}

std::string ExportFolder()
{
    // A source that is set has the last word: even an empty result does not fall through to the
    // settings.
    if (FolderSource())
        return FolderSource()();
    std::string folder;
    if (TPathSettings* settings = TPathSettings::Instance())
        settings->GetString("ExcelExportPath", folder);
    if (folder.empty())
        folder = GetSpecialFolderPath(CSIDL_PERSONAL);
    return folder;
}

std::string ResolveExportFile(const std::string& name)
{
    // Backslashes are no separators on POSIX, so without this step "..\x" would be a single
    // element and pass the test for "..".
    std::string n = name;
    for (char& c : n)
        if (c == '\\')
            c = '/';
    const fs::path given(n);
    // A name such as "sub/" has no file part and is refused.
    if (n.empty() || given.filename().empty())
        RefuseExport(name);
    // Must come before lexically_normal, which would fold "a/../b" into "b". Only a whole element
    // counts, so "a..b" is allowed.
    for (const fs::path& part : given)
        if (part == "..")
            RefuseExport(name);
    const std::string exportFolder = ExportFolder();
    if (exportFolder.empty())
        RefuseExport(name);
    const fs::path exportBase = NormalFolder(exportFolder);
    fs::path base = exportBase;
    fs::path full;
    // "sub/a.csv" is placed below the export folder. An absolute path is kept but must lie in the
    // export folder or, failing that, in the temporary one; base records which, as the link check
    // starts there.
    if (given.is_relative())
        full = (exportBase / given).lexically_normal();
    else
    {
        full = given.lexically_normal();
        if (!IsBelow(full, exportBase))
        {
            base = NormalFolder(GetTempFolder());
            if (!IsBelow(full, base))
                RefuseExport(name);
        }
    }
    // below the base, no element on the way may be a symbolic link; missing
    // folders are made one by one
    fs::path relative = full.lexically_relative(base);
    fs::path at = base;
    std::error_code ec;
    // With base /exp and full /exp/sub/a.csv the parts are sub and a.csv: sub is created if
    // missing, a.csv is only tested for being a link.
    std::vector<fs::path> parts(relative.begin(), relative.end());
    for (size_t i = 0; i < parts.size(); ++i)
    {
        at /= parts[i];
        // symlink_status describes the link itself; status would follow it and the link would go
        // unnoticed.
        const fs::file_status status = fs::symlink_status(at, ec);
        if (fs::is_symlink(status))
            RefuseExport(name);
        // The last element is the file, which may or may not exist yet; opening it creates it.
        if (i + 1 == parts.size())
            break;
        if (!fs::exists(status))
        {
            // If another process makes the folder in the meantime, the call returns false without
            // an error, and that is no failure.
            if (!fs::create_directory(at, ec) && ec)
                throw Exception(
                    Format("Ordner \"%s\" konnte nicht angelegt werden: %s", {at.string(), ec.message()}));
        }
        else if (!fs::is_directory(status))
            RefuseExport(name);
    }
    return full.string();
}

std::string CsvItem(const std::string& text)
{
    // Quotes are added only where the format needs them: a;b becomes "a;b" and a"b becomes "a""b".
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// --- dbexport ----------------------------------------------------------------------------

void TrptDBExportScript::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    const std::string enabled = scanner.GetAttribute("enabled");
    int64_t n = 0;
    // Accepts TRUE in any case or the number 1. Other numbers leave the export off, unlike
    // noheader, where any nonzero number counts.
    Enabled = ExportsUpper(enabled) == "TRUE" || (IsInteger(enabled, n) && n == 1);
}

// --- outputfile --------------------------------------------------------------------------

void TrptOutputFile::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    const std::string type = ExportsUpper(scanner.GetAttribute("type"));
    // TAB is recognized as 2 but stopped by the next test together with unknown types.
    FileType = type == "CSV" ? 1 : (type == "TAB" ? 2 : 0);
    if (FileType != 1)
        throw EXMLScriptError("Momentan wird nur die Dateiausgabe im CSV-Format unterstützt!");
    FileName = scanner.GetAttribute("filename");
    if (FileName.empty())
        throw EXMLScriptError("Keine Dateiname für Export angegeben");
    const std::string noHeader = scanner.GetAttribute("noheader");
    int64_t n = 0;
    NoHeader = (IsInteger(noHeader, n) && n != 0) || ExportsUpper(noHeader) == "TRUE";
    FieldFilterText = scanner.GetAttribute("fields");
    // An empty list means no filter, so all columns are written.
    FieldFilter = CommaTextItems(FieldFilterText);
}

std::string TrptOutputFile::FormatContent(const TrptOutputDataContent& content) const
{
    // The filter selects but does not sort: columns keep the content's order, a name listed twice
    // gives one column, and an unknown name gives none.
    std::vector<size_t> columns;
    for (size_t c = 0; c < content.Columns.size(); ++c)
    {
        bool wanted = FieldFilter.empty();
        for (const std::string& f : FieldFilter)
            wanted = wanted || SameTextAscii(f, content.Columns[c]);
        if (wanted)
            columns.push_back(c);
    }
    std::string out;
    // Serves header and rows alike: item maps a column index to its text. Values A and x;y become
    // A;"x;y" and a line end.
    const auto line = [&out, &columns](const auto& item)
    {
        for (size_t i = 0; i < columns.size(); ++i)
        {
            if (i)
                out += ';';
            out += CsvItem(item(columns[i]));
        }
        out += "\r\n";
    };
    // NoHeader drops both the section line and the column names.
    if (!NoHeader)
    {
        std::string section;
        content.GetName(section);
        out += "[" + section + "]\r\n";
        line([&content](size_t c) { return content.Columns[c]; });
    }
    // A row shorter than the header yields empty cells, which keeps the later columns in place.
    for (const std::vector<TrptValue>& row : content.Rows)
        line([&row](size_t c) { return c < row.size() ? ValueToText(row[c]) : std::string(); });
    return out;
}

void TrptOutputFile::EndElement(TReportScriptScanner&)
{
    auto* exportScript = dynamic_cast<TrptDBExportScript*>(GetParent());
    if (!exportScript)
        throw EInvalidCast("Invalid class typecast");
    // Tested before anything is formatted or resolved, so a disabled export creates neither file
    // nor folders.
    if (!exportScript->Enabled)
        return;
    std::string text;
    for (int i = 0; i < Children().Count(); ++i)
    {
        auto* content = dynamic_cast<TrptOutputDataContent*>(Children().Items(i));
        if (!content)
            throw EInvalidCast("Invalid class typecast");
        text += FormatContent(*content);
    }
    // Resolved after formatting, so an error in the content leaves an existing file untouched;
    // opening it truncates it.
    const std::string path = ResolveExportFile(FileName);
    // The write loop counts converted bytes, whose number can differ from that of the UTF-8 text.
    const std::string bytes = Utf8ToAnsi(text);
    // O_NOFOLLOW: the file itself is no link either, also if one appeared
    // since the path was checked
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Exception(
            Format("Exportdatei \"%s\" konnte nicht angelegt werden: %s", {path, std::strerror(errno)}));
    size_t written = 0;
    while (written < bytes.size())
    {
        // One write may take only part of the data, so the loop goes on from written; a call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // Saved first because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            throw Exception(Format("Exportdatei \"%s\" konnte nicht geschrieben werden: %s",
                                   {path, std::strerror(error)}));
        }
        written += static_cast<size_t>(n);
    }
    ::close(fd);
}

// --- dbdump ------------------------------------------------------------------------------

void TrptDBDumpContent::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptOutputDataContent::ReadAttributes(scanner);
    if (scanner.HasAttribute("query"))
        fQuery = scanner.References().Find<TrptQuery>(scanner.GetAttribute("query"));
    fTable = scanner.GetAttribute("table");
    if (fTable.empty() && !fQuery)
        throw EXMLScriptError("Keine Abfrage oder Tabelle angegeben");
    // Runs at once, so the rows are there when the output element ends. If both query and table
    // are given, Execute uses the query.
    Execute(scanner);
}

void TrptDBDumpContent::Execute(TReportScriptScanner&)
{
    // Cleared so that a repeated run replaces the rows instead of adding to them.
    Columns.clear();
    Rows.clear();
    if (fQuery)
    {
        TrptMemoryTable& result = fQuery->GetResultSet();
        for (int f = 0; f < result.FieldCount(); ++f)
            Columns.push_back(result.Field(f).Name);
        for (int r = 0; r < result.RecordCount(); ++r)
        {
            std::vector<TrptValue> row;
            for (int f = 0; f < result.FieldCount(); ++f)
                row.push_back(result.ValueAt(r, f));
            Rows.push_back(std::move(row));
        }
        // An unnamed dump takes over the name of its query, or below that of its table; a name
        // given in the script is kept.
        if (fName.empty())
            fName = fQuery->GetName();
        return;
    }
    // the table name is an identifier of the statement, never SQL of its own
    const std::string sql = "SELECT * FROM " + QuoteIdentifier(fTable);
    try
    {
        std::unique_ptr<TrptQueryObject> query = TReportDataModule::Instance().CreateQuery(sql);
        // Read before the first Step, so an empty table still delivers its column names.
        for (int c = 0; c < query->ColumnCount(); ++c)
            Columns.push_back(query->ColumnName(c));
        size_t bytes = 0;
        while (query->Step())
        {
            // The test precedes each new row: exactly MaxRows rows fit, while the byte count can
            // pass its limit by one row before the next one throws. The catch below adds the
            // statement to the message.
            if (Rows.size() >= TrptMemoryTable::MaxRows() || bytes > TrptMemoryTable::MaxBytes())
                throw EReportDatabaseError(
                    Format("mehr als %d Zeilen oder %d MB", {int64_t(TrptMemoryTable::MaxRows()),
                                                             int64_t(TrptMemoryTable::MaxBytes() >> 20)}));
            std::vector<TrptValue> row;
            for (int c = 0; c < query->ColumnCount(); ++c)
            {
                row.push_back(query->Column(c));
                // The size is an estimate: each cell counts as one TrptValue, and a text adds its
                // length.
                if (const auto* s = std::get_if<std::string>(&row.back()))
                    bytes += s->size();
                bytes += sizeof(TrptValue);
            }
            Rows.push_back(std::move(row));
        }
    }
    catch (const EReportDatabaseError& e)
    {
        throw Exception(Format("Fehler \"%s\" in Abfrage \"%s\" aufgetreten", {e.Message(), sql}));
    }
    if (fName.empty())
        fName = fTable;
}

// --- include -----------------------------------------------------------------------------

namespace
{

class TrptIncludeEntityFactory : public TrptScriptEntityFactory
{
public:
    void GetElementName(std::string& name) const override { name = "include"; }
    std::unique_ptr<TXMLScriptElement> CreateElement(TReportScriptScanner& scanner,
                                                     TXMLScriptElement*) override
    {
        const std::string fileName = scanner.GetAttribute("filename");
        // an include makes no element: its end tag would close the element
        // that holds it
        if (!scanner.IsEmptyTag())
            throw EXMLScriptError(
                "include muss als leeres Element (<include filename=\"...\"/>) notiert werden");
        // Only TrptScriptScanner gives access to the script that takes the include. Another
        // scanner, an unresolved name and a path that is no regular file all end in the same
        // error.
        auto* own = dynamic_cast<TrptScriptScanner*>(&scanner);
        std::string path;
        std::error_code ec;
        if (!own || !scanner.GetContext().ResolveTemplateFile(fileName, path) ||
            !fs::is_regular_file(path, ec))
            throw EXMLScriptError(
                Format("Eingebundenes Skript \"%s\" konnte nicht gelesen werden", {fileName}));
        own->GetScript().IncludeFile(path, kMaxIncludeDepth);
        return nullptr;
    }
};

} // namespace

void RegisterExportEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDBExportScript>>("dbexport"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptOutputFile>>("outputfile"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDBDumpContent>>("dbdump"));
    // include needs its own factory because it acts on the script and returns no element.
    f.Register(std::make_unique<TrptIncludeEntityFactory>());
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptIncludeScriptElement>>("includescript"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReport>>("report"));
}

} // namespace sy
