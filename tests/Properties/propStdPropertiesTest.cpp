/*
 * Checks the standard property nodes and the proxies that merge them. A node ties a property to
 * one object's value through a getter and a setter; a proxy takes the nodes of several objects and
 * offers one text for them. Reading goes from the getters through the property's unit to a text,
 * which is empty when the objects differ. Writing goes the other way, node by node, and text that
 * does not convert is reported to a recording sink. The tests run with German number formats, so
 * decimals use a comma.
 */
#include "Properties/propStdProperties.h"

#include "propFakes.h"

#include "Utils/utlFormatSettings.h"
#include "Utils/utlFormat.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{

// One object's value behind a node: what the getter answers and what the
// setter received.
struct TValue
{
    std::string Name;
    std::int32_t Integer = 0;
    std::string Text;
    // Shared by the values of one test, so its entries give the order of writes across objects. It
    // has no default and must be set before a setter runs.
    std::vector<std::string>* Log;
};

class StdPropertiesTest : public ::testing::Test
{
protected:
    // Releases the proxies before the nodes they were merged from, whatever the order of the
    // fields. The test's local values are gone by now, so releasing must not call a getter or
    // setter.
    ~StdPropertiesTest() override
    {
        fProxies.clear();
        fNodes.clear();
    }

    // The callbacks hold the value by reference, so it must live as long as the node is read or
    // written. The fixture keeps a reference to the node, and the returned pointer is just
    // borrowed.
    TStdPropertyNode* IntegerNode(TPropertyBase* property, TValue& v)
    {
        auto* node = TStdPropertyNode::CreateInteger(
            property, nullptr, [&v] { return v.Integer; },
            [&v](std::int32_t x)
            {
                v.Integer = x;
                v.Log->push_back(v.Name + "=" + std::to_string(x));
            });
        fNodes.emplace_back(node);
        return node;
    }

    // Takes the text as it comes, so unlike the integer node it also accepts text that is not a
    // number.
    TStdPropertyNode* StringNode(TPropertyBase* property, TValue& v)
    {
        auto* node = TStdPropertyNode::CreateString(
            property, nullptr, [&v] { return v.Text; },
            [&v](const std::string& x)
            {
                v.Text = x;
                v.Log->push_back(v.Name + "=" + x);
            });
        fNodes.emplace_back(node);
        return node;
    }

    // The order of the nodes stands for the order of selection. The result is null if the property
    // creates another kind of proxy, or none; otherwise the fixture keeps it alive.
    template <class P> P* Merge(TProperty* property, std::initializer_list<TPropertyNode*> nodes)
    {
        TPropertyNodeList list;
        for (auto* node : nodes)
            list.Add(node);
        auto* proxy = dynamic_cast<P*>(property->CreateProxy(list));
        fProxies.emplace_back(proxy);
        return proxy;
    }

    // In force for the whole test. The expected texts such as "90,00" depend on it.
    TFormatSettingsScope fGerman{TFormatSettings::German()};
    TRecordingSink fSink;
    std::vector<std::string> fLog;
    std::vector<TRefPtr<TPropertyNode>> fNodes;
    std::vector<TRefPtr<TPropertyProxy>> fProxies;
};

// The metric unit shows millimetres while the value counts tenths of them: 2400 reads as "240",
// and "36cm" is 360 mm and is stored as 3600.
TRefPtr<TStdProperty> Thickness()
{
    return TRefPtr<TStdProperty>(new TStringProperty("THICKNESS", TPropertyHint("Dicke der Wand"),
                                                     TPropertyCaption("Dicke"), MetricPropertyUnit()));
}

} // namespace

TEST_F(StdPropertiesTest, MergedValueIsEmptyWhenObjectsDiffer)
{
    auto property = Thickness();
    TValue a{"a", 2400, "", &fLog}, b{"b", 3000, "", &fLog}, c{"c", 2400, "", &fLog};
    // 2400 against 3000 gives an empty text, while the pair below holds 2400 twice and gives
    // "240".
    auto* differ = Merge<TStdPropertyProxy>(property.get(),
                                            {IntegerNode(property.get(), a), IntegerNode(property.get(), b)});
    auto* same = Merge<TStdPropertyProxy>(property.get(),
                                          {IntegerNode(property.get(), a), IntegerNode(property.get(), c)});
    EXPECT_EQ(differ->GetText(), "");
    EXPECT_EQ(same->GetText(), "240");
    EXPECT_EQ(same->Caption(), "Dicke");
    EXPECT_EQ(same->Hint(), "Dicke der Wand");
    EXPECT_EQ(same->Key(), "THICKNESS");
    EXPECT_EQ(same->Unit()->GetUnitText(), "mm");

    // the value is cached until the view invalidates it
    c.Integer = 3000;
    EXPECT_EQ(same->GetText(), "240");
    same->InvalidateValue();
    // The fresh read finds 2400 and 3000, so the merged text is now empty.
    EXPECT_EQ(same->GetText(), "");
}

TEST_F(StdPropertiesTest, DifferenceIsCaseSensitive)
{
    auto property = TRefPtr<TStdProperty>(new TStringProperty("N", TPropertyHint(""), TPropertyCaption("")));
    // The texts differ just in the case of the first letter. Values are compared exactly, unlike
    // the keys that decide whether properties merge.
    TValue a{"a", 0, "Ziegel", &fLog}, b{"b", 0, "ziegel", &fLog};
    auto* proxy = Merge<TStdPropertyProxy>(property.get(),
                                           {StringNode(property.get(), a), StringNode(property.get(), b)});
    EXPECT_EQ(proxy->GetText(), "");
}

TEST_F(StdPropertiesTest, WritesEveryObjectInSelectionOrder)
{
    auto property = Thickness();
    TValue a{"a", 2400, "", &fLog}, b{"b", 3000, "", &fLog}, c{"c", 1000, "", &fLog};
    auto* proxy = Merge<TStdPropertyProxy>(
        property.get(),
        {IntegerNode(property.get(), c), IntegerNode(property.get(), a), IntegerNode(property.get(), b)});
    // The nodes were merged as c, a, b, and the log must follow that order and not the names. Each
    // setter gets the converted number, not the text.
    proxy->SetText("36cm");
    EXPECT_EQ(fLog, (std::vector<std::string>{"c=3600", "a=3600", "b=3600"}));
    EXPECT_EQ(proxy->GetText(), "360");

    fLog.clear();
    // Equal to the text now shown, so no setter runs. Otherwise leaving a field unchanged would
    // still count as an edit of each object.
    proxy->SetText("360");
    EXPECT_TRUE(fLog.empty()) << "the shown text writes nothing";
}

TEST_F(StdPropertiesTest, FailingNodeIsReportedAndTheOthersAreWritten)
{
    auto property = TRefPtr<TStdProperty>(new TStringProperty("N", TPropertyHint(""), TPropertyCaption("")));
    TValue a{"a", 1, "", &fLog}, b{"b", 0, "x", &fLog}, c{"c", 2, "", &fLog};
    // An integer node on either side of a string node, so a write that stopped at the first
    // failure would never reach "b".
    auto* proxy = Merge<TStdPropertyProxy>(
        property.get(),
        {IntegerNode(property.get(), a), StringNode(property.get(), b), IntegerNode(property.get(), c)});
    proxy->SetText("12,5");
    EXPECT_EQ(fLog, std::vector<std::string>{"b=12,5"});
    // One message for each integer node that refused the text; the string node took it.
    EXPECT_EQ(fSink.Messages, std::vector<std::string>(2, "Der eingegebene Wert '12,5' ist ungültig!"));
    EXPECT_EQ(a.Integer, 1);
    EXPECT_EQ(c.Integer, 2);
}

// The unit complains about the expression first, then the node about the value. The setter is not
// called, so the old number stays.
TEST_F(StdPropertiesTest, InvalidExpressionShowsBothMessagesAndKeepsTheValue)
{
    auto property = Thickness();
    TValue a{"a", 2400, "", &fLog};
    auto* proxy = Merge<TStdPropertyProxy>(property.get(), {IntegerNode(property.get(), a)});
    proxy->SetText("12x+");
    EXPECT_EQ(fSink.Messages, (std::vector<std::string>{"Eingebener Ausdruck ungültig!",
                                                        "Der eingegebene Wert '12x+' ist ungültig!"}));
    EXPECT_EQ(a.Integer, 2400);
    EXPECT_TRUE(fLog.empty());
}

// A value that does not convert was reported in a plain notice box; it is an
// error, shown with the error icon as the unit's own message is.
TEST_F(StdPropertiesTest, AValueThatDoesNotConvertIsReportedAsAnError)
{
    auto property = TRefPtr<TStdProperty>(new TStringProperty("N", TPropertyHint(""), TPropertyCaption("")));
    TValue a{"a", 1, "", &fLog};
    auto* proxy = Merge<TStdPropertyProxy>(property.get(), {IntegerNode(property.get(), a)});
    proxy->SetText("abc");
    // Checks the sink's list of errors, because the full message list would not tell an error from
    // a plain notice.
    EXPECT_EQ(fSink.Errors, std::vector<std::string>{"Der eingegebene Wert 'abc' ist ungültig!"});
    EXPECT_EQ(a.Integer, 1);
}

TEST_F(StdPropertiesTest, FloatAndDegreeValues)
{
    auto angle = TRefPtr<TStdProperty>(new TStringProperty("ANGLE", TPropertyHint("Winkel"),
                                                           TPropertyCaption("Winkel"), DegreePropertyUnit()));
    double value = 90;
    // Used directly, without a proxy, to test the conversion of a single node in both directions.
    auto* node = TStdPropertyNode::CreateFloat(
        angle.get(), nullptr, [&] { return value; }, [&](double x) { value = x; });
    fNodes.emplace_back(node);
    EXPECT_EQ(node->GetValueText(), "90,00");
    node->SetValueText("45,5");
    EXPECT_DOUBLE_EQ(value, 45.5);
    // A metric unit evaluates expressions, but this one takes plain numbers. The text is refused
    // with a single message and 45.5 stays.
    node->SetValueText("1+1");
    EXPECT_DOUBLE_EQ(value, 45.5) << "the degree unit evaluates nothing";
    EXPECT_EQ(fSink.Messages, std::vector<std::string>{"Der eingegebene Wert '1+1' ist ungültig!"});
}

// Not-a-number and the infinities have no form in degrees or millimetres. Showing such a value
// must not throw, so the text falls back to the plain number conversion.
TEST_F(StdPropertiesTest, AValueTheUnitCannotReadIsShownAsItStands)
{
    struct Case
    {
        TPropertyUnit* Unit;
        double Value;
    };
    for (const Case c : {Case{DegreePropertyUnit(), std::nan("")}, Case{DegreePropertyUnit(), HUGE_VAL},
                         Case{MetricPropertyUnit(), -HUGE_VAL}})
    {
        auto property = TRefPtr<TStdProperty>(
            new TStringProperty("X", TPropertyHint("X"), TPropertyCaption("X"), c.Unit));
        auto* node = TStdPropertyNode::CreateFloat(
            property.get(), nullptr, [&] { return c.Value; }, [](double) {});
        fNodes.emplace_back(node);
        // Declared outside the macro, which runs its statement in a block of its own.
        std::string text;
        EXPECT_NO_THROW(text = node->GetValueText()) << c.Value;
        EXPECT_EQ(text, FloatToStr(c.Value));
    }
}

TEST_F(StdPropertiesTest, ReadOnlyWhenAnyNodeIsReadOnly)
{
    auto writable = TRefPtr<TStdProperty>(new TStringProperty("K", TPropertyHint(""), TPropertyCaption("")));
    // Same key as the writable one, as when two objects bring their own property. The proxy is
    // created from the writable property, so it has to ask the nodes to notice this one.
    auto readOnly = TRefPtr<TStdProperty>(new TStringProperty("K", TPropertyHint(""), TPropertyCaption("")));
    readOnly->SetReadOnly(true);
    TValue a{"a", 0, "", &fLog}, b{"b", 0, "", &fLog};
    EXPECT_TRUE(Merge<TStdPropertyProxy>(writable.get(),
                                         {StringNode(writable.get(), a), StringNode(readOnly.get(), b)})
                    ->GetReadOnly());
    EXPECT_FALSE(Merge<TStdPropertyProxy>(writable.get(),
                                          {StringNode(writable.get(), a), StringNode(writable.get(), b)})
                     ->GetReadOnly());
}

TEST_F(StdPropertiesTest, ComboItemsAreTheIntersectionInTheFirstObjectsOrder)
{
    auto combo = TRefPtr<TComboProperty>(
        new TComboProperty("TYPE", TPropertyHint("Typ"), TPropertyCaption("Typ"), nullptr, 0));
    auto freeText = TRefPtr<TComboProperty>(
        new TComboProperty("TYPE", TPropertyHint("Typ"), TPropertyCaption("Typ"), nullptr, 1));
    auto node = [&](TComboProperty* property, std::vector<std::string> items)
    {
        // The callback copies the items, since the parameter is gone by the time the proxy asks
        // for them.
        auto* n = new TComboPropertyNode(
            property, nullptr, [] { return std::string("b"); }, nullptr,
            [items](std::vector<std::string>& list, TPropertyUnit* unit)
            {
                EXPECT_NE(unit, nullptr);
                list = items;
            });
        fNodes.emplace_back(n);
        return n;
    };
    // "d" is missing from the second list and "a" from the third, which leaves "b" and "c". They
    // keep the order of the first list although the third has them the other way round.
    auto* proxy = Merge<TComboPropertyProxy>(combo.get(), {node(combo.get(), {"d", "b", "a", "c"}),
                                                           node(freeText.get(), {"a", "b", "c"}),
                                                           node(combo.get(), {"c", "x", "b"})});
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetItems(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(proxy->GetStyle(), TComboStyle::DropDownList);
    EXPECT_EQ(proxy->GetText(), "b");

    // The two lists share no entry, so the result is empty and not a union. Style 1 gives a combo
    // that also takes free text, style 0 above a pure list.
    auto* free = Merge<TComboPropertyProxy>(freeText.get(),
                                            {node(freeText.get(), {"a"}), node(freeText.get(), {"b"})});
    EXPECT_TRUE(free->GetItems().empty());
    EXPECT_EQ(free->GetStyle(), TComboStyle::DropDown);
}

TEST_F(StdPropertiesTest, FontStyleOnlyWhenAllNodesAgree)
{
    auto property = TRefPtr<TStdProperty>(new TStringProperty("K", TPropertyHint(""), TPropertyCaption("")));
    TValue a{"a", 0, "", &fLog}, b{"b", 0, "", &fLog};
    auto bold = [] { return TFontStyles(propStdProperties::fsBold); };
    // Setting the callback returns the node, so it can be done inside the list.
    auto* both =
        Merge<TStdPropertyProxy>(property.get(), {StringNode(property.get(), a)->SetFontStyleCallback(bold),
                                                  StringNode(property.get(), b)->SetFontStyleCallback(bold)});
    auto* one =
        Merge<TStdPropertyProxy>(property.get(), {StringNode(property.get(), a)->SetFontStyleCallback(bold),
                                                  StringNode(property.get(), b)});
    EXPECT_EQ(both->GetFontStyle(), propStdProperties::fsBold);
    // The second node has no callback and so no style, which is enough to drop bold for the merged
    // value.
    EXPECT_EQ(one->GetFontStyle(), 0);
}

TEST_F(StdPropertiesTest, ProxyKindsNameTheirEditors)
{
    struct TEditor : IPropertyEditor
    {
    } standard, combo, ellipsis;
    // The editors are shared by kind for the whole program, so this setting reaches beyond the
    // test and is taken back at the end.
    SetSharedPropertyEditor(TPropertyEditorKind::Standard, &standard);
    SetSharedPropertyEditor(TPropertyEditorKind::Combo, &combo);
    SetSharedPropertyEditor(TPropertyEditorKind::Ellipsis, &ellipsis);

    auto text = TRefPtr<TStdProperty>(new TStringProperty("T", TPropertyHint(""), TPropertyCaption("")));
    auto choice =
        TRefPtr<TStdProperty>(new TComboProperty("C", TPropertyHint(""), TPropertyCaption(""), nullptr, 0));
    auto action = TRefPtr<TStdProperty>(new TEllipseProperty("E", TPropertyHint(""), TPropertyCaption("")));
    TValue v{"v", 0, "", &fLog};
    auto* clicked = static_cast<TStdPropertyProxy*>(nullptr);
    auto* ellipsisNode = new TEllipsePropertyNode(
        action.get(), nullptr, [] { return std::string(); }, nullptr);
    fNodes.emplace_back(ellipsisNode);
    ellipsisNode->SetClickCallback([&](TStdPropertyProxy* p) { clicked = p; });

    EXPECT_EQ(Merge<TStdPropertyProxy>(text.get(), {StringNode(text.get(), v)})->GetEditor(), &standard);
    // The node is a plain string node. The editor follows the kind of the property, not that of
    // the node.
    EXPECT_EQ(Merge<TStdPropertyProxy>(choice.get(), {StringNode(choice.get(), v)})->GetEditor(), &combo);
    auto* proxy = Merge<TStdPropertyProxy>(action.get(), {ellipsisNode});
    EXPECT_EQ(proxy->GetEditor(), &ellipsis);
    // The callback receives the proxy that was clicked, so it can work on the merged value and not
    // just on its own node.
    ellipsisNode->Click(proxy);
    EXPECT_EQ(clicked, proxy);

    // The editors are locals of this test; left registered, they would dangle once it ends.
    for (auto kind :
         {TPropertyEditorKind::Standard, TPropertyEditorKind::Combo, TPropertyEditorKind::Ellipsis})
        SetSharedPropertyEditor(kind, nullptr);
    // The same proxy now answers null, so it looks the editor up on each call and does not keep
    // it.
    EXPECT_EQ(proxy->GetEditor(), nullptr);
}

// The base property answers null instead of a proxy, so code that merges properties has to check
// the result before using it.
TEST_F(StdPropertiesTest, PlainPropertyHasNoProxy)
{
    auto plain = TRefPtr<TProperty>(new TProperty("P", TPropertyHint("")));
    TPropertyNodeList list;
    list.Add(new TPropertyNode(plain.get(), nullptr));
    EXPECT_EQ(plain->CreateProxy(list), nullptr);
}
