#pragma once
// The standard properties holders describe their values with: a property
// (key, hint, caption, unit) shared by all objects of a kind, and per object
// a node that reads and writes the value through the holder's getter and
// setter. When a selection is merged, the property creates a proxy over the
// nodes of all selected objects that shows the common value (empty when the
// objects differ) and writes an edited value into every object.
//
// Constructor order, the same for every property class: key, hint, caption,
// then the unit (TPropertyHint and TPropertyCaption keep the two texts from
// being swapped).

#include "Properties/propEditors.h"
#include "Properties/propModel.h"
#include "Properties/propUnits.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sy
{

class TStdPropertyProxy;

class TStdProperty : public TProperty
{
    SY_CLASS(TStdProperty, TProperty)

    // A nullptr unit means the default unit.
    TStdProperty(std::string key, TPropertyHint hint, TPropertyCaption caption, TPropertyUnit* unit);
    TStdProperty(std::string key, TPropertyHint hint, TPropertyCaption caption)
        : TStdProperty(std::move(key), std::move(hint), std::move(caption), nullptr)
    {
    }

    const std::string& Caption() const noexcept { return fCaption; }
    TPropertyUnit* Unit() const noexcept { return fUnit; }

protected:
    ~TStdProperty() override = default;

private:
    std::string fCaption;
    TPropertyUnit* fUnit;
};

class TStringProperty : public TStdProperty
{
    SY_CLASS(TStringProperty, TStdProperty)

    using TStdProperty::TStdProperty;
    TPropertyProxy* CreateProxy(TPropertyNodeList& nodes) override;

protected:
    ~TStringProperty() override = default;
};

class TComboProperty : public TStringProperty
{
    SY_CLASS(TComboProperty, TStringProperty)

    // Style 0: a choice from the list only; any other value also allows free
    // text.
    TComboProperty(std::string key, TPropertyHint hint, TPropertyCaption caption, TPropertyUnit* unit,
                   std::uint8_t style)
        : TStringProperty(std::move(key), std::move(hint), std::move(caption), unit), fStyle(style)
    {
    }

    std::uint8_t Style() const noexcept { return fStyle; }
    TPropertyProxy* CreateProxy(TPropertyNodeList& nodes) override;

protected:
    ~TComboProperty() override = default;

private:
    std::uint8_t fStyle;
};

class TEllipseProperty : public TStdProperty
{
    SY_CLASS(TEllipseProperty, TStdProperty)

    using TStdProperty::TStdProperty;
    TPropertyProxy* CreateProxy(TPropertyNodeList& nodes) override;

protected:
    ~TEllipseProperty() override = default;
};

// The drawing engine has font style bits of the same names.
namespace propStdProperties
{
enum TFontStyle : std::uint8_t
{
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
} // namespace propStdProperties
using TFontStyles = std::uint8_t;

using TStringGetter = std::function<std::string()>;
using TStringSetter = std::function<void(const std::string&)>;
using TIntegerGetter = std::function<std::int32_t()>;
using TIntegerSetter = std::function<void(std::int32_t)>;
using TFloatGetter = std::function<double()>;
using TFloatSetter = std::function<void(double)>;
using TFontStyleCallback = std::function<TFontStyles()>;

class TStdPropertyNode : public TPropertyNode
{
    SY_CLASS(TStdPropertyNode, TPropertyNode)

    enum TValueKind : std::uint8_t
    {
        vkString = 0,
        vkInteger = 1,
        vkFloat = 2,
    };

    // The property must be a TStdProperty. A missing setter writes nothing.
    static TStdPropertyNode* CreateString(TPropertyBase* property, TCustomPropertyHolder* holder,
                                          TStringGetter getter, TStringSetter setter);
    static TStdPropertyNode* CreateInteger(TPropertyBase* property, TCustomPropertyHolder* holder,
                                           TIntegerGetter getter, TIntegerSetter setter);
    static TStdPropertyNode* CreateFloat(TPropertyBase* property, TCustomPropertyHolder* holder,
                                         TFloatGetter getter, TFloatSetter setter);

    TStdPropertyNode* SetFontStyleCallback(TFontStyleCallback callback);
    // Empty without a callback.
    TFontStyles GetFontStyle() const { return fFontStyle ? fFontStyle() : TFontStyles(0); }

    // The value as the view shows it. Empty when the holder's object has
    // left the model or the holder is gone.
    virtual std::string GetValueText() const;
    // Parses and writes; a value that does not convert is reported to the
    // user with the text as typed and leaves the object unchanged.
    virtual void SetValueText(const std::string& text);

    TStdProperty& StdProperty() const;
    std::uint8_t ValueKind() const noexcept { return fKind; }

protected:
    TStdPropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder, std::uint8_t kind);
    ~TStdPropertyNode() override = default;
    // True when the holder no longer has an object to read or write.
    bool Detached() const;

    std::uint8_t fKind;
    TStringGetter fStringGetter;
    TStringSetter fStringSetter;
    TIntegerGetter fIntegerGetter;
    TIntegerSetter fIntegerSetter;
    TFloatGetter fFloatGetter;
    TFloatSetter fFloatSetter;
    TFontStyleCallback fFontStyle;
};

using TComboItemsCallback = std::function<void(std::vector<std::string>& items, TPropertyUnit* unit)>;

class TComboPropertyNode : public TStdPropertyNode
{
    SY_CLASS(TComboPropertyNode, TStdPropertyNode)

    TComboPropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder, TStringGetter getter,
                       TStringSetter setter, TComboItemsCallback items);

    void FillItems(std::vector<std::string>& items) const;

protected:
    ~TComboPropertyNode() override = default;

private:
    TComboItemsCallback fItems;
};

using TEllipseClickCallback = std::function<void(TStdPropertyProxy* proxy)>;

class TEllipsePropertyNode : public TStdPropertyNode
{
    SY_CLASS(TEllipsePropertyNode, TStdPropertyNode)

    TEllipsePropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder, TStringGetter getter,
                         TStringSetter setter);

    void SetClickCallback(TEllipseClickCallback callback) { fClick = std::move(callback); }
    virtual void Click(TStdPropertyProxy* proxy);

protected:
    ~TEllipsePropertyNode() override = default;

private:
    TEllipseClickCallback fClick;
};

class TStdPropertyProxy : public TPropertyProxy
{
    SY_CLASS(TStdPropertyProxy, TPropertyProxy)

    // The list is never empty; the first node's property is a TStdProperty.
    explicit TStdPropertyProxy(TPropertyNodeList& nodes);

    const std::string& Caption() const noexcept { return fCaption; }
    TPropertyUnit* Unit() const noexcept { return fUnit; }

    IPropertyEditor* GetEditor() const override
    {
        return SharedPropertyEditor(TPropertyEditorKind::Standard);
    }
    void InvalidateValue() override { fCached = false; }

    // The common value, empty when the nodes differ (case-sensitive).
    virtual std::string GetText();
    // Writes into every node in order; the shown text writes nothing.
    virtual void SetText(const std::string& text);

    // The first node's style when all nodes agree, else none.
    TFontStyles GetFontStyle() const;
    TStdPropertyNode* StdNode(int index);

protected:
    ~TStdPropertyProxy() override = default;

private:
    std::string fCaption;
    TPropertyUnit* fUnit = nullptr;
    bool fCached = false;
    std::string fCachedText;
};

enum class TComboStyle
{
    DropDown,     // free text as well
    DropDownList, // a choice from the list only
};

class TComboPropertyProxy : public TStdPropertyProxy
{
    SY_CLASS(TComboPropertyProxy, TStdPropertyProxy)

    using TStdPropertyProxy::TStdPropertyProxy;

    IPropertyEditor* GetEditor() const override { return SharedPropertyEditor(TPropertyEditorKind::Combo); }
    // The items common to all nodes, in the first node's order; recomputed
    // at every call.
    virtual const std::vector<std::string>& GetItems();
    // Free text only when every combo property of the nodes allows it.
    TComboStyle GetStyle();

protected:
    ~TComboPropertyProxy() override = default;

private:
    std::vector<std::string> fItems;
};

class TEllipsePropertyProxy : public TStdPropertyProxy
{
    SY_CLASS(TEllipsePropertyProxy, TStdPropertyProxy)

    using TStdPropertyProxy::TStdPropertyProxy;

    IPropertyEditor* GetEditor() const override
    {
        return SharedPropertyEditor(TPropertyEditorKind::Ellipsis);
    }

protected:
    ~TEllipsePropertyProxy() override = default;
};

} // namespace sy
