/*
 * Gives each option test its own world: SetUp creates the folder, points both hives into it and
 * then registers rights and access controls, and TearDown undoes this. Most of that state sits in
 * process-wide singletons, so a derived fixture has to call both base methods, SetUp before its
 * own work and TearDown after it. The recorder at the end turns field writes into plain bytes that
 * can be compared with a vector built by hand.
 */
#pragma once
// A fixture with the access controls and user rights of the program, the two
// hives in a fresh temporary folder, and helpers for files and byte vectors.

#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Options/optTranslation.h"
#include "Persistence/spInterfaced.h"
#include "Users/usrRights.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sy::test
{

// Binary mode keeps CRLF as it is, which comparisons of exported text depend on. A file that
// cannot be opened gives an empty string.
inline std::string ReadFileText(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFileText(const std::string& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary);
    out << text;
}

class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be a writable array, because mkdtemp replaces the X characters in place and
        // returns the same buffer, or null on failure.
        char pattern[] = "/tmp/sy-options-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        Dir = made;
        // The hives are redirected before anything is registered, so no later step works with the
        // real locations.
        THiveLocations::SetUserHive(Dir + "/user.reg");
        THiveLocations::SetMachineHive(Dir + "/machine.reg");
        THiveLocations::SetMachineHiveWritable(1);
        RegisterUserRights();
        RegisterProgramUserRights();
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
    }
    void TearDown() override
    {
        // Not every test uses the application base, hence the question whether it exists.
        // WriteBack is switched off while there is still an instance to switch it off on.
        if (ToptAppBase::Exists())
        {
            ToptAppBase::Instance().WriteBack = false;
            ToptAppBase::ReleaseInstance();
        }
        TAccessControls::ReleaseInstance();
        UnregisterUserRights();
        if (ToptTranslation::Exists())
            ToptTranslation::ReleaseInstance();
        THiveLocations::Reset();
        // Comes last, after the objects that may use files in the folder are released.
        std::filesystem::remove_all(Dir);
    }
    // Every user of this program holds "Viewer Benutzer" once the main window exists.
    static void MainWindowCreated() { TImplicitUserRights::Instance().Add("Viewer Benutzer"); }
    static void GrantImplicitly(const std::string& right) { TImplicitUserRights::Instance().Add(right); }
    // Look controls up anew in each test: TearDown releases the instance they come from.
    static TAccessControl* Control(const std::string& name)
    {
        return TAccessControls::Instance().FindControl(name);
    }

    // Has no trailing slash, so tests append names as in Dir + "/export.ini".
    std::string Dir;
};

// Records field writes with the block format's encodings (tags ignored).
class TFieldRecorder final : public IspFieldWriter
{
public:
    TFieldRecorder() = default;
    virtual ~TFieldRecorder() = default;
    void WriteByte(uint32_t, uint8_t value, int32_t) override { Out.U8(value); }
    void WriteBoolean(uint32_t, bool value, int32_t) override { Out.U8(value ? 1 : 0); }
    void WriteInteger(uint32_t, int32_t value, int32_t) override { Out.I32(value); }
    void WriteCardinal(uint32_t, uint32_t value, int32_t) override { Out.U32(value); }
    void WriteDouble(uint32_t, double value, int32_t) override { Out.F64(value); }
    // Reports a failure without stopping the test, and adds nothing to the bytes.
    void WriteExtended(uint32_t, long double, int32_t) override
    {
        ADD_FAILURE() << "no extended fields here";
    }
    // Copies the eight bytes as they lie in memory, without any conversion.
    void WriteEightBytes(uint32_t, uint64_t value, int32_t) override { Out.Raw(&value, 8); }
    void WriteString(uint32_t, const std::string& value, int32_t) override { Out.Str(value); }
    // Collects the values in the order of the calls. With the tags dropped, that order is all that
    // tells the fields apart.
    Bytes Out;
};

} // namespace sy::test
