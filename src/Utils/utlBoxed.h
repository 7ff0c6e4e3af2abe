#pragma once
// Boxed values: small heap objects carrying one typed value with its text
// form, equality, copying and a kind-dependent addition. They are the
// system's dynamic value type (option entries, parameter sets, rule
// evaluation, table keys, stored values); a missing value is no object at all.
//
// Whoever holds a boxed value owns it; operations that produce a value answer
// a new object owned by the caller (std::unique_ptr), or nullptr for
// "nothing".

#include "Utils/utlRtti.h"
#include "Utils/utlTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class TBoxedNumber;
class TBoxedInteger;
class TBoxedDouble;
class TBoxedString;
class TBoxedCardinal;
class TBoxedBoolean;
class TBoxedLogical;
class TBoxedEnumeration;
class TBoxedTuple;
class TBoxedIntegerArray;

class TBoxed : public TObject
{
    SY_CLASS(TBoxed, TObject)

public:
    virtual std::string ToString() const = 0;
    // Parsing failures are silent: the value keeps its content.
    virtual void FromString(std::string_view text) = 0;
    virtual std::unique_ptr<TBoxed> Clone() const = 0;
    // Copies the content of a source of the same kind; any other source
    // changes nothing.
    virtual void Assign(const TBoxed& source) = 0;
    // Values of different kinds are never equal (an integer 3 is not the
    // double 3.0), except an enumeration compared with a string.
    virtual bool Equals(const TBoxed* other) const = 0;

    // The kind-dependent sum. Consumes both operands and answers a new value,
    // or nullptr when the kinds do not add up.
    static std::unique_ptr<TBoxed> Add(std::unique_ptr<TBoxed> value, std::unique_ptr<TBoxed> other);

    // Kind tests: true only for the own kind (IsNumber for integers and doubles).
    virtual bool IsInteger() const { return false; }
    virtual bool IsDouble() const { return false; }
    virtual bool IsEnumeration() const { return false; }
    virtual bool IsString() const { return false; }
    virtual bool IsCardinal() const { return false; }
    virtual bool IsBoolean() const { return false; }
    virtual bool IsLogical() const { return false; }
    virtual bool IsNumber() const { return false; }
    virtual bool IsTuple() const { return false; }

    // Typed views: this object when it is of the kind, nullptr otherwise (no
    // conversion).
    TBoxedEnumeration* AsEnumeration();
    const TBoxedEnumeration* AsEnumeration() const;
    TBoxedTuple* AsTuple();
    const TBoxedTuple* AsTuple() const;
    TBoxedInteger* AsInteger();
    const TBoxedInteger* AsInteger() const;
    TBoxedDouble* AsDouble();
    const TBoxedDouble* AsDouble() const;
    TBoxedCardinal* AsCardinal();
    const TBoxedCardinal* AsCardinal() const;
    TBoxedBoolean* AsBoolean();
    const TBoxedBoolean* AsBoolean() const;
    TBoxedLogical* AsLogical();
    const TBoxedLogical* AsLogical() const;
    TBoxedNumber* AsNumber();
    const TBoxedNumber* AsNumber() const;
    TBoxedString* AsString();
    const TBoxedString* AsString() const;

protected:
    // The sum with `other` as a new value; operands are left alone here, Add
    // discards them.
    virtual std::unique_ptr<TBoxed> AddValue(const TBoxed& other) const = 0;
    friend class TBoxedTuple;
};

// An owning list of boxed values (items may be missing, nullptr). The typed
// helpers read items through the kind they name; an item of another kind
// raises EInvalidCast.
class TBoxedArray : public TObject
{
    SY_CLASS(TBoxedArray, TObject)

public:
    TBoxedArray() = default;
    TBoxedArray(const TBoxedArray&) = delete;
    TBoxedArray& operator=(const TBoxedArray&) = delete;

    // Appends; the array takes the value. Answers the index.
    int Add(std::unique_ptr<TBoxed> value);
    // Inserts at 0 .. Count; other positions raise EListError.
    void Insert(int index, std::unique_ptr<TBoxed> value);
    // Removes and destroys the value.
    void Delete(int index);
    void Clear() { fItems.clear(); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    bool IsEmpty() const noexcept { return fItems.empty(); }
    TBoxed* GetItem(int index) const;
    void Reverse();
    // Replaces the content by clones of the other's values.
    void Assign(const TBoxedArray& other);
    // Raises EListError "BOXEDARRAY: index out of bounds!" outside 0 .. Count - 1.
    void CheckIndex(int index) const;

    // Integer helpers.
    int AddInteger(int32_t value);
    void InsertInteger(int index, int32_t value);
    int32_t GetInteger(int index) const;
    bool ContainsInteger(int32_t value) const { return IndexOfInteger(value) >= 0; }
    int IndexOfInteger(int32_t value) const;
    // 0x80000001 when empty (one above the smallest integer).
    int32_t FirstInteger() const;
    // 0x7FFFFFFF when empty.
    int32_t LastInteger() const;
    void SetIntegers(std::span<const int32_t> values);
    static std::unique_ptr<TBoxedArray> CreateFromIntegers(std::span<const int32_t> values);
    std::unique_ptr<TBoxedIntegerArray> ToIntegerArray() const;

    // Double helpers.
    int AddDouble(double value);
    void InsertDouble(int index, double value);
    double GetDouble(int index) const;
    void SetDouble(int index, double value);
    // 1e100 when empty.
    double FirstDouble() const;
    double LastDouble() const;
    // The first index whose value differs by at most the tolerance; -1 when none.
    int IndexOfDouble(double value, double tolerance) const;
    bool ContainsDouble(double value, double tolerance) const { return IndexOfDouble(value, tolerance) >= 0; }
    // Appends unless contained; answers whether it appended.
    bool AddDoubleIfNew(double value, double tolerance);
    void SortDoubles(bool ascending);
    // CompareFloats of the doubles at two positions.
    int CompareDoubles(int i, int j) const;

    // Boolean helpers.
    int AddBoolean(bool value);
    bool GetBoolean(int index) const;

protected:
    template <class T> const T& ItemAs(int index) const;
    template <class T> T& ItemAs(int index);

    std::vector<std::unique_ptr<TBoxed>> fItems;
};

class TBoxedNumber : public TBoxed
{
    SY_CLASS(TBoxedNumber, TBoxed)

public:
    bool IsNumber() const override { return true; }

    // The value as a double (an integer is converted).
    virtual double DoubleValue() const = 0;
    // The integer; 0 for a double.
    virtual int32_t IntValue() const = 0;
    // Sets an integer, or a double to the integer's value.
    virtual void SetIntValue(int32_t value) = 0;
    // Sets a double; an integer is left unchanged.
    virtual void SetDoubleValue(double value) = 0;

    // Integer results when both are integers (32-bit, wrapping), otherwise a
    // double computed from both values as doubles.
    std::unique_ptr<TBoxedNumber> Plus(const TBoxedNumber& other) const;
    std::unique_ptr<TBoxedNumber> Minus(const TBoxedNumber& other) const;
    std::unique_ptr<TBoxedNumber> Times(const TBoxedNumber& other) const;
    // An integer for an integer, a double for a double.
    virtual std::unique_ptr<TBoxedNumber> Negate() const = 0;
    virtual std::unique_ptr<TBoxedNumber> Sign() const = 0;
    virtual std::unique_ptr<TBoxedNumber> AbsValue() const = 0;
    // -1, 0, 1; integers compare as integers, anything else by the exact
    // double values.
    int Compare(const TBoxedNumber& other) const;
    std::unique_ptr<TBoxedBoolean> IsEqualTo(const TBoxedNumber& other) const;
    std::unique_ptr<TBoxedBoolean> IsNotEqualTo(const TBoxedNumber& other) const;
    std::unique_ptr<TBoxedBoolean> IsGreater(const TBoxedNumber& other) const;
    std::unique_ptr<TBoxedBoolean> IsGreaterOrEqual(const TBoxedNumber& other) const;
    std::unique_ptr<TBoxedBoolean> IsLess(const TBoxedNumber& other) const;
    std::unique_ptr<TBoxedBoolean> IsLessOrEqual(const TBoxedNumber& other) const;
};

class TBoxedInteger : public TBoxedNumber
{
    SY_CLASS(TBoxedInteger, TBoxedNumber)

public:
    explicit TBoxedInteger(int32_t value = 0) : fValue(value) {}

    int32_t Value() const noexcept { return fValue; }
    void SetValue(int32_t value) noexcept { fValue = value; }

    std::string ToString() const override;
    void FromString(std::string_view text) override;
    std::unique_ptr<TBoxed> Clone() const override;
    void Assign(const TBoxed& source) override;
    bool Equals(const TBoxed* other) const override;
    bool IsInteger() const override { return true; }

    double DoubleValue() const override { return fValue; }
    int32_t IntValue() const override { return fValue; }
    void SetIntValue(int32_t value) override { fValue = value; }
    void SetDoubleValue(double) override {}
    std::unique_ptr<TBoxedNumber> Negate() const override;
    std::unique_ptr<TBoxedNumber> Sign() const override;
    std::unique_ptr<TBoxedNumber> AbsValue() const override;

    std::unique_ptr<TBoxedInteger> Pred() const;
    std::unique_ptr<TBoxedInteger> Succ() const;
    // Quotient truncated towards zero and the remainder with the dividend's
    // sign; nullptr for a divisor of 0.
    std::unique_ptr<TBoxedInteger> IntDiv(const TBoxedInteger& other) const;
    std::unique_ptr<TBoxedInteger> IntMod(const TBoxedInteger& other) const;

protected:
    std::unique_ptr<TBoxed> AddValue(const TBoxed& other) const override;

private:
    int32_t fValue;
};

class TBoxedDouble : public TBoxedNumber
{
    SY_CLASS(TBoxedDouble, TBoxedNumber)

public:
    explicit TBoxedDouble(double value = 0) : fValue(value) {}

    double Value() const noexcept { return fValue; }
    void SetValue(double value) noexcept { fValue = value; }

    // Fixed-point with 15 decimals after rounding to 15 significant digits,
    // trailing zeros and a trailing separator removed ("2,5", "3", "0,3" with
    // the German separator). From 1e15 on the general form with an exponent.
    std::string ToString() const override;
    // Parsed with "." as separator whatever the locale.
    void FromString(std::string_view text) override;
    std::unique_ptr<TBoxed> Clone() const override;
    void Assign(const TBoxed& source) override;
    // Within 1e-15 (absolute).
    bool Equals(const TBoxed* other) const override;
    bool IsDouble() const override { return true; }

    double DoubleValue() const override { return fValue; }
    int32_t IntValue() const override { return 0; }
    void SetIntValue(int32_t value) override { fValue = value; }
    void SetDoubleValue(double value) override { fValue = value; }
    std::unique_ptr<TBoxedNumber> Negate() const override;
    std::unique_ptr<TBoxedNumber> Sign() const override;
    std::unique_ptr<TBoxedNumber> AbsValue() const override;

    // Integer results; nullptr when the result does not fit 32 bits (or the
    // value is not finite).
    std::unique_ptr<TBoxedInteger> Ceil() const;
    std::unique_ptr<TBoxedInteger> Floor() const;
    // Half-way values go to the even integer.
    std::unique_ptr<TBoxedInteger> Round() const;
    // The fractional part with the sign of the value.
    std::unique_ptr<TBoxedDouble> Frac() const;

protected:
    std::unique_ptr<TBoxed> AddValue(const TBoxed& other) const override;

private:
    double fValue;
};

class TBoxedString : public TBoxed
{
    SY_CLASS(TBoxedString, TBoxed)

public:
    explicit TBoxedString(std::string value = {}) : fValue(std::move(value)) {}

    const std::string& Value() const noexcept { return fValue; }
    void SetValue(std::string value) { fValue = std::move(value); }

    std::string ToString() const override { return fValue; }
    void FromString(std::string_view text) override { fValue.assign(text); }
    std::unique_ptr<TBoxed> Clone() const override;
    void Assign(const TBoxed& source) override;
    // Exactly the same text (case-sensitive).
    bool Equals(const TBoxed* other) const override;
    bool IsString() const override { return true; }

protected:
    std::unique_ptr<TBoxed> AddValue(const TBoxed& other) const override;

private:
    std::string fValue;
};

// An unsigned 32-bit number. A cardinal made for an object also keeps the
// object's full address as its identity, so that two objects whose addresses
// share the low 32 bits never compare equal as keys; texts, sums and the
// stored form see the 32-bit value.
class TBoxedCardinal : public TBoxed
{
    SY_CLASS(TBoxedCardinal, TBoxed)

public:
    explicit TBoxedCardinal(uint32_t value = 0) : fValue(value), fIdentity(value) {}
    static std::unique_ptr<TBoxedCardinal> CreateForObject(const TObject* object);

    uint32_t Value() const noexcept { return fValue; }
    void SetValue(uint32_t value) noexcept { fValue = value, fIdentity = value; }
    // What equality compares: the value, or the full address for an object.
    uintptr_t Identity() const noexcept { return fIdentity; }

    std::string ToString() const override;
    // Parsed as a signed integer literal and kept bit for bit ("-1" gives
    // 4294967295).
    void FromString(std::string_view text) override;
    std::unique_ptr<TBoxed> Clone() const override;
    void Assign(const TBoxed& source) override;
    bool Equals(const TBoxed* other) const override;
    bool IsCardinal() const override { return true; }

protected:
    std::unique_ptr<TBoxed> AddValue(const TBoxed& other) const override;

private:
    uint32_t fValue;
    uintptr_t fIdentity;
};

class TBoxedBoolean : public TBoxed
{
    SY_CLASS(TBoxedBoolean, TBoxed)

public:
    explicit TBoxedBoolean(bool value = false) : fValue(value) {}

    bool Value() const noexcept { return fValue; }
    void SetValue(bool value) noexcept { fValue = value; }

    // "Ja" or "Nein".
    std::string ToString() const override;
    // True exactly for "Ja".
    void FromString(std::string_view text) override;
    std::unique_ptr<TBoxed> Clone() const override;
    void Assign(const TBoxed& source) override;
    bool Equals(const TBoxed* other) const override;
    bool IsBoolean() const override { return true; }

protected:
    std::unique_ptr<TBoxed> AddValue(const TBoxed& other) const override;

private:
    bool fValue;
};

class TBoxedLogical : public TBoxed
{
    SY_CLASS(TBoxedLogical, TBoxed)

public:
    explicit TBoxedLogical(TLogical value = TLogical::Undefined) : fValue(value) {}

    TLogical Value() const noexcept { return fValue; }
    void SetValue(TLogical value) noexcept { fValue = value; }

    // "Ja", "Nein" or "Undefiniert".
    std::string ToString() const override;
    // "Ja" true, "Nein" false, any other text undefined.
    void FromString(std::string_view text) override;
    std::unique_ptr<TBoxed> Clone() const override;
    void Assign(const TBoxed& source) override;
    bool Equals(const TBoxed* other) const override;
    bool IsLogical() const override { return true; }

protected:
    std::unique_ptr<TBoxed> AddValue(const TBoxed& other) const override;

private:
    TLogical fValue;
};

struct TBoxedEnumEntry
{
    std::string Name;
    std::string Caption;
    bool operator==(const TBoxedEnumEntry&) const = default;
};

class TBoxedEnumeration : public TBoxed
{
    SY_CLASS(TBoxedEnumeration, TBoxed)

public:
    // `list` holds name and caption in turns (name at even positions); it
    // must be non-empty and of even length (assertion).
    TBoxedEnumeration(const std::vector<std::string>& list, int32_t index);
    // From entries as they are (possibly none), as a stored value is read back.
    static std::unique_ptr<TBoxedEnumeration> FromEntries(std::vector<TBoxedEnumEntry> entries, int32_t index)
    {
        std::unique_ptr<TBoxedEnumeration> e(new TBoxedEnumeration());
        e->fEntries = std::move(entries);
        e->fIndex = index;
        return e;
    }

    int32_t Index() const noexcept { return fIndex; }
    void SetIndex(int32_t index) noexcept { fIndex = index; }
    const std::vector<TBoxedEnumEntry>& Entries() const noexcept { return fEntries; }

    // Appends every entry's caption in order.
    void FillCaptions(std::vector<std::string>& captions) const;
    // The index of the first entry with the name; -1 when none.
    int32_t IndexOfName(std::string_view name) const;
    // The name at `index`; empty when out of range.
    std::string GetName(int32_t index) const;

    // The current entry's name; empty when the index is out of range.
    std::string ToString() const override { return GetName(fIndex); }
    // Selects the first entry with that name, -1 when none.
    void FromString(std::string_view text) override { fIndex = IndexOfName(text); }
    std::unique_ptr<TBoxed> Clone() const override;
    void Assign(const TBoxed& source) override;
    // True for a string equal to the current name, or an enumeration whose
    // current name is equal.
    bool Equals(const TBoxed* other) const override;
    bool IsEnumeration() const override { return true; }

protected:
    // Enumerations never add up.
    std::unique_ptr<TBoxed> AddValue(const TBoxed& other) const override;

private:
    TBoxedEnumeration() = default;
    std::vector<TBoxedEnumEntry> fEntries;
    int32_t fIndex = -1;
};

class TBoxedTuple : public TBoxed
{
    SY_CLASS(TBoxedTuple, TBoxed)

public:
    TBoxedTuple() = default;

    void AddElement(std::unique_ptr<TBoxed> element) { fElements.Add(std::move(element)); }
    int Count() const noexcept { return fElements.Count(); }
    TBoxed* GetElement(int index) const { return fElements.GetItem(index); }
    // Same number of elements, pairwise of exactly the same class.
    bool HasSameShape(const TBoxedTuple& other) const;
    const TBoxedArray& Elements() const noexcept { return fElements; }

    // The elements' texts joined by ";".
    std::string ToString() const override;
    // Ignored.
    void FromString(std::string_view) override {}
    std::unique_ptr<TBoxed> Clone() const override;
    void Assign(const TBoxed& source) override;
    // Same shape and pairwise equal elements.
    bool Equals(const TBoxed* other) const override;
    bool IsTuple() const override { return true; }

protected:
    // Pairwise sums of clones for a tuple of the same shape; nullptr when the
    // shapes differ or a pair does not add up.
    std::unique_ptr<TBoxed> AddValue(const TBoxed& other) const override;

private:
    TBoxedArray fElements;
};

std::unique_ptr<TBoxedInteger> BoxInteger(int32_t value);
std::unique_ptr<TBoxedDouble> BoxDouble(double value);
std::unique_ptr<TBoxedString> BoxString(std::string value);
std::unique_ptr<TBoxedBoolean> BoxBoolean(bool value);
std::unique_ptr<TBoxedLogical> BoxLogical(TLogical value);

// Typed array variants: they add no data, only group their helpers.
class TBoxedIntegerArray : public TBoxedArray
{
    SY_CLASS(TBoxedIntegerArray, TBoxedArray)
};

class TBoxedDoubleArray : public TBoxedArray
{
    SY_CLASS(TBoxedDoubleArray, TBoxedArray)
};

class TBoxedBooleanArray : public TBoxedArray
{
    SY_CLASS(TBoxedBooleanArray, TBoxedArray)
};

// A list of 32-bit numbers, as a rule a set of object handles.
class TBoxedCardinalArray : public TBoxedArray
{
    SY_CLASS(TBoxedCardinalArray, TBoxedArray)

public:
    int AddCardinal(uint32_t value);
    // Appends unless present; answers whether it appended.
    bool AddCardinalIfNew(uint32_t value);
    bool ContainsCardinal(uint32_t value) const { return IndexOfCardinal(value) >= 0; }
    uint32_t GetCardinal(int index) const;
    int IndexOfCardinal(uint32_t value) const;
};

// The number arithmetic of the rule interpreter. The array is not consumed;
// results are new values, nullptr for an empty array.
class TBoxedNumberArray : public TBoxedArray
{
    SY_CLASS(TBoxedNumberArray, TBoxedArray)

public:
    int AddNumber(std::unique_ptr<TBoxedNumber> value);
    TBoxedNumber* GetNumber(int index) const;
    // nullptr when empty.
    TBoxedNumber* First() const;
    TBoxedNumber* Last() const;
    bool AllIntegers() const;

    std::unique_ptr<TBoxedNumber> Sum() const;
    std::unique_ptr<TBoxedNumber> Product() const;
    // One element: its negation; otherwise the first minus each further one.
    std::unique_ptr<TBoxedNumber> Difference() const;
    // Always a double: the first divided by each further one; nullptr for
    // fewer than two elements or a divisor of 0.
    std::unique_ptr<TBoxedNumber> Quotient() const;
    std::unique_ptr<TBoxedNumber> Maximum() const;
    std::unique_ptr<TBoxedNumber> Minimum() const;

private:
    std::unique_ptr<TBoxedNumber> Fold(int64_t intStart, double doubleStart, int op) const;
    std::unique_ptr<TBoxedNumber> Extreme(int sign) const;
};

// --- typed views --------------------------------------------------------------

#define SY_BOXED_VIEW(Kind)                                                                                  \
    inline TBoxed##Kind* TBoxed::As##Kind()                                                                  \
    {                                                                                                        \
        return Is##Kind() ? static_cast<TBoxed##Kind*>(this) : nullptr;                                      \
    }                                                                                                        \
    inline const TBoxed##Kind* TBoxed::As##Kind() const                                                      \
    {                                                                                                        \
        return Is##Kind() ? static_cast<const TBoxed##Kind*>(this) : nullptr;                                \
    }
SY_BOXED_VIEW(Enumeration)
SY_BOXED_VIEW(Tuple)
SY_BOXED_VIEW(Integer)
SY_BOXED_VIEW(Double)
SY_BOXED_VIEW(Cardinal)
SY_BOXED_VIEW(Boolean)
SY_BOXED_VIEW(Logical)
SY_BOXED_VIEW(Number)
SY_BOXED_VIEW(String)
#undef SY_BOXED_VIEW

} // namespace sy
