#include "Reports/rptModule.h"

#include "Reports/rptDatabase.h"
#include "Reports/rptDefines.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptParameters.h"
#include "Reports/rptScripts.h"

namespace sy
{

void RegisterReportEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    // the report data module and "dbtable" first, then the other data elements
    RegisterDatabaseEntities();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDatabaseScript>>("dbscript"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDefine>>("define"));
}

void UnregisterReportEntities()
{
    TrptScriptEntityFactories::Release();
    TrptParameters::Release();
    TReportDataModule::Release();
}

} // namespace sy
