/*
 * Tests the role factory and the segments that carry an exchangeable role and state. One macro
 * generates small role kinds that differ in class name, type code and caption, which is what the
 * factory sorts and searches by. The factory tests fill local factories, while the fallback test
 * registers in the shared instance, since a segment's state looks there. The segment tests create
 * a segment, give it a role, then swap the role or state and ask again for facets, setter,
 * captions or polygons. Objects handed out before such a swap belong to the old role or state, so
 * the tests fetch them anew.
 */
#include "Utils/utlTraceLog.h"
#include "sgmTestSupport.h"

#include <algorithm>
#include <random>
#include <vector>

namespace sy::test
{

// Role kinds with the type codes and captions of the model's nine kinds.
#define SGM_TEST_KIND(Name, Code, Caption)                                                                   \
    class Name : public TTestRole                                                                            \
    {                                                                                                        \
        SY_CLASS(Name, TTestRole)                                                                            \
    public:                                                                                                  \
        void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }                      \
        int GetTypeCode() const override { return TypeCode(); }                                              \
        static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment)                                    \
        {                                                                                                    \
            auto r = std::make_unique<Name>();                                                               \
            r->Create(segment);                                                                              \
            return r;                                                                                        \
        }                                                                                                    \
        static std::string TypeCaption() { return Caption; }                                                 \
        static int TypeCode() { return Code; }                                                               \
    };

// Stand-ins named as the real roles (the names are what the factory reads),
// kept in a namespace of their own so that they hide the real ones nowhere else
namespace fake
{

// The codes matter here: TsgmBrickedArea and TsgmBrickedLayer share code 8, so sorting by code
// alone cannot order them, and the factory test relies on that tie.
SGM_TEST_KIND(TsgmOpening, 1, "Aussparung")
SGM_TEST_KIND(TsgmLintel, 2, "Sturz")
SGM_TEST_KIND(TsgmSlot, 3, "Schlitz")
SGM_TEST_KIND(TsgmLayer, 4, "Segment")
SGM_TEST_KIND(TsgmBrick, 5, "Element")
SGM_TEST_KIND(TsgmRollerShutter, 6, "Rollladen")
SGM_TEST_KIND(TsgmSpecialPart, 7, "Sonder")
SGM_TEST_KIND(TsgmBrickedArea, 8, "Gemauert")
SGM_TEST_KIND(TsgmBrickedLayer, 8, "Schicht")
SGM_TEST_KIND(TsgmX, 9, "X")
SGM_TEST_KIND(Tsgm, 9, "Bare")
SGM_TEST_KIND(TSGMUpper, 9, "Upper")

} // namespace fake

namespace
{

// A cluster with a single variant. The factory gets it by address from the stack, so it can only
// borrow it.
class TCluster : public IsgmDepictionCluster
{
public:
    // "Standard" is not listed, yet the depiction test expects it to be known for a kind that has
    // a cluster.
    std::vector<std::string> GetVariantNames() const override { return {"Sichtmauerwerk"}; }
};

using TRegister = void (*)(TsgmRoleFactory&, int);
// Gives every registration the same plain function type, so that kinds can sit in one vector and
// be shuffled.
template <class T> void Reg(TsgmRoleFactory& f, int order)
{
    // Registers without a cluster, so a kind added this way has no depictions.
    f.Register<T>(nullptr, order);
}

// Whatever the registration order, the entries must come out by ascending type code. The one pair
// with equal codes needs its own handling, before the shuffle is used and once more at the end.
TEST(RoleFactory, NineKindsInAnyOrderSortByTypeCode)
{
    // Listed in the expected result order, codes 1 to 7 and then 8 twice. Each name is what
    // TypeNameOf makes of the class name, so the table also serves as the expectation.
    const std::vector<std::pair<std::string, TRegister>> kinds = {
        {"opening", &Reg<fake::TsgmOpening>},
        {"lintel", &Reg<fake::TsgmLintel>},
        {"slot", &Reg<fake::TsgmSlot>},
        {"layer", &Reg<fake::TsgmLayer>},
        {"brick", &Reg<fake::TsgmBrick>},
        {"rollershutter", &Reg<fake::TsgmRollerShutter>},
        {"specialpart", &Reg<fake::TsgmSpecialPart>},
        {"brickedarea", &Reg<fake::TsgmBrickedArea>},
        {"brickedlayer", &Reg<fake::TsgmBrickedLayer>}};
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        // Only the copy is shuffled; kinds must keep its order for the comparison below.
        auto shuffled = kinds;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        // the bricked area goes before the bricked layer: equal codes keep
        // their registration order
        auto area =
            std::find_if(shuffled.begin(), shuffled.end(), [](auto& k) { return k.first == "brickedarea"; });
        auto layer =
            std::find_if(shuffled.begin(), shuffled.end(), [](auto& k) { return k.first == "brickedlayer"; });
        // Both iterators point into the same vector, so comparing them compares positions. Without
        // the swap about half the rounds would register the layer first and rightly give another
        // order than the table.
        if (area > layer)
            std::iter_swap(area, layer);
        // A new factory per round, or the entries of earlier rounds would pile up.
        TsgmRoleFactory f;
        for (auto& k : shuffled)
            k.second(f, 0);
        std::vector<std::string> names;
        for (const auto& e : f.Entries())
            names.push_back(TsgmRole::TypeNameOf(e.RoleClass->Name));
        std::vector<std::string> expected;
        for (auto& k : kinds)
            expected.push_back(k.first);
        // Comparing whole vectors also catches missing or doubled entries.
        EXPECT_EQ(names, expected);
    }
    // registered the other way round, the layer stays behind the area's place
    TsgmRoleFactory f;
    // The layer comes first both in call sequence and in order value, 3 against 4, so it takes
    // index 1 and the area index 2. The opening is registered last but has code 1, which puts it
    // at index 0.
    f.Register<fake::TsgmBrickedLayer>(nullptr, 3);
    f.Register<fake::TsgmBrickedArea>(nullptr, 4);
    f.Register<fake::TsgmOpening>(nullptr, 0);
    EXPECT_EQ(f.Entries()[1].RoleClass, &fake::TsgmBrickedLayer::StaticClass());
    EXPECT_EQ(f.Entries()[2].RoleClass, &fake::TsgmBrickedArea::StaticClass());
}

// Captions are matched exactly, and the default is the first entry after sorting, not the first
// one registered.
TEST(RoleFactory, CreatesByCaptionOrDefault)
{
    TsgmRoleFactory f;
    // An empty factory has no first entry, so the default is null.
    EXPECT_EQ(f.CreateDefaultRole(nullptr), nullptr);
    // The slot is registered before the opening on purpose: its code 3 sorts behind the opening's
    // 1, so the default below must be the opening.
    f.Register<fake::TsgmSlot>(nullptr, 0);
    f.Register<fake::TsgmOpening>(nullptr, 0);
    auto slot = f.CreateRoleByCaption("Schlitz", nullptr);
    ASSERT_TRUE(slot);
    EXPECT_EQ(&slot->ClassType(), &fake::TsgmSlot::StaticClass());
    // Neither a different case nor a trailing blank is forgiven; both lookups give null instead of
    // the default kind.
    EXPECT_EQ(f.CreateRoleByCaption("schlitz", nullptr), nullptr);
    EXPECT_EQ(f.CreateRoleByCaption("Schlitz ", nullptr), nullptr);
    auto def = f.CreateDefaultRole(nullptr);
    ASSERT_TRUE(def);
    EXPECT_EQ(&def->ClassType(), &fake::TsgmOpening::StaticClass());
}

// A depiction is known if an entry matches by class or by caption and that entry has a cluster
// that accepts the name.
TEST(RoleFactory, KnowsDepictionThroughTheClusterOfAMatchingEntry)
{
    // Declared before the factory, so it outlives the pointer the factory holds.
    TCluster cluster;
    TsgmRoleFactory f;
    f.Register<fake::TsgmOpening>(nullptr, 0);
    f.Register<fake::TsgmBrick>(&cluster, 0);
    // The class alone finds the entry here, the caption being empty; the next check does it the
    // other way round, with a null class and the caption "Element".
    EXPECT_TRUE(f.KnowsDepiction(&fake::TsgmBrick::StaticClass(), "", "Standard"));
    EXPECT_TRUE(f.KnowsDepiction(nullptr, "Element", "Sichtmauerwerk"));
    EXPECT_FALSE(f.KnowsDepiction(&fake::TsgmBrick::StaticClass(), "", "Putz"));
    // Class and caption both match the opening, but it was registered without a cluster, so even
    // "Standard" is unknown.
    EXPECT_FALSE(f.KnowsDepiction(&fake::TsgmOpening::StaticClass(), "Aussparung", "Standard"));
    // These roles have no segment; GetDepictions needs nothing but their class.
    fake::TsgmBrick brick;
    fake::TsgmOpening opening;
    EXPECT_EQ(f.GetDepictions(brick), &cluster);
    EXPECT_EQ(f.GetDepictions(opening), nullptr);
}

// The prefix "Tsgm" is cut off and the rest set in lower case. A name that is nothing but the
// prefix, writes it in another case or lacks it comes back unchanged.
TEST(RoleTypeName, FromTheClassName)
{
    const std::pair<std::string, std::string> cases[] = {{"TsgmBrickedLayer", "brickedlayer"},
                                                         {"TsgmX", "x"},
                                                         {"Tsgm", "Tsgm"},
                                                         {"TSGMUpper", "TSGMUpper"},
                                                         {"TWall", "TWall"}};
    for (const auto& c : cases)
        EXPECT_EQ(TsgmRole::TypeNameOf(c.first), c.second) << c.first;
    // The same rule through an object: the name comes from its class, and the namespace leaves no
    // trace in it.
    std::string name;
    fake::TsgmBrickedLayer().GetTypeName(name);
    EXPECT_EQ(name, "brickedlayer");
}

// Shows which object answers for a facet, first in the initial state and then in the locked one,
// with the same role throughout.
TEST_F(SegmentTest, DescriptionsAndFacetsFollowRoleAndState)
{
    auto segment = wCreate<TsgmSegment>();
    EXPECT_TRUE(segment->PersistentFlag);
    // The role is created without a segment; SetRole has to make the link, which the GetSegment
    // check below confirms.
    segment->SetRole(fake::TsgmLintel::CreateRole(nullptr));
    std::string text;
    segment->GetDescription(text);
    EXPECT_EQ(text, "Segment (Sturz)");
    segment->GetCaption(text);
    EXPECT_EQ(text, "Segment (Sturz)");
    TsgmRole* role = segment->GetRole();
    EXPECT_EQ(role->GetSegment(), segment.get());
    // These kinds are answered by the role. Kind 10 is answered by the segment itself and kind 8
    // by nobody.
    for (int kind : {5, 6, 7, 15, 16, 17})
        EXPECT_EQ(segment->QueryFacet(kind, nullptr), role) << kind;
    EXPECT_EQ(segment->QueryFacet(10, nullptr), segment.get());
    EXPECT_EQ(segment->QueryFacet(8, nullptr), nullptr);
    // Only the state changes here, so any different answer below comes from the state and not from
    // the role.
    segment->SetSegmentState(std::make_unique<TsgmLockedState>());
    EXPECT_EQ(segment->QueryFacet(10, nullptr), nullptr);
    EXPECT_EQ(segment->QueryFacet(5, nullptr), nullptr); // not a lintel here: IsLintel is the kind's answer
    EXPECT_EQ(segment->RoleOfClass(fake::TsgmLintel::StaticClass()), role);
    // RoleOfClass compares the exact class: the base class TTestRole does not match a role derived
    // from it.
    EXPECT_EQ(segment->RoleOfClass(TTestRole::StaticClass()), nullptr);
}

// The copy must own a separate role linked to itself; sharing the source's role would leave it
// pointing at the wrong segment.
TEST_F(SegmentTest, AssignFromClonesTheRole)
{
    auto source = wCreate<TsgmSegment>();
    source->SetRole(fake::TsgmSlot::CreateRole(nullptr));
    // The arguments are left, bottom, right and top, so Right is 3 and Top is 5 in the copy.
    source->GetRole()->SetBounds(1, 2, 3, 5);
    // A new segment starts with true, so only false can prove that the flag is copied.
    source->PersistentFlag = false;
    auto copy = wCreate<TsgmSegment>();
    copy->AssignFrom(source.get());
    ASSERT_TRUE(copy->GetRole());
    EXPECT_NE(copy->GetRole(), source->GetRole());
    EXPECT_EQ(copy->GetRole()->GetSegment(), copy.get());
    EXPECT_EQ(copy->GetRole()->Right(), 3.0);
    EXPECT_EQ(copy->GetRole()->Top(), 5.0);
    EXPECT_FALSE(copy->PersistentFlag);
}

// The generated TsgmLintel does not answer IsLintel with true despite its name. This kind does,
// which is what the locked state asks.
class TRealLintel : public fake::TsgmLintel
{
    SY_CLASS(TRealLintel, fake::TsgmLintel)
public:
    bool IsLintel() const override { return true; }
};

// The counterpart to the locked check above: facet 5 is handed out for a real lintel, while
// editing access through facet 10 and the setter stays closed.
TEST_F(SegmentTest, LockedStateHandsOutOnlyALintel)
{
    auto segment = wCreate<TsgmSegment>();
    auto lintel = std::make_unique<TRealLintel>();
    lintel->Create(nullptr);
    // Taken before the move, since the unique_ptr is empty afterwards.
    TsgmRole* role = lintel.get();
    segment->SetRole(std::move(lintel));
    segment->SetSegmentState(std::make_unique<TsgmLockedState>());
    EXPECT_EQ(segment->QueryFacet(5, nullptr), role);
    EXPECT_EQ(segment->QueryFacet(10, nullptr), nullptr);
    EXPECT_EQ(segment->GetPropertySetter(), nullptr);
}

// States are chosen by caption. An unknown caption keeps the state object but still sends one
// notification.
TEST_F(SegmentTest, StateByCaption)
{
    auto segment = wCreate<TsgmSegment>();
    TCodeLog log;
    log.Watch(segment.get());
    TsgmState* first = segment->SegmentState();
    // A state lists its own caption first and the alternative second; the locked state below gives
    // the reverse. The hex escape ends at the n, which is no hex digit.
    EXPECT_EQ(first->GetStateCaptions(), (std::vector<std::string>{"\xC3\x84nderbar", "Gesperrt"}));
    segment->SetStateByCaption("Unbekannt");
    EXPECT_EQ(segment->SegmentState(), first);
    EXPECT_EQ(std::count(log.Codes.begin(), log.Codes.end(), 0x20000002u), 1);
    segment->SetRole(fake::TsgmSlot::CreateRole(nullptr));
    TsgmPropertySetter* setter = segment->GetPropertySetter();
    ASSERT_TRUE(setter);
    EXPECT_EQ(setter->GetSegment(), segment.get());
    segment->SetStateByCaption("\xC3\x84nderbar"); // the same kind: a new state object
    // Checked by kind and segment link, because an address could be reused by the new object and
    // prove nothing.
    ASSERT_TRUE(dynamic_cast<TsgmChangeableState*>(segment->SegmentState()));
    EXPECT_EQ(segment->SegmentState()->GetSegment(), segment.get());
    segment->SetStateByCaption("Gesperrt");
    auto* locked = dynamic_cast<TsgmLockedState*>(segment->SegmentState());
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->GetStateCaptions(), (std::vector<std::string>{"Gesperrt", "\xC3\x84nderbar"}));
    // A locked segment refuses to change its role, whatever the caption.
    EXPECT_FALSE(locked->SetRoleByCaption("Schlitz"));
    // Three calls of SetStateByCaption, three codes. Setting the role and the refused role change
    // must not add to them.
    EXPECT_EQ(std::count(log.Codes.begin(), log.Codes.end(), 0x20000002u), 3);
}

// A role kind with a setter class of its own, so the kind of the setter the
// segment hands out shows which role it was made for.
class TWideSetter : public TsgmPropertySetter
{
    SY_CLASS(TWideSetter, TsgmPropertySetter)
public:
    using TsgmPropertySetter::TsgmPropertySetter;
};

class TWideRole : public TTestRole
{
    SY_CLASS(TWideRole, TTestRole)
public:
    // The setter is bound to the segment through the state, not through the role, so it needs a
    // state that already belongs to a segment.
    std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state) override
    {
        return std::make_unique<TWideSetter>(state.GetSegment());
    }
};

// The setter is created by the role and cached by the segment, so each change of role has to drop
// it. Otherwise a setter of the former kind would be handed out.
TEST_F(SegmentTest, SetRoleRenewsTheCachedSetter)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(fake::TsgmSlot::CreateRole(nullptr));
    TsgmPropertySetter* plain = segment->GetPropertySetter();
    ASSERT_TRUE(plain);
    EXPECT_FALSE(dynamic_cast<TWideSetter*>(plain));
    EXPECT_EQ(segment->GetPropertySetter(), plain); // cached while the role stays

    auto wide = std::make_unique<TWideRole>();
    wide->Create(nullptr);
    segment->SetRole(std::move(wide));
    // Recognised by class instead of by address, since a new setter may land where the old one
    // was. From here on plain must not be used.
    TsgmPropertySetter* setter = segment->GetPropertySetter();
    ASSERT_TRUE(dynamic_cast<TWideSetter*>(setter));
    EXPECT_EQ(setter->GetSegment(), segment.get());
    segment->GetRole()->SetBounds(0, 0, 2, 2);
    setter->SetWidth(5.0); // the edit reaches the new role
    EXPECT_EQ(segment->GetRole()->GetWidth(), 5.0);

    // Without a role there is nobody to create a setter, so the result is null and not the last
    // cached one.
    segment->SetRole(nullptr);
    EXPECT_EQ(segment->GetPropertySetter(), nullptr);
    segment->SetRole(fake::TsgmSlot::CreateRole(nullptr));
    setter = segment->GetPropertySetter();
    ASSERT_TRUE(setter);
    EXPECT_FALSE(dynamic_cast<TWideSetter*>(setter));
}

// The state takes the kind from the shared factory. An unknown caption gives the default kind, and
// the bounds move on to the new role.
TEST_F(SegmentTest, RoleByCaptionFallsBackToTheFirstKind)
{
    TsgmRoleFactory& f = TsgmRoleFactory::Instance();
    auto segment = wCreate<TsgmSegment>();
    // This needs the shared factory to be empty when the test starts.
    EXPECT_FALSE(segment->SegmentState()->SetRoleByCaption("Schlitz")); // no kind registered
    f.Register<fake::TsgmSlot>(nullptr, 0);
    f.Register<fake::TsgmOpening>(nullptr, 0);
    ASSERT_TRUE(segment->SegmentState()->SetRoleByCaption("Schlitz"));
    ASSERT_TRUE(segment->RoleOfClass(fake::TsgmSlot::StaticClass()));
    segment->GetRole()->SetBounds(1, 2, 4, 6);
    // No registered kind has the caption "Fenster". The opening is taken as default, since its
    // code 1 sorts before the slot's 3.
    ASSERT_TRUE(segment->SegmentState()->SetRoleByCaption("Fenster"));
    TsgmRole* role = segment->RoleOfClass(fake::TsgmOpening::StaticClass());
    ASSERT_TRUE(role);
    EXPECT_EQ(role->GetSegment(), segment.get());
    // Left 1 and Top 6 come from the bounds (1, 2, 4, 6) of the slot that was replaced.
    EXPECT_EQ(role->Left(), 1.0);
    EXPECT_EQ(role->Top(), 6.0);
}

// Sizes have a lower limit of 0.001, which is itself accepted; positions have none, so -0.5 and 0
// go through. Differences far below that, such as 3.0000005 against 3, count as unchanged.
TEST_F(SegmentTest, SetterIgnoresTinyAndUnchangedValues)
{
    struct Case
    {
        const char* What;
        // Member pointers let one loop cover all four setters with their matching getters.
        void (TsgmPropertySetter::*Set)(double);
        double (TsgmRole::*Get)() const;
        // For an ignored value, Expected is the value from the starting bounds.
        double Value, Expected;
    } cases[] = {
        {"width too small", &TsgmPropertySetter::SetWidth, &TsgmRole::GetWidth, 0.0009, 2.0},
        {"width", &TsgmPropertySetter::SetWidth, &TsgmRole::GetWidth, 0.001, 0.001},
        {"height unchanged", &TsgmPropertySetter::SetHeight, &TsgmRole::GetHeight, 3.0000005, 3.0},
        {"height", &TsgmPropertySetter::SetHeight, &TsgmRole::GetHeight, 0.5, 0.5},
        {"x below zero", &TsgmPropertySetter::SetX, &TsgmRole::GetX, -0.5, -0.5},
        {"y", &TsgmPropertySetter::SetY, &TsgmRole::GetY, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        // A new segment per case, so that an accepted value does not become the start of the next
        // case.
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(fake::TsgmSlot::CreateRole(nullptr));
        // Gives the starting values: width 3 - 1 = 2, height 4 - 1 = 3.
        segment->GetRole()->SetBounds(1, 1, 3, 4);
        TsgmPropertySetter* setter = segment->GetPropertySetter();
        ASSERT_TRUE(setter);
        (setter->*c.Set)(c.Value);
        EXPECT_EQ((segment->GetRole()->*c.Get)(), c.Expected);
    }
}

// A segment without a role breaks the rule; the check returns false and writes one property into
// the log's open entry.
TEST_F(SegmentTest, RuleReportsAMissingRole)
{
    auto segment = wCreate<TsgmSegment>();
    TutlTraceLog log;
    log.Enable();
    // The check writes into the open entry, so one has to be opened first.
    log.BeginEntry("check");
    EXPECT_FALSE(TsgmSegmentRule::Check(segment.get(), &log));
    ASSERT_EQ(log.OpenEntry()->Properties().size(), 1u);
    const auto& p = *log.OpenEntry()->Properties()[0];
    EXPECT_EQ(p.Name, ".Role");
    EXPECT_EQ(p.Value, "= nil");
    EXPECT_EQ(p.ImageIndex, 5);
    segment->SetRole(fake::TsgmSlot::CreateRole(nullptr));
    EXPECT_TRUE(TsgmSegmentRule::Check(segment.get(), &log));
    // Still the one property of the failed check: a passed check writes nothing.
    EXPECT_EQ(log.OpenEntry()->Properties().size(), 1u);
    log.EndEntry(true);
}

TEST_F(SegmentTest, ProvidedPolygons)
{
    auto segment = wCreate<TsgmSegment>();
    // The same kind gives a triangle further down, so the null here is due to the missing role
    // alone.
    EXPECT_EQ(segment->GetProvidedPolygon(0x40000000), nullptr); // no role
    segment->SetRole(fake::TsgmSlot::CreateRole(nullptr));
    // A box 4 wide and 2 high.
    segment->GetRole()->SetBounds(1, 2, 5, 4);
    const struct
    {
        uint32_t Kind;
        // Number of points, or -1 where no polygon may come back.
        int Count;
    } cases[] = {{0x30000000, 4}, {0x40000000, 3}, {0x40000001, 4}, {0x40000002, -1}, {0, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        auto p = segment->GetProvidedPolygon(c.Kind);
        if (c.Count < 0)
        {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetCount(), c.Count);
    }
    // the box of the triangle spans the role's box
    auto box = segment->GetProvidedPolygon(0x30000000);
    // 4 by 2 gives 8. The triangle itself would have less area, so this tells the box from the
    // shape inside it.
    EXPECT_NEAR(box->GetArea(), 8.0, 1e-9);
}

} // namespace
} // namespace sy::test
