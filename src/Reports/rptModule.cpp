#include "Reports/rptModule.h"

#include "Reports/rptCommonEnumerators.h"
#include "Reports/rptContentElements.h"
#include "Reports/rptContentLayout.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptDefines.h"
#include "Reports/rptEnumerators.h"
#include "Reports/rptExports.h"
#include "Reports/rptGroupReportTables.h"
#include "Reports/rptModelQueries.h"
#include "Reports/rptParameters.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptReportTableExpressionColumns.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptSQLEnumerators.h"
#include "Reports/rptScripts.h"
#include "Reports/rptTableFormats.h"
#include "Reports/rptTableRenderers.h"
#include "Reports/rptViews.h"
#include "Utils/utlExpressionCommonFunctions.h"

namespace sy
{

void RegisterReportEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    // the report data module and "dbtable" first, then the other data elements
    RegisterDatabaseEntities();
    RegisterEnumeratorEntities();
    RegisterSQLEnumerators();
    RegisterExportEntities();
    // the table elements, their factories and the renderers "simple" and "transposed"
    RegisterReportTableEntities();
    RegisterCommonTableRenderers();
    RegisterGroupReportTableEntities();
    RegisterExpressionColumnEntities();
    RegisterTableFormatEntities();
    RegisterViewEntities();
    RegisterContentLayoutEntities();
    RegisterContentElementEntities();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDatabaseScript>>("dbscript"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDefine>>("define"));
    // the common enumerators of the model this module reaches
    RegisterCommonEnumerators();
}

void UnregisterReportEntities()
{
    TrptScriptEntityFactories::Release();
    // the enumerators registered by the modules above, with their providers
    TrptEnumerators::Release();
    TChildrenEnumeratorProvider::Release();
    ReleaseCommonTableRenderers();
    TrptParameters::Release();
    TReportDataModule::Release();
    TCommonExpressionFunctions::Release();
}

} // namespace sy
