/*
 * Checks the boxed value types, from single values and tuples up to arrays of them. Values come
 * from the Box functions or the local helpers, mostly as owning pointers, go through conversion,
 * comparison, addition, cloning or arithmetic, and are then judged by value, text and often class
 * name. A result that cannot be formed is expected as a null pointer, while a bad index, a read
 * through the wrong kind or a malformed enumeration list is expected to throw. The text of a
 * double depends on the active format settings, so tests that compare such texts first open a
 * TFormatSettingsScope.
 */
#include "Utils/utlBoxed.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace sy;

namespace
{
// The strings alternate between name and caption, so these six make three entries: 0 is "red", 1
// "green", 2 "blue". The index is passed on unchecked, which lets a test ask for one outside that
// range.
std::unique_ptr<TBoxedEnumeration> Colours(int index)
{
    return std::make_unique<TBoxedEnumeration>(
        std::vector<std::string>{"red", "Rot", "green", "Grün", "blue", "Blau"}, index);
}

// Takes ownership of both elements and keeps their order, so an integer 1 and a string "a" read as
// "1;a".
std::unique_ptr<TBoxedTuple> Tuple(std::unique_ptr<TBoxed> a, std::unique_ptr<TBoxed> b)
{
    auto t = std::make_unique<TBoxedTuple>();
    t->AddElement(std::move(a));
    t->AddElement(std::move(b));
    return t;
}

// Returns the base type so that a cardinal fits wherever a TBoxed is passed or stored. Tests that
// need Value() create a TBoxedCardinal directly instead.
std::unique_ptr<TBoxed> Cardinal(uint32_t v)
{
    return std::make_unique<TBoxedCardinal>(v);
}

// The text of a sum, "<none>" for nothing, prefixed with the result's class.
std::string SumText(std::unique_ptr<TBoxed> a, std::unique_ptr<TBoxed> b)
{
    // Both operands are given away here, so a caller that still wants to print them must take
    // their texts before the call.
    auto sum = TBoxed::Add(std::move(a), std::move(b));
    return sum ? sum->ClassName() + ":" + sum->ToString() : "<none>";
}
} // namespace

TEST(BoxedDouble, TextsWithBothSeparators)
{
    // The rows mark the edges of the number format. 0.1 + 0.2 is slightly above 0.3 in binary but
    // prints as 0.3, and 1e-16 prints as plain 0. Fifteen digits before the separator are still
    // written out, while 1e15, the next whole number, switches to the exponent form.
    struct Case
    {
        double Value;
        const char* Dot;
        const char* Comma;
    } cases[] = {
        {2.5, "2.5", "2,5"},
        {3, "3", "3"},
        {0.1 + 0.2, "0.3", "0,3"},
        {-1.25, "-1.25", "-1,25"},
        {0, "0", "0"},
        {1e-16, "0", "0"},
        {123456.789, "123456.789", "123456,789"},
        {-0.5, "-0.5", "-0,5"},
        {1e15, "1E15", "1E15"},
        {999999999999999.0, "999999999999999", "999999999999999"},
    };
    for (const auto& c : cases)
    {
        {
            // The inner block ends the English scope before the German one begins, so the two
            // settings do not nest.
            TFormatSettingsScope scope(TFormatSettings::English());
            EXPECT_EQ(BoxDouble(c.Value)->ToString(), c.Dot) << c.Value;
        }
        TFormatSettingsScope scope(TFormatSettings::German());
        EXPECT_EQ(BoxDouble(c.Value)->ToString(), c.Comma) << c.Value;
    }
}

TEST(Boxed, FromStringPerKind)
{
    // German settings make ToString write a comma, but they do not change what FromString accepts.
    // A double's text therefore need not read back here: 1.5 is written as "1,5", which the parser
    // ignores.
    TFormatSettingsScope german(TFormatSettings::German());
    auto d = BoxDouble(7);
    d->FromString("1.5");
    EXPECT_EQ(d->Value(), 1.5);
    d->FromString("1,5"); // only "." is a separator here: silently unchanged
    EXPECT_EQ(d->Value(), 1.5);

    auto i = BoxInteger(7);
    i->FromString("-12");
    EXPECT_EQ(i->Value(), -12);
    // A whole number written with a fraction is not integer text either, so -12 stays instead of
    // becoming 3.
    i->FromString("3.0");
    EXPECT_EQ(i->Value(), -12);

    TBoxedCardinal c(5);
    // The text is read as a signed number and its 32-bit pattern is kept: -1 becomes 0xFFFFFFFF,
    // which prints as 4294967295.
    c.FromString("-1");
    EXPECT_EQ(c.Value(), 0xFFFFFFFFu);
    EXPECT_EQ(c.ToString(), "4294967295");
    c.FromString("4294967295"); // beyond the signed range: unchanged
    EXPECT_EQ(c.Value(), 0xFFFFFFFFu);

    auto b = BoxBoolean(true);
    // Unlike the numbers above, a boolean does not keep its old value on unknown text. It started
    // as true, and "ja" with a small j turns it false, because the match is case-sensitive.
    b->FromString("ja");
    EXPECT_FALSE(b->Value());
    b->FromString("Ja");
    EXPECT_TRUE(b->Value());
    EXPECT_EQ(b->ToString(), "Ja");
    EXPECT_EQ(BoxBoolean(false)->ToString(), "Nein");

    // The row order matters: "x" comes last and leaves the value Undefined, which the text check
    // after the loop relies on.
    auto l = BoxLogical(TLogical::True);
    struct
    {
        const char* Text;
        TLogical Value;
    } logicals[] = {{"Nein", TLogical::False}, {"Ja", TLogical::True}, {"x", TLogical::Undefined}};
    for (const auto& lc : logicals)
    {
        l->FromString(lc.Text);
        EXPECT_EQ(l->Value(), lc.Value) << lc.Text;
    }
    EXPECT_EQ(l->ToString(), "Undefiniert");

    auto e = Colours(0);
    e->FromString("blue");
    EXPECT_EQ(e->Index(), 2);
    EXPECT_EQ(e->ToString(), "blue");
    e->FromString("Blau"); // captions are not names
    // An unknown name does not keep the old index 2. It drops to -1, for which the text is empty.
    EXPECT_EQ(e->Index(), -1);
    EXPECT_EQ(e->ToString(), "");

    // "2;b" has the very form a tuple prints, yet a tuple does not parse text and keeps its
    // elements.
    auto t = Tuple(BoxInteger(1), BoxString("a"));
    t->FromString("2;b");
    EXPECT_EQ(t->ToString(), "1;a");
}

TEST(Boxed, EqualityNeverCrossesKinds)
{
    // The temporaries behind get() live until the end of the full expression, so the raw pointers
    // stay valid during Equals.
    EXPECT_TRUE(BoxInteger(3)->Equals(BoxInteger(3).get()));
    EXPECT_FALSE(BoxInteger(3)->Equals(BoxDouble(3).get()));
    EXPECT_FALSE(BoxDouble(3)->Equals(BoxInteger(3).get()));
    EXPECT_FALSE(BoxInteger(3)->Equals(Cardinal(3).get()));
    EXPECT_FALSE(BoxInteger(3)->Equals(nullptr));
    // The next double above 1 is about 2.2e-16 away, so 1 + 1e-16 rounds back to exactly 1. 1 +
    // 1e-14 is a different double, and that difference already counts.
    EXPECT_TRUE(BoxDouble(1)->Equals(BoxDouble(1 + 1e-16).get()));
    EXPECT_FALSE(BoxDouble(1)->Equals(BoxDouble(1 + 1e-14).get()));
    EXPECT_TRUE(BoxString("Ab")->Equals(BoxString("Ab").get()));
    EXPECT_FALSE(BoxString("Ab")->Equals(BoxString("ab").get()));
    EXPECT_FALSE(BoxBoolean(true)->Equals(BoxLogical(TLogical::True).get()));

    // an enumeration equals a string of its current name, not the reverse
    auto e = Colours(1);
    EXPECT_TRUE(e->Equals(BoxString("green").get()));
    EXPECT_FALSE(BoxString("green")->Equals(e.get()));
    // Two enumerations are compared by their current names. Index 1 here and index 0 there both
    // name "green", so the different lists, captions and indexes do not matter.
    EXPECT_TRUE(
        e->Equals(std::make_unique<TBoxedEnumeration>(std::vector<std::string>{"green", "x"}, 0).get()));
    EXPECT_FALSE(e->Equals(Colours(2).get()));

    // Tuples compare element by element under the same kind rule, so an integer 1 against a double
    // 1 makes the whole tuple unequal. The length counts as well: an extra third element breaks
    // equality although the first two agree.
    auto t = Tuple(BoxInteger(1), BoxString("a"));
    EXPECT_TRUE(t->Equals(Tuple(BoxInteger(1), BoxString("a")).get()));
    EXPECT_FALSE(t->Equals(Tuple(BoxDouble(1), BoxString("a")).get()));
    EXPECT_FALSE(t->Equals(Tuple(BoxInteger(1), BoxString("b")).get()));
    auto longer = Tuple(BoxInteger(1), BoxString("a"));
    longer->AddElement(BoxInteger(2));
    EXPECT_FALSE(t->Equals(longer.get()));
}

TEST(Boxed, CardinalOfAnObjectKeepsItsFullAddress)
{
    TObject a, b;
    auto ka = TBoxedCardinal::CreateForObject(&a);
    EXPECT_TRUE(ka->Equals(TBoxedCardinal::CreateForObject(&a).get()));
    EXPECT_FALSE(ka->Equals(TBoxedCardinal::CreateForObject(&b).get()));
    // Value() shows the low 32 bits of the address, so it is not enough to tell two objects apart
    // on a 64-bit platform.
    EXPECT_EQ(ka->Value(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&a)));
    // The clone has to carry the full address too. One rebuilt from Value() would lose the upper
    // half where pointers are wider than 32 bits.
    EXPECT_TRUE(ka->Clone()->Equals(ka.get()));
    // two addresses sharing the low 32 bits are different keys
    if constexpr (sizeof(uintptr_t) > 4)
    {
        // Adding 2^32 changes the upper half and leaves the low 32 bits alone, so both keys show
        // the same Value() and still differ. The pointer refers to no object and serves here as a
        // number. The size check keeps a shift by 32 from running on a 32-bit type.
        auto* fake = reinterpret_cast<const TObject*>(reinterpret_cast<uintptr_t>(&a) + (uintptr_t(1) << 32));
        auto kf = TBoxedCardinal::CreateForObject(fake);
        EXPECT_EQ(kf->Value(), ka->Value());
        EXPECT_FALSE(kf->Equals(ka.get()));
    }
}

// Addition is not symmetric, since the left operand's kind selects the rule. A cardinal on the
// left accepts an integer or a double, but an integer on the left refuses a cardinal. Likewise
// Undefined plus False gives a logical, while False plus Undefined gives a boolean.
TEST(Boxed, AddConsumesBothAndFollowsTheKinds)
{
    TFormatSettingsScope english(TFormatSettings::English());
    struct Case
    {
        // Owning pointers make the rows non-copyable, so the loop below takes them by non-const
        // reference and moves the operands out. Each row can be used once.
        std::unique_ptr<TBoxed> A, B;
        const char* Expected;
    };
    // Integers and cardinals wrap at 32 bits: INT_MAX + 1 gives -2147483648, and 0xFFFFFFFF + 2
    // gives 1. Booleans add as a logical or. Tuples add element by element, 1 + 2 and "a" + "b"
    // giving "3;ab", but their elements must match in kind: integer plus double is refused inside
    // a tuple although it works for single values. One pair that cannot be added, such as two
    // enumerations, makes the whole tuple sum null, as does a null operand.
    Case cases[] = {
        {BoxInteger(2), BoxDouble(0.5), "TBoxedDouble:2.5"},
        {BoxDouble(0.5), BoxInteger(2), "TBoxedDouble:2.5"},
        {BoxInteger(2), BoxInteger(3), "TBoxedInteger:5"},
        {BoxInteger(INT_MAX), BoxInteger(1), "TBoxedInteger:-2147483648"},
        {BoxString("ab"), BoxString("c"), "TBoxedString:abc"},
        {BoxString("ab"), BoxInteger(1), "<none>"},
        {BoxInteger(1), BoxString("ab"), "<none>"},
        {BoxInteger(1), Cardinal(1), "<none>"},
        {Cardinal(0xFFFFFFFF), Cardinal(2), "TBoxedCardinal:1"},
        {Cardinal(5), BoxInteger(-7), "TBoxedInteger:-2"},
        {Cardinal(5), BoxDouble(0.25), "TBoxedDouble:5.25"},
        {BoxBoolean(false), BoxBoolean(true), "TBoxedBoolean:Ja"},
        {BoxBoolean(false), BoxBoolean(false), "TBoxedBoolean:Nein"},
        {BoxBoolean(false), BoxLogical(TLogical::Undefined), "TBoxedBoolean:Nein"},
        {BoxBoolean(false), BoxLogical(TLogical::True), "TBoxedBoolean:Ja"},
        {BoxBoolean(true), BoxLogical(TLogical::False), "TBoxedBoolean:Ja"},
        {BoxBoolean(true), BoxInteger(1), "<none>"},
        {BoxLogical(TLogical::Undefined), BoxLogical(TLogical::False), "TBoxedLogical:Nein"},
        {BoxLogical(TLogical::False), BoxLogical(TLogical::Undefined), "TBoxedBoolean:Nein"},
        {BoxLogical(TLogical::False), BoxLogical(TLogical::True), "TBoxedBoolean:Ja"},
        {BoxLogical(TLogical::True), BoxLogical(TLogical::False), "TBoxedBoolean:Ja"},
        {BoxLogical(TLogical::Undefined), BoxBoolean(true), "TBoxedBoolean:Ja"},
        {BoxLogical(TLogical::Undefined), BoxBoolean(false), "TBoxedLogical:Undefiniert"},
        {Colours(0), Colours(0), "<none>"},
        {Colours(0), BoxString("x"), "<none>"},
        {Tuple(BoxInteger(1), BoxString("a")), Tuple(BoxInteger(2), BoxString("b")), "TBoxedTuple:3;ab"},
        {Tuple(BoxInteger(1), BoxString("a")), Tuple(BoxDouble(2), BoxString("b")), "<none>"},
        {Tuple(Colours(0), BoxString("a")), Tuple(Colours(1), BoxString("b")), "<none>"},
        {BoxInteger(1), nullptr, "<none>"},
    };
    for (auto& c : cases)
    {
        // The texts for the failure message are taken first, because after the moves both pointers
        // are null.
        std::string a = c.A ? c.A->ToString() : "nil", b = c.B ? c.B->ToString() : "nil";
        EXPECT_EQ(SumText(std::move(c.A), std::move(c.B)), c.Expected) << a << " + " << b;
    }
}

TEST(Boxed, CloneAndAssign)
{
    auto i = BoxInteger(1);
    i->Assign(*BoxInteger(5));
    EXPECT_EQ(i->Value(), 5);
    auto d = BoxDouble(1.5);
    d->Assign(*BoxInteger(5)); // another kind changes nothing
    EXPECT_EQ(d->Value(), 1.5);

    auto e = Colours(2);
    auto ec = e->Clone();
    // Changing the original after cloning shows that the clone has an index of its own.
    e->SetIndex(0);
    EXPECT_EQ(ec->ToString(), "blue");
    auto other = std::make_unique<TBoxedEnumeration>(std::vector<std::string>{"a", "A"}, 0);
    other->Assign(*ec);
    // Assign takes over the entries along with the index. The target had one entry, and size()
    // counts name and caption as one, so the six strings give 3.
    EXPECT_EQ(other->Entries().size(), 3u);
    EXPECT_EQ(other->ToString(), "blue");

    // tuple clones are deep
    auto t = Tuple(BoxInteger(1), BoxString("a"));
    auto tc = t->Clone();
    // If the clone shared its elements, this write would show through and it would read "9;a".
    t->GetElement(0)->AsInteger()->SetValue(9);
    EXPECT_EQ(tc->ToString(), "1;a");
    auto t2 = std::make_unique<TBoxedTuple>();
    t2->Assign(*tc);
    EXPECT_TRUE(t2->Equals(tc.get()));
    // Assign has to copy deeply as well: the tuples are equal, but their first elements are
    // different objects.
    EXPECT_NE(t2->GetElement(0), tc->AsTuple()->GetElement(0));

    std::vector<std::unique_ptr<TBoxed>> all;
    all.push_back(BoxInteger(3));
    all.push_back(BoxDouble(2.5));
    all.push_back(BoxString("s"));
    all.push_back(Cardinal(7));
    all.push_back(BoxBoolean(true));
    all.push_back(BoxLogical(TLogical::False));
    all.push_back(Colours(1));
    all.push_back(Tuple(BoxInteger(1), BoxString("x")));
    for (auto& v : all)
    {
        auto c = v->Clone();
        // Equals alone would not prove that the kind was kept, since an enumeration also equals a
        // string of its current name. The class name closes that gap.
        EXPECT_EQ(c->ClassName(), v->ClassName());
        EXPECT_TRUE(c->Equals(v.get())) << v->ClassName();
    }
}

TEST(Boxed, KindTestsAndViews)
{
    // Declared as the base type so that the kind tests and views go through TBoxed.
    std::unique_ptr<TBoxed> i = BoxInteger(1), d = BoxDouble(1), s = BoxString("");
    EXPECT_TRUE(i->IsInteger() && i->IsNumber() && !i->IsDouble());
    EXPECT_TRUE(d->IsDouble() && d->IsNumber() && !d->IsInteger());
    EXPECT_FALSE(s->IsNumber());
    // A view is the same object under another type, not a copy, and it is null when the kind does
    // not fit. The box stays the owner.
    EXPECT_EQ(i->AsNumber(), i.get());
    EXPECT_EQ(i->AsInteger(), i.get());
    EXPECT_EQ(i->AsDouble(), nullptr);
    EXPECT_EQ(s->AsNumber(), nullptr);
    EXPECT_EQ(Colours(0)->AsTuple(), nullptr);
    auto c = Cardinal(1);
    // A cardinal does not count as a number, so AsNumber style code must not expect to handle it.
    EXPECT_TRUE(c->IsCardinal() && !c->IsInteger() && !c->IsNumber());
}

TEST(BoxedEnumeration, NeedsPairsOfNamesAndCaptions)
{
    // An empty list and an odd count are both refused: in the second, "b" has no caption.
    EXPECT_THROW(TBoxedEnumeration({}, 0), EAssertionFailed);
    EXPECT_THROW(TBoxedEnumeration({"a", "A", "b"}, 0), EAssertionFailed);
    // An index past the last entry is accepted, unlike a bad list, and simply has no current name.
    auto e = Colours(5);
    EXPECT_EQ(e->ToString(), "");
    EXPECT_EQ(e->GetName(1), "green");
    EXPECT_EQ(e->GetName(-1), "");
    EXPECT_EQ(e->IndexOfName("blue"), 2);
    std::vector<std::string> captions{"first"};
    // The captions are appended, so entries already in the vector stay in front.
    e->FillCaptions(captions);
    EXPECT_EQ(captions, (std::vector<std::string>{"first", "Rot", "Grün", "Blau"}));
}

TEST(BoxedNumber, Arithmetic)
{
    TFormatSettingsScope english(TFormatSettings::English());
    auto two = BoxInteger(2), three = BoxInteger(3);
    auto half = BoxDouble(0.5);
    // Operands are passed by reference and stay unchanged, so the same boxes can be used again in
    // the lines below.
    EXPECT_EQ(two->Plus(*three)->ToString(), "5");
    EXPECT_TRUE(two->Plus(*three)->IsInteger());
    EXPECT_TRUE(two->Plus(*half)->IsDouble());
    EXPECT_EQ(two->Minus(*half)->ToString(), "1.5");
    // One double operand makes the result a double even when it is whole. The text "1" hides that,
    // hence the separate kind check.
    EXPECT_EQ(two->Times(*half)->ToString(), "1");
    EXPECT_TRUE(two->Times(*half)->IsDouble());
    // The positive counterpart, 2147483648, does not fit in 32 bits, so negating INT_MIN wraps
    // back to INT_MIN.
    EXPECT_EQ(BoxInteger(INT_MIN)->Negate()->ToString(), "-2147483648");
    EXPECT_EQ(BoxInteger(-4)->AbsValue()->ToString(), "4");
    EXPECT_EQ(BoxInteger(-4)->Sign()->ToString(), "-1");
    EXPECT_TRUE(BoxDouble(-4)->Sign()->IsDouble());
    EXPECT_EQ(BoxDouble(-4)->Sign()->ToString(), "-1");
    EXPECT_EQ(BoxDouble(0)->Sign()->ToString(), "0");

    EXPECT_EQ(two->Compare(*three), -1);
    // Compare goes by numeric value across kinds, so 3 and 3.0 give 0, whereas Equals calls the
    // same pair unequal.
    EXPECT_EQ(three->Compare(*BoxDouble(3)), 0);
    // Doubles near 0.5 lie about 1.1e-16 apart, so adding 1e-16 does reach the next one, unlike
    // the same step at 1.
    EXPECT_EQ(half->Compare(*BoxDouble(0.5 + 1e-16)), -1); // exact, no tolerance
    EXPECT_TRUE(two->IsLess(*three)->Value());
    EXPECT_TRUE(two->IsLessOrEqual(*BoxDouble(2))->Value());
    EXPECT_FALSE(two->IsGreater(*three)->Value());
    EXPECT_TRUE(three->IsGreaterOrEqual(*two)->Value());
    EXPECT_TRUE(two->IsNotEqualTo(*three)->Value());
    EXPECT_FALSE(two->IsEqualTo(*three)->Value());

    // The Int and Double accessors do not convert in both directions. An integer can be read as a
    // double and a double can be set from an integer, but reading 2.75 as an integer gives 0, not
    // 2, and setting an integer to 9.5 changes nothing.
    EXPECT_EQ(BoxDouble(2.75)->IntValue(), 0);
    EXPECT_EQ(BoxInteger(7)->DoubleValue(), 7.0);
    auto d = BoxDouble(1.5);
    d->SetIntValue(4);
    EXPECT_EQ(d->Value(), 4.0);
    auto i = BoxInteger(1);
    i->SetDoubleValue(9.5);
    EXPECT_EQ(i->Value(), 1);
}

TEST(BoxedNumber, IntegerAndDoubleExtras)
{
    // Division truncates toward zero and the remainder takes the sign of the dividend: -7 div 2 is
    // -3 with remainder -1, and -3 * 2 - 1 is -7 again. INT_MIN by -1 would overflow, which is
    // undefined for a plain C++ int division, so its wrapped result and remainder 0 are pinned
    // here.
    struct DivCase
    {
        int32_t A, B;
        int32_t Div, Mod;
    } divs[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {INT_MIN, -1, INT_MIN, 0}};
    for (const auto& c : divs)
    {
        EXPECT_EQ(BoxInteger(c.A)->IntDiv(TBoxedInteger(c.B))->Value(), c.Div) << c.A << "/" << c.B;
        EXPECT_EQ(BoxInteger(c.A)->IntMod(TBoxedInteger(c.B))->Value(), c.Mod) << c.A << "%" << c.B;
    }
    // A zero divisor gives a null pointer and no exception, so the result must be tested before
    // use.
    EXPECT_EQ(BoxInteger(7)->IntDiv(TBoxedInteger(0)), nullptr);
    EXPECT_EQ(BoxInteger(7)->IntMod(TBoxedInteger(0)), nullptr);
    EXPECT_EQ(BoxInteger(7)->Pred()->Value(), 6);
    EXPECT_EQ(BoxInteger(INT_MAX)->Succ()->Value(), INT_MIN);

    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    struct RoundCase
    {
        double V;
        int32_t Ceil, Floor, Round;
    } rounds[] = {{2.5, 3, 2, 2}, {3.5, 4, 3, 4}, {-2.5, -2, -3, -2}, {-0.2, 0, -1, 0}, {7, 7, 7, 7}};
    for (const auto& c : rounds)
    {
        EXPECT_EQ(BoxDouble(c.V)->Ceil()->Value(), c.Ceil) << c.V;
        EXPECT_EQ(BoxDouble(c.V)->Floor()->Value(), c.Floor) << c.V;
        EXPECT_EQ(BoxDouble(c.V)->Round()->Value(), c.Round) << c.V;
    }
    // 3e9 is above INT_MAX and NaN has no integer value, so both conversions return null.
    EXPECT_EQ(BoxDouble(3e9)->Round(), nullptr);
    EXPECT_EQ(BoxDouble(NAN)->Floor(), nullptr);
    // The fraction keeps the sign of the number: -2.75 splits into -2 and -0.75, not into -3 and
    // 0.25.
    EXPECT_DOUBLE_EQ(BoxDouble(-2.75)->Frac()->Value(), -0.75);
    EXPECT_DOUBLE_EQ(BoxDouble(2.75)->Frac()->Value(), 0.75);
}

TEST(BoxedArray, IndexChecksAndItems)
{
    TBoxedArray a;
    EXPECT_EQ(a.AddInteger(1), 0);
    EXPECT_EQ(a.AddInteger(2), 1);
    // Inserting shifts the later items up: 1, 2 becomes 0, 1, 2.
    a.InsertInteger(0, 0);
    a.Insert(3, BoxInteger(3)); // at Count: appends
    EXPECT_EQ(a.Count(), 4);
    EXPECT_EQ(a.GetInteger(0), 0);
    EXPECT_EQ(a.GetInteger(3), 3);
    // Caught by hand because the message text is checked as well as the type.
    try
    {
        a.GetItem(4);
        FAIL() << "no error";
    }
    catch (const EListError& e)
    {
        EXPECT_STREQ(e.what(), "BOXEDARRAY: index out of bounds!");
    }
    EXPECT_THROW(a.GetInteger(-1), EListError);
    // With four items, 0 to 3 can be read or deleted, while Insert also takes 4, the append
    // position.
    EXPECT_THROW(a.Delete(4), EListError);
    EXPECT_THROW(a.Insert(5, BoxInteger(0)), EListError);
    EXPECT_THROW(a.Insert(-1, BoxInteger(0)), EListError);
    a.Delete(0);
    EXPECT_EQ(a.FirstInteger(), 1);
    EXPECT_EQ(a.LastInteger(), 3);
    // After the deletion the items are 1, 2, 3. Reversed they are 3, 2, 1, which puts 1 at index
    // 2.
    a.Reverse();
    EXPECT_EQ(a.GetInteger(0), 3);
    EXPECT_EQ(a.IndexOfInteger(1), 2);
    EXPECT_EQ(a.IndexOfInteger(9), -1);
    EXPECT_TRUE(a.ContainsInteger(2));

    a.AddDouble(1.5);
    EXPECT_THROW(a.GetInteger(3), EInvalidCast); // read through the wrong kind
    EXPECT_THROW(a.GetDouble(0), EInvalidCast);
    // A null item may be stored and takes up a place, but a typed read of it fails.
    a.Add(nullptr);
    EXPECT_THROW(a.GetBoolean(4), EInvalidCast);

    auto copy = a.ToIntegerArray();
    EXPECT_EQ(copy->ClassName(), "TBoxedIntegerArray");
    // The copy keeps every position, including the double at 3 and the null at 4, although its
    // class is an integer array. Items are cloned, so clearing the source later does not affect
    // it.
    EXPECT_EQ(copy->Count(), 5);
    EXPECT_NE(copy->GetItem(0), a.GetItem(0));
    EXPECT_EQ(copy->GetItem(4), nullptr);
    a.Clear();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(copy->GetInteger(0), 3);
}

TEST(BoxedArray, EmptyMarkers)
{
    TBoxedArray a;
    // Reading the first or last value of an empty array does not throw but returns a marker. The
    // first integer is -2147483647, one above INT_MIN, and the last is INT_MAX. Both could be real
    // values, so IsEmpty is the sure test.
    EXPECT_EQ(static_cast<uint32_t>(a.FirstInteger()), 0x80000001u);
    EXPECT_EQ(a.LastInteger(), 0x7FFFFFFF);
    EXPECT_EQ(a.FirstDouble(), 1e100);
    EXPECT_EQ(a.LastDouble(), 1e100);
}

TEST(BoxedArray, IntegersAndDoubles)
{
    const int32_t values[] = {5, -1, 7};
    auto a = TBoxedArray::CreateFromIntegers(values);
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(a->GetInteger(1), -1);
    const int32_t other[] = {9};
    a->SetIntegers(other);
    EXPECT_EQ(a->Count(), 1);

    TBoxedDoubleArray d;
    for (double v : {3.0, 1.0, 2.0, 1.00005})
        d.AddDouble(v);
    // Both 1.0 at index 1 and 1.00005 at index 3 lie within 0.0001 of the searched value. The
    // lower index wins, not the nearer value in general.
    EXPECT_EQ(d.IndexOfDouble(1.00001, 0.0001), 1);
    EXPECT_EQ(d.IndexOfDouble(1.5, 0.0001), -1);
    // 2.0005 is 0.0005 away from the stored 2.0: a match at tolerance 0.001, but new at 0.0001. It
    // lands at index 4, where SetDouble then replaces it by 0.5.
    EXPECT_FALSE(d.AddDoubleIfNew(2.0005, 0.001));
    EXPECT_TRUE(d.AddDoubleIfNew(2.0005, 0.0001));
    d.SetDouble(4, 0.5);
    d.SortDoubles(true);
    std::vector<double> sorted;
    for (int i = 0; i < d.Count(); ++i)
        sorted.push_back(d.GetDouble(i));
    EXPECT_EQ(sorted, (std::vector<double>{0.5, 1.0, 1.00005, 2.0, 3.0}));
    d.SortDoubles(false);
    EXPECT_EQ(d.FirstDouble(), 3.0);
    EXPECT_EQ(d.LastDouble(), 0.5);
    EXPECT_EQ(d.CompareDoubles(0, 1), 1);

    TBoxedBooleanArray b;
    b.AddBoolean(true);
    EXPECT_TRUE(b.GetBoolean(0));

    TBoxedArray target;
    target.AddInteger(1);
    target.Assign(d);
    EXPECT_EQ(target.Count(), 5);
    EXPECT_EQ(target.GetDouble(0), 3.0);
    // Assigning an array to itself must keep its items. Clearing the target before copying would
    // empty the source too.
    target.Assign(target);
    EXPECT_EQ(target.Count(), 5);
}

TEST(BoxedArray, Cardinals)
{
    TBoxedCardinalArray c;
    EXPECT_EQ(c.AddCardinal(10), 0);
    EXPECT_TRUE(c.AddCardinalIfNew(20));
    EXPECT_FALSE(c.AddCardinalIfNew(10));
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.IndexOfCardinal(20), 1);
    EXPECT_TRUE(c.ContainsCardinal(10));
    EXPECT_FALSE(c.ContainsCardinal(30));
    EXPECT_EQ(c.GetCardinal(1), 20u);
    c.AddInteger(10);
    // Neither 10 nor 20 matches, so the search goes on to the integer item and fails on its kind
    // instead of skipping it.
    EXPECT_THROW(c.ContainsCardinal(30), EInvalidCast);
}

TEST(BoxedNumberArray, Arithmetic)
{
    TFormatSettingsScope english(TFormatSettings::English());
    // The vector is taken by value and its boxes are moved into the array. An initializer list
    // cannot hand over owning pointers, so the callers fill v by push_back and move it in.
    auto make = [](std::vector<std::unique_ptr<TBoxedNumber>> items)
    {
        auto a = std::make_unique<TBoxedNumberArray>();
        for (auto& i : items)
            a->AddNumber(std::move(i));
        return a;
    };
    auto text = [](const std::unique_ptr<TBoxedNumber>& n)
    { return n ? n->ClassName() + ":" + n->ToString() : std::string("<none>"); };
    std::vector<std::unique_ptr<TBoxedNumber>> v;

    auto empty = make({});
    // An empty array has no neutral result such as 0 or 1; these calls return null.
    EXPECT_EQ(empty->Sum(), nullptr);
    EXPECT_EQ(empty->Product(), nullptr);
    EXPECT_EQ(empty->Difference(), nullptr);
    EXPECT_EQ(empty->Maximum(), nullptr);
    EXPECT_EQ(empty->First(), nullptr);

    // A moved-from vector is valid but its content is unspecified, so v is cleared before each
    // reuse.
    v.clear();
    v.push_back(BoxInteger(4));
    auto four = make(std::move(v));
    // With a single item the difference is its negation, while the quotient of a single item is
    // null.
    EXPECT_EQ(text(four->Difference()), "TBoxedInteger:-4");
    EXPECT_EQ(four->Quotient(), nullptr);

    v.clear();
    v.push_back(BoxInteger(1));
    v.push_back(BoxInteger(0));
    EXPECT_EQ(make(std::move(v))->Quotient(), nullptr);

    v.clear();
    v.push_back(BoxInteger(7));
    v.push_back(BoxInteger(2));
    auto ints = make(std::move(v));
    // The quotient is a double even for two integers. The other results here stay integers because
    // every item is one.
    EXPECT_EQ(text(ints->Quotient()), "TBoxedDouble:3.5");
    EXPECT_EQ(text(ints->Sum()), "TBoxedInteger:9");
    EXPECT_EQ(text(ints->Product()), "TBoxedInteger:14");
    EXPECT_EQ(text(ints->Difference()), "TBoxedInteger:5");
    EXPECT_EQ(text(ints->Maximum()), "TBoxedInteger:7");
    EXPECT_EQ(text(ints->Minimum()), "TBoxedInteger:2");
    EXPECT_TRUE(ints->AllIntegers());
    EXPECT_EQ(ints->Count(), 2); // not consumed

    v.clear();
    v.push_back(BoxInteger(10));
    v.push_back(BoxDouble(2.5));
    v.push_back(BoxInteger(-1));
    auto mixed = make(std::move(v));
    // One double makes the results doubles, even the maximum 10, which was stored as an integer.
    // The folds run from left to right: 10 - 2.5 + 1 is 8.5, and 10 / 2.5 / -1 is -4.
    EXPECT_FALSE(mixed->AllIntegers());
    EXPECT_EQ(text(mixed->Sum()), "TBoxedDouble:11.5");
    EXPECT_EQ(text(mixed->Product()), "TBoxedDouble:-25");
    EXPECT_EQ(text(mixed->Difference()), "TBoxedDouble:8.5");
    EXPECT_EQ(text(mixed->Quotient()), "TBoxedDouble:-4");
    EXPECT_EQ(text(mixed->Maximum()), "TBoxedDouble:10");
    EXPECT_EQ(text(mixed->Minimum()), "TBoxedDouble:-1");
    EXPECT_EQ(mixed->Last()->IntValue(), -1);
    EXPECT_EQ(mixed->GetNumber(1)->DoubleValue(), 2.5);

    // Adding a boolean is accepted, and the mismatch surfaces when Sum reads the items as numbers.
    mixed->AddBoolean(true);
    EXPECT_THROW(mixed->Sum(), EInvalidCast);
}
