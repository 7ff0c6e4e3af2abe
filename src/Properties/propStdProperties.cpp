/*
 * Carries a value between an object and the property view. On reading, a node calls its getter,
 * turns the result into text and lets the property's unit format it; the proxy compares the texts
 * of its nodes and shows the common one. On writing, the proxy hands the typed text to each node,
 * which parses it with the unit, converts it to its own kind and calls the setter. Font styles,
 * combo items and the combo style are likewise reduced to what the nodes have in common.
 */
#include "Properties/propStdProperties.h"

#include "Properties/propHolders.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlUnits.h"

#include <algorithm>

namespace sy
{

// ---------------------------------------------------------------------------
// Properties

TStdProperty::TStdProperty(std::string key, TPropertyHint hint, TPropertyCaption caption, TPropertyUnit* unit)
    : TProperty(std::move(key), std::move(hint)), fCaption(std::move(caption.Text)),
      fUnit(unit ? unit : DefaultPropertyUnit())
{
}

TPropertyProxy* TStringProperty::CreateProxy(TPropertyNodeList& nodes)
{
    return new TStdPropertyProxy(nodes);
}

TPropertyProxy* TComboProperty::CreateProxy(TPropertyNodeList& nodes)
{
    return new TComboPropertyProxy(nodes);
}

TPropertyProxy* TEllipseProperty::CreateProxy(TPropertyNodeList& nodes)
{
    return new TEllipsePropertyProxy(nodes);
}

// ---------------------------------------------------------------------------
// Nodes

TStdPropertyNode::TStdPropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder, std::uint8_t kind)
    : TPropertyNode(property, holder), fKind(kind)
{
    // A null property fails this check as well, since the cast then yields null.
    SY_ASSERT(dynamic_cast<TStdProperty*>(property) != nullptr, "PRE: the property is a TStdProperty");
}

// Each of the three factories fills just the getter and setter pair of its kind. Reading and
// writing choose the pair by fKind, so kind and pair must stay matched; the other pairs remain
// empty.
TStdPropertyNode* TStdPropertyNode::CreateString(TPropertyBase* property, TCustomPropertyHolder* holder,
                                                 TStringGetter getter, TStringSetter setter)
{
    auto* node = new TStdPropertyNode(property, holder, vkString);
    node->fStringGetter = std::move(getter);
    node->fStringSetter = std::move(setter);
    return node;
}

TStdPropertyNode* TStdPropertyNode::CreateInteger(TPropertyBase* property, TCustomPropertyHolder* holder,
                                                  TIntegerGetter getter, TIntegerSetter setter)
{
    auto* node = new TStdPropertyNode(property, holder, vkInteger);
    node->fIntegerGetter = std::move(getter);
    node->fIntegerSetter = std::move(setter);
    return node;
}

TStdPropertyNode* TStdPropertyNode::CreateFloat(TPropertyBase* property, TCustomPropertyHolder* holder,
                                                TFloatGetter getter, TFloatSetter setter)
{
    auto* node = new TStdPropertyNode(property, holder, vkFloat);
    node->fFloatGetter = std::move(getter);
    node->fFloatSetter = std::move(setter);
    return node;
}

// Returns the node so that the call can be chained to a factory call.
TStdPropertyNode* TStdPropertyNode::SetFontStyleCallback(TFontStyleCallback callback)
{
    fFontStyle = std::move(callback);
    return this;
}

TStdProperty& TStdPropertyNode::StdProperty() const
{
    auto* property = dynamic_cast<TStdProperty*>(Property());
    SY_ASSERT(property != nullptr, "PRE: the property is a TStdProperty");
    return *property;
}

// A node created without a holder counts as attached, so its getter and setter are still used.
bool TStdPropertyNode::Detached() const
{
    // A holder whose object left the model only waits to be freed, and a
    // freed holder is gone altogether: neither getters nor setters may reach
    // the object any more.
    return HolderGone() || (Holder() != nullptr && Holder()->Object() == nullptr);
}

// Works in two steps: the kind decides how the raw text is made, then the unit formats it. An
// integer getter returning 5 gives the raw text "5". A missing getter reads as empty text, 0 or
// 0.0, and a detached node returns before getter and unit are touched.
std::string TStdPropertyNode::GetValueText() const
{
    if (Detached())
        return std::string();
    std::string raw;
    switch (fKind)
    {
    case vkString:
        raw = fStringGetter ? fStringGetter() : std::string();
        break;
    case vkInteger:
        raw = IntToStr(fIntegerGetter ? fIntegerGetter() : 0);
        break;
    case vkFloat:
        raw = FloatToStr(fFloatGetter ? fFloatGetter() : 0.0);
        break;
    default:
        AssertionFailed("PRE: value kind 0, 1 or 2", __FILE__, __LINE__);
    }
    // a value the unit cannot read (a non-finite number a damaged file gave
    // the object, a text that is no number) is shown as it stands rather
    // than ending the view that asks
    try
    {
        return StdProperty().Unit()->Format(raw);
    }
    catch (const EConvertError&)
    {
        return raw;
    }
}

// Parsing and conversion both finish before the setter runs, which is what leaves the object
// unchanged on bad input. If the unit parses the entry to "2.5" in an integer node, TryStrToInt
// fails, the throw skips the setter and the handler below reports it. Exceptions other than
// EConvertError pass to the caller.
void TStdPropertyNode::SetValueText(const std::string& text)
{
    if (Detached())
        return;
    // Checked up front because the default branch below treats whatever is not string or integer
    // as a float.
    SY_ASSERT(fKind <= vkFloat, "PRE: value kind 0, 1 or 2");
    try
    {
        const std::string parsed = StdProperty().Unit()->Parse(text);
        switch (fKind)
        {
        case vkString:
            if (fStringSetter)
                fStringSetter(parsed);
            break;
        case vkInteger:
        {
            std::int32_t value = 0;
            if (!TryStrToInt(parsed, value))
                throw EConvertError("'" + parsed + "' ist kein gültiger Integerwert");
            if (fIntegerSetter)
                fIntegerSetter(value);
            break;
        }
        default:
        {
            const double value = StrToFloat(parsed);
            if (fFloatSetter)
                fFloatSetter(value);
            break;
        }
        }
    }
    catch (const EConvertError&)
    {
        MessageSink().ShowError(Format("Der eingegebene Wert '%s' ist ungültig!", {text}));
    }
}

TComboPropertyNode::TComboPropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder,
                                       TStringGetter getter, TStringSetter setter, TComboItemsCallback items)
    : TStdPropertyNode(property, holder, vkString), fItems(std::move(items))
{
    // Assigned here because the base constructor takes no callbacks; the kind vkString passed to
    // it makes the inherited read and write use this pair.
    fStringGetter = std::move(getter);
    fStringSetter = std::move(setter);
}

void TComboPropertyNode::FillItems(std::vector<std::string>& items) const
{
    if (fItems)
        fItems(items, StdProperty().Unit());
}

TEllipsePropertyNode::TEllipsePropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder,
                                           TStringGetter getter, TStringSetter setter)
    : TStdPropertyNode(property, holder, vkString)
{
    fStringGetter = std::move(getter);
    fStringSetter = std::move(setter);
}

void TEllipsePropertyNode::Click(TStdPropertyProxy* proxy)
{
    if (fClick)
        fClick(proxy);
}

// ---------------------------------------------------------------------------
// Proxies

TStdPropertyProxy::TStdPropertyProxy(TPropertyNodeList& nodes)
    : TPropertyProxy(nodes.Count() > 0 && nodes.GetNode(0)->Property() ? nodes.GetNode(0)->Property()->Key()
                                                                       : std::string(),
                     TPropertyHint(nodes.Count() > 0 && nodes.GetNode(0)->Property()
                                       ? nodes.GetNode(0)->Property()->Hint()
                                       : std::string()))
{
    // The base class initializer has already run by now, which is why it tests the count and the
    // property itself.
    SY_ASSERT(nodes.Count() > 0, "PRE: the node list is not empty");
    auto* first = dynamic_cast<TStdProperty*>(nodes.GetNode(0)->Property());
    SY_ASSERT(first != nullptr, "PRE: the first node's property is a TStdProperty");
    // Caption and unit come from the first node alone, so the order of the list decides them.
    fCaption = first->Caption();
    fUnit = first->Unit();
    // One read-only property locks the whole proxy, because an edit would otherwise write into all
    // nodes.
    for (int i = 0; i < nodes.Count(); ++i)
    {
        TPropertyBase* property = nodes.GetNode(i)->Property();
        if (property && property->GetReadOnly())
        {
            SetReadOnly(true);
            break;
        }
    }
    for (int i = 0; i < nodes.Count(); ++i)
        AddNode(nodes.GetNode(i));
}

// Returns null for a node of another class; callers treat that as an empty text or no style, or
// skip it.
TStdPropertyNode* TStdPropertyProxy::StdNode(int index)
{
    return dynamic_cast<TStdPropertyNode*>(Nodes().GetNode(index));
}

// Compares each node with the first and stops at the first difference: "5", "5", "7" gives an
// empty text. Empty can therefore also mean that all nodes are empty. The result is kept until
// InvalidateValue or SetText drops it.
std::string TStdPropertyProxy::GetText()
{
    if (!fCached)
    {
        std::string text;
        if (NodeCount() > 0)
        {
            TStdPropertyNode* first = StdNode(0);
            text = first ? first->GetValueText() : std::string();
            for (int i = 1; i < NodeCount(); ++i)
            {
                TStdPropertyNode* node = StdNode(i);
                if ((node ? node->GetValueText() : std::string()) != text)
                {
                    text.clear();
                    break;
                }
            }
        }
        fCachedText = std::move(text);
        fCached = true;
    }
    return fCachedText;
}

void TStdPropertyProxy::SetText(const std::string& text)
{
    // When the nodes hold "5" and "7" the shown text is empty, so an empty entry writes nothing,
    // while "5" goes to both.
    if (text == GetText())
        return;
    // Keeps the proxy alive until Changed() has run, even if a setter causes its other references
    // to be released.
    TRefPtr<TStdPropertyProxy> hold(this);
    fCached = false;
    // Snapshot: a setter may change the node list (a node that dies leaves it).
    std::vector<TRefPtr<TStdPropertyNode>> nodes;
    // The counted references also keep the nodes alive during the loop; one whose holder has gone
    // meanwhile ignores the write in SetValueText.
    for (int i = 0; i < NodeCount(); ++i)
        nodes.emplace_back(StdNode(i));
    for (auto& node : nodes)
        if (node)
            node->SetValueText(text);
    Changed();
}

TFontStyles TStdPropertyProxy::GetFontStyle() const
{
    // StdNode is not const, though nothing is modified here.
    auto* self = const_cast<TStdPropertyProxy*>(this);
    if (NodeCount() == 0)
        return 0;
    auto styleOf = [self](int i)
    {
        TStdPropertyNode* node = self->StdNode(i);
        return node ? node->GetFontStyle() : TFontStyles(0);
    };
    const TFontStyles first = styleOf(0);
    // The styles must match as a whole: bold (1) against bold and italic (3) gives 0, not the
    // shared bold bit.
    for (int i = 1; i < NodeCount(); ++i)
        if (styleOf(i) != first)
            return 0;
    return first;
}

// Starts with the first node's items and strikes out those another node lacks: A, B, C against C,
// A leaves A, C. A later node that is no combo node offers nothing and so empties the list. The
// returned reference is to the member that the next call refills.
const std::vector<std::string>& TComboPropertyProxy::GetItems()
{
    fItems.clear();
    if (NodeCount() == 0)
        return fItems;
    if (auto* first = dynamic_cast<TComboPropertyNode*>(Nodes().GetNode(0)))
        first->FillItems(fItems);
    for (int i = 1; i < NodeCount(); ++i)
    {
        std::vector<std::string> own;
        if (auto* node = dynamic_cast<TComboPropertyNode*>(Nodes().GetNode(i)))
            node->FillItems(own);
        // Runs backwards so that erasing an entry does not shift those still to be checked.
        for (auto k = fItems.size(); k-- > 0;)
            if (std::find(own.begin(), own.end(), fItems[k]) == own.end())
                fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return fItems;
}

// One property with style 0 restricts the whole proxy: styles 1 and 0 give DropDownList.
// Properties that are no combo property have no say.
TComboStyle TComboPropertyProxy::GetStyle()
{
    for (int i = 0; i < NodeCount(); ++i)
        if (auto* combo = dynamic_cast<TComboProperty*>(Nodes().GetNode(i)->Property()))
            if (combo->Style() == 0)
                return TComboStyle::DropDownList;
    return TComboStyle::DropDown;
}

} // namespace sy
