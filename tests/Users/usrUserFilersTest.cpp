/*
 * Builds streams of class, data, reference and root blocks by hand, reads them with a TspReader
 * and checks the users, pictures and containers that come out; one test writes its stream first.
 * The hierarchy must know the filers for users, container and bitmaps before a reader or writer
 * works with it, which SetUp sees to. Numbers tie the blocks together: a data or reference block
 * names the object it fills, and the root list names the objects handed back.
 */
#include "Users/usrUserFilers.h"
#include "Persistence/spBoxed.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Users/usrRights.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{

using test::Bytes;

// A 1 x 1 pixel, 24-bit BMP file with the 12-byte core header.
Bytes TinyBmp()
{
    // The file header takes 14 bytes and the core header 12, so the pixels start at offset 26. One
    // 3-byte pixel, padded to a row of 4, brings the file to 30 bytes.
    Bytes b;
    b.U8('B').U8('M').U32(30).U32(0).U32(26);
    b.U32(12).U16(1).U16(1).U16(1).U16(24);
    b.U8(1).U8(2).U8(3).U8(0);
    return b;
}

// The stream carries no field names, only values in the order the reader takes them, so a swapped
// pair would land in the wrong members. This is the whole record of minor version 0; for version 1
// the caller appends the second e-mail address.
Bytes UserFields(const std::string& logon, const std::string& id)
{
    Bytes b;
    b.Str(logon)
        .Str(id)
        .Str("Full Name")
        .Str("fax")
        .Str("a@example.org")
        .Str("phone")
        .Str("web")
        .Str("digest");
    // The number of rights goes ahead of their names. They stand unsorted here, and Rights()
    // returns them sorted.
    b.I32(2).Str("Standard Benutzer").Str("Administrator");
    return b;
}

class usrUserFilers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterUserRights();
        RegisterProgramUsers(Hierarchy);
        RegisterProgramUserContainer(Hierarchy);
        Hierarchy.RegisterReader(std::make_unique<TspBitmapReader>());
        Hierarchy.RegisterWriter(std::make_unique<TspBitmapWriter>());
    }
    void TearDown() override
    {
        UnregisterProgramUserContainer();
        UnregisterUserRights();
    }
    // The root objects outlive the reader, which is gone on return. They belong to the caller, and
    // the tests take them into a unique_ptr.
    std::vector<TObject*> Read(const Bytes& stream)
    {
        TspReader reader(std::make_unique<TspMemoryStream>(stream.v), "Test", &Hierarchy);
        reader.Read();
        return reader.GetRootObjects();
    }
    TspFilerHierarchy Hierarchy;
};

} // namespace

TEST_F(usrUserFilers, ReadsBothRecordVersions)
{
    for (int minor : {0, 1})
    {
        Bytes fields = UserFields("jo", "3");
        if (minor > 0)
            fields.Str("second@example.org");
        Bytes stream;
        stream.ClassBlock(5, 1, 1, minor, "User").DataBlock(5, 0x10000001, 1, 1, minor, fields).RootList({5});
        auto roots = Read(stream);
        ASSERT_EQ(roots.size(), 1u);
        std::unique_ptr<TSYUser> user(dynamic_cast<TSYUser*>(roots[0]));
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->LogonName, "jo");
        EXPECT_EQ(user->Id, "3");
        EXPECT_EQ(user->FullName, "Full Name");
        EXPECT_EQ(user->WebSite, "web");
        EXPECT_EQ(user->PasswordDigestText, "digest");
        EXPECT_EQ(user->Rights(), (std::vector<std::string>{"Administrator", "Standard Benutzer"}));
        std::string email;
        user->GetEmail(email);
        EXPECT_EQ(email, minor == 0 ? "a@example.org" : "second@example.org") << minor;
        EXPECT_EQ(user->Email2, minor == 0 ? "" : "second@example.org");
    }
}

TEST_F(usrUserFilers, PictureReferenceReplacesThePicture)
{
    Bytes stream;
    stream.ClassBlock(5, 1, 1, 1, "User").ClassBlock(6, 1, 1, 0, "bmp");
    stream.DataBlock(5, 0x10000001, 1, 1, 1, UserFields("jo", "1").Str(""));
    // The bitmap's data is a byte count, 30, followed by the BMP file itself.
    stream.DataBlock(6, 0x10000001, 1, 1, 0, Bytes().I32(30).Append(TinyBmp()));
    // User 5 refers to object 6. A new user already holds an empty picture, and the one read takes
    // its place.
    stream.RefBlock(5, 0x10000002, 1, 1, 1, 0x20000000, {6});
    stream.RootList({5});
    auto roots = Read(stream);
    std::unique_ptr<TSYUser> user(dynamic_cast<TSYUser*>(roots[0]));
    ASSERT_NE(user, nullptr);
    ASSERT_NE(user->Picture(), nullptr);
    EXPECT_EQ(user->Picture()->Width(), 1);
    EXPECT_EQ(user->Picture()->SaveToBmp(), TinyBmp().v);
}

TEST_F(usrUserFilers, ContainerAppendsTheUsersThatExist)
{
    Bytes stream;
    stream.ClassBlock(1, 1, 1, 0, "Users").ClassBlock(2, 1, 1, 1, "User").ClassBlock(3, 1, 1, 1, "User");
    stream.DataBlock(2, 0x10000001, 1, 1, 1, UserFields("b", "").Str(""));
    stream.DataBlock(3, 0x10000001, 1, 1, 1, UserFields("a", "7").Str(""));
    // No block defines 99, so it is passed over. The order of this list decides, not that of the
    // data blocks: 3 is "a" and 2 is "b", hence a before b.
    stream.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000001, {3, 99, 2});
    stream.RootList({1});
    auto roots = Read(stream);
    std::unique_ptr<TSYUsers> users(dynamic_cast<TSYUsers*>(roots[0]));
    ASSERT_NE(users, nullptr);
    std::vector<std::string> names;
    users->GetUserNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    // AddUser would have filled in the empty Id; reading leaves it alone.
    EXPECT_EQ(users->FindByLogonName("b")->Id, ""); // appended as read
}

TEST_F(usrUserFilers, OtherTagsAreNotTheUsers)
{
    TSYUserReader reader;
    TSYUser user;
    TspDataBlock block(1, 0x10000005, 1);
    EXPECT_FALSE(reader.ReadData(block, &user));
    TspRefBlock refs(1, 0x10000001, 1);
    EXPECT_FALSE(reader.ReadReferences(refs, &user));
    TSYUsersReader container;
    // The detached container is a temporary that lives until the end of this statement, long
    // enough for the call.
    EXPECT_FALSE(container.ReadData(block, TSYUsers::CreateDetached().get()));
}

TEST_F(usrUserFilers, WrittenUsersReadBack)
{
    TspMemoryStream out(0);
    {
        // The originals are destroyed at the end of this block, so the objects checked below can
        // come only from the stream.
        auto users = TSYUsers::CreateDetached();
        auto user = std::make_unique<TSYUser>();
        user->LogonName = "jo";
        user->Email2 = "second@example.org";
        user->AddRight("Viewer Benutzer");
        user->SetPassword("abc");
        auto picture = std::make_unique<TspBitmap>();
        picture->LoadFromBmp(TinyBmp().v);
        user->SetPicture(std::move(picture));
        users->AddUser(std::move(user));
        TspStreamWriter writer(out, &Hierarchy);
        // Only the container is passed in by hand. The user and its picture hang from it by
        // reference, so WriteReferenced has to follow before the root is added and the writer
        // flushed.
        writer.WriteObject(users.get());
        writer.WriteReferenced(true);
        writer.AddRoot(users.get());
        writer.Flush();
    }
    auto copy = out.Clone();
    copy->SetPosition(0);
    TspReader reader(std::move(copy), "Test", &Hierarchy);
    reader.Read();
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_NE(roots[0], nullptr);
    std::unique_ptr<TSYUsers> users(dynamic_cast<TSYUsers*>(roots[0]));
    ASSERT_NE(users, nullptr) << roots[0]->ClassName();
    ASSERT_EQ(users->Count(), 1);
    auto* user = dynamic_cast<TSYUser*>(users->Items(0));
    ASSERT_NE(user, nullptr);
    // The user was added without an Id, and AddUser gave it the first free one.
    EXPECT_EQ(user->Id, "1");
    EXPECT_EQ(user->Email2, "second@example.org");
    EXPECT_EQ(user->PasswordDigestText, "jrAQ2+LftImqPXhHjSrpm/UrL/t=");
    EXPECT_TRUE(user->HasRight("viewer benutzer"));
    EXPECT_EQ(user->Picture()->SaveToBmp(), TinyBmp().v);
}

TEST_F(usrUserFilers, AnEmptyPictureIsReferencedToo)
{
    // The picture reference used to be left out for a picture without an image.
    TSYUser user;
    ASSERT_TRUE(user.Picture()->IsEmpty());
    TspBlockWriter blocks;
    TSYUserWriter writer;
    writer.BlockWriter = &blocks;
    writer.Write(&user);
    // Pointers are compared, so the list must hold this very picture object and nothing else.
    EXPECT_EQ(blocks.TakePendingReferences(), std::vector<TObject*>{user.Picture()});
}
