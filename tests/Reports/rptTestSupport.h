#pragma once
// Shared pieces of the report tests: the start code of the module, a
// message sink that keeps what it was told, and scripts run from text.

#include "ReportData/rptScriptErrors.h"
#include "Reports/rptModule.h"
#include "Reports/rptParameters.h"
#include "Reports/rptScripts.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlTranslation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sy
{
class TObject;
class TrptResultTable;
}

namespace sy::test
{

class TRecordingSink : public IMessageSink
{
public:
    TRecordingSink() : fPrevious(SetMessageSink(this)) {}
    ~TRecordingSink() override { SetMessageSink(fPrevious); }
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    // an error is a message too, noted also as what it is
    void ShowError(const std::string& text) override
    {
        Errors.push_back(text);
        Messages.push_back(text);
    }
    std::vector<std::string> Messages;
    std::vector<std::string> Errors;

private:
    IMessageSink* fPrevious;
};

// Registers the report entities for one test and releases them after it.
class ReportTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterReportEntities(); }
    void TearDown() override
    {
        UnregisterReportEntities();
        TTranslationTable::ReleaseInstance();
    }

    // The script's error message; empty when it loaded.
    static std::string LoadError(TrptScript& script, const std::string& text)
    {
        try
        {
            script.LoadFromText(text);
        }
        catch (const EXMLScriptError& e)
        {
            return e.Message();
        }
        return {};
    }
};

// Report tables rendered from script text: the formats "plain" (text format
// "tf") and "alt" stand before the body; "t" is the table rendered.
class TableTest : public ReportTest
{
protected:
    static const char* const kFormats;
    void TearDown() override;
    std::unique_ptr<TrptResultTable> Render(const std::string& body, const char* renderer = "simple");
    // The script error of loading or rendering; empty when there is none.
    std::string RenderError(const std::string& body);
    // The texts of the cells, "|" between columns, a line per row, "-" for
    // a cell never made.
    static std::string Texts(const TrptResultTable& t);
    std::unique_ptr<TrptContextBasedScript> fScript;
};

inline std::string Script(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reportscript>" + body + "</reportscript>";
}

// The rows an enumerator gives with the root item (name, object), through
// "dbenumerator", "dbtable" and a "dbquery" in insertion order; fields
// joined by "|", NULL as "NULL". Types are the query's "fielddefs".
std::vector<std::string> EnumeratorRows(const std::string& root, TObject* object, const std::string& cls,
                                        const std::string& fields, const std::string& types);

} // namespace sy::test
