/*
 * Turns SAT text into a table of entities in two passes: the records are read in order, then each
 * entity resolves its references against the full table. One scanner is handed from step to step
 * and its current token is the shared state, so whatever reads a record has to leave it on the
 * record's "#".
 */
#include "Geometry3D/ACIS/satFiles.h"

namespace sy
{

namespace
{

// Position after the n-th line break, or npos when the text has fewer.
size_t AfterLines(const std::string& text, int n)
{
    size_t pos = 0;
    for (int i = 0; i < n; ++i)
    {
        const size_t lf = text.find('\n', pos);
        if (lf == std::string::npos)
            return std::string::npos;
        pos = lf + 1;
    }
    return pos;
}

bool IsRecordEnd(const TutlScanner& scanner)
{
    return scanner.Kind == TutlTokenKind::Separator && scanner.Token == "#";
}

} // namespace

bool TsatFile::ReadFromText(const std::string& text)
{
    Entities.Clear();
    Version = 0;
    const size_t body = AfterLines(text, 3);
    if (body == std::string::npos)
        return false;

    TutlScanner scanner;
    scanner.Syntax = SatScannerSyntax();
    TutlStringCharSource header(text.substr(0, text.find('\n')));
    scanner.Source = &header;
    ScannerNextToken(scanner);
    int32_t version = 0;
    if (!ScannerGetInteger(scanner, version))
        return false;
    Version = version;

    // When nothing follows the third line break, body equals the text's length; the record source
    // is then empty and the result is true with no entities.
    TutlStringCharSource records(text.substr(body));
    // Characters buffered from the header line would otherwise be scanned ahead of the first
    // record.
    scanner.Lookahead = TutlCharBuffer();
    scanner.Source = &records;
    const TsatEntityClasses& classes = TsatEntityClasses::Instance();
    bool ok = true;
    int index = 0;
    ScannerNextToken(scanner);
    while (scanner.Kind != TutlTokenKind::None)
    {
        if (scanner.Kind == TutlTokenKind::Integer)
        {
            ScannerNextToken(scanner); // the record's sequence number
            if (scanner.Kind == TutlTokenKind::None)
                return false;
        }
        if (scanner.Kind != TutlTokenKind::Other && scanner.Kind != TutlTokenKind::Word)
            return false;
        if (scanner.Token == "End-of-ACIS-data")
            break;
        const TsatEntityClass* cls = classes.FindByTypeName(scanner.Token);
        std::unique_ptr<TsatEntity> entity = cls ? cls->Create(index) : nullptr;
        ScannerNextToken(scanner);
        if (entity)
        {
            // A failed entity makes the result false, but reading goes on if the scanner stands on
            // "#".
            if (!entity->ReadData(scanner))
                ok = false;
        }
        else
        {
            TsatRecord skipped;
            skipped.ReadFrom(scanner);
        }
        if (!IsRecordEnd(scanner))
            return false;
        // A null entity is added too, so that "$3" still means the record at position 3.
        Entities.Add(std::move(entity));
        ++index;
        ScannerNextToken(scanner);
    }

    // Has to wait for the last record, because a reference may point forward, as "$7" in record 2
    // does.
    for (int i = 0; i < Entities.Count(); ++i)
    {
        TsatEntity* e = Entities.Get(i);
        if (e && !e->ResolveReferences(Entities))
            ok = false;
    }
    return ok;
}

void TsatFile::Dump(std::vector<std::string>& lines) const
{
    for (int i = 0; i < Entities.Count(); ++i)
        if (const TsatEntity* e = Entities.Get(i))
            e->Dump(lines);
}

} // namespace sy
