/*
 * Checks how engine options travel between stream, group flags, parameter entries and the layer
 * server. The first fixture builds records byte by byte or creates options directly; its tests
 * then follow the values through reading, the getters, writing back and the options page. Lengths
 * are entered and stored in millimetres, while the getters answer in metres, and group flags can
 * switch a stored value off. The second fixture adds a material database and checks how prepared
 * wall layers receive materials and how a context picks up a system's options. Strategies live in
 * one shared registry, so what a combo offers depends on what a test registered before creating
 * its options.
 */
#include "Parquetry/pqtEngineOptions.h"
#include "Parquetry/pqtLayerServer.h"
#include "Parquetry/pqtStrategies.h"

#include "Material/matUsage.h"
#include "Model/modWallLayers.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"

#include "../Material/matTestSupport.h"
#include "../Options/optTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace sy;
using namespace sy::test;

namespace
{

// Gives each test its own filers and a newly made strategy registry. The registry is shared
// through Instance(), so a strategy registered by one test would otherwise show up in the combos
// of the next.
class EngineOptions : public OptionsTest
{
protected:
    // The base fixture comes first, and the engine options are registered last because they are
    // added to the hierarchy that MaterialFilers returns.
    void SetUp() override
    {
        OptionsTest::SetUp();
        TpqtStrategies::Instance();
        Filers = MaterialFilers();
        RegisterEngineOptions(*Filers);
    }
    // Undoes SetUp in reverse: filers, then the strategy registry, then the base fixture.
    void TearDown() override
    {
        Filers.reset();
        TpqtStrategies::ReleaseInstance();
        OptionsTest::TearDown();
    }

    // A stream of one engine-options record at the minor given, its own
    // blocks after the cluster level's path.
    std::unique_ptr<TRBEngineOptions> Read(int32_t minor,
                                           const std::vector<std::pair<uint32_t, Bytes>>& blocks)
    {
        // The cluster's name block sits at level 1 with version 1.0, whatever the minor. Only the
        // class block and the level 2 blocks carry the minor under test, since that decides how
        // many flags are stored.
        Bytes stream;
        stream.ClassBlock(9, 2, 1, minor, "PqtRBEOpt");
        stream.DataBlock(9, 0x10000000, 1, 1, 0, Bytes().Str("PqtRBEOpt"));
        for (const auto& [tag, payload] : blocks)
            stream.DataBlock(9, tag, 2, 1, minor, payload);
        stream.RootList({9});
        TReadResult r = ReadAll(stream, *Filers);
        auto* options = r.Root<TRBEngineOptions>(0);
        if (options == nullptr)
            return nullptr;
        // Takes the object out of both lists of the result before the unique_ptr adopts it, so
        // that it has a single owner. Other entries of Free stay with the result.
        r.Roots.clear();
        r.Free.erase(std::remove(r.Free.begin(), r.Free.end(), options), r.Free.end());
        return std::unique_ptr<TRBEngineOptions>(options);
    }

    // Options made without a stream, with exactly the flags given and no rule set caption. Unlike
    // a read record, these can carry flag 8.
    static std::unique_ptr<TRBEngineOptions> Fresh(uint8_t flags)
    {
        return TRBEngineOptions::Create("PqtRBEOpt", nullptr, "", flags);
    }

    // Gives null both when the key is missing and when the entry has another class. Most callers
    // dereference the result at once, so E must match the entry's real class.
    template <class E> static E* Entry(TRBEngineOptions& o, const char* key)
    {
        return dynamic_cast<E*>(o.WorkingGroup().FindEntry(key));
    }

    // One byte per flag with no count in front; the reader has to know from the version how many
    // follow.
    static Bytes Flags(std::initializer_list<int> values)
    {
        Bytes b;
        for (int v : values)
            b.U8(static_cast<uint8_t>(v));
        return b;
    }

    // Used for reading and for writing, so both directions go through the same registrations.
    std::unique_ptr<TspFilerHierarchy> Filers;
};

// Looks for the part as one unbroken run of bytes. The tests pass whole blocks built with
// DataBlock or ClassBlock, so id, level and version have to match along with the payload.
bool Contains(const std::vector<uint8_t>& written, const Bytes& part)
{
    return std::search(written.begin(), written.end(), part.v.begin(), part.v.end()) != written.end();
}

} // namespace

// Stored flags are separate bytes that reading packs into GroupFlags, in the order 1, 2, 4, 16,
// 32, 64, 128. Flag 8 has no byte, so the positions do not simply double.
TEST_F(EngineOptions, GroupFlagsComeFromTheRecordsFlagBlocks)
{
    struct Case
    {
        const char* what;
        int32_t minor;
        std::vector<std::pair<uint32_t, Bytes>> blocks;
        uint8_t flags;
    };
    // Without a flag block the value is 119 = 1+2+4+16+32+64. The single-byte block 0x10000001
    // changes only flag 64, so 0 gives 119 - 64 = 55. The block 0x1000000b replaces the whole
    // value: 1,0,1,1,0,1 gives 1+4+16+64 = 85.
    const std::vector<Case> cases = {
        {"nothing stored", 1, {}, 119},
        {"reuse off", 1, {{0x10000001, Flags({0})}}, 55},
        {"reuse on", 0, {{0x10000001, Flags({1})}}, 119},
        // minor 0 stores six flags: the staircase segments cannot be on
        {"six flags at minor 0", 0, {{0x1000000b, Flags({1, 0, 1, 1, 0, 1})}}, 1 | 4 | 16 | 64},
        {"seven flags at minor 1", 1, {{0x1000000b, Flags({0, 1, 0, 0, 1, 0, 1})}}, 2 | 32 | 128},
        {"the later block wins",
         1,
         {{0x10000001, Flags({1})}, {0x1000000b, Flags({0, 1, 0, 0, 0, 0, 0})}},
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto options = Read(c.minor, c.blocks);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->GroupFlags, c.flags);
        EXPECT_EQ(options->ReadCounter, 0);
        // the minimum height offcut is never stored: a read cluster gives 0
        EXPECT_EQ(options->GetMinHeightOffcut(), 0.0);
    }
}

TEST_F(EngineOptions, StoredParametersReachTheGettersInMetres)
{
    // The list starts with its count; each parameter is then a class code, a key and a value whose
    // type follows from the class: 2 a double, 3 a boolean byte, 11 a combo's item index.
    Bytes params;
    params.I32(4);
    params.I32(2).Str("ButtJoint").F64(5);
    params.I32(2).Str("HeightTolerance").F64(2.5);
    params.I32(3).Str("StaircaseSegments").U8(1);
    params.I32(11).Str("LoLevAsSegment").I32(1);
    auto options = Read(1, {{0x10000000, params}, {0x1000000b, Flags({1, 1, 1, 1, 1, 1, 0})}});
    ASSERT_NE(options, nullptr);
    EXPECT_DOUBLE_EQ(options->GetButtJoint(), 0.005);
    EXPECT_DOUBLE_EQ(options->GetHeightTolerance(), 0.0025);
    EXPECT_FALSE(options->GetStaircaseSegments()) << "flag 128 is clear";
    EXPECT_EQ(options->GetLoLevAsSegment(), 0);
    EXPECT_EQ(options->GetUpLevAsSegment(), 2);
    EXPECT_DOUBLE_EQ(options->GetMinGapHeight(), 0.015) << "a default not in the list stays";
    // the list mirrors the working group once read
    EXPECT_EQ(options->Parameters().Count(), options->WorkingGroup().Count());

    // a parameter of an unknown class ends the list, and nothing is applied
    Bytes broken;
    // The count promises two parameters, but the second has class code 0. The valid ButtJoint of 7
    // before it is dropped as well, while the record itself still loads.
    broken.I32(2).I32(2).Str("ButtJoint").F64(7).I32(0).Str("Odd");
    auto refused = Read(1, {{0x10000000, broken}});
    ASSERT_NE(refused, nullptr);
    EXPECT_DOUBLE_EQ(refused->GetButtJoint(), 0.0);
}

// Entries keep their values whatever the flags say; the getters decide at each call. Changing
// GroupFlags on the same object therefore changes the answers without touching an entry.
TEST_F(EngineOptions, GettersFollowTheGroupFlags)
{
    auto options = Fresh(0);
    Entry<ToptDoubleEntry>(*options, "HeightTolerance")->Value = 3;
    Entry<ToptIntegerEntry>(*options, "MinHeightOffcut")->Value = 40;
    Entry<ToptBooleanEntry>(*options, "StaircaseSegments")->Value = true;
    Entry<ToptComboEntry>(*options, "UpLevAsSegment")->SetItemIndex(2);
    EXPECT_EQ(options->GetHeightTolerance(), 0.0);
    EXPECT_EQ(options->GetMinHeightOffcut(), 0.0);
    EXPECT_FALSE(options->GetStaircaseSegments());
    // With the flags clear the answer is 2 although item 2 is selected. Once they are set, the
    // same item gives 1, so an answer of 2 does not mean item 2.
    EXPECT_EQ(options->GetUpLevAsSegment(), 2);
    options->GroupFlags = 4 | 8 | 16 | 128;
    EXPECT_DOUBLE_EQ(options->GetHeightTolerance(), 0.003);
    EXPECT_DOUBLE_EQ(options->GetMinHeightOffcut(), 0.04);
    EXPECT_TRUE(options->GetStaircaseSegments());
    EXPECT_EQ(options->GetUpLevAsSegment(), 1);
    // Item index and answer are shifted against each other: 0 gives 2, 1 gives 0 and 2 gives 1.
    // Reordering the combo's items would change what the getter returns.
    for (auto [item, answer] : {std::pair{0, 2}, {1, 0}, {2, 1}})
    {
        Entry<ToptComboEntry>(*options, "LoLevAsSegment")->SetItemIndex(item);
        EXPECT_EQ(options->GetLoLevAsSegment(), answer) << "item " << item;
    }
    // a damaged value never reaches the engine as NaN
    Entry<ToptDoubleEntry>(*options, "ButtJoint")->Value = std::nan("");
    EXPECT_EQ(options->GetButtJoint(), 0.0);
}

// Checks the written bytes first and then a full round trip, so that a mistake made alike in
// writer and reader still shows.
TEST_F(EngineOptions, WrittenRecordReadsBackWithoutTheOffcutFlag)
{
    auto options = Fresh(1 | 2 | 8 | 64 | 128);
    Entry<ToptDoubleEntry>(*options, "ButtJoint")->Value = 4;
    Entry<ToptIntegerEntry>(*options, "SawBladeGap")->Value = 11;
    options->Commit();
    std::vector<uint8_t> bytes = Written(*Filers, {options.get()});
    const uint32_t id = IdOf(options.get());
    Bytes flags;
    // Flags 1, 2, 64 and 128 fill positions 0, 1, 5 and 6; the zeros stand for 4, 16 and 32. Flag
    // 8 is set on the object but leaves no trace here.
    flags.DataBlock(id, 0x1000000b, 2, 1, 1, Flags({1, 1, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(Contains(bytes, flags)) << "seven flags at level 2, version 1.1; flag 8 not among them";
    Bytes reuse;
    // Flag 64 is written twice, here on its own and as the sixth byte of the block above.
    reuse.DataBlock(id, 0x10000001, 2, 1, 1, Flags({1}));
    EXPECT_TRUE(Contains(bytes, reuse));
    Bytes head;
    head.ClassBlock(id, 2, 1, 1, "PqtRBEOpt");
    EXPECT_TRUE(Contains(bytes, head));

    // the same record as a file's root
    TspMemoryStream out(0);
    {
        // WriteObject stores the record and AddRoot lists it as a root; without the latter the
        // reader would have no root object to return.
        TspStreamWriter writer(out, Filers.get());
        writer.WriteObject(options.get());
        writer.AddRoot(options.get());
        writer.Flush();
    }
    // The reader takes ownership of its stream, so it gets a clone, set back to the start.
    auto stream = out.Clone();
    stream->SetPosition(0);
    TspReader reader(std::move(stream), "Test", Filers.get());
    reader.Read(false);
    ASSERT_EQ(reader.GetRootObjects().size(), 1u);
    std::unique_ptr<TRBEngineOptions> back(dynamic_cast<TRBEngineOptions*>(reader.GetRootObjects()[0]));
    ASSERT_NE(back, nullptr);
    // Flag 8 is lost on the way: 1+2+8+64+128 = 203 goes out and 195 comes back.
    EXPECT_EQ(back->GroupFlags, 1 | 2 | 64 | 128);
    EXPECT_DOUBLE_EQ(back->GetButtJoint(), 0.004);
    // GetInteger returns the entry's plain value, whereas GetButtJoint turns the 4 into 0.004.
    EXPECT_EQ(back->GetInteger("SawBladeGap"), 11);
}

TEST_F(EngineOptions, StrategyCombosStoreKeysAndShowCaptions)
{
    {
        // no strategy registered: empty combos, empty keys
        auto options = Fresh(119);
        auto* layer = Entry<TLayerStrategyComboEntry>(*options, "LayerStrategy");
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->Items().empty());
        EXPECT_EQ(layer->GetItemIndex(), -1);
        EXPECT_EQ(options->GetLayerStrategyKey(), "");
        EXPECT_EQ(options->GetRuleSetCaption(), "");
    }
    // Strategies have to be registered before the options that should offer them; the options
    // above were created with empty combos.
    TpqtStrategyCategory& layers = TpqtStrategies::Instance().AddCategory("LAYER");
    layers.Add(std::make_unique<TLayerStrategy>("OneHeight", "Eine Schichthöhe"));
    layers.Add(std::make_unique<TLayerStrategy>("TwoHeights", "Zwei Schichthöhen", true));
    TpqtStrategies::Instance().AddCategory("RULE").Add(std::make_unique<TpqtStrategy>("R1", "Regelwerk A"));
    TpqtStrategies::Instance().AddCategory("RULE").Add(std::make_unique<TpqtStrategy>("R2", "Regelwerk B"));

    auto options = TRBEngineOptions::Create("PqtRBEOpt", nullptr, "  Regelwerk B ", 119);
    EXPECT_EQ(options->GetRuleSetCaption(), "Regelwerk B") << "caption trimmed and selected";
    auto* layer = Entry<TLayerStrategyComboEntry>(*options, "LayerStrategy");
    ASSERT_EQ(layer->Items().size(), 2u);
    // A new combo starts on its first item, although TwoHeights is the category's default. The
    // default comes into play further down, for a stored key that no longer exists.
    EXPECT_EQ(layer->GetItemIndex(), 0);
    layer->SetItemIndex(1);
    EXPECT_EQ(options->GetLayerStrategyKey(), "TwoHeights");

    // the stored value is the key; reading a key gives the caption back
    Bytes params;
    params.I32(1).I32(5).Str("LayerStrategy").Str("OneHeight");
    auto read = Read(1, {{0x10000000, params}});
    ASSERT_NE(read, nullptr);
    std::string caption;
    Entry<TLayerStrategyComboEntry>(*read, "LayerStrategy")->GetItemText(caption);
    EXPECT_EQ(caption, "Eine Schichthöhe");
    EXPECT_EQ(read->GetLayerStrategyKey(), "OneHeight");
    std::vector<uint8_t> bytes = Written(*Filers, {read.get()});
    EXPECT_TRUE(Contains(bytes, Bytes().I32(5).Str("LayerStrategy").Str("OneHeight")));
    // an unknown key shows the category's default
    Bytes unknown;
    unknown.I32(1).I32(5).Str("LayerStrategy").Str("Gone");
    auto fallback = Read(1, {{0x10000000, unknown}});
    EXPECT_EQ(fallback->GetLayerStrategyKey(), "TwoHeights");
}

// Compares the entries in page order, so moving an option on the page breaks these expectations
// even when the set stays the same.
TEST_F(EngineOptions, ThePageOffersWhatTheGroupFlagsAllow)
{
    auto keys = [](TRBEngineOptions& o)
    {
        ToptPageDescriptions pages;
        o.BuildPages(pages);
        std::vector<std::string> k;
        for (const auto& option : pages.at(0).Options)
            k.push_back(option.Entry);
        return k;
    };
    auto none = Fresh(0);
    EXPECT_EQ(keys(*none), (std::vector<std::string>{"RuleSet", "MinSegmentLength", "MinSegmentHeight"}));

    auto gaps = Fresh(32);
    std::vector<std::string> g = keys(*gaps);
    // Three entries are there with no flag set; flag 32 adds eight more.
    EXPECT_EQ(g.size(), 3u + 8u);
    EXPECT_EQ(std::count(g.begin(), g.end(), "MaterialAssignment"), 0) << "never on the page";

    auto layers = Fresh(2);
    EXPECT_EQ(keys(*layers), (std::vector<std::string>{"RuleSet", "MinGapHeight", "MaxGapHeight",
                                                       "MinSegmentLength", "MinSegmentHeight"}))
        << "no layer-strategy combo without a choice, no staircase without flag 128";
    TpqtStrategyCategory& cat = TpqtStrategies::Instance().AddCategory("LAYER");
    cat.Add(std::make_unique<TLayerStrategy>("A", "A"));
    cat.Add(std::make_unique<TLayerStrategy>("B", "B"));
    // Created after the two strategies, so the combo now has a choice and takes the place right
    // after RuleSet.
    auto staircase = Fresh(2 | 128);
    std::vector<std::string> s = keys(*staircase);
    EXPECT_EQ(s.at(1), "LayerStrategy");
    EXPECT_EQ(std::count(s.begin(), s.end(), "MaxStaircaseHeight"), 1);

    ToptPageDescriptions pages;
    staircase->BuildPages(pages);
    for (const auto& o : pages.at(0).Options)
        if (o.Entry == "StaircaseRatio")
        {
            EXPECT_EQ(o.Unit, "x Wandlänge");
            EXPECT_EQ(o.Decimals, 2);
            EXPECT_DOUBLE_EQ(o.Max, 1);
        }
}

// --- the layer server -------------------------------------------------------

namespace
{

// Adds a database with a single brick, so that a part either finds PZ24 or finds nothing.
class LayerServer : public EngineOptions
{
protected:
    void SetUp() override
    {
        EngineOptions::SetUp();
        // The 0.24 and 0.249 are the thickness and height that the layers below are matched
        // against.
        Fixture.Add(MakeMaterial("PZ24", 0.5, 0.24, 0.249, "BASE"));
        Fixture.Resolve();
    }
    // Returns a reference into the list, so that a test can go on setting the parts of the layer.
    TWallLayer& Course(TWallLayerList& list, double height, const std::string& system)
    {
        TWallLayer& l = list.AddLayer();
        l.Height = height;
        l.MaterialSystem = system;
        return l;
    }
    TDatabaseFixture Fixture;
};

} // namespace

// The system name matches nothing, so no material is looked up: the first part gets the wall's
// 0.24 and keeps its state 3, and the layer's system stays empty.
TEST_F(LayerServer, WithoutSystemLayersOnlyGetTheWallThickness)
{
    TWallLayerList layers;
    TWallLayer& a = Course(layers, 0.25, "");
    TWallLayer& gap = layers.AddLayer();
    gap.Gap = true;
    a.SetMaterialState(0, 3);
    auto prepared = TpqtLayerServer::PrepareLayers(Fixture.Db.get(), "Missing", 0.24, layers);
    ASSERT_EQ(prepared->Count(), 2);
    EXPECT_EQ(prepared->GetItem(0)->MaterialSystem, "");
    EXPECT_DOUBLE_EQ(prepared->GetItem(0)->GetMaterialThickness(0), 0.24);
    EXPECT_EQ(prepared->GetItem(0)->GetMaterialState(0), 3);
    EXPECT_EQ(prepared->GetItem(0)->GetMaterialID(0), "");
    EXPECT_DOUBLE_EQ(prepared->GetItem(1)->GetMaterialThickness(0), 0.0) << "gaps are left alone";
    EXPECT_DOUBLE_EQ(layers.GetItem(0)->GetMaterialThickness(0), 0.0) << "the wall's own list is not touched";
}

// The three layers cover the outcomes by state: 0 for a material that was found, 1 for one already
// given, 2 for a part that needs none and 3 for one not found.
TEST_F(LayerServer, PartsGetTheirMaterialsAndStates)
{
    TWallLayerList layers;
    TWallLayer& given = Course(layers, 0.25, "S");
    given.SetMaterialID(0, "OWN");
    // Starts at 2 on purpose: the expected 1 shows that the state is set anew and not just copied.
    given.SetMaterialState(0, 2);
    given.SetMaterialThickness(0, 0.24);
    TWallLayer& open = Course(layers, 0.249, "");
    open.SetMaterialThickness(0, 0.24);
    TWallLayer& misfit = Course(layers, 0.25, "S");
    misfit.SetMaterialThickness(0, 0.365);
    auto prepared = TpqtLayerServer::PrepareLayers(Fixture.Db.get(), "S", 0.24, layers);
    // a given material stays and counts as given
    EXPECT_EQ(prepared->GetItem(0)->GetMaterialID(0), "OWN");
    EXPECT_EQ(prepared->GetItem(0)->GetMaterialState(0), 1);
    // an empty second part (thickness 0) needs nothing
    EXPECT_EQ(prepared->GetItem(0)->GetMaterialState(1), 2);
    // the layer without system takes the wall's and finds the fitting brick
    EXPECT_EQ(prepared->GetItem(1)->MaterialSystem, "S");
    EXPECT_EQ(prepared->GetItem(1)->GetMaterialID(0), "PZ24");
    EXPECT_EQ(prepared->GetItem(1)->GetMaterialState(0), 0);
    // no brick of that thickness: not found
    EXPECT_EQ(prepared->GetItem(2)->GetMaterialID(0), "");
    EXPECT_EQ(prepared->GetItem(2)->GetMaterialState(0), 3);
}

// The same system is used twice, first without options and then with an adopted cluster, to tell
// the context's own defaults from values taken over.
TEST_F(LayerServer, TheContextTakesTheSystemsEngineOptions)
{
    {
        // The default key is set even though no such strategy is registered, so the key is filled
        // while GetLayerStrategy gives null.
        TpqtLayerContext plain(Fixture.Db.get(), 0.24, "S");
        EXPECT_EQ(plain.LayerStrategyKey, "SingleLayerHeightStrategy");
        EXPECT_DOUBLE_EQ(plain.MinGapHeight, 0.015);
        EXPECT_DOUBLE_EQ(plain.HeightTolerance, 0.0001);
        EXPECT_EQ(plain.GetLayerStrategy(), nullptr);
        EXPECT_EQ(plain.UsageSets[1]->Count(), 1);
    }
    auto options = TRBEngineOptions::Create(pqtEngineOptionsPath, nullptr, "", 119);
    // Takes precedence over the default for this key: 20 mm becomes 0.02, where the plain context
    // had 0.015.
    options->WorkingGroup().AddEntry(std::make_unique<ToptDoubleEntry>("MinGapHeight", 20.0));
    options->WorkingGroup().AddEntry(std::make_unique<ToptDoubleEntry>("HeightTolerance", 5.0));
    options->Commit();
    Fixture.System->EngineOptions().AdoptCluster(std::move(options));
    ASSERT_NE(FindRBEngineOptions(Fixture.System), nullptr);
    TpqtLayerContext context(Fixture.Db.get(), 0.24, "S");
    EXPECT_DOUBLE_EQ(context.MinGapHeight, 0.02);
    EXPECT_DOUBLE_EQ(context.HeightTolerance, 0.005);
    // The adopted cluster replaces the default key even with an empty one, because its combo has
    // no items to select.
    EXPECT_EQ(context.LayerStrategyKey, "") << "no layer strategy registered";
    EXPECT_DOUBLE_EQ(context.MinHeightOffcut, 0.0) << "a cluster without flag 8";
}
