// Any bytes as a report script: the script is read (running its data
// elements), its report tables are rendered, and it is freed. A damaged or
// hostile script ends with the system's error message; never a crash, a
// hang or unbounded memory.
#include "ReportData/rptMemoryTables.h"
#include "Reports/rptModule.h"
#include "Reports/rptParameters.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptTableRenderers.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptScripts.h"
#include "Utils/utlAssert.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlTranslation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

class TSilentSink : public sy::IMessageSink
{
public:
    void ShowMessage(const std::string&) override {}
};

void StartOnce()
{
    static bool started = []
    {
        static TSilentSink sink;
        sy::SetMessageSink(&sink);
        sy::RegisterReportEntities();
        sy::TTranslationTable::Instance();
        sy::TrptParameters::Instance();
        sy::TrptMemoryTable::SetLimits(10000, 16 << 20);
        // Released before the singletons' slots are destroyed as statics:
        // the slots were made first.
        std::atexit(
            []
            {
                sy::UnregisterReportEntities();
                sy::TTranslationTable::ReleaseInstance();
            });
        return true;
    }();
    (void)started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    // every input starts from an empty database and parameter list
    sy::TReportDataModule::Instance().SetTimeOut(1000);
    {
        sy::TrptContextBasedScript script;
        script.GetContext().Variables().SetArgument("TEMPLATEPATH", "/nonexistent/sy-fuzz/templates");
        script.GetContext().SetTemplateFolder("/nonexistent/sy-fuzz/templates");
        try
        {
            script.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
        }
        catch (const sy::EAssertionFailed&)
        {
            throw; // a broken invariant is a finding
        }
        catch (const sy::Exception&)
        {
            // the script's own error message: loading ends
        }
        // every report table read, rendered as a page would do it
        auto tables = script.FindElements(sy::TrptReportTable::StaticClass(), nullptr);
        for (int i = 0; i < tables->Count(); ++i)
            try
            {
                auto* table = static_cast<sy::TrptReportTable*>(tables->Items(i));
                if (sy::TrptTableRenderer* renderer = sy::TrptTableRenderers::Instance().Find(table->RendererName))
                    renderer->Render(*table, nullptr);
            }
            catch (const sy::EAssertionFailed&)
            {
                throw;
            }
            catch (const sy::Exception&)
            {
            }
    }
    sy::TrptParameters::Instance().Clear();
    sy::TReportDataModule::Release();
    return 0;
}
