#pragma once
// What the fuzzers that take their input as a plan file share: a file of
// their own for the bytes, a message sink that shows nothing, and the
// opening the viewer does.

#include "App/syApp.h"
#include "Controllers/ctrlDocuments.h"
#include "Root/wModel.h"
#include "Utils/utlMessageSink.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <utility>
#include <unistd.h>

namespace sy::fuzz
{

class TQuietSink : public IMessageSink
{
public:
    void ShowMessage(const std::string&) override {}
};

// "<TMPDIR or /tmp>/<stem>-<process id><extension>": parallel fuzz runs
// do not share the file.
inline std::string TempPlanFileName(const char* stem, const char* extension)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    return path.append("/").append(stem).append("-").append(std::to_string(getpid())).append(extension);
}

// The bytes as the whole file; false when it could not be written.
inline bool WritePlanFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

// Opens the file with the application as the viewer does (a file that does
// not open is no fault), hands the model of the opened document to use and
// closes the document.
template <class TUse> void OpenPlanFile(const std::string& name, TUse&& use)
{
    TSYApp& app = TSYApp::Instance();
    TModel* model = nullptr;
    TDocument* document = nullptr;
    try
    {
        document = app.OpenFile(name, model);
    }
    catch (const std::exception&)
    {
        document = nullptr;
    }
    if (document && model)
        use(*model);
    if (document)
        app.RemoveDocument(document);
}

// The bytes as the plan file, opened and used as above; the file is removed
// afterwards.
template <class TUse> void RunOnPlanFile(const std::string& name, const uint8_t* data, size_t size, TUse&& use)
{
    if (!WritePlanFile(name, data, size))
        return;
    OpenPlanFile(name, std::forward<TUse>(use));
    std::remove(name.c_str());
}

} // namespace sy::fuzz
