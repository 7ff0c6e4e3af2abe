#include "Utils/utlBoxed.h"

#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlSort.h"

#include <cmath>
#include <limits>

namespace sy
{

namespace
{

// 32-bit two's complement arithmetic without undefined overflow.
int32_t Wrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t WrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// An integer result of a double, or nothing when it does not fit.
std::unique_ptr<TBoxedInteger> IntegerOf(double value)
{
    if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0)
        return nullptr;
    return BoxInteger(static_cast<int32_t>(value));
}

[[noreturn]] void InvalidCast()
{
    throw EInvalidCast("Invalid class typecast");
}

const char* const kYes = "Ja";
const char* const kNo = "Nein";
const char* const kUndefined = "Undefiniert";

} // namespace

// --- TBoxed ----------------------------------------------------------------------

std::unique_ptr<TBoxed> TBoxed::Add(std::unique_ptr<TBoxed> value, std::unique_ptr<TBoxed> other)
{
    if (!value || !other)
        return nullptr;
    return value->AddValue(*other);
}

std::unique_ptr<TBoxedInteger> BoxInteger(int32_t value)
{
    return std::make_unique<TBoxedInteger>(value);
}

std::unique_ptr<TBoxedDouble> BoxDouble(double value)
{
    return std::make_unique<TBoxedDouble>(value);
}

std::unique_ptr<TBoxedString> BoxString(std::string value)
{
    return std::make_unique<TBoxedString>(std::move(value));
}

std::unique_ptr<TBoxedBoolean> BoxBoolean(bool value)
{
    return std::make_unique<TBoxedBoolean>(value);
}

std::unique_ptr<TBoxedLogical> BoxLogical(TLogical value)
{
    return std::make_unique<TBoxedLogical>(value);
}

// --- TBoxedNumber ----------------------------------------------------------------

namespace
{
enum
{
    opPlus,
    opMinus,
    opTimes
};

std::unique_ptr<TBoxedNumber> Arith(const TBoxedNumber& a, const TBoxedNumber& b, int op)
{
    if (a.IsInteger() && b.IsInteger())
    {
        int32_t x = a.IntValue(), y = b.IntValue();
        return BoxInteger(op == opPlus ? WrapAdd(x, y) : op == opMinus ? WrapSub(x, y) : WrapMul(x, y));
    }
    double x = a.DoubleValue(), y = b.DoubleValue();
    return BoxDouble(op == opPlus ? x + y : op == opMinus ? x - y : x * y);
}
} // namespace

std::unique_ptr<TBoxedNumber> TBoxedNumber::Plus(const TBoxedNumber& other) const
{
    return Arith(*this, other, opPlus);
}

std::unique_ptr<TBoxedNumber> TBoxedNumber::Minus(const TBoxedNumber& other) const
{
    return Arith(*this, other, opMinus);
}

std::unique_ptr<TBoxedNumber> TBoxedNumber::Times(const TBoxedNumber& other) const
{
    return Arith(*this, other, opTimes);
}

int TBoxedNumber::Compare(const TBoxedNumber& other) const
{
    if (IsInteger() && other.IsInteger())
    {
        int32_t x = IntValue(), y = other.IntValue();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return CompareFloats(DoubleValue(), other.DoubleValue());
}

std::unique_ptr<TBoxedBoolean> TBoxedNumber::IsEqualTo(const TBoxedNumber& other) const
{
    return BoxBoolean(Compare(other) == 0);
}

std::unique_ptr<TBoxedBoolean> TBoxedNumber::IsNotEqualTo(const TBoxedNumber& other) const
{
    return BoxBoolean(Compare(other) != 0);
}

std::unique_ptr<TBoxedBoolean> TBoxedNumber::IsGreater(const TBoxedNumber& other) const
{
    return BoxBoolean(Compare(other) > 0);
}

std::unique_ptr<TBoxedBoolean> TBoxedNumber::IsGreaterOrEqual(const TBoxedNumber& other) const
{
    return BoxBoolean(Compare(other) >= 0);
}

std::unique_ptr<TBoxedBoolean> TBoxedNumber::IsLess(const TBoxedNumber& other) const
{
    return BoxBoolean(Compare(other) < 0);
}

std::unique_ptr<TBoxedBoolean> TBoxedNumber::IsLessOrEqual(const TBoxedNumber& other) const
{
    return BoxBoolean(Compare(other) <= 0);
}

// --- TBoxedInteger ---------------------------------------------------------------

std::string TBoxedInteger::ToString() const
{
    return std::to_string(fValue);
}

void TBoxedInteger::FromString(std::string_view text)
{
    int32_t v;
    if (TryParseInteger(text, v))
        fValue = v;
}

std::unique_ptr<TBoxed> TBoxedInteger::Clone() const
{
    return BoxInteger(fValue);
}

void TBoxedInteger::Assign(const TBoxed& source)
{
    if (auto* s = source.AsInteger())
        fValue = s->fValue;
}

bool TBoxedInteger::Equals(const TBoxed* other) const
{
    const TBoxedInteger* o = other ? other->AsInteger() : nullptr;
    return o != nullptr && o->fValue == fValue;
}

std::unique_ptr<TBoxed> TBoxedInteger::AddValue(const TBoxed& other) const
{
    if (auto* i = other.AsInteger())
        return BoxInteger(WrapAdd(fValue, i->fValue));
    if (auto* d = other.AsDouble())
        return BoxDouble(fValue + d->Value());
    return nullptr;
}

std::unique_ptr<TBoxedNumber> TBoxedInteger::Negate() const
{
    return BoxInteger(WrapSub(0, fValue));
}

std::unique_ptr<TBoxedNumber> TBoxedInteger::Sign() const
{
    return BoxInteger(fValue < 0 ? -1 : fValue > 0 ? 1 : 0);
}

std::unique_ptr<TBoxedNumber> TBoxedInteger::AbsValue() const
{
    return BoxInteger(fValue < 0 ? WrapSub(0, fValue) : fValue);
}

std::unique_ptr<TBoxedInteger> TBoxedInteger::Pred() const
{
    return BoxInteger(WrapSub(fValue, 1));
}

std::unique_ptr<TBoxedInteger> TBoxedInteger::Succ() const
{
    return BoxInteger(WrapAdd(fValue, 1));
}

std::unique_ptr<TBoxedInteger> TBoxedInteger::IntDiv(const TBoxedInteger& other) const
{
    if (other.fValue == 0)
        return nullptr;
    // the smallest integer divided by -1 wraps instead of trapping
    return BoxInteger(Wrap(int64_t(fValue) / int64_t(other.fValue)));
}

std::unique_ptr<TBoxedInteger> TBoxedInteger::IntMod(const TBoxedInteger& other) const
{
    if (other.fValue == 0)
        return nullptr;
    return BoxInteger(Wrap(int64_t(fValue) % int64_t(other.fValue)));
}

// --- TBoxedDouble ----------------------------------------------------------------

std::string TBoxedDouble::ToString() const
{
    const char sep = FormatSettings().DecimalSeparator;
    // Fixed-point texts of 16 and more integer digits would show digits the
    // value does not have: use the exponent form there.
    if (std::isfinite(fValue) && std::fabs(fValue) >= 1e15)
        return FloatToStrGeneral(fValue, 15, sep);
    return TrimFractionZeros(FloatToStrFixed(fValue, 15, 15, sep), sep);
}

void TBoxedDouble::FromString(std::string_view text)
{
    double v;
    if (TryParseFloat(text, v))
        fValue = v;
}

std::unique_ptr<TBoxed> TBoxedDouble::Clone() const
{
    return BoxDouble(fValue);
}

void TBoxedDouble::Assign(const TBoxed& source)
{
    if (auto* s = source.AsDouble())
        fValue = s->fValue;
}

bool TBoxedDouble::Equals(const TBoxed* other) const
{
    const TBoxedDouble* o = other ? other->AsDouble() : nullptr;
    return o != nullptr && std::fabs(o->fValue - fValue) <= 1e-15;
}

std::unique_ptr<TBoxed> TBoxedDouble::AddValue(const TBoxed& other) const
{
    if (auto* i = other.AsInteger())
        return BoxDouble(fValue + i->Value());
    if (auto* d = other.AsDouble())
        return BoxDouble(fValue + d->fValue);
    return nullptr;
}

std::unique_ptr<TBoxedNumber> TBoxedDouble::Negate() const
{
    return BoxDouble(-fValue);
}

std::unique_ptr<TBoxedNumber> TBoxedDouble::Sign() const
{
    return BoxDouble(fValue < 0 ? -1.0 : fValue > 0 ? 1.0 : 0.0);
}

std::unique_ptr<TBoxedNumber> TBoxedDouble::AbsValue() const
{
    return BoxDouble(std::fabs(fValue));
}

std::unique_ptr<TBoxedInteger> TBoxedDouble::Ceil() const
{
    return IntegerOf(std::ceil(fValue));
}

std::unique_ptr<TBoxedInteger> TBoxedDouble::Floor() const
{
    return IntegerOf(std::floor(fValue));
}

std::unique_ptr<TBoxedInteger> TBoxedDouble::Round() const
{
    if (!std::isfinite(fValue))
        return nullptr;
    return IntegerOf(std::nearbyint(fValue));
}

std::unique_ptr<TBoxedDouble> TBoxedDouble::Frac() const
{
    return BoxDouble(fValue - std::trunc(fValue));
}

// --- TBoxedString ----------------------------------------------------------------

std::unique_ptr<TBoxed> TBoxedString::Clone() const
{
    return BoxString(fValue);
}

void TBoxedString::Assign(const TBoxed& source)
{
    if (auto* s = source.AsString())
        fValue = s->fValue;
}

bool TBoxedString::Equals(const TBoxed* other) const
{
    const TBoxedString* o = other ? other->AsString() : nullptr;
    return o != nullptr && o->fValue == fValue;
}

std::unique_ptr<TBoxed> TBoxedString::AddValue(const TBoxed& other) const
{
    if (auto* s = other.AsString())
        return BoxString(fValue + s->fValue);
    return nullptr;
}

// --- TBoxedCardinal --------------------------------------------------------------

std::unique_ptr<TBoxedCardinal> TBoxedCardinal::CreateForObject(const TObject* object)
{
    const auto address = reinterpret_cast<uintptr_t>(object);
    auto result = std::make_unique<TBoxedCardinal>(static_cast<uint32_t>(address));
    result->fIdentity = address;
    return result;
}

std::string TBoxedCardinal::ToString() const
{
    return std::to_string(fValue);
}

void TBoxedCardinal::FromString(std::string_view text)
{
    int32_t v;
    if (TryParseInteger(text, v))
        SetValue(static_cast<uint32_t>(v));
}

std::unique_ptr<TBoxed> TBoxedCardinal::Clone() const
{
    auto result = std::make_unique<TBoxedCardinal>(fValue);
    result->fIdentity = fIdentity;
    return result;
}

void TBoxedCardinal::Assign(const TBoxed& source)
{
    if (auto* s = source.AsCardinal())
    {
        fValue = s->fValue;
        fIdentity = s->fIdentity;
    }
}

bool TBoxedCardinal::Equals(const TBoxed* other) const
{
    const TBoxedCardinal* o = other ? other->AsCardinal() : nullptr;
    return o != nullptr && o->fValue == fValue && o->fIdentity == fIdentity;
}

std::unique_ptr<TBoxed> TBoxedCardinal::AddValue(const TBoxed& other) const
{
    if (auto* c = other.AsCardinal())
        return std::make_unique<TBoxedCardinal>(fValue + c->fValue);
    if (auto* i = other.AsInteger())
        return BoxInteger(static_cast<int32_t>(fValue + static_cast<uint32_t>(i->Value())));
    if (auto* d = other.AsDouble())
        return BoxDouble(static_cast<double>(fValue) + d->Value());
    return nullptr;
}

// --- TBoxedBoolean ---------------------------------------------------------------

std::string TBoxedBoolean::ToString() const
{
    return fValue ? kYes : kNo;
}

void TBoxedBoolean::FromString(std::string_view text)
{
    fValue = text == kYes;
}

std::unique_ptr<TBoxed> TBoxedBoolean::Clone() const
{
    return BoxBoolean(fValue);
}

void TBoxedBoolean::Assign(const TBoxed& source)
{
    if (auto* s = source.AsBoolean())
        fValue = s->fValue;
}

bool TBoxedBoolean::Equals(const TBoxed* other) const
{
    const TBoxedBoolean* o = other ? other->AsBoolean() : nullptr;
    return o != nullptr && o->fValue == fValue;
}

std::unique_ptr<TBoxed> TBoxedBoolean::AddValue(const TBoxed& other) const
{
    if (auto* b = other.AsBoolean())
        return BoxBoolean(fValue || b->fValue);
    if (auto* l = other.AsLogical())
    {
        if (l->Value() == TLogical::Undefined)
            return Clone();
        return BoxBoolean(fValue || l->Value() == TLogical::True);
    }
    return nullptr;
}

// --- TBoxedLogical ---------------------------------------------------------------

std::string TBoxedLogical::ToString() const
{
    switch (fValue)
    {
    case TLogical::True:
        return kYes;
    case TLogical::False:
        return kNo;
    default:
        return kUndefined;
    }
}

void TBoxedLogical::FromString(std::string_view text)
{
    if (text == kYes)
        fValue = TLogical::True;
    else if (text == kNo)
        fValue = TLogical::False;
    else
        fValue = TLogical::Undefined;
}

std::unique_ptr<TBoxed> TBoxedLogical::Clone() const
{
    return BoxLogical(fValue);
}

void TBoxedLogical::Assign(const TBoxed& source)
{
    if (auto* s = source.AsLogical())
        fValue = s->fValue;
}

bool TBoxedLogical::Equals(const TBoxed* other) const
{
    const TBoxedLogical* o = other ? other->AsLogical() : nullptr;
    return o != nullptr && o->fValue == fValue;
}

std::unique_ptr<TBoxed> TBoxedLogical::AddValue(const TBoxed& other) const
{
    if (auto* l = other.AsLogical())
    {
        switch (fValue)
        {
        case TLogical::True:
            return BoxBoolean(true);
        case TLogical::False:
            return BoxBoolean(l->fValue == TLogical::True);
        default:
            return l->Clone();
        }
    }
    if (auto* b = other.AsBoolean())
        return b->Value() ? b->Clone() : Clone();
    return nullptr;
}

// --- TBoxedEnumeration -----------------------------------------------------------

TBoxedEnumeration::TBoxedEnumeration(const std::vector<std::string>& list, int32_t index) : fIndex(index)
{
    SY_ASSERT(!list.empty() && list.size() % 2 == 0, "");
    fEntries.reserve(list.size() / 2);
    for (size_t i = 0; i + 1 < list.size(); i += 2)
        fEntries.push_back({list[i], list[i + 1]});
}

void TBoxedEnumeration::FillCaptions(std::vector<std::string>& captions) const
{
    for (const auto& e : fEntries)
        captions.push_back(e.Caption);
}

int32_t TBoxedEnumeration::IndexOfName(std::string_view name) const
{
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].Name == name)
            return static_cast<int32_t>(i);
    return -1;
}

std::string TBoxedEnumeration::GetName(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= fEntries.size())
        return {};
    return fEntries[static_cast<size_t>(index)].Name;
}

std::unique_ptr<TBoxed> TBoxedEnumeration::Clone() const
{
    return std::make_unique<TBoxedEnumeration>(*this);
}

void TBoxedEnumeration::Assign(const TBoxed& source)
{
    if (auto* s = source.AsEnumeration())
    {
        fEntries = s->fEntries;
        fIndex = s->fIndex;
    }
}

bool TBoxedEnumeration::Equals(const TBoxed* other) const
{
    if (other == nullptr)
        return false;
    if (auto* s = other->AsString())
        return s->Value() == ToString();
    if (auto* e = other->AsEnumeration())
        return e->ToString() == ToString();
    return false;
}

std::unique_ptr<TBoxed> TBoxedEnumeration::AddValue(const TBoxed&) const
{
    return nullptr;
}

// --- TBoxedTuple -----------------------------------------------------------------

bool TBoxedTuple::HasSameShape(const TBoxedTuple& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
    {
        const TBoxed* a = GetElement(i);
        const TBoxed* b = other.GetElement(i);
        if ((a == nullptr) != (b == nullptr))
            return false;
        if (a != nullptr && &a->ClassType() != &b->ClassType())
            return false;
    }
    return true;
}

std::string TBoxedTuple::ToString() const
{
    std::string text;
    for (int i = 0; i < Count(); ++i)
    {
        if (i > 0)
            text.push_back(';');
        if (const TBoxed* e = GetElement(i))
            text += e->ToString();
    }
    return text;
}

std::unique_ptr<TBoxed> TBoxedTuple::Clone() const
{
    auto result = std::make_unique<TBoxedTuple>();
    result->fElements.Assign(fElements);
    return result;
}

void TBoxedTuple::Assign(const TBoxed& source)
{
    if (auto* s = source.AsTuple())
        fElements.Assign(s->fElements);
}

bool TBoxedTuple::Equals(const TBoxed* other) const
{
    const TBoxedTuple* o = other ? other->AsTuple() : nullptr;
    if (o == nullptr || !HasSameShape(*o))
        return false;
    for (int i = 0; i < Count(); ++i)
    {
        const TBoxed* a = GetElement(i);
        if (a != nullptr && !a->Equals(o->GetElement(i)))
            return false;
    }
    return true;
}

std::unique_ptr<TBoxed> TBoxedTuple::AddValue(const TBoxed& other) const
{
    const TBoxedTuple* o = other.AsTuple();
    if (o == nullptr || !HasSameShape(*o))
        return nullptr;
    auto result = std::make_unique<TBoxedTuple>();
    for (int i = 0; i < Count(); ++i)
    {
        const TBoxed* a = GetElement(i);
        const TBoxed* b = o->GetElement(i);
        // a tuple never carries a missing element made up by a failed sum
        auto sum = a && b ? TBoxed::Add(a->Clone(), b->Clone()) : nullptr;
        if (!sum)
            return nullptr;
        result->AddElement(std::move(sum));
    }
    return result;
}

// --- TBoxedArray -----------------------------------------------------------------

template <class T> const T& TBoxedArray::ItemAs(int index) const
{
    CheckIndex(index);
    const T* item = dynamic_cast<const T*>(fItems[static_cast<size_t>(index)].get());
    if (item == nullptr)
        InvalidCast();
    return *item;
}

template <class T> T& TBoxedArray::ItemAs(int index)
{
    return const_cast<T&>(static_cast<const TBoxedArray*>(this)->ItemAs<T>(index));
}

void TBoxedArray::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("BOXEDARRAY: index out of bounds!");
}

int TBoxedArray::Add(std::unique_ptr<TBoxed> value)
{
    fItems.push_back(std::move(value));
    return Count() - 1;
}

void TBoxedArray::Insert(int index, std::unique_ptr<TBoxed> value)
{
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    fItems.insert(fItems.begin() + index, std::move(value));
}

void TBoxedArray::Delete(int index)
{
    CheckIndex(index);
    fItems.erase(fItems.begin() + index);
}

TBoxed* TBoxedArray::GetItem(int index) const
{
    CheckIndex(index);
    return fItems[static_cast<size_t>(index)].get();
}

void TBoxedArray::Reverse()
{
    ReverseList(fItems);
}

void TBoxedArray::Assign(const TBoxedArray& other)
{
    if (&other == this)
        return;
    std::vector<std::unique_ptr<TBoxed>> items;
    items.reserve(other.fItems.size());
    for (const auto& item : other.fItems)
        items.push_back(item ? item->Clone() : nullptr);
    fItems = std::move(items);
}

int TBoxedArray::AddInteger(int32_t value)
{
    return Add(BoxInteger(value));
}

void TBoxedArray::InsertInteger(int index, int32_t value)
{
    Insert(index, BoxInteger(value));
}

int32_t TBoxedArray::GetInteger(int index) const
{
    return ItemAs<TBoxedInteger>(index).Value();
}

int TBoxedArray::IndexOfInteger(int32_t value) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetInteger(i) == value)
            return i;
    return -1;
}

int32_t TBoxedArray::FirstInteger() const
{
    return IsEmpty() ? static_cast<int32_t>(0x80000001u) : GetInteger(0);
}

int32_t TBoxedArray::LastInteger() const
{
    return IsEmpty() ? 0x7FFFFFFF : GetInteger(Count() - 1);
}

void TBoxedArray::SetIntegers(std::span<const int32_t> values)
{
    Clear();
    for (int32_t v : values)
        AddInteger(v);
}

std::unique_ptr<TBoxedArray> TBoxedArray::CreateFromIntegers(std::span<const int32_t> values)
{
    auto result = std::make_unique<TBoxedArray>();
    result->SetIntegers(values);
    return result;
}

std::unique_ptr<TBoxedIntegerArray> TBoxedArray::ToIntegerArray() const
{
    auto result = std::make_unique<TBoxedIntegerArray>();
    result->Assign(*this);
    return result;
}

int TBoxedArray::AddDouble(double value)
{
    return Add(BoxDouble(value));
}

void TBoxedArray::InsertDouble(int index, double value)
{
    Insert(index, BoxDouble(value));
}

double TBoxedArray::GetDouble(int index) const
{
    return ItemAs<TBoxedDouble>(index).Value();
}

void TBoxedArray::SetDouble(int index, double value)
{
    ItemAs<TBoxedDouble>(index).SetValue(value);
}

double TBoxedArray::FirstDouble() const
{
    return IsEmpty() ? 1e100 : GetDouble(0);
}

double TBoxedArray::LastDouble() const
{
    return IsEmpty() ? 1e100 : GetDouble(Count() - 1);
}

int TBoxedArray::IndexOfDouble(double value, double tolerance) const
{
    for (int i = 0; i < Count(); ++i)
        if (std::fabs(GetDouble(i) - value) <= tolerance)
            return i;
    return -1;
}

bool TBoxedArray::AddDoubleIfNew(double value, double tolerance)
{
    if (ContainsDouble(value, tolerance))
        return false;
    AddDouble(value);
    return true;
}

int TBoxedArray::CompareDoubles(int i, int j) const
{
    return CompareFloats(GetDouble(i), GetDouble(j));
}

void TBoxedArray::SortDoubles(bool ascending)
{
    SortList(fItems, ascending,
             [this](size_t i, size_t j) { return CompareDoubles(static_cast<int>(i), static_cast<int>(j)); });
}

int TBoxedArray::AddBoolean(bool value)
{
    return Add(BoxBoolean(value));
}

bool TBoxedArray::GetBoolean(int index) const
{
    return ItemAs<TBoxedBoolean>(index).Value();
}

// --- TBoxedCardinalArray ---------------------------------------------------------

int TBoxedCardinalArray::AddCardinal(uint32_t value)
{
    return Add(std::make_unique<TBoxedCardinal>(value));
}

bool TBoxedCardinalArray::AddCardinalIfNew(uint32_t value)
{
    if (ContainsCardinal(value))
        return false;
    AddCardinal(value);
    return true;
}

uint32_t TBoxedCardinalArray::GetCardinal(int index) const
{
    return ItemAs<TBoxedCardinal>(index).Value();
}

int TBoxedCardinalArray::IndexOfCardinal(uint32_t value) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetCardinal(i) == value)
            return i;
    return -1;
}

// --- TBoxedNumberArray -----------------------------------------------------------

int TBoxedNumberArray::AddNumber(std::unique_ptr<TBoxedNumber> value)
{
    return Add(std::move(value));
}

TBoxedNumber* TBoxedNumberArray::GetNumber(int index) const
{
    return const_cast<TBoxedNumber*>(&ItemAs<TBoxedNumber>(index));
}

TBoxedNumber* TBoxedNumberArray::First() const
{
    return IsEmpty() ? nullptr : GetNumber(0);
}

TBoxedNumber* TBoxedNumberArray::Last() const
{
    return IsEmpty() ? nullptr : GetNumber(Count() - 1);
}

bool TBoxedNumberArray::AllIntegers() const
{
    for (int i = 0; i < Count(); ++i)
        if (!GetNumber(i)->IsInteger())
            return false;
    return true;
}

std::unique_ptr<TBoxedNumber> TBoxedNumberArray::Fold(int64_t intStart, double doubleStart, int op) const
{
    if (IsEmpty())
        return nullptr;
    if (AllIntegers())
    {
        int32_t acc = static_cast<int32_t>(intStart);
        for (int i = 0; i < Count(); ++i)
            acc = op == opPlus ? WrapAdd(acc, GetNumber(i)->IntValue())
                               : WrapMul(acc, GetNumber(i)->IntValue());
        return BoxInteger(acc);
    }
    double acc = doubleStart;
    for (int i = 0; i < Count(); ++i)
        acc = op == opPlus ? acc + GetNumber(i)->DoubleValue() : acc * GetNumber(i)->DoubleValue();
    return BoxDouble(acc);
}

std::unique_ptr<TBoxedNumber> TBoxedNumberArray::Sum() const
{
    return Fold(0, 0.0, opPlus);
}

std::unique_ptr<TBoxedNumber> TBoxedNumberArray::Product() const
{
    return Fold(1, 1.0, opTimes);
}

std::unique_ptr<TBoxedNumber> TBoxedNumberArray::Difference() const
{
    if (IsEmpty())
        return nullptr;
    if (Count() == 1)
        return GetNumber(0)->Negate();
    if (AllIntegers())
    {
        int32_t acc = GetNumber(0)->IntValue();
        for (int i = 1; i < Count(); ++i)
            acc = WrapSub(acc, GetNumber(i)->IntValue());
        return BoxInteger(acc);
    }
    double acc = GetNumber(0)->DoubleValue();
    for (int i = 1; i < Count(); ++i)
        acc -= GetNumber(i)->DoubleValue();
    return BoxDouble(acc);
}

std::unique_ptr<TBoxedNumber> TBoxedNumberArray::Quotient() const
{
    if (Count() < 2)
        return nullptr;
    double acc = GetNumber(0)->DoubleValue();
    for (int i = 1; i < Count(); ++i)
    {
        double d = GetNumber(i)->DoubleValue();
        if (!(std::fabs(d) > 0))
            return nullptr;
        acc /= d;
    }
    return BoxDouble(acc);
}

std::unique_ptr<TBoxedNumber> TBoxedNumberArray::Extreme(int sign) const
{
    if (IsEmpty())
        return nullptr;
    if (AllIntegers())
    {
        int32_t best = GetNumber(0)->IntValue();
        for (int i = 1; i < Count(); ++i)
        {
            int32_t v = GetNumber(i)->IntValue();
            if (sign > 0 ? v > best : v < best)
                best = v;
        }
        return BoxInteger(best);
    }
    double best = GetNumber(0)->DoubleValue();
    for (int i = 1; i < Count(); ++i)
    {
        double v = GetNumber(i)->DoubleValue();
        if (sign > 0 ? v > best : v < best)
            best = v;
    }
    return BoxDouble(best);
}

std::unique_ptr<TBoxedNumber> TBoxedNumberArray::Maximum() const
{
    return Extreme(1);
}

std::unique_ptr<TBoxedNumber> TBoxedNumberArray::Minimum() const
{
    return Extreme(-1);
}

} // namespace sy
