#pragma once
// Records from external databases: "sqlenumerator" runs its query while the
// script loads and supplies the rows to a "dbtable" like a model
// enumerator; "sqlcommand" runs one statement on such a database.

#include "Reports/rptEnumeratorInstances.h"
#include "Reports/rptExternalDatabases.h"

#include <memory>
#include <string>

namespace sy
{

class TrptSQLEnumeratorInstance : public TrptCustomEnumeratorInstance
{
    SY_CLASS(TrptSQLEnumeratorInstance, TrptCustomEnumeratorInstance)

    TrptSQLEnumeratorInstance();
    ~TrptSQLEnumeratorInstance() override;

    void ReadAttributes(TReportScriptScanner& scanner) override;
    std::unique_ptr<TrptTableSchema> GetSchema() override;
    void Enumerate(const TrptRecordCallback& callback) override;
    // The field type of a column kind: "varchar(1000)", "int", "bit",
    // "decimal(10,16)", "datetime" or "blob"; EXMLScriptError
    // "Unbekannter Datentyp (%d)" for any other.
    static std::string SQLTypeOfField(int kind);

    // The query as it was sent, its values bound apart.
    const std::string& QueryText() const noexcept { return fQuery.Sql; }
    const std::string& ConnectionString() const noexcept { return fConnectionString; }

private:
    void Open(TrptContext& context);

    TrptSqlText fQuery;
    std::string fConnectionString;
    std::unique_ptr<TrptTableSchema> fSchema;
    std::unique_ptr<TrptExternalResult> fResult;
};

class TrptSQLCommand : public TXMLScriptElement
{
    SY_CLASS(TrptSQLCommand, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    const std::string& Statement() const noexcept { return fStatement; }

private:
    std::string fConnectionString;
    std::string fStatement;
};

void RegisterSQLEnumerators();

} // namespace sy
