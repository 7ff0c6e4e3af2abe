// Any bytes as a report script: the script is read (running its data
// elements) and freed. A damaged or hostile script ends with the system's
// error message; never a crash, a hang or unbounded memory.
#include "Reports/rptModule.h"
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
    sy::TrptContextBasedScript script;
    script.GetContext().Variables().SetArgument("TEMPLATEPATH", "/nonexistent/sy-fuzz/templates");
    try
    {
        script.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
        auto all = script.FindElements(sy::TXMLScriptElement::StaticClass(), nullptr);
        (void)all;
    }
    catch (const sy::EAssertionFailed&)
    {
        throw; // a broken invariant is a finding
    }
    catch (const sy::Exception&)
    {
        // the script's own error message: loading ends, the script is freed
    }
    return 0;
}
