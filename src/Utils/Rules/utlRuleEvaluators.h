#pragma once
// Numeric operators for rule expressions, grouped by kind, each group
// describing its operators through a synopsis. Truth values are numbers:
// true is +1, false -1, and a number counts as true when it is above 0.

#include "Utils/Rules/utlRuleSynopsis.h"
#include "Utils/utlBoxed.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class TutlRuleOperator
{
public:
    explicit TutlRuleOperator(std::string caption) : fCaption(std::move(caption)) {}
    TutlRuleOperator(const TutlRuleOperator&) = delete;
    TutlRuleOperator& operator=(const TutlRuleOperator&) = delete;
    virtual ~TutlRuleOperator() = default;

    // Fills the names from Describe; the registry calls it on registration.
    virtual void Initialize();
    virtual void Describe(TutlRuleSynopsis& synopsis) const;
    // False when the operator does not apply to the arguments.
    virtual bool Evaluate(std::string_view name, const TBoxedArray& args, double& result) const = 0;

    const std::string& Caption() const noexcept { return fCaption; }
    const std::vector<std::string>& Names() const noexcept { return fNames; }

protected:
    std::string fCaption;
    std::vector<std::string> fNames;
};

struct TutlMappedPair
{
    double X = 0;
    double Y = 0;
};

// Pairs kept in ascending order of X; pairs whose X is not a number are
// left out, since they have no place in that order.
class TutlMappedPairList
{
public:
    void Add(double x, double y);
    int Count() const noexcept { return static_cast<int>(fPairs.size()); }
    const TutlMappedPair& Item(int i) const noexcept { return fPairs[static_cast<size_t>(i)]; }

private:
    std::vector<TutlMappedPair> fPairs;
};

class TutlBasicOperator : public TutlRuleOperator
{
public:
    TutlBasicOperator() : TutlRuleOperator("Standardoperatoren") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Evaluate(std::string_view name, const TBoxedArray& args, double& result) const override;
};

class TutlArithmeticOperator : public TutlRuleOperator
{
public:
    TutlArithmeticOperator() : TutlRuleOperator("Arithmetische Operatoren") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Evaluate(std::string_view name, const TBoxedArray& args, double& result) const override;
};

class TutlTrigonometricOperator : public TutlRuleOperator
{
public:
    TutlTrigonometricOperator() : TutlRuleOperator("Trigonometrische Operatoren") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Evaluate(std::string_view name, const TBoxedArray& args, double& result) const override;
};

class TutlConversionOperator : public TutlRuleOperator
{
public:
    TutlConversionOperator() : TutlRuleOperator("Umrechnungsoperatoren") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Evaluate(std::string_view name, const TBoxedArray& args, double& result) const override;
};

class TutlCompareOperator : public TutlRuleOperator
{
public:
    TutlCompareOperator() : TutlRuleOperator("Vergleichsoperatoren") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Evaluate(std::string_view name, const TBoxedArray& args, double& result) const override;
};

class TutlMapSelOperator : public TutlRuleOperator
{
public:
    TutlMapSelOperator() : TutlRuleOperator("Auswahloperatoren") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Evaluate(std::string_view name, const TBoxedArray& args, double& result) const override;
};

class TutlPolynomOperator : public TutlRuleOperator
{
public:
    TutlPolynomOperator() : TutlRuleOperator("Polynomoperatoren") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Evaluate(std::string_view name, const TBoxedArray& args, double& result) const override;
};

class TutlSelectOperator : public TutlRuleOperator
{
public:
    TutlSelectOperator() : TutlRuleOperator("Bedingungsoperatoren") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Evaluate(std::string_view name, const TBoxedArray& args, double& result) const override;
};

class TutlRuleOperators
{
public:
    static TutlRuleOperators& Instance();
    static bool HasInstance() noexcept;
    static void Release();

    void Register(std::unique_ptr<TutlRuleOperator> op);
    // The operator group that answers to the name, or nullptr.
    TutlRuleOperator* Find(std::string_view name);
    const std::vector<std::unique_ptr<TutlRuleOperator>>& Operators() const noexcept { return fOperators; }
    // The first group answering to the name evaluates it.
    bool Evaluate(std::string_view name, const TBoxedArray& args, double& result);

    ~TutlRuleOperators();

private:
    TutlRuleOperators() = default;
    std::vector<std::unique_ptr<TutlRuleOperator>> fOperators;
    // name -> operator, built on demand and dropped by every registration
    std::unique_ptr<std::vector<std::pair<std::string, TutlRuleOperator*>>> fIndex;
};

// Start: the registry with the eight groups in their order.
void RegisterRuleOperators();
void ReleaseRuleOperators();

} // namespace sy
