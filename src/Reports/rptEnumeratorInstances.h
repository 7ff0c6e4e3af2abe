#pragma once
// The script elements that supply records to "dbtable": the model
// enumerators' "dbenumerator" and the external databases' "sqlenumerator"
// derive from this.

#include "ReportData/rptRecords.h"
#include "Reports/rptScripts.h"

#include <functional>
#include <memory>

namespace sy
{

// Receives each record; it owns the record from then on.
using TrptRecordCallback = std::function<void(std::unique_ptr<TrptTableRecord>)>;

class TrptCustomEnumeratorInstance : public TXMLScriptElement
{
    SY_CLASS(TrptCustomEnumeratorInstance, TXMLScriptElement)

    // A new schema of the records the element will deliver.
    virtual std::unique_ptr<TrptTableSchema> GetSchema() = 0;
    virtual void Enumerate(const TrptRecordCallback& callback) = 0;
};

} // namespace sy
