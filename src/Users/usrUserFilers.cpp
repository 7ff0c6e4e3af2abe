/*
 * Converts users and user containers to and from stream records. A reader's CreateInstance makes
 * an empty object for a matching signature, ReadData fills its plain fields, and ReadReferences
 * attaches the picture or the users and takes over their ownership. The writers put out the same
 * fields in the same order, so reader and writer must be changed together. The functions at the
 * end register these filers and balance the use count of the container proxy.
 */
#include "Users/usrUserFilers.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Users/usrRights.h"

namespace sy
{

std::unique_ptr<TObject> TSYUserReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != "User")
        return nullptr;
    return std::make_unique<TSYUser>();
}

bool TSYUserReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* user = dynamic_cast<TSYUser*>(object);
    if (!user || block.GetTag() != usrTagUserData)
        return false;
    int32_t count = 0;
    // The chain stops at the first failed read, and fields read until then keep their new values.
    // The order must match TSYUserWriter::Write, as the strings carry no names.
    bool ok = block.ReadString(user->LogonName) && block.ReadString(user->Id) &&
              block.ReadString(user->FullName) && block.ReadString(user->Fax) &&
              block.ReadString(user->Email) && block.ReadString(user->Phone) &&
              block.ReadString(user->WebSite) && block.ReadString(user->PasswordDigestText) &&
              block.ReadInteger(count);
    if (!ok || count < 0)
        return false;
    // Cleared first so that the user ends up with the rights of the record only. AddRight sorts
    // them and drops duplicates, so fewer than count may remain.
    user->ClearRights();
    for (int32_t i = 0; i < count; ++i)
    {
        std::string right;
        if (!block.ReadString(right))
            return false;
        user->AddRight(right);
    }
    // The second e-mail came with version 1.1.
    if (block.Minor > 0)
        return block.ReadString(user->Email2);
    return true;
}

bool TSYUserReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* user = dynamic_cast<TSYUser*>(object);
    if (!user || block.Tag != usrTagPicture || block.Kind != usrKindSingle)
        return false;
    block.First();
    TObject* target = block.ReadObject();
    // An empty reference is valid and leaves the user's present picture in place.
    if (!target)
        return true;
    auto* picture = dynamic_cast<TspBitmap*>(target);
    // A picture this user already owns is refused, as wrapping it in a second unique_ptr would
    // give it two owners.
    if (!picture || picture == user->Picture())
        return false;
    // The user owns its picture from now on; it leaves the registry so that
    // a failed read does not free it a second time.
    TspRefManager::Instance().Unregister(picture);
    user->SetPicture(std::unique_ptr<TspBitmap>(picture));
    return true;
}

void TSYUserWriter::Write(TObject* object)
{
    auto* user = dynamic_cast<TSYUser*>(object);
    SY_ASSERT(user != nullptr, "TSYUserWriter: object of the wrong class");
    const uint32_t t = usrTagUserData;
    BlockWriter->WriteString(t, user->LogonName, 15);
    BlockWriter->WriteString(t, user->Id, 15);
    BlockWriter->WriteString(t, user->FullName, 15);
    BlockWriter->WriteString(t, user->Fax, 15);
    BlockWriter->WriteString(t, user->Email, 15);
    BlockWriter->WriteString(t, user->Phone, 15);
    BlockWriter->WriteString(t, user->WebSite, 15);
    BlockWriter->WriteString(t, user->PasswordDigestText, 15);
    // The count precedes the rights because the reader needs it to know where the list ends and
    // Email2 begins.
    BlockWriter->WriteInteger(t, static_cast<int32_t>(user->Rights().size()), 15);
    for (const auto& right : user->Rights())
        BlockWriter->WriteString(t, right, 15);
    BlockWriter->WriteString(t, user->Email2, 15);
    // The picture is referenced also when it holds no image.
    TspBitmap* picture = user->Picture();
    if (picture)
    {
        // A picture needs an id to be referenced (and written along).
        TspRefManager::Instance().Register(picture);
        WriteObjectReference(*BlockWriter, usrTagPicture, usrKindSingle, picture);
    }
}

std::unique_ptr<TObject> TSYUsersReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != "Users")
        return nullptr;
    // A detached container leaves the singleton alone while a file is read.
    return TSYUsers::CreateDetached();
}

bool TSYUsersReader::ReadData(TspDataBlock&, TObject*)
{
    // TSYUsersWriter writes references but no data fields, so a data block is not accepted here.
    return false;
}

bool TSYUsersReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* users = dynamic_cast<TSYUsers*>(object);
    if (!users || block.Tag != usrTagUsers || block.Kind != usrKindList)
        return false;
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* user = dynamic_cast<TUser*>(block.ReadObject());
        if (!user)
            continue; // only the users that exist
        // Append sets the container, so a user listed twice is caught on its second appearance.
        // Users appended before that stay in the container.
        if (user->Container())
            return false; // a user belongs to one container
        // Unlike a picture, the user stays registered. If something else destroys it, its
        // destructor calls Forget, and the container drops its pointer without a second delete.
        users->Append(std::unique_ptr<TUser>(user));
    }
    return true;
}

void TSYUsersWriter::Write(TObject* object)
{
    auto* users = dynamic_cast<TSYUsers*>(object);
    SY_ASSERT(users != nullptr, "TSYUsersWriter: object of the wrong class");
    for (int i = 0; i < users->Count(); ++i)
        WriteObjectReference(*BlockWriter, usrTagUsers, usrKindList, users->Items(i));
}

void RegisterProgramUsers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TSYUserReader>());
    hierarchy.RegisterWriter(std::make_unique<TSYUserWriter>());
    RegisterProgramUserRights();
}

void RegisterProgramUserContainer(TspFilerHierarchy& hierarchy)
{
    // Paired with the ReleaseUse in UnregisterProgramUserContainer.
    TUsersProxy::Instance().AddUse();
    hierarchy.RegisterReader(std::make_unique<TSYUsersReader>());
    hierarchy.RegisterWriter(std::make_unique<TSYUsersWriter>());
}

void UnregisterProgramUserContainer()
{
    TSYUsers::ReleaseInstance();
    // This lowers the count; the proxy itself goes only if RequestRelease was called as well.
    TUsersProxy::ReleaseUse();
}

} // namespace sy
