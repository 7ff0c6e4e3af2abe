/*
 * Checks password digests, the rights of a user, the user container with its current user, and the
 * life of the singletons behind them. The fixture registers the rights and catches messages before
 * a test runs, then puts the old sink back and releases the container, so users added in one test
 * don't reach the next. Rights are compared without regard to case, logon names and identifiers
 * exactly. The digest tests need none of this state, and the death test destroys singletons in a
 * process of its own.
 */
#include "Users/usrUsers.h"
#include "Users/usrRights.h"
#include "Utils/utlAssert.h"
#include "Utils/utlMessageSink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace sy;

namespace
{

// The unnamed namespace lets this class share its name with a sink class of another test source
// that has different members.
class TRecordingSink : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    std::vector<std::string> Messages;
};

class UsersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterUserRights();
        RegisterProgramUserRights();
        fOldSink = SetMessageSink(&fSink);
    }
    void TearDown() override
    {
        // The old sink comes back first, so a message raised during the releases below no longer
        // goes to the fixture's sink.
        SetMessageSink(fOldSink);
        TSYUsers::ReleaseInstance();
        UnregisterUserRights();
    }
    // Without an id the user's Id stays empty, which makes AddUser choose one.
    static std::unique_ptr<TSYUser> User(const std::string& logon, const std::string& id = {})
    {
        auto u = std::make_unique<TSYUser>();
        u->LogonName = logon;
        u->Id = id;
        return u;
    }
    TRecordingSink fSink;
    IMessageSink* fOldSink = nullptr;
};

} // namespace

TEST(usrDigest, RipeMd160OverWindows1252BytesAsBase64)
{
    // A RIPEMD-160 hash has 20 bytes: six groups of three and a rest of two, which gives 28 Base64
    // characters ending in one "=".
    struct
    {
        const char* Password;
        const char* Digest;
    } cases[] = {
        {"", "nBNCroRm/WDpRUqWytt4XDZslYN="},
        {"abc", "jrAQ2+LftImqPXhHjSrpm/UrL/t="},
        // "ä" is the single byte E4 in Windows-1252, not its two UTF-8 bytes
        {"\xC3\xA4", "priFT5a0WmO9M8dp7Oce/SautFI="},
        {"a\xC3\xA4", "Wjotvq+vanddIkdhKJysKsyHelM="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordDigest(c.Password), c.Digest) << c.Password;
}

TEST(usrDigest, Base64PadsTheLastGroup)
{
    EXPECT_EQ(Base64Encode(""), "");
    EXPECT_EQ(Base64Encode("f"), "Zg==");
    EXPECT_EQ(Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(Base64Encode("foo"), "Zm9v");
    EXPECT_EQ(Base64Encode("foob"), "Zm9vYg==");
    // The length is passed because the zero byte would otherwise end the text. The bits of FF FE
    // 00 split into 63, 63, 56 and 0, which are "/", "/", "4" and "A".
    EXPECT_EQ(Base64Encode(std::string("\xff\xfe\x00", 3)), "//4A");
}

TEST_F(UsersTest, NewUserHoldsTheDigestOfTheEmptyPassword)
{
    TUser u;
    EXPECT_EQ(u.PasswordDigestText, "nBNCroRm/WDpRUqWytt4XDZslYN=");
    u.SetPassword("abc");
    EXPECT_EQ(u.PasswordDigestText, "jrAQ2+LftImqPXhHjSrpm/UrL/t=");
}

TEST_F(UsersTest, RightsAreCaseInsensitiveAndAdministratorHoldsEverything)
{
    TUser u;
    EXPECT_TRUE(u.HasRight("Anonymer Benutzer")); // implicit
    EXPECT_TRUE(u.HasRight("ANONYMER BENUTZER"));
    EXPECT_FALSE(u.HasRight("Viewer Benutzer"));
    EXPECT_FALSE(u.HasRight("never registered"));
    u.AddRight("Standard Benutzer");
    u.AddRight("standard benutzer"); // already held
    EXPECT_EQ(u.Rights().size(), 1u);
    EXPECT_TRUE(u.HasRight("STANDARD Benutzer"));
    u.AddRight("administrator");
    // An administrator passes for a right that was not even registered, so a misspelt name goes
    // unnoticed for such a user.
    EXPECT_TRUE(u.HasRight("never registered"));
    u.RemoveRight("ADMINISTRATOR");
    // Removing a right that isn't held changes nothing and raises no error.
    u.RemoveRight("not held");
    EXPECT_FALSE(u.HasRight("never registered"));
    EXPECT_EQ(u.Rights(), std::vector<std::string>{"Standard Benutzer"});

    // once the main window exists every user holds "Viewer Benutzer"
    TImplicitUserRights::Instance().Add("Viewer Benutzer");
    // The user was created before the right became implicit, so HasRight looks at the implicit
    // rights when asked and Rights() needn't list them.
    EXPECT_TRUE(u.HasRight("viewer benutzer"));
}

TEST_F(UsersTest, RightsKeepSortedWithoutDuplicates)
{
    TUser u;
    for (const char* r : {"b", "A", "c", "B", "a"})
        u.AddRight(r);
    // The first spelling stays: "B" and "a" come after "b" and "A" and are taken for the same
    // rights.
    EXPECT_EQ(u.Rights(), (std::vector<std::string>{"A", "b", "c"}));
}

TEST_F(UsersTest, RegisteringARightTwiceIsAListError)
{
    try
    {
        TAccessRights::Instance().Register("Administrator", "again", false);
        // FAIL returns from the test, so the checks on the list below run only once the error has
        // been caught.
        FAIL() << "no error";
    }
    catch (const EListError& e)
    {
        EXPECT_EQ(e.Message(),
                  "Schlüssel des registrierten Zugriffsrechts bereits vorhanden! (Administrator)");
    }
    // The refused registration adds nothing to the list.
    EXPECT_EQ(TAccessRights::Instance().List().Count(), 4);
    EXPECT_TRUE(TAccessRights::Instance().List().Find("Anonymer Benutzer")->Flag);
    EXPECT_FALSE(TAccessRights::Instance().List().Find("Standard Benutzer")->Flag);
}

TEST_F(UsersTest, AddUserFillsTheFirstFreeIdentifier)
{
    auto& users = TSYUsers::Instance();
    users.AddUser(User("one", "1"));
    users.AddUser(User("three", "3"));
    // 1 and 3 are taken, so "a" fills the gap with 2. For "b" the numbers 1 to 3 are then in use,
    // which leaves 4.
    users.AddUser(User("a"));
    users.AddUser(User("b"));
    EXPECT_EQ(users.FindByLogonName("a")->Id, "2");
    EXPECT_EQ(users.FindByLogonName("b")->Id, "4");
    EXPECT_EQ(users.FindById("4")->LogonName, "b");
    // Identifiers are compared as text, so a leading blank is enough to miss.
    EXPECT_EQ(users.FindById(" 4"), nullptr);
    EXPECT_EQ(users.FindByLogonName("A"), nullptr); // logon names match exactly
    // The old entry shows that GetUserNames replaces the contents of the list instead of adding to
    // it.
    std::vector<std::string> names{"stale"};
    users.GetUserNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "three", "a", "b"}));
}

TEST_F(UsersTest, DeletingTheCurrentUserIsRefusedAndTheSearchGoesOn)
{
    auto& users = TSYUsers::Instance();
    users.AddUser(User("x"));
    users.AddUser(User("y"));
    // The container accepts a logon name twice. The first "x" becomes the current user and the
    // second is the one that can be deleted.
    users.AddUser(User("x"));
    TUser* current = users.Items(0);
    users.SetCurrentUser(current);
    // The search meets the current user first, reports the refusal and goes on to delete the other
    // "x", so three users become two.
    users.DeleteUser("x");
    ASSERT_EQ(fSink.Messages.size(), 1u);
    EXPECT_EQ(fSink.Messages[0], "Sie können den angemeldeten Benutzer nicht löschen");
    ASSERT_EQ(users.Count(), 2);
    EXPECT_EQ(users.Items(0), current);
    EXPECT_EQ(users.Items(1)->LogonName, "y");

    // An unknown name is passed over in silence: the count and the messages stay as they were.
    users.DeleteUser("nobody");
    EXPECT_EQ(users.Count(), 2);
    EXPECT_EQ(fSink.Messages.size(), 1u);
}

TEST_F(UsersTest, ProxyHasNoCurrentUserWhateverTheProgramHolds)
{
    auto& users = TSYUsers::Instance();
    users.AddUser(User("x"));
    users.SetCurrentUser(users.Items(0));
    auto& proxy = TUsersProxy::Instance();
    EXPECT_EQ(proxy.GetCurrentUser(), nullptr);
    EXPECT_FALSE(proxy.UserExists("x"));
    EXPECT_EQ(proxy.FindByLogonName("x"), nullptr);
    // The proxy takes the user without an error but doesn't list it afterwards.
    proxy.AddUser(User("z"));
    EXPECT_FALSE(proxy.UserExists("z"));
}

TEST_F(UsersTest, ProxyGoesWhenReleaseWasRequestedAndNoUseIsLeft)
{
    TUsersProxy::Instance().AddUse();
    // One use is still open, so the request is only remembered; the ReleaseUse that ends the last
    // use carries it out.
    TUsersProxy::RequestRelease();
    EXPECT_TRUE(TUsersProxy::Exists());
    TUsersProxy::ReleaseUse();
    EXPECT_FALSE(TUsersProxy::Exists());
}

TEST_F(UsersTest, GetEmailPrefersTheSecondAddress)
{
    TSYUser u;
    u.Email = "a@example.org";
    std::string email;
    u.GetEmail(email);
    EXPECT_EQ(email, "a@example.org");
    u.Email2 = "b@example.org";
    u.GetEmail(email);
    // The first address is still set, so the second one wins by preference and not for want of
    // another.
    EXPECT_EQ(email, "b@example.org");
}

TEST_F(UsersTest, ContainersReadFromAFileMayGoAnyTime)
{
    std::vector<std::string> reports;
    auto old = SetAssertionReportHandler([&](const EAssertionFailed& e) { reports.push_back(e.File()); });
    {
        // The container must be destroyed while the handler is in place, hence the inner block.
        // The handler refers to the local list, so the old one is put back before the test ends.
        auto detached = TSYUsers::CreateDetached(); // a container read from a file may go any time
    }
    EXPECT_TRUE(reports.empty());
    SetAssertionReportHandler(old);
}

// Destroying a singleton behind its release's back is reported with the class
// name; the user container's is a plain one. Run in a fresh process,
// which ends without static destructors afterwards.
TEST(UsersSingletonDeathTest, DestroyingOutsideTheReleaseIsReported)
{
    // In this style the child process starts the test program afresh and runs just this test, so
    // singletons used by earlier tests don't carry over. It has to be set before EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto destroyOutsideTheRelease = []
    {
        std::vector<std::string> texts;
        SetAssertionReportHandler([&](const EAssertionFailed& e) { texts.push_back(e.Text()); });
        // The unique_ptr takes over the live singleton and deletes it at once, going round its
        // release function. The reports arrive in the order of these four lines, which the
        // expected list must match.
        std::unique_ptr<TAccessRights>(&TAccessRights::Instance()).reset();
        std::unique_ptr<TImplicitUserRights>(&TImplicitUserRights::Instance()).reset();
        std::unique_ptr<TUsersProxy>(&TUsersProxy::Instance()).reset();
        std::unique_ptr<TSYUsers>(&TSYUsers::Instance()).reset();
        const std::vector<std::string> expected = {"TAccessRights is singleton",
                                                   "TImplicitUserRights is singleton",
                                                   "TUsersProxy is singleton", "Assertion failed"};
        return texts == expected;
    };
    // The result travels as the exit code: 0 when the four texts match, otherwise 1. _Exit also
    // skips the cleanup at exit, which could touch the destroyed singletons again.
    EXPECT_EXIT(std::_Exit(destroyOutsideTheRelease() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
