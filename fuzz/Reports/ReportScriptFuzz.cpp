// Any bytes as a report script: the script is read (running its data
// elements), its report tables are rendered, and it is freed; then it is
// laid out as a report on a document and its pages are drawn. A damaged or
// hostile script ends with the system's error message; never a crash, a
// hang or unbounded memory.
#include "Printing/prtDocuments.h"
#include "Printing/prtPages.h"
#include "Printing/prtPrinters.h"
#include "ReportData/rptMemoryTables.h"
#include "Reports/rptReportLayouters.h"
#include "Reports/rptModule.h"
#include "Reports/rptParameters.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptTableRenderers.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptScripts.h"
#include "Utils/utlAssert.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlTranslation.h"
#include "Users/usrUsers.h"
#include "v2d/Render/v2dRecordingCanvas.h"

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

// Lays the fuzzer's bytes out instead of a file's.
class TBytesLayouter : public sy::TrptReportLayouter
{
public:
    explicit TBytesLayouter(std::string_view bytes) : TrptReportLayouter("Fuzz", "fuzz.xml"), fBytes(bytes) {}
    void GetTemplatePath(std::string& path) override { path = "/nonexistent/sy-fuzz/templates"; }
    bool RunScript(sy::TrptContextBasedScript& script, const std::string&) override
    {
        script.LoadFromText(fBytes);
        return true;
    }

private:
    std::string_view fBytes;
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
        sy::TrptCustomReportLayouter::SetMaxPages(40);
        sy::prtSetPrinter(std::make_unique<sy::TprtRecordingPrinter>());
        // Released before the singletons' slots are destroyed as statics:
        // the slots were made first.
        std::atexit(
            []
            {
                sy::prtSetPrinter(nullptr);
                sy::TSYUsers::ReleaseInstance();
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
    // the same bytes as a report laid out on a document and drawn
    {
        static sy::Tv2dRecordingCanvas device{sy::dkPreview, 400, 400};
        sy::TprtDocument document(device, nullptr, nullptr, "Fuzz", "");
        TBytesLayouter layouter(std::string_view(reinterpret_cast<const char*>(data), size));
        try
        {
            layouter.Layout(document);
            document.GetPages().LayoutPages();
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
