#include "Reports/rptModule.h"

#include "Reports/rptDefines.h"
#include "Reports/rptParameters.h"
#include "Reports/rptScripts.h"

namespace sy
{

void RegisterReportEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDatabaseScript>>("dbscript"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDefine>>("define"));
}

void UnregisterReportEntities()
{
    TrptScriptEntityFactories::Release();
    TrptParameters::Release();
}

} // namespace sy
