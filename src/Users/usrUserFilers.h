#pragma once
// The stream records of the program's users: "User" (1.1) and the user
// container "Users" (1.0).

#include "Persistence/spFilers.h"
#include "Users/usrUsers.h"

namespace sy
{

constexpr uint32_t usrTagUserData = 0x10000001;
constexpr uint32_t usrTagPicture = 0x10000002;
constexpr uint32_t usrTagUsers = 0x10000000;
constexpr uint32_t usrKindSingle = 0x20000000;
constexpr uint32_t usrKindList = 0x20000001;

class TSYUserReader : public TspObjectReader
{
    SY_CLASS(TSYUserReader, TspObjectReader)

public:
    TSYUserReader() : TspObjectReader(TSYUser::StaticClass(), "User", 1, 1) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TSYUserWriter : public TspObjectWriter
{
    SY_CLASS(TSYUserWriter, TspObjectWriter)

public:
    TSYUserWriter() : TspObjectWriter(TSYUser::StaticClass(), "User", 1, 1) {}
    void Write(TObject* object) override;
};

class TSYUsersReader : public TspObjectReader
{
    SY_CLASS(TSYUsersReader, TspObjectReader)

public:
    TSYUsersReader() : TspObjectReader(TSYUsers::StaticClass(), "Users", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TSYUsersWriter : public TspObjectWriter
{
    SY_CLASS(TSYUsersWriter, TspObjectWriter)

public:
    TSYUsersWriter() : TspObjectWriter(TSYUsers::StaticClass(), "Users", 1, 0) {}
    void Write(TObject* object) override;
};

// Start code of the program's user module: the "User" filers, then the
// rights "Viewer Benutzer" and "Standard Benutzer".
void RegisterProgramUsers(TspFilerHierarchy& hierarchy);
// Start code of the user container module: one use of the container proxy,
// the "Users" filers.
void RegisterProgramUserContainer(TspFilerHierarchy& hierarchy);
// End of the user container module (after the option root saved what it
// had to): the container is released and the proxy's use given back.
void UnregisterProgramUserContainer();

} // namespace sy
