#pragma once
// The data elements of report scripts, each acting while it is read:
// "dbparameter" keeps the first value of a query as a named parameter,
// "dbcommand" runs a statement, "dbquery" keeps the rows of a query for the
// page elements, "dbtable" creates a table and fills it with the records of
// an enumerator, "translation" adds a translation file for the script's
// life, "datadefine" sets a variable from a query's current row.

#include "ReportData/rptMemoryTables.h"
#include "ReportData/rptRecords.h"
#include "Reports/rptScripts.h"
#include "Reports/rptSqlTexts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TTranslationScope;
class TrptQueryObject;

class TrptParameter : public TXMLScriptElement
{
    SY_CLASS(TrptParameter, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Execute(TReportScriptScanner& scanner) override;

private:
    TrptSqlText fSql;
};

class TrptCommand : public TXMLScriptElement
{
    SY_CLASS(TrptCommand, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Execute(TReportScriptScanner& scanner) override;
    const std::string& GetSql() const noexcept { return fSql; }

private:
    std::string fSql;
};

class TrptQuery : public TXMLScriptElement
{
    SY_CLASS(TrptQuery, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Execute(TReportScriptScanner& scanner) override;
    TrptMemoryTable& GetResultSet() noexcept { return fResult; }
    const std::string& GetFieldDefs() const noexcept { return fFieldDefs; }
    const std::string& GetSql() const noexcept { return fSql; }

    // Declares the result fields from a "NAME:TYPE, ..." text.
    void DefineFields(const std::string& fieldDefs);

private:
    std::string fFieldDefs;
    std::string fSql;
    TrptMemoryTable fResult;
};

class TrptTableInstance : public TXMLScriptElement
{
    SY_CLASS(TrptTableInstance, TXMLScriptElement)

    TrptTableInstance();
    ~TrptTableInstance() override;
    void ReadAttributes(TReportScriptScanner& scanner) override;

    void CreateTable(const TrptTableSchema& schema);
    // Inserts the record's values, bound to one cached statement per column
    // list; the record is freed afterwards in every case.
    void InsertRecord(std::unique_ptr<TrptTableRecord> record);
    // The value as it is bound for a field of that type name.
    static TrptValue FieldValueToSQL(const TrptField& field, const TrptValue& value);
    // A float as it reads back after being written with six decimals.
    static double RoundAsWritten(double value);

    // How a value is bound for a field, by the field's type name.
    enum class TBindKind : uint8_t
    {
        Text,
        Integer,
        Float,
        Bit,
        Blob,
        DateTime,
        Undefined
    };
    static TBindKind BindKindOf(const std::string& typeName);

private:
    // One column of the cached INSERT: the field's name and type name as
    // the statement was made for them.
    struct TInsertColumn
    {
        std::string Name;
        std::string TypeName;
        TBindKind Kind;
    };
    bool SameInsertLayout(const TrptRecordFieldList& fields) const;
    void PrepareInsert(const TrptRecordFieldList& fields);
    void BindValue(int index, const TInsertColumn& column, const TrptField& field, const TrptValue& value);

    bool fCreated = false;
    std::vector<TInsertColumn> fInsertLayout;
    std::string fInsertSql;
    std::unique_ptr<TrptQueryObject> fInsert;
};

class TrptTranslationScriptElement : public TXMLScriptElement
{
    SY_CLASS(TrptTranslationScriptElement, TXMLScriptElement)

    ~TrptTranslationScriptElement() override;
    void ReadAttributes(TReportScriptScanner& scanner) override;

private:
    // The scopes this element opened (its own and those its file opened).
    std::vector<const TTranslationScope*> fScopes;
};

class TrptDataDefine : public TXMLScriptElement
{
    SY_CLASS(TrptDataDefine, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Execute(TReportScriptScanner& scanner) override;

private:
    std::string fField;
    TrptQuery* fQuery = nullptr;
};

// Registers the factories of this unit.
void RegisterDatabaseEntities();

} // namespace sy
