/*
 * Opens plan files through TSYApp::OpenFile and checks the document, the root, the messages and
 * the global state each attempt leaves behind. Most tests build a small model, turn it into bytes
 * with the stream writer, save them in the test's folder and open the result. Files with a
 * readable stream but no usable root end in a message and a null document, while damaged or
 * unopenable files raise an exception. File locks and the progress view are replaced through
 * global hooks, which have to be put back before the objects they refer to go away.
 */
#include "App/syApp.h"
#include "Controllers/ctrlDocuments.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Persistence/spCompress.h"
#include "Persistence/spReader.h"
#include "Root/wModel.h"
#include "Shell/syFileLock.h"
#include "../Model/modTestSupport.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <unistd.h>
#include <set>

namespace sy::test
{
namespace
{

// Expected when a file could be read but holds no usable root. Damaged files raise an exception
// instead of showing this text.
const char* const FormatMessage = "Das Dateiformat konnte nicht gelesen werden!";

class AppTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the application is built on Hierarchy.
        ModelTest::SetUp();
        App = std::make_unique<TSYApp>(&Hierarchy);
        // The count is taken as a baseline after the application exists, so ExpectReleased checks
        // for a return to this value and not for zero.
        StatusTexts = TUpdateManager::Instance()->StatusTextCount();
    }
    void TearDown() override
    {
        // Teardown mirrors SetUp: the application goes first, then the document singleton, and the
        // base fixture last, since the application was given a pointer to Hierarchy.
        App.reset();
        TDocuments::ReleaseInstance();
        ModelTest::TearDown();
    }

    // A model with one site holding one floor holding one wall.
    static std::unique_ptr<TModel> MakePlan()
    {
        // Built from the top but linked from the bottom: each finished child is released into its
        // parent's list, so the returned model is the one pointer the caller has to keep.
        auto model = wCreate<TModel>();
        auto site = wCreate<TSite>();
        site->Caption = "Baustelle";
        auto floor = wCreate<TFloor>();
        floor->SetIdent("EG");
        auto wall = wCreate<TWall>();
        wall->SetIdent("W1");
        floor->GetChildren().Add(wall.release());
        // Floors hang below the list from GetSiteChildren, while walls and sites go into
        // GetChildren of their parent. The checks after reading go down the same way.
        site->GetSiteChildren()->Add(floor.release());
        model->GetChildren().Add(site.release());
        return model;
    }

    // Serializes the tree below root into bytes as a plain, uncompressed stream. The root stays
    // the caller's and need only live for the call, so a temporary from MakePlan will do.
    std::vector<uint8_t> WrittenTree(TwObject& root)
    {
        TspMemoryStream out(0);
        {
            // The root is announced before its tree is written, and Flush comes before the memory
            // is read; without it, bytes still held by the writer could be missing. The inner
            // block also ends the writer before the bytes are copied out.
            TspStreamWriter writer(out, &Hierarchy);
            writer.AddRoot(&root);
            root.WriteTree(writer);
            writer.Flush();
        }
        return out.Memory()->Bytes();
    }

    std::string Save(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = Dir + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the path is returned. Saving under the same name again replaces the earlier content.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Nothing the read took may still be held.
    void ExpectReleased()
    {
        EXPECT_FALSE(TUpdateManager::Instance()->IsSuspended());
        // Compared with the baseline from SetUp: a status text pushed by the read and not popped
        // would leave the count one higher.
        EXPECT_EQ(TUpdateManager::Instance()->StatusTextCount(), StatusTexts);
        EXPECT_FALSE(TUpdateLocks::Instance()->IsSuspended());
        EXPECT_FALSE(IsShellUpdateSuspended());
        EXPECT_FALSE(TwObjectTable::Instance().IsLoading());
    }

    // Held by pointer so that TearDown can free it before the base fixture cleans up.
    std::unique_ptr<TSYApp> App;
    int StatusTexts = 0;
};

TEST_F(AppTest, OnlyPlanFileNamesAreRead)
{
    // The bytes are the same for all names, so the name alone decides whether a file opens. Case
    // does not matter, "plan.s" shows that a partial ending is not enough, and "syplan" that the
    // letters without a dot do not count.
    const auto bytes = WrittenTree(*MakePlan());
    struct Case
    {
        const char* Name;
        bool Opens;
    };
    for (const Case& c : {Case{"plan.syv", true}, Case{"PLAN.SYM", true}, Case{"plan.sy", true},
                          Case{"plan.SYX", true}, Case{"plan.txt", false}, Case{"plan.s", false},
                          Case{"syplan", false}})
    {
        SCOPED_TRACE(c.Name);
        const std::string path = Save(c.Name, bytes);
        // Documents opened by earlier cases stay open, so the count is checked relative to this
        // one: it climbs to 4 over the first four names and stays there for the last three.
        const int before = App->GetDocumentCount();
        // Starting from a non-null value gives the rejected names their meaning: had root started
        // as null, the check below would pass even if OpenFile never touched it.
        TModel* root = reinterpret_cast<TModel*>(&root); // must be overwritten
        TDocument* document = App->OpenFile(path, root);
        EXPECT_EQ(document != nullptr, c.Opens);
        EXPECT_EQ(root != nullptr, c.Opens);
        EXPECT_EQ(App->GetDocumentCount(), before + (c.Opens ? 1 : 0));
        if (document)
        {
            EXPECT_EQ(document->Model(), root);
        }
    }
    // A rejected name is turned down without any message, unlike a file whose content is unusable.
    EXPECT_TRUE(Sink.Texts.empty());
}

TEST_F(AppTest, PlainAndCompressedFilesOpenIntoALiveDocument)
{
    const auto plain = WrittenTree(*MakePlan());
    const auto packed = TCompress_ZLIB::Encode(plain.data(), plain.size());
    // Guards the next line, which reads the first two bytes.
    ASSERT_GE(packed.size(), 2u);
    // The container is recognizable by these two letters; the damaged containers in later tests
    // begin with them too.
    ASSERT_EQ(std::string(packed.begin(), packed.begin() + 2), "ZL");
    for (const auto& [name, bytes] : {std::pair{"plain.sym", plain}, std::pair{"packed.sym", packed}})
    {
        SCOPED_TRACE(name);
        const std::string path = Save(name, bytes);
        TModel* root = nullptr;
        TDocument* document = App->OpenFile(path, root);
        ASSERT_TRUE(document);
        ASSERT_TRUE(root);
        // Compares the class itself, so an object of a derived class would not pass.
        EXPECT_EQ(&root->ClassType(), &TModel::StaticClass());
        EXPECT_EQ(root->GetFileName(), path);
        EXPECT_EQ(root->GetModelDocument(), document);
        // Extra viewer data comes only with a viewer file; a bare model leaves it null.
        EXPECT_EQ(document->ViewerData(), nullptr);
        ASSERT_EQ(root->GetChildCount(), 1);
        auto* site = dynamic_cast<TSite*>(root->ChildrenIfAny()->GetItem(0));
        ASSERT_TRUE(site);
        EXPECT_EQ(site->Caption, "Baustelle");
        ASSERT_EQ(site->GetSiteChildren()->GetFloorCount(), 1);
        TFloor* floor = site->GetSiteChildren()->GetFloor(0);
        ASSERT_EQ(floor->GetChildCount(), 1);
        auto* wall = dynamic_cast<TWall*>(floor->ChildrenIfAny()->GetItem(0));
        ASSERT_TRUE(wall);
        EXPECT_EQ(wall->Ident(), "W1");
        ExpectReleased();
        EXPECT_TRUE(Sink.Texts.empty()) << ::testing::PrintToString(Sink.Texts);
        // Closing the document in each round keeps the count at 0 for the next one, and forces the
        // model to be freed while the sink can still record complaints.
        App->RemoveDocument(document);
        // freeing the document frees every part of the model exactly once
        EXPECT_TRUE(Sink.Texts.empty()) << ::testing::PrintToString(Sink.Texts);
        EXPECT_EQ(App->GetDocumentCount(), 0);
    }
}

TEST_F(AppTest, OpeningKeepsTheStoredCreatorsAndTimes)
{
    // the stamps the read froze are thawed only once the model is attached
    auto plan = MakePlan();
    // Stamps the site with the user and clock in force now, the "tester" and 46000.5 expected at
    // the end.
    plan->ChildrenIfAny()->GetItem(0)->GetTimeStamp().ResetAsCreated();
    const std::string path = Save("plan.sym", WrittenTree(*plan));
    // Clock and user both change between writing and reading, so a site stamped anew on opening
    // would show "betrachter" and 47000.25 instead of the stored values.
    Clock = 47000.25;
    wRoot::SetUserNameSource([] { return std::string("betrachter"); });
    TModel* root = nullptr;
    ASSERT_TRUE(App->OpenFile(path, root));
    const TwTimeStamp& stamp = root->ChildrenIfAny()->GetItem(0)->GetTimeStamp();
    EXPECT_EQ(stamp.Creator(), "tester");
    EXPECT_EQ(stamp.CreationTime(), 46000.5);
    // The lock must be gone after opening, or the stamp would stay frozen for later edits.
    EXPECT_FALSE(stamp.IsLocked());
}

TEST_F(AppTest, TheStatusTextNamesTheFileWhileReading)
{
    // The path goes into the text whole, folder included.
    EXPECT_EQ(ReadingStatusText("/a/plan.sym"), "Datei /a/plan.sym wird gelesen...");
}

TEST_F(AppTest, AViewerFileHandsItsModelAndDataToTheDocument)
{
    auto model = MakePlan();
    auto file = wCreate<TViewerFile>();
    // The file gets the raw pointer and the model stays owned by the local variable, while the
    // additional data below is released into the file. As model is declared first, it outlives the
    // file object that points to it.
    file->SetModel(model.get());
    auto data = std::make_unique<TViewerAdditionalData>(true);
    data->TitleText = "Firma";
    data->Number = 3;
    file->SetAdditionalData(data.release());
    const std::string path = Save("plan.syv", WrittenTree(*file));
    TModel* root = nullptr;
    TDocument* document = App->OpenFile(path, root);
    ASSERT_TRUE(document);
    ASSERT_TRUE(root);
    // The root handed back is the model inside the viewer file, not the viewer file that was the
    // root of the stream.
    EXPECT_EQ(document->Model(), root);
    EXPECT_EQ(root->GetFileName(), path);
    EXPECT_EQ(root->GetChildCount(), 1);
    auto* viewerData = dynamic_cast<TViewerAdditionalData*>(document->ViewerData());
    ASSERT_TRUE(viewerData);
    EXPECT_EQ(viewerData->TitleText, "Firma");
    EXPECT_EQ(viewerData->Number, 3);
    ExpectReleased();
    EXPECT_TRUE(Sink.Texts.empty());
    // the viewer file object is gone: the sanitizer reports a leak otherwise
}

TEST_F(AppTest, FilesWithoutUsableRootShowTheFormatMessageAndKeepNothing)
{
    // Regression: a viewer file without model went on to make a document of
    // nothing, and the objects of an unusable file were never freed.
    std::vector<std::pair<const char*, Bytes>> cases;
    {
        Bytes b;
        // Assembled by hand: the root list names a viewer file, and no model follows it.
        b.ClassBlock(1, 1, 1, 0, "SYVFile");
        b.RootList({1});
        cases.emplace_back("viewer file without model", b);
    }
    {
        auto site = wCreate<TSite>();
        site->Caption = "allein";
        Bytes b;
        // A perfectly readable stream whose root has the wrong class, so it is the choice of the
        // root that fails and not the reading.
        b.v = WrittenTree(*site);
        cases.emplace_back("a site as root", b);
    }
    {
        Bytes b;
        cases.emplace_back("empty file", b);
    }
    // the message is an error (it came with the information icon)
    struct TErrorSink : IMessageSink
    {
        // Creating the sink installs it and remembers the one before, which the destructor puts
        // back. Messages are passed on, so Sink still collects them.
        IMessageSink* Previous = SetMessageSink(this);
        ~TErrorSink() override { SetMessageSink(Previous); }
        void ShowMessage(const std::string& text) override { Previous->ShowMessage(text); }
        // Errors are recorded here and also forwarded as plain messages. A text shown as mere
        // information would therefore reach Sink.Texts but not Errors, and the two checks at the
        // end of the loop tell the cases apart.
        void ShowError(const std::string& text) override
        {
            Errors.push_back(text);
            Previous->ShowMessage(text);
        }
        std::vector<std::string> Errors;
    } errors;
    for (auto& [what, bytes] : cases)
    {
        SCOPED_TRACE(what);
        // Both lists are emptied for each case, because the checks below expect exactly one
        // message.
        Sink.Texts.clear();
        errors.Errors.clear();
        const std::string path = Save("plan.sym", bytes.v);
        TModel* root = nullptr;
        TDocument* document = nullptr;
        try
        {
            document = App->OpenFile(path, root);
        }
        catch (const std::exception& e)
        {
            // an empty stream may count as damaged; then no message here
            EXPECT_STREQ(what, "empty file") << e.what();
            ExpectReleased();
            continue;
        }
        EXPECT_EQ(document, nullptr);
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(App->GetDocumentCount(), 0);
        EXPECT_EQ(Sink.Texts, std::vector<std::string>{FormatMessage});
        EXPECT_EQ(errors.Errors, std::vector<std::string>{FormatMessage});
        ExpectReleased();
    }
}

TEST_F(AppTest, DamagedFilesRaiseWithEverythingReleased)
{
    const auto whole = WrittenTree(*MakePlan());
    // Makes sure there is enough to cut: the cases below take half of the bytes and all but the
    // last three.
    ASSERT_GT(whole.size(), 40u);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    cases.emplace_back("truncated", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    cases.emplace_back("cut before the end", std::vector<uint8_t>(whole.begin(), whole.end() - 3));
    // Begins like a compressed container, so the failure has to come from what follows the two
    // letters.
    std::vector<uint8_t> badContainer = {'Z', 'L', 1, 2, 3, 4, 5, 6, 7, 8};
    cases.emplace_back("damaged container", badContainer);
    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE(what);
        const std::string path = Save("plan.sym", bytes);
        TModel* root = nullptr;
        // Damage is reported to the caller as an exception; root keeps its null and no half-read
        // document is left in the list.
        EXPECT_THROW(App->OpenFile(path, root), std::exception);
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(App->GetDocumentCount(), 0);
        ExpectReleased();
    }
}

// The reader's progress came only with the passes: a large file was read
// and inflated first, and for seconds the program showed no progress at all.
TEST_F(AppTest, TheProgressShowsFromBeforeTheFileIsInflatedUntilTheReadEnds)
{
    // Copies visibility and label at every change, since the form itself only holds its current
    // state.
    struct TRecordingProgress final : IspProgressView
    {
        std::vector<std::pair<bool, std::string>> Changes; // visible, current label
        void ProgressChanged(const TspProgressForm& form) override
        {
            Changes.emplace_back(form.Visible, form.CurrentLabel);
        }
    } progress;
    TspProgressForm::SetView(&progress);
    // Removes the view even when an ASSERT leaves the test early. It is declared after progress
    // and so destroyed before it, which keeps the global pointer from outliving the recorder.
    struct TUninstall
    {
        ~TUninstall() { TspProgressForm::SetView(nullptr); }
    } uninstall;
    const std::vector<uint8_t> plain = WrittenTree(*MakePlan());
    const std::vector<uint8_t> compressed = TCompress_ZLIB::Encode(plain.data(), plain.size());
    const std::vector<uint8_t> damaged = {'Z', 'L', 1, 2, 3, 4, 5, 6, 7, 8};
    // The damaged container goes first: the progress must be hidden again after an exception too,
    // and the good file that follows must start afresh.
    for (const auto* bytes : {&damaged, &compressed})
    {
        // The address tells the two cases apart, not the content.
        const bool good = bytes != &damaged;
        SCOPED_TRACE(good ? "good container" : "damaged container");
        progress.Changes.clear();
        const std::string path = Save("plan.sym", *bytes);
        TModel* root = nullptr;
        TDocument* document = nullptr;
        if (good)
            document = App->OpenFile(path, root);
        else
            EXPECT_THROW(App->OpenFile(path, root), std::exception);
        EXPECT_EQ(document != nullptr, good);
        // The first change has to show the form and the last has to hide it, so a single change
        // could not satisfy both checks below.
        ASSERT_GE(progress.Changes.size(), 2u);
        EXPECT_EQ(progress.Changes.front(), std::make_pair(true, std::string("Objekte werden gelesen:")));
        EXPECT_FALSE(progress.Changes.back().first);
        if (document)
            App->RemoveDocument(document);
    }
}

// A folder named like a plan file was "too large" to one tool and "Is a
// directory" to another, a missing file ended in the system's English, and
// a pipe named like a plan file hung the dump tool for good: a file that
// cannot be opened now raises its one German reason, whoever opens it.
TEST_F(AppTest, AFileThatCannotBeOpenedRaisesItsOneReason)
{
    const std::string folder = Dir + "/Ordner.SYM";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string pipe = Dir + "/Rohr.SYM";
    // A pipe without a writer blocks an ordinary open for reading, so the kind of file has to be
    // found out without waiting on it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // sparse: larger than a block stream can address, without the disk
    const std::string huge = Dir + "/riesig.SYM";
    {
        const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // The size is 3 * 2^30 = 3221225472 bytes, above the 2 GB limit. The cast matters:
        // shifting a plain int 3 by 30 would overflow.
        ASSERT_EQ(::ftruncate(fd, off_t(3) << 30), 0);
        ::close(fd);
    }
    const std::string path = Save("plan.sym", WrittenTree(*MakePlan()));
    // Each row pairs a path with the failure code and the complete text. The second row looks for
    // a file below a regular file, which the system reports differently from an absent name but
    // which counts as missing all the same.
    const struct
    {
        std::string File;
        TFileOpenFailure Failure;
        std::string Text;
    } cases[] = {
        {Dir + "/fehlt.sym", TFileOpenFailure::Missing, "Die Datei \"" + Dir + "/fehlt.sym\" wurde nicht gefunden."},
        {path + "/unter.sym", TFileOpenFailure::Missing,
         "Die Datei \"" + path + "/unter.sym\" wurde nicht gefunden."},
        {folder, TFileOpenFailure::Folder, "\"" + folder + "\" ist ein Ordner und keine Datei."},
        {pipe, TFileOpenFailure::NotAFile, "\"" + pipe + "\" ist keine gew\xC3\xB6hnliche Datei."},
        {huge, TFileOpenFailure::TooLarge, "Die Datei \"" + huge + "\" ist zu gro\xC3\x9F (mehr als 2 GB)."},
    };
    // Every path is tried with and without the lock because the two may open the file by different
    // routes, and the reason must not depend on that.
    for (bool locked : {false, true})
    {
        // read under the program's lock, and as a tool without one
        if (locked)
            InstallFileLock();
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.File + (locked ? " (locked)" : ""));
            TModel* root = nullptr;
            try
            {
                App->OpenFile(c.File, root);
                // Reached only if OpenFile returned, since each of these files has to raise.
                ADD_FAILURE() << "opened";
            }
            catch (const EFileOpenError& e)
            {
                EXPECT_EQ(e.Failure(), c.Failure);
                EXPECT_EQ(std::string(e.what()), c.Text);
            }
            EXPECT_EQ(root, nullptr);
            ExpectReleased();
            std::string message;
            // The same failure through the wrapper: no exception leaves it, the result is null and
            // the reason arrives in message.
            EXPECT_EQ(OpenFileOrMessage(*App, c.File, root, message), nullptr);
            EXPECT_EQ(message, c.Text);
            EXPECT_EQ(OpenFailureMessage(c.File, EFileOpenError(c.File, c.Failure), false), c.Text)
                << "the program's box says what the tool says";
        }
        if (locked)
            UninstallFileLock();
    }
    EXPECT_EQ(App->GetDocumentCount(), 0);
}

// A lock table standing in for the platform's exclusive file locks.
class TFakeLock : public IFileLock
{
public:
    // The set of held names is shared between locks and must outlive them. A name already present
    // raises InUse; as the constructor then never finishes, the destructor does not run and the
    // other holder's entry stays in the set.
    TFakeLock(std::set<std::string>& held, std::string name) : fHeld(held), fName(std::move(name))
    {
        if (!fHeld.insert(fName).second)
            throw EFileLockError(fName, TFileOpenFailure::InUse);
    }
    ~TFakeLock() override { fHeld.erase(fName); }
    const std::string& FileName() const override { return fName; }
    // There is no descriptor behind this lock, and opening a plan under it still has to work.
    int Handle() const override { return -1; }

private:
    std::set<std::string>& fHeld;
    std::string fName;
};

TEST_F(AppTest, TheFileIsLockedWhileReadAndAFileHeldOpenDoesNotOpenAgain)
{
    std::set<std::string> held;
    std::vector<std::string> requested;
    // The factory refers to the two local containers above, so it has to be removed before they go
    // out of scope.
    SetFileLockFactory(
        [&](const std::string& name)
        {
            requested.push_back(name);
            return std::make_unique<TFakeLock>(held, name);
        });
    const std::string path = Save("plan.sym", WrittenTree(*MakePlan()));
    TModel* root = nullptr;
    TDocument* first = App->OpenFile(path, root);
    ASSERT_TRUE(first);
    // One opening asks for exactly one lock, under the path as it was given.
    EXPECT_EQ(requested, std::vector<std::string>{path});
    EXPECT_TRUE(held.empty()); // the read's lock ends with the read
    // a window holds it now, as the model's lock does: the holder is this
    // program, not "another process"
    held.insert(path);
    {
        std::string message;
        EXPECT_EQ(OpenFileOrMessage(*App, path, root, message), nullptr);
        // The literal is split after the umlaut because a hex escape takes in every hex digit that
        // follows; the two letters f would otherwise become part of it.
        EXPECT_EQ(message, "Die Datei \"" + path + "\" ist in diesem Programm bereits ge\xC3\xB6" "ffnet.");
    }
    EXPECT_EQ(App->GetDocumentCount(), 1);
    ExpectReleased();
    // another holder of a file no document here was read from
    const std::string other = Save("andere.sym", WrittenTree(*MakePlan()));
    // The lock fails just as before, but no open document came from this path, so the text blames
    // another process.
    held.insert(other);
    std::string message;
    EXPECT_EQ(OpenFileOrMessage(*App, other, root, message), nullptr);
    EXPECT_EQ(message, "Die Datei \"" + other + "\" wird von einem anderen Prozess verwendet.");
    EXPECT_EQ(App->GetDocumentCount(), 1);
    ExpectReleased();
    SetFileLockFactory({});
}

// On a network share a second descriptor may not read a file while the
// lock is held: the plan is read through the locking descriptor. Here the
// name points to other bytes once the lock is taken; only the locked
// descriptor still reads the plan.
class TDescriptorLock : public IFileLock
{
public:
    // The open uses the member fName, as the parameter has been moved from by then. This relies on
    // fName being declared before fFd, because members are initialized in declaration order.
    explicit TDescriptorLock(std::string name) : fName(std::move(name)), fFd(::open(fName.c_str(), O_RDONLY)) {}
    ~TDescriptorLock() override { ::close(fFd); }
    const std::string& FileName() const override { return fName; }
    int Handle() const override { return fFd; }

private:
    std::string fName;
    int fFd;
};

TEST_F(AppTest, ThePlanIsReadThroughTheLockingDescriptor)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "ZL container" : "bare block stream");
        std::vector<uint8_t> bytes = WrittenTree(*MakePlan());
        if (compressed)
            bytes = TCompress_ZLIB::Encode(bytes.data(), bytes.size());
        const std::string path = Save(compressed ? "share.sym" : "share.syv", bytes);
        SetFileLockFactory(
            [](const std::string& name)
            {
                auto lock = std::make_unique<TDescriptorLock>(name);
                // the name no longer reads the plan
                const std::string other = name + ".other";
                std::ofstream(other, std::ios::binary) << "not a plan";
                // Renaming swaps what the name points to, while the descriptor opened a moment ago
                // still refers to the old file. Opening by name again would read "not a plan" and
                // fail.
                EXPECT_EQ(std::rename(other.c_str(), name.c_str()), 0);
                return lock;
            });
        TModel* root = nullptr;
        TDocument* document = App->OpenFile(path, root);
        // Removed before the assertions, so that a failing one cannot leave the factory installed
        // for later tests.
        SetFileLockFactory({});
        ASSERT_TRUE(document);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->GetChildren().GetCount(), 1);
        EXPECT_TRUE(Sink.Texts.empty());
    }
}

TEST_F(AppTest, FindRootOfClassTakesOnlyTheExactClass)
{
    auto model = wCreate<TModel>();
    auto file = wCreate<TViewerFile>();
    // The null entry has to be skipped, and the viewer file stands before the model so that a
    // search for the model must pass over an object of another class.
    std::vector<TObject*> objects{nullptr, file.get(), model.get()};
    EXPECT_EQ(TSYApp::FindRootOfClass(objects, TModel::StaticClass()), model.get());
    EXPECT_EQ(TSYApp::FindRootOfClass(objects, TViewerFile::StaticClass()), file.get());
    // a base class matches nothing
    EXPECT_EQ(TSYApp::FindRootOfClass(objects, TwObject::StaticClass()), nullptr);
}

TEST_F(AppTest, TheSingletonIsClearedBeforeItIsFreed)
{
    // The fixture's own App is built directly and does not count as the singleton.
    EXPECT_EQ(TSYApp::InstanceIfAny(), nullptr);
    TSYApp& app = TSYApp::Instance();
    EXPECT_EQ(TSYApp::InstanceIfAny(), &app);
    // A second call returns the same object; only DestroySingleton ends it.
    EXPECT_EQ(&TSYApp::Instance(), &app);
    TSYApp::DestroySingleton();
    EXPECT_EQ(TSYApp::InstanceIfAny(), nullptr);
}

} // namespace
} // namespace sy::test
