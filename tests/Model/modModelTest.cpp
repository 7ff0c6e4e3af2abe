/*
 * Checks how stored calculation values are turned into part and wall figures, and how the
 * transition that sends a wall to the saw locks the wall and its segments. The value tests fill a
 * map on a carrier object; a source function installed by the fixture looks the names up there,
 * and the geometry functions are compared with the expected numbers. The transition tests install
 * functions that stand for the wall's states, apply the transition and read back the test objects
 * and a log of update messages. Both the value source and the state functions are global, so each
 * fixture installs them before a test and clears them after it.
 */
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modGeometryValues.h"
#include "Model/modWallTransitions.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Root/wModel.h"
#include "Root/wRoot.h"
#include "syBlockBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace sy;
using namespace sy::test;
using ::testing::ElementsAre;

namespace
{
// Cleans up once for the whole program: gtest calls TearDown of an environment after the last
// test, when the fixtures and their redraw logs, which still use the update manager in their
// destructors, are gone.
class TEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};
// Registration happens during static initialization, before the tests run. gtest takes ownership
// of the environment, so nothing here deletes it.
const ::testing::Environment* const gModelEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// --- stored geometry values

class TCarrier : public TObject
{
    SY_CLASS(TCarrier, TObject)
public:
    std::map<std::string, TCalcValue> Values;
};

// Smallest part the geometry functions accept: its values come from Carrier, and its fixed
// thickness of 0.2 is the factor that turns cut lengths into cut areas.
class TPart : public IsgmPartGeometry
{
public:
    virtual ~TPart() = default;
    TObject* GetValueCarrier() override { return &Carrier; }
    double GetThickness() override { return 0.2; }
    TCarrier Carrier;
};

class GeometryValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The function captures nothing and finds the values through the object it is handed, so
        // one source serves whichever carrier a test creates.
        modCalc::SetCalcValueSource(
            [](TObject& o, const std::string& name, TCalcValue& value)
            {
                auto* c = dynamic_cast<TCarrier*>(&o);
                // An object of another class and a name that is not in the map are both reported
                // as no value, with the output left untouched. Testing with count first also keeps
                // at() from throwing.
                if (!c || !c->Values.count(name))
                    return false;
                value = c->Values.at(name);
                return true;
            });
    }
    // The source outlives the fixture unless it is removed, and later tests would then be answered
    // by it.
    void TearDown() override { modCalc::SetCalcValueSource(nullptr); }
};
} // namespace

TEST_F(GeometryValues, APartWithoutValuesReportsGroupOneAndZeroElsewhere)
{
    TPart part;
    // The report group is the one figure here whose fallback is 1 instead of 0.
    EXPECT_EQ(TPartGeometry::GetReportGroup(part), 1);
    EXPECT_EQ(TPartGeometry::GetArea(part), 0);
    EXPECT_EQ(TPartGeometry::GetCutArea(part, ckAll), 0);
    // A partial set is summed from the values of its kinds, while ckAll reads a stored total, so
    // the two paths need separate checks for missing values.
    EXPECT_EQ(TPartGeometry::GetCutArea(part, ckLength | ckGable), 0);
    EXPECT_EQ(TPartGeometry::GetCutLength(part, ckAll), 0);
    EXPECT_EQ(TPartGeometry::GetCutType(part), 0);
    EXPECT_EQ(TPartGeometry::GetSlotArea(part), 0);
    EXPECT_EQ(TPartGeometry::GetSlotLength(part), 0);
    EXPECT_EQ(TPartGeometry::GetVolume(part), 0);
    EXPECT_EQ(TPartGeometry::GetWeight(part), 0);
    modCalc::SetCalcValueSource(nullptr); // unregistered: the same fallbacks
    EXPECT_EQ(TPartGeometry::GetReportGroup(part), 1);
}

TEST_F(GeometryValues, ValuesOfEveryStoredTypeAreAnswered)
{
    TPart part;
    auto& v = part.Carrier.Values;
    // The map mixes signed, unsigned, floating and text values on purpose: the queries have to
    // convert from the type that happens to be stored.
    v["part.area"] = int32_t(3);
    v["part.volume"] = 0.5;
    v["part.weight"] = uint32_t(7);
    v["part.cuttype"] = 2.5;               // rounded half to even
    v["part.reportgroup"] = 3.5;           // 4
    v["part.slotarea"] = std::string("x"); // a text is no number
    v["part.cutarea"] = 9.0;
    v["part.cutlength"] = 4.0;
    EXPECT_EQ(TPartGeometry::GetArea(part), 3);
    EXPECT_EQ(TPartGeometry::GetVolume(part), 0.5);
    EXPECT_EQ(TPartGeometry::GetWeight(part), 7);
    EXPECT_EQ(TPartGeometry::GetCutType(part), 2);
    EXPECT_EQ(TPartGeometry::GetReportGroup(part), 4);
    EXPECT_EQ(TPartGeometry::GetSlotArea(part), 0);
    // For ckAll the stored total is returned as it is. Multiplying by the thickness, as partial
    // sets do, would give 9 * 0.2 = 1.8 instead of 9.
    EXPECT_EQ(TPartGeometry::GetCutArea(part, ckAll), 9);
    EXPECT_EQ(TPartGeometry::GetCutLength(part, ckAll), 4);
}

// A Boolean query answers for Booleans and three-valued logicals only (an
// undefined logical answers with false); numbers are no Booleans, and the
// other queries take no Boolean for a number.
TEST_F(GeometryValues, BooleanQueriesTakeBooleansAndLogicalsOnly)
{
    // Answers is the expected return value of the Boolean query, and Value the expected output
    // when it answers. Where Answers is false, Value merely picks the starting value, which must
    // survive.
    struct Case
    {
        TCalcValue Stored;
        bool Answers;
        bool Value;
    } cases[] = {
        {true, true, true},           {false, true, false},          {TLogical::True, true, true},
        {TLogical::False, true, false}, {TLogical::Undefined, true, false}, {int32_t(1), false, false},
        {1.0, false, false},          {std::string("Ja"), false, false},
    };
    TCarrier carrier;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.Stored.index());
        carrier.Values["part.rotated"] = c.Stored;
        // Starting from the opposite of the expectation proves that the query wrote the result. A
        // stored true starts at false and must end at true; a stored int32_t 1 starts at true and
        // must stay there.
        bool value = !c.Value; // left alone when nothing answers
        EXPECT_EQ(modCalc::GetCalcValueBoolean(&carrier, "part.rotated", value), c.Answers);
        EXPECT_EQ(value, c.Answers ? c.Value : !c.Value);
        int32_t i = -7;
        double d = -7;
        // The numeric queries are tried on Booleans and logicals alone, because the stored 1 and
        // 1.0 are proper numbers for them.
        if (std::holds_alternative<bool>(c.Stored) || std::holds_alternative<TLogical>(c.Stored))
        {
            EXPECT_FALSE(modCalc::GetCalcValueInteger(&carrier, "part.rotated", i));
            EXPECT_FALSE(modCalc::GetCalcValueDouble(&carrier, "part.rotated", d));
            EXPECT_EQ(i, -7);
        }
    }
    bool value = true;
    // A null carrier and an unknown name both count as no answer; the check after them shows that
    // neither call touched the output.
    EXPECT_FALSE(modCalc::GetCalcValueBoolean(nullptr, "part.rotated", value));
    EXPECT_FALSE(modCalc::GetCalcValueBoolean(&carrier, "part.missing", value));
    EXPECT_TRUE(value);
}

// A non-finite or out-of-range double never reaches the integer conversion.
TEST_F(GeometryValues, IntegerQueriesRefuseDoublesBeyondTheIntegers)
{
    TCarrier carrier;
    // 3e9 is above the largest int32_t, 2147483647, and -3e9 is below the smallest. Converting
    // such a double, an infinity or a NaN to an integer is undefined in C++, so the refusal has to
    // come before the cast.
    for (double d : {std::nan(""), HUGE_VAL, -HUGE_VAL, 3e9, -3e9})
    {
        carrier.Values["part.quantity"] = d;
        int32_t i = 5;
        EXPECT_FALSE(modCalc::GetCalcValueInteger(&carrier, "part.quantity", i)) << d;
        EXPECT_EQ(i, 5);
    }
}

TEST_F(GeometryValues, PartialCutSetsSumTheirKindsTimesTheThickness)
{
    // The stored cuts are lengths. Length and height give 1 + 2 = 3, times the thickness 0.2 an
    // area of 0.6; the miter cut of 4 is stored too, but must stay out because it was not asked
    // for.
    TPart part;
    auto& v = part.Carrier.Values;
    v["part.lengthcut"] = 1.0;
    v["part.heightcut"] = 2.0;
    v["part.mitercut"] = 4.0;
    // no gable value: adds nothing
    EXPECT_DOUBLE_EQ(TPartGeometry::GetCutArea(part, ckLength | ckHeight | ckGable), 3 * 0.2);
    EXPECT_DOUBLE_EQ(TPartGeometry::GetCutArea(part, ckMiter), 4 * 0.2);
    // Cut lengths are summed without the thickness: 1 + 4 = 5.
    EXPECT_DOUBLE_EQ(TPartGeometry::GetCutLength(part, ckLength | ckMiter), 5);
}

TEST_F(GeometryValues, WallValuesAndTheLowerLevelGapIndependently)
{
    TCarrier wall;
    // Just the gap's length is stored, not the gap itself. The function must then return 0 and
    // still deliver 2.5 through the parameter, whose start value of -1 shows that it was written.
    wall.Values["wall.lolevgaplen"] = 2.5;
    double length = -1;
    EXPECT_EQ(TWallGeometry::GetLowerLevelGap(&wall, length), 0);
    EXPECT_EQ(length, 2.5);
    wall.Values["wall.area"] = 12.0;
    wall.Values["wall.volume"] = int32_t(3);
    wall.Values["wall.cutlength"] = uint32_t(8);
    EXPECT_EQ(TWallGeometry::GetArea(&wall), 12);
    EXPECT_EQ(TWallGeometry::GetVolume(&wall), 3);
    EXPECT_EQ(TWallGeometry::GetCutLength(&wall), 8);
    // Without a carrier the wall functions fall back to 0, as they do for a missing value.
    EXPECT_EQ(TWallGeometry::GetArea(nullptr), 0);
    EXPECT_EQ(modCalc::MakeCalcValueName("part", "area"), "part.area");
}

// --- the saw transition

namespace
{
// Stands in for a wall with a state. StateObjects counts how often the state was set, which tells
// a wall that was locked again from one left alone, although Locked is true in both cases.
class TTestWall : public TwObject
{
    SY_CLASS(TTestWall, TwObject)
public:
    bool Locked = false;
    int StateObjects = 1; // a new state object each time the state is set
};
class TTestSegment : public TwObject
{
    SY_CLASS(TTestSegment, TwObject)
public:
    std::string State = "Offen";
};
// A child that is no segment. It is subscribed to the log like its siblings, so a redraw sent to
// it by mistake would show up.
class TOther : public TwObject
{
    SY_CLASS(TOther, TwObject)
};

// Records subject and code of the messages in the order of their arrival, so a test can check who
// was redrawn, how often and in which order.
class TRedrawLog : public TObject, public IObserver
{
    SY_CLASS(TRedrawLog, TObject)
public:
    // The log takes itself out of the update manager before it dies; otherwise a later message
    // could reach a destroyed observer.
    ~TRedrawLog() override { TUpdateManager::Instance()->RemoveObject(this); }
    void Update(TMessage* m) override { Entries.emplace_back(m->Subject, m->Code); }
    std::vector<std::pair<TObject*, uint32_t>> Entries;
};

class SawTransition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRoot(Hierarchy);
        RegisterTransitionFilers(Hierarchy);
        TwClassFactories::Register<TTestWall>();
        // The functions are assigned by position: may the wall change, lock the wall, is this
        // child a segment, and set a segment's state by name. The last one returns false when the
        // name is unknown, which KnownStates = false simulates.
        modWall::SetStateSeams({
            [](TObject& w) { return !static_cast<TTestWall&>(w).Locked; },
            [](TObject& w)
            {
                auto& wall = static_cast<TTestWall&>(w);
                wall.Locked = true;
                ++wall.StateObjects;
            },
            [](TObject& c) { return dynamic_cast<TTestSegment*>(&c) != nullptr; },
            [this](TObject& s, const std::string& name)
            {
                if (!KnownStates)
                    return false;
                static_cast<TTestSegment&>(s).State = name;
                return true;
            },
        });
        Wall = wCreate<TTestWall>();
        for (int i = 0; i < 2; ++i)
        {
            auto s = wCreate<TTestSegment>();
            Segments.push_back(s.get());
            // release() hands the child over to the wall's list; Segments and Other keep plain
            // pointers that are valid only as long as Wall lives.
            Wall->GetChildren().Add(s.release());
        }
        auto o = wCreate<TOther>();
        Other = o.get();
        Wall->GetChildren().Add(o.release());
        // Subscribing comes last, so messages sent while the wall is being built do not land in
        // the log. The wall itself is not subscribed, which is why the log holds children only.
        for (TwObject* c : Wall->GetChildren().Items())
            TUpdateManager::Instance()->Subscribe(c, &Log, false);
    }
    void TearDown() override
    {
        Wall.reset();
        // One of the functions captures this fixture, so they have to be cleared before it is
        // destroyed.
        modWall::SetStateSeams({});
        TModelTransitionProvider::ReleaseInstance();
        TModelTransitionDescriptorProvider::ReleaseInstance();
        UnregisterRoot();
    }

    TspFilerHierarchy Hierarchy;
    std::unique_ptr<TTestWall> Wall;
    std::vector<TTestSegment*> Segments;
    TOther* Other = nullptr;
    TRedrawLog Log;
    bool KnownStates = true;
};
} // namespace

TEST_F(SawTransition, LocksAChangeableWallAndEverySegment)
{
    TWallSentToSawTransition t;
    // The kind of this transition is fixed: setting "5" is ignored and it stays "0".
    t.SetKind("5");
    EXPECT_EQ(t.GetKind(), "0");
    t.ApplyTo(Wall.get());
    EXPECT_TRUE(Wall->Locked);
    // The count goes from 1 to 2, so the state was set exactly once.
    EXPECT_EQ(Wall->StateObjects, 2);
    EXPECT_EQ(Segments[0]->State, "Gesperrt");
    EXPECT_EQ(Segments[1]->State, "Gesperrt");
    // ElementsAre demands exactly these two entries in this order: one redraw per segment, none
    // for the other child.
    EXPECT_THAT(Log.Entries, ElementsAre(std::make_pair(static_cast<TObject*>(Segments[0]), wmRedraw),
                                         std::make_pair(static_cast<TObject*>(Segments[1]), wmRedraw)));
}

TEST_F(SawTransition, ALockedWallKeepsItsStateButItsSegmentsAreStillLocked)
{
    Wall->Locked = true;
    TWallSentToSawTransition t;
    t.ApplyTo(Wall.get());
    // The wall reports that it may not change, so the locking function is not called and the count
    // stays at 1; the segments are handled regardless.
    EXPECT_EQ(Wall->StateObjects, 1);
    EXPECT_EQ(Segments[0]->State, "Gesperrt");
    // without a segment state of that name the segments keep theirs
    KnownStates = false;
    // Put back to the open state first, because the previous run locked it and an unchanged text
    // would otherwise prove nothing.
    Segments[1]->State = "Offen";
    t.ApplyTo(Wall.get());
    EXPECT_EQ(Segments[1]->State, "Offen");
    // A null object must be accepted without a crash.
    t.ApplyTo(nullptr);
}

TEST_F(SawTransition, RegistrationAddsTheWallKindsAndTheRecord)
{
    RegisterWallTransitions(TTestWall::StaticClass(), Hierarchy);
    for (const char* kind : {"2", "5", "8"})
    {
        const TModelTransitionClassWrapper* w =
            TModelTransitionProvider::Instance().Find(TTestWall::StaticClass(), kind);
        ASSERT_NE(w, nullptr) << kind;
        EXPECT_EQ(&w->TransitionClass(), &TGenericTransition::StaticClass());
    }
    TModelTransitionDescriptorProvider& d = TModelTransitionDescriptorProvider::Instance();
    // Has to stop the test on failure, since the lines below index into the list.
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ(d.Items(0)->Caption(), "Vorläufig");
    EXPECT_EQ(d.Items(1)->Caption(), "Endgültig");
    EXPECT_EQ(d.Items(2)->Kind(), "8");
    EXPECT_EQ(d.Items(2)->Caption(), "Geändert");

    Bytes b;
    b.ClassBlock(4, 1, 1, 0, "Saw");
    // The fields follow the order in which they are read: kind, time stamp, number, text. The text
    // holds ä as the single byte E4, and the reader has to convert it; the escape ends before the
    // g, which is no hex digit.
    b.DataBlock(4, trnTagMain, 1, 1, 0, Bytes().Str("7").F64(46000.5).I32(3).Str("zur S\xE4ge"));
    b.RootList({4});
    TspReader reader(StreamOf(b), "test", &Hierarchy);
    reader.Read();
    // The reader hands out plain pointers, and the test takes ownership of the transition it finds
    // among them.
    std::unique_ptr<TWallSentToSawTransition> read;
    for (TObject* o : reader.CreatedObjects())
        if (auto* t = dynamic_cast<TWallSentToSawTransition*>(o))
            read.reset(t);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetKind(), "0"); // the stored kind cannot change it
    EXPECT_EQ(read->TimeStamp, 46000.5);
    EXPECT_EQ(read->Number, 3);
    EXPECT_EQ(read->Text, "zur Säge");
}
