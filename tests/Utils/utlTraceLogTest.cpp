/*
 * Tests the trace log: BeginEntry opens an entry under the one still open, or as a root if there
 * is none, and EndEntry closes the innermost one and sets its state. The fixture replaces the tick
 * source with a counter, so elapsed times come out exact without waiting. The last test swaps the
 * message sink in a similar way and puts the old one back.
 */
#include "Utils/utlTraceLog.h"
#include "Utils/utlMessageSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sy;

namespace
{
// A clock the test moves by hand.
class TraceLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda holds `this`, so TearDown must put the previous source back before the
        // fixture dies; otherwise a later tick read would use a destroyed object.
        fPrevious = SetTickSource([this] { return Now; });
    }
    void TearDown() override { SetTickSource(fPrevious); }

    // Not zero at the start, since an EndTick() of 0 is how a running entry reads.
    int64_t Now = 1000;

private:
    TTickSource fPrevious;
};

class TBreakable : public TObject, public ITraceBreakpointSupport
{
    SY_CLASS(TBreakable, TObject)

public:
    explicit TBreakable(bool can) : fCan(can) {}
    bool CanSetBreakpoint() const override { return fCan; }

private:
    bool fCan;
};

class TRecordingSink : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};
} // namespace

TEST_F(TraceLogTest, EntriesNestAndTakeTheirState)
{
    TutlTraceLog log;
    log.Enable();
    log.BeginEntry("A");
    log.BeginEntry("B");
    // Closes B, the innermost entry, so the first result goes to the child and the next one to A.
    log.EndEntry(true);
    log.EndEntry(false);
    log.EndEntry(true); // nothing open: ignored
    ASSERT_EQ(log.RootEntries().size(), 1u);
    const auto& a = *log.RootEntries()[0];
    EXPECT_EQ(a.Name(), "A");
    EXPECT_EQ(a.State(), TTraceState::Failed);
    ASSERT_EQ(a.Children().size(), 1u);
    EXPECT_EQ(a.Children()[0]->Name(), "B");
    EXPECT_EQ(a.Children()[0]->State(), TTraceState::Succeeded);
    EXPECT_EQ(log.OpenEntry(), nullptr);

    log.BeginEntry("C"); // a second root
    EXPECT_EQ(log.RootEntries().size(), 2u);
    EXPECT_EQ(log.OpenEntry()->Name(), "C");
    EXPECT_EQ(log.OpenEntry()->State(), TTraceState::Running);
    EXPECT_EQ(log.OpenEntry()->EndTick(), 0);
}

TEST_F(TraceLogTest, PropertiesGoToTheOpenEntryOnly)
{
    TutlTraceLog log;
    log.Enable();
    log.AddProperty("lost", "x", 1); // no open entry
    EXPECT_TRUE(log.RootEntries().empty());
    log.BeginEntry("A");
    log.AddProperty("p", "v", 3);
    log.BeginEntry("B");
    log.AddProperty("q", "w", 5);
    log.EndEntry(true);
    // B is closed, so A is the open entry again and receives "r".
    log.AddProperty("r", "u", 6);
    const auto& a = *log.RootEntries()[0];
    ASSERT_EQ(a.Properties().size(), 2u);
    EXPECT_EQ(a.Properties()[0]->Name, "p");
    EXPECT_EQ(a.Properties()[1]->Name, "r");
    EXPECT_EQ(a.Children()[0]->Properties().size(), 1u);
}

TEST_F(TraceLogTest, ElapsedTimeAndPropertyItems)
{
    TutlTraceLogEntry entry("E");
    entry.AddProperty("Name", "Value", 7);
    auto* p = entry.AddProperty("x", "y", 0);
    // Overwrites name, value and image of the existing property, so the list shows ".Parent" in
    // place of "x".
    p->SetValues(".Parent", "= nil", 5);
    Now += 125;
    // Fixes the end at 1125; with the start at 1000 the row reads 125 ms however far the clock
    // moves on.
    entry.Finish(true);
    Now += 1000; // later reads do not change a finished entry
    std::vector<TutlListItem> items;
    entry.FillListItems(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Caption, "Elapsed time");
    EXPECT_EQ(items[0].ImageIndex, 4);
    EXPECT_EQ(items[0].SubItems, (std::vector<std::string>{"125 ms"}));
    EXPECT_EQ(items[1].Caption, "Name");
    EXPECT_EQ(items[1].ImageIndex, 7);
    EXPECT_EQ(items[1].SubItems, (std::vector<std::string>{"Value"}));
    EXPECT_EQ(items[2].Caption, ".Parent");
    EXPECT_EQ(items[2].ImageIndex, 5);
    EXPECT_EQ(items[2].SubItems, (std::vector<std::string>{"= nil"}));
}

TEST_F(TraceLogTest, RunningEntryShowsTimeSoFar)
{
    TutlTraceLogEntry entry("E");
    Now += 40;
    std::vector<TutlListItem> items;
    entry.FillListItems(items);
    EXPECT_EQ(items[0].SubItems[0], "40 ms");
    EXPECT_EQ(entry.EndTick(), 0);
}

TEST_F(TraceLogTest, ImageIndexByStateBreakpointSupportAndOverride)
{
    struct Case
    {
        int Attached; // 0 none, 1 supports and can, 2 supports but cannot
        int Finish;   // 0 running, 1 success, 2 failure
        int Image;
    } cases[] = {{0, 1, 0}, {0, 2, 2}, {0, 0, 1}, {1, 1, 8}, {1, 2, 10},
                 {1, 0, 9}, {2, 1, 0}, {2, 2, 2}, {2, 0, 1}};
    // The state gives 0 for success, 1 for running and 2 for failure; an attached object that can
    // take a breakpoint adds 8, so a failed entry then shows 10. An object that cannot adds
    // nothing.
    for (const auto& c : cases)
    {
        TutlTraceLogEntry entry("E");
        if (c.Attached)
            entry.AttachObject(std::make_unique<TBreakable>(c.Attached == 1));
        if (c.Finish)
            entry.Finish(c.Finish == 1);
        EXPECT_EQ(entry.GetImageIndex(), c.Image) << c.Attached << "/" << c.Finish;
        entry.SetImageOverride(3);
        EXPECT_EQ(entry.GetImageIndex(), 3);
        // An override of 0 is an image of its own, not a reset: a running entry would otherwise go
        // back to 1.
        entry.SetImageOverride(0);
        EXPECT_EQ(entry.GetImageIndex(), 0);
    }
    // an attached object that is not owned stays alive
    TBreakable shared(true);
    {
        TutlTraceLogEntry entry("E");
        // The raw pointer leaves ownership with the caller, whereas the unique_ptr passed above
        // hands it over.
        entry.AttachObject(&shared);
        EXPECT_EQ(entry.AttachedObject(), &shared);
        EXPECT_EQ(entry.GetImageIndex(), 9);
    }
    EXPECT_TRUE(shared.CanSetBreakpoint());
}

TEST_F(TraceLogTest, DisabledLogRecordsNothingAndDisableDiscards)
{
    TutlTraceLog log;
    log.BeginEntry("A");
    log.AddProperty("p", "v", 0);
    EXPECT_TRUE(log.RootEntries().empty());
    log.Enable();
    log.BeginEntry("A");
    log.BeginEntry("B");
    // Discards the open entries along with the roots, so that no later EndEntry can reach a freed
    // one.
    log.Disable();
    EXPECT_FALSE(log.Enabled());
    EXPECT_TRUE(log.RootEntries().empty());
    EXPECT_EQ(log.OpenEntry(), nullptr);
    log.EndEntry(true); // nothing left to close
    log.Enable();
    log.BeginEntry("C");
    log.Clear();
    EXPECT_TRUE(log.RootEntries().empty());
    log.BeginEntry("D"); // the stack was cleared too: D is a root
    EXPECT_EQ(log.RootEntries().size(), 1u);
}

TEST(DebugMessages, GoThroughTheInstalledSink)
{
    TRecordingSink sink;
    // The sink is a local object, so the previous one has to be back in place before this scope
    // ends.
    IMessageSink* previous = SetMessageSink(&sink);
    ShowDebugMessage("Object already freed!");
    LogDebug("init Utils"); // records nothing
    EXPECT_EQ(sink.Shown, (std::vector<std::string>{"Object already freed!"}));
    EXPECT_EQ(&MessageSink(), &sink);
    SetMessageSink(previous);
    EXPECT_NE(&MessageSink(), &sink);
}
