/*
 * Checks the tree of options: a node has a Default group and any number of named groups, and a
 * group holds typed entries. Values travel through that tree in three ways: to and from a store by
 * Load and Save, through workgroups that are edited as copies and committed back, and as a binary
 * payload. Default is the pattern for new groups, so most tests fill it first and then look at
 * what the named groups took from it. TPathNode builds the same small tree for nearly all of them.
 */
#include "Options/optEntries.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spStreams.h"

#include "optTestSupport.h"

using namespace sy;
using namespace sy::test;

namespace
{

using optEntries = OptionsTest;

// A node "Common.Path" with a Default group of four entries.
struct TPathNode
{
    // The path starts with the root's own name, so "Common.Path" leads to a node directly below
    // the root. The order in which entries are added is the order in which they are later saved
    // and written to a payload.
    TPathNode()
    {
        Root = std::make_unique<ToptNode>("Common", nullptr);
        TutlPath path = TutlPath::CreateFromText("Common.Path");
        Node = Root->FindOrCreateNode(path);
        ToptGroup& g = Node->DefaultGroup();
        g.AddEntry(std::make_unique<ToptStringEntry>("Text", "default"));
        g.AddEntry(std::make_unique<ToptIntegerEntry>("Int", 1));
        g.AddEntry(std::make_unique<ToptBooleanEntry>("Bool", false));
        g.AddEntry(std::make_unique<ToptDoubleEntry>("Dbl", 0.5));
    }
    std::unique_ptr<ToptNode> Root;
    // Points into the tree held by Root and is valid only as long as that tree is.
    ToptNode* Node;
};

// Wraps the payload in a complete data block and reads it back through the block stream, so the
// tests get a block as the reader makes it. If the result is no data block, a failure is recorded
// and null returned, which callers have to check before use.
std::unique_ptr<TspDataBlock> DataBlockOf(const Bytes& payload)
{
    TspBlockStream stream(
        std::make_unique<TspMemoryStream>(Bytes().DataBlock(1, 0x10000015, 1, 1, 0, payload).v));
    stream.ReadHeader();
    auto block = stream.ReadBlock();
    auto* data = dynamic_cast<TspDataBlock*>(block.get());
    EXPECT_NE(data, nullptr);
    if (!data)
        return nullptr;
    // keep the bytes alive: clones own their data
    auto clone = block->Clone();
    // The cast needs no check, because the dynamic_cast above has already proved the class of the
    // block this was cloned from. Ownership passes from the clone to the result.
    return std::unique_ptr<TspDataBlock>(static_cast<TspDataBlock*>(clone.release()));
}

// Gives its own type to the base template, through which a clone comes out as TPenStyle without a
// Clone written here. The last constructor argument is the index a fresh entry starts with.
class TPenStyle : public ToptFixedComboEntry<TPenStyle>
{
    SY_CLASS(TPenStyle, ToptComboEntry)

public:
    explicit TPenStyle(std::string name) : ToptFixedComboEntry(std::move(name), {"Solid", "Dash", "Dot"}, 0)
    {
    }
};

// The counterpart to TPenStyle: what it keeps in a store is the item's text, not its index. It
// comes with its own Clone.
class TProjection : public ToptValueComboEntry
{
    SY_CLASS(TProjection, ToptValueComboEntry)

public:
    // While a constructor runs, a virtual call reaches this class's version only. A class derived
    // from it would have to fill its own items again.
    explicit TProjection(std::string name) : ToptValueComboEntry(std::move(name)) { FillItems(); }
    void FillItems() override { fItems = {"Top", "Front"}; }
    std::unique_ptr<ToptEntry> Clone() const override
    {
        // The constructor fills the item list of the new object, and Assign then brings over the
        // chosen value.
        auto e = std::make_unique<TProjection>(fName);
        e->Assign(*this);
        return e;
    }
};

} // namespace

TEST_F(optEntries, LoadCreatesTheListedGroupsAsCopiesOfDefault)
{
    TPathNode n;
    ToptIniFile ini(Dir + "/x.ini");
    // Default is read before the listed groups are made, so they start with its loaded values and
    // not with those set in code. A replaces Int by 7 and keeps the text "loaded", while B has no
    // Int and shows 5 instead of the original 1.
    ini.SetText("[Common.Path]\nCount=2\nGroup1=A\nGroup2=B\n"
                "[Common.Path.Default]\nVersion=1.0\nText=loaded\nInt=5\n"
                "[Common.Path.A]\nVersion=2\nInt=7\nUnknown=1\n"
                "[Common.Path.B]\nVersion=x.y\nBool=1\n");
    n.Root->Load(ini);
    ASSERT_EQ(n.Node->GroupCount(), 2);
    ToptGroup* a = n.Node->FindGroup("A");
    ToptGroup* b = n.Node->FindGroup("B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(static_cast<ToptStringEntry*>(a->FindEntry("Text"))->Value, "loaded"); // from Default
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(a->FindEntry("Int"))->Value, 7);
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(b->FindEntry("Int"))->Value, 5);
    EXPECT_TRUE(static_cast<ToptBooleanEntry*>(b->FindEntry("Bool"))->Value);
    EXPECT_EQ(a->FindEntry("Unknown"), nullptr); // values without entries stay in the store
    EXPECT_EQ(a->Version, (ToptVersion{2, -1}));
    // The text x.y is no version and gives -1 for both parts. It does not fall back to the 1.0 of
    // Default.
    EXPECT_EQ(b->Version, (ToptVersion{-1, -1}));
    EXPECT_EQ(n.Node->DefaultGroup().Version, (ToptVersion{1, 0}));
    // Values that come from a store do not count as a change.
    EXPECT_FALSE(a->Modified());
}

TEST_F(optEntries, VersionTexts)
{
    // The text is cut at the first point and each part is read on its own, with -1 for one that is
    // missing or no number. In 3.4.5 the second part is "4.5", which is no whole number, so the
    // result is 3 and -1.
    struct
    {
        const char* Text;
        ToptVersion Expected;
    } cases[] = {{"1.0", {1, 0}},    {"2", {2, -1}}, {"x.y", {-1, -1}},
                 {"3.4.5", {3, -1}}, {"", {-1, -1}}, {".7", {-1, 7}}};
    for (const auto& c : cases)
        EXPECT_EQ(ToptVersion::Parse(c.Text), c.Expected) << c.Text;
    // An unknown part is written as -1, so the text differs from the "2" it may have been read
    // from.
    EXPECT_EQ((ToptVersion{2, -1}).ToText(), "2.-1");
}

TEST_F(optEntries, SaveWritesEveryNodeAndErasesDeletedGroups)
{
    TPathNode n;
    n.Node->FindOrAddGroup("A");
    n.Node->FindOrAddGroup("B");
    ToptIniFile ini(Dir + "/s.ini");
    n.Root->Save(ini);
    // Nodes without entries are written too, with a count and a Default section. Default is
    // neither counted nor listed under a GroupN name. A new group starts as a copy of Default,
    // version 1.0 included.
    EXPECT_EQ(ini.GetText(),
              "[Common]\r\nCount=0\r\n\r\n[Common.Default]\r\nVersion=1.0\r\n\r\n"
              "[Common.Path]\r\nCount=2\r\nGroup1=A\r\nGroup2=B\r\n\r\n"
              "[Common.Path.A]\r\nVersion=1.0\r\nText=default\r\nInt=1\r\nBool=0\r\nDbl=0.5\r\n\r\n"
              "[Common.Path.B]\r\nVersion=1.0\r\nText=default\r\nInt=1\r\nBool=0\r\nDbl=0.5\r\n\r\n"
              "[Common.Path.Default]\r\nVersion=1.0\r\nText=default\r\nInt=1\r\nBool=0\r\nDbl=0.5\r\n");

    // The group leaves the node at once, but the store learns of it only at the next Save. Until
    // then the node remembers the name, and the list is emptied once the section is erased.
    n.Node->FindGroup("A")->Delete();
    EXPECT_EQ(n.Node->DeletedNames(), std::vector<std::string>{"A"});
    n.Root->Save(ini);
    EXPECT_TRUE(n.Node->DeletedNames().empty());
    EXPECT_FALSE(ini.SectionExists("Common.Path.A"));
    ini.OpenSection("Common.Path");
    int32_t count = 0;
    std::string stale;
    // With A gone, B moves up to Group1 and the count drops to 1. The count is what limits
    // reading, so the leftover Group2 line has no effect.
    EXPECT_TRUE(ini.ReadInteger("Count", count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(ini.ReadString("Group2", stale)); // stays, and is ignored on reading
    EXPECT_EQ(stale, "B");
}

TEST_F(optEntries, AddEntryKeepsTheHeldEntryWithTheNewValueAndControl)
{
    TPathNode n;
    n.Node->SetAccessControl(Control("ACViewerDefault"));
    ToptGroup& g = n.Node->DefaultGroup();
    ToptEntry* held = g.FindEntry("Int");
    // Cleared so that the flag tested below can only come from the AddEntry call.
    g.SetModified(false);
    // The entry passed in is not the one kept. The group updates the entry it already has and
    // returns that one, so pointers to it stay good and a caller must go on with the returned
    // pointer.
    ToptEntry* again = g.AddEntry(std::make_unique<ToptIntegerEntry>("Int", 9, Control("ACAdmin")));
    EXPECT_EQ(again, held);
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(held)->Value, 9);
    EXPECT_EQ(held->GetAccessControl(), Control("ACAdmin"));
    EXPECT_TRUE(g.Modified());
    // without a control the entry gets the node's
    ToptEntry* fresh = g.AddEntry(std::make_unique<ToptIntegerEntry>("New", 1));
    EXPECT_EQ(fresh->GetAccessControl(), Control("ACViewerDefault"));
    // an entry of another class keeps its value
    g.AddEntry(std::make_unique<ToptStringEntry>("Int", "text"));
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(held)->Value, 9);
}

TEST_F(optEntries, StoreKindDecidesWhatAnEntryMayLoadAndSave)
{
    // Not publishable, not personal: ignored in the user hive, read from the machine hive.
    const std::string base = "\\software\\Korventis\\Stavoryn\\Viewer\\Velto";
    {
        // The two hives are prepared and closed in this block, so the loads below work on stores
        // opened afresh.
        ToptRegistry user(TRegistryRoot::CurrentUser, base);
        user.OpenSection("Common.Path.Default");
        user.WriteString("Guarded", "user");
        user.WriteString("Open", "user");
        ToptRegistry machine(TRegistryRoot::LocalMachine, base);
        machine.OpenSection("Common.Path.Default");
        machine.WriteString("Guarded", "machine");
    }
    TPathNode n;
    ToptGroup& g = n.Node->DefaultGroup();
    // These pointers are used through all the loads and saves below, which change values but do
    // not replace the entries of Default.
    auto* guarded = static_cast<ToptStringEntry*>(g.AddEntry(
        std::make_unique<ToptStringEntry>("Guarded", "default", Control("ACDefaultOptAdminPublish"))));
    auto* open = static_cast<ToptStringEntry*>(
        g.AddEntry(std::make_unique<ToptStringEntry>("Open", "default", Control("ACAnonymous"))));
    {
        ToptRegistry user(TRegistryRoot::CurrentUser, base);
        n.Root->Load(user);
    }
    EXPECT_EQ(guarded->Value, "default");
    EXPECT_EQ(open->Value, "user");
    {
        ToptRegistry machine(TRegistryRoot::LocalMachine, base);
        // The machine hive has no value for Open, so that entry keeps the "user" from the first
        // load. This is the text the save further down puts into the machine hive.
        n.Root->Load(machine);
    }
    EXPECT_EQ(guarded->Value, "machine");

    // saving: the machine hive takes only publishable entries
    guarded->Value = "changed";
    {
        ToptRegistry machine(TRegistryRoot::LocalMachine, base);
        n.Root->Save(machine);
    }
    ToptRegistry machine(TRegistryRoot::LocalMachine, base);
    machine.OpenSection("Common.Path.Default");
    std::string s;
    EXPECT_TRUE(machine.ReadString("Guarded", s));
    EXPECT_EQ(s, "machine");
    EXPECT_TRUE(machine.ReadString("Open", s));
    EXPECT_EQ(s, "user"); // publishable: written with the value loaded from the user hive

    // Expected answers for the guarded entry. The machine hive is the only kind here that may be
    // read but not written, and a number without a kind of its own, such as 9, allows neither.
    struct
    {
        uint8_t Kind;
        bool Load, Save;
    } kinds[] = {{ckUnspecified, true, true},  {ckIniFile, true, true},   {ckUserHive, false, false},
                 {ckMachineHive, true, false}, {ckPublish, false, false}, {9, false, false}};
    // Stays an ini store and changes only the kind it reports, so the loop shows that the decision
    // rests on the kind and not on the store's class.
    class TKindStore : public ToptIniFile
    {
    public:
        TKindStore(uint8_t kind) : ToptIniFile("") { fKind = kind; }
    };
    for (const auto& k : kinds)
    {
        TKindStore store(k.Kind);
        EXPECT_EQ(guarded->CanLoadFrom(store), k.Load) << int(k.Kind);
        EXPECT_EQ(guarded->CanSaveTo(store), k.Save) << int(k.Kind);
    }
}

TEST_F(optEntries, NewWorkgroupCommitsTwice)
{
    TPathNode n;
    // No group has this name, so the workgroup is new and starts as a copy of Default. The group
    // itself appears in the node only with the commit, and editing the copy leaves Default at 1.
    auto w = n.Node->CreateWorkgroup("Variant");
    EXPECT_EQ(w->Mode, ToptWorkgroup::wmNew);
    static_cast<ToptIntegerEntry*>(w->FindEntry("Int"))->Value = 2;
    w->Commit();
    ToptGroup* stored = n.Node->FindGroup("Variant");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(stored->FindEntry("Int"))->Value, 2);
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(n.Node->DefaultGroup().FindEntry("Int"))->Value, 1);

    // Regression: a committed new workgroup stayed "new" and a second commit copied nothing.
    EXPECT_EQ(w->Mode, ToptWorkgroup::wmExisting);
    static_cast<ToptIntegerEntry*>(w->FindEntry("Int"))->Value = 3;
    // The value was put straight into the entry, so the workgroup is marked as changed by hand
    // before the commit.
    w->SetModified(true);
    w->Commit();
    // The second commit goes into the group made by the first: the pointer taken earlier shows the
    // 3, and the count stays at 1.
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(stored->FindEntry("Int"))->Value, 3);
    EXPECT_EQ(n.Node->GroupCount(), 1);
}

TEST_F(optEntries, DeletedWorkgroupsRemoveTheirGroupButNeverDefault)
{
    TPathNode n;
    n.Node->FindOrAddGroup("A");
    auto w = n.Node->CreateWorkgroup("A");
    // Delete only sets the mode. The group goes at Commit, after which the workgroup has Default
    // as its source, so later use does not touch the removed group.
    w->Delete();
    EXPECT_EQ(w->Mode, ToptWorkgroup::wmDeleted);
    EXPECT_EQ(n.Node->GroupCount(), 1); // only marked
    w->Commit();
    EXPECT_EQ(n.Node->GroupCount(), 0);
    EXPECT_EQ(w->Source(), &n.Node->DefaultGroup());
    // a deleted workgroup over Default leaves the Default group in place
    w->Commit();
    auto d = n.Node->CreateDefaultWorkgroup();
    d->Delete();
    d->Commit();
    EXPECT_EQ(n.Node->DefaultGroup().Count(), 4);
}

TEST_F(optEntries, WorkgroupRevertAndGroupIterator)
{
    TPathNode n;
    for (const char* name : {"c", "A", "b"})
        n.Node->FindOrAddGroup(name);
    // The iterator gives the groups in sorted order, not in the order they were added. Past the
    // end it answers an empty name and a null workgroup, so a caller should ask IsDone first.
    auto it = n.Node->CreateGroupIterator();
    std::vector<std::string> names;
    for (it->First(); !it->IsDone(); it->Next())
        names.push_back(it->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c"})); // ordinal
    EXPECT_EQ(it->GetName(), "");
    EXPECT_EQ(it->CreateWorkgroup(), nullptr);

    auto w = n.Node->CreateWorkgroup("b");
    static_cast<ToptIntegerEntry*>(w->FindEntry("Int"))->Value = 8;
    // Takes the values from the stored group again, so the 8 gives way to 1 and the changed mark
    // is cleared.
    w->Revert();
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(w->FindEntry("Int"))->Value, 1);
    EXPECT_FALSE(w->Modified());
}

TEST_F(optEntries, ReadNewWorkgroupsTakesTheUnknownGroupsOfAnImport)
{
    TPathNode n;
    n.Node->FindOrAddGroup("Known");
    ToptIniFile ini(Dir + "/i.ini");
    // Known is already in the node and is left out, and New is listed twice but taken once, so one
    // workgroup remains. Its Int comes from the imported section, and it is marked as changed from
    // the start.
    ini.SetText("[Common.Path]\nCount=3\nGroup1=Known\nGroup2=New\nGroup3=New\n[Common.Path.New]\nInt=4\n");
    auto list = n.Node->ReadNewWorkgroups(ini);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(0)->Name(), "New");
    EXPECT_EQ(list->Items(0)->Mode, ToptWorkgroup::wmNew);
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(list->Items(0)->FindEntry("Int"))->Value, 4);
    EXPECT_TRUE(list->Items(0)->Modified());
}

TEST_F(optEntries, GroupPayloadHasTheRecordLayout)
{
    TPathNode n;
    TFieldRecorder out;
    n.Node->DefaultGroup().WriteData(0x10000015, out);
    // The layout is the version text, the number of entries, and for each entry its name, a type
    // code and the value. The codes are 0 for integer, 1 for boolean with one byte, 2 for double
    // and 3 for string.
    Bytes expected;
    expected.Str("1.0").I32(4);
    expected.Str("Text").I32(3).Str("default");
    expected.Str("Int").I32(0).I32(1);
    expected.Str("Bool").I32(1).U8(0);
    expected.Str("Dbl").I32(2).F64(0.5);
    EXPECT_EQ(out.Out.v, expected.v);

    n.Node->FindOrAddGroup("A");
    TFieldRecorder named;
    n.Node->WriteNamedData(0x10000016, named);
    // Named groups are written as a count and then name and group layout in turn. A is an
    // unchanged copy of Default, so the same expected bytes can be used again.
    EXPECT_EQ(named.Out.v, Bytes().I32(1).Str("A").Append(expected).v);
}

TEST_F(optEntries, GroupReadsAHandBuiltPayload)
{
    TPathNode n;
    Bytes payload;
    // Entries are found by name, so neither their order nor unknown names matter. An unknown entry
    // is skipped by the size its type code gives: one byte for 1, eight for 4, and for -1 the
    // count that follows, here 3. A wrong size would shift the reading position and spoil Text and
    // Dbl behind it.
    payload.Str("3.1").I32(6);
    payload.Str("Int").I32(0).I32(42);
    payload.Str("Skip1").I32(1).U8(1);
    payload.Str("Skip4").I32(4).F64(0);
    payload.Str("SkipBytes").I32(-1).I32(3).U8(1).U8(2).U8(3);
    payload.Str("Text").I32(3).Str("read");
    payload.Str("Dbl").I32(7).F64(2.5); // the entry's own type decides
    auto block = DataBlockOf(payload);
    ASSERT_NE(block, nullptr);
    ToptGroup& g = n.Node->DefaultGroup();
    EXPECT_TRUE(g.ReadData(*block));
    EXPECT_EQ(g.Version, (ToptVersion{3, 1}));
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(g.FindEntry("Int"))->Value, 42);
    EXPECT_EQ(static_cast<ToptStringEntry*>(g.FindEntry("Text"))->Value, "read");
    EXPECT_EQ(static_cast<ToptDoubleEntry*>(g.FindEntry("Dbl"))->Value, 2.5);
}

TEST_F(optEntries, GroupReadStopsAtTheFirstFailure)
{
    // Reading is not rolled back, so a value read before the failure stays. In the first case Int
    // becomes 5, and then an unknown entry with code 5 stops the reading, because its size is not
    // known. In the last case Int becomes 9 before the data runs out, long before the million
    // announced. The other cases fail before Int is set and leave it at 1.
    struct
    {
        const char* What;
        Bytes Payload;
        int32_t IntAfter;
    } cases[] = {
        {"unknown type code 5", Bytes().Str("1.0").I32(2).Str("Int").I32(0).I32(5).Str("Other").I32(5).I32(0),
         5},
        {"short value", Bytes().Str("1.0").I32(1).Str("Int").I32(0).U8(1), 1},
        {"missing version", Bytes(), 1},
        {"negative byte count", Bytes().Str("1.0").I32(1).Str("X").I32(-1).I32(-4), 1},
        {"count beyond the data", Bytes().Str("1.0").I32(1000000).Str("Int").I32(0).I32(9), 9},
    };
    for (const auto& c : cases)
    {
        // A fresh tree for each case, since values set by a failed read would carry over into the
        // next one.
        TPathNode n;
        auto block = DataBlockOf(c.Payload);
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(n.Node->DefaultGroup().ReadData(*block)) << c.What;
        EXPECT_EQ(static_cast<ToptIntegerEntry*>(n.Node->DefaultGroup().FindEntry("Int"))->Value, c.IntAfter)
            << c.What;
    }
}

TEST_F(optEntries, NamedPayloadReplacesTheGroups)
{
    TPathNode n;
    n.Node->FindOrAddGroup("Old");
    Bytes payload;
    // One group named New, with version 1.0 and a single entry. Old is not in the payload, so it
    // leaves the node and is noted as deleted, and the next Save can erase its section.
    payload.I32(1).Str("New").Str("1.0").I32(1).Str("Int").I32(0).I32(3);
    auto block = DataBlockOf(payload);
    EXPECT_TRUE(n.Node->ReadNamedData(*block));
    ASSERT_EQ(n.Node->GroupCount(), 1);
    EXPECT_EQ(n.Node->GetGroup(0)->Name(), "New");
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(n.Node->GetGroup(0)->FindEntry("Int"))->Value, 3);
    EXPECT_EQ(n.Node->DeletedNames(), std::vector<std::string>{"Old"});
}

TEST_F(optEntries, CombosAssignByIndexAndText)
{
    TPenStyle pen("Pen");
    pen.SetItemIndex(1);
    std::string text;
    pen.GetItemText(text);
    EXPECT_EQ(text, "Dash");
    // a clone keeps the entry's class, its items and the chosen index; a
    // fresh entry starts at the index its class gives
    auto penCopy = pen.Clone();
    ASSERT_TRUE(dynamic_cast<TPenStyle*>(penCopy.get()));
    EXPECT_EQ(penCopy->ClassName(), "TPenStyle");
    EXPECT_EQ(static_cast<TPenStyle&>(*penCopy).Items(), (std::vector<std::string>{"Solid", "Dash", "Dot"}));
    EXPECT_EQ(static_cast<TPenStyle&>(*penCopy).GetItemIndex(), 1);
    EXPECT_EQ(TPenStyle("Other").GetItemIndex(), 0);
    // An index beyond the list is accepted, but its text is empty. GetItemText clears the string
    // instead of leaving the earlier "Dash" in it.
    pen.SetItemIndex(7);
    pen.GetItemText(text);
    EXPECT_EQ(text, "");

    TProjection projection("Projection");
    projection.SetItemIndex(1);
    EXPECT_EQ(projection.GetItemIndex(), 1);
    auto copy = projection.Clone();
    static_cast<TProjection*>(copy.get())->GetItemText(text);
    EXPECT_EQ(text, "Front");
    // -1 stands for no choice. It also makes sure that the index found after the load below comes
    // from the store.
    projection.SetItemIndex(-1);
    EXPECT_EQ(projection.GetItemIndex(), -1);

    ToptIniFile ini(Dir + "/c.ini");
    // The two kinds of combo keep different things: Projection holds the text of its item and Pen
    // the index. Their value types match this, with 0 and 3 being the codes for integer and string
    // in the payload.
    ini.SetText("[S]\nProjection=front\nPen=2\n");
    // LoadFrom reads from the store's current section, so the section has to be opened before
    // either entry is loaded.
    ini.OpenSection("S");
    projection.LoadFrom(ini);
    pen.LoadFrom(ini);
    EXPECT_EQ(projection.GetItemIndex(), 1); // found without regard to case
    EXPECT_EQ(pen.GetItemIndex(), 2);
    EXPECT_EQ(pen.GetValueType(), 0);
    EXPECT_EQ(projection.GetValueType(), 3);
}
