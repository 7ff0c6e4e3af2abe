#pragma once
// The built-in rule functions: every operation of the language, including
// if, cond, quoting and list access, is a function registered by name. The
// families register in a fixed order; no two share a name.

#include "Utils/Rules/utlFunctions.h"

namespace sy
{

class TutlBasicFunction : public TutlNumericFunction
{
public:
    TutlBasicFunction() : TutlNumericFunction("Standardfunktionen") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
    bool Compute(std::string_view name, const TBoxedNumberArray& numbers,
                 TBoxedNumberArray& results) override;
};

class TutlArithmeticFunction : public TutlNumericFunction
{
public:
    TutlArithmeticFunction() : TutlNumericFunction("Arithmetische Funktionen") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool IsInfixOperator(std::string_view name, int& precedence) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
    bool Compute(std::string_view name, const TBoxedNumberArray& numbers,
                 TBoxedNumberArray& results) override;
};

class TutlTrigonometricFunction : public TutlNumericFunction
{
public:
    TutlTrigonometricFunction() : TutlNumericFunction("Trigonometrische Funktionen") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Compute(std::string_view name, const TBoxedNumberArray& numbers,
                 TBoxedNumberArray& results) override;
};

class TutlConversionFunction : public TutlNumericFunction
{
public:
    TutlConversionFunction() : TutlNumericFunction("Umrechnungsfunktionen") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Compute(std::string_view name, const TBoxedNumberArray& numbers,
                 TBoxedNumberArray& results) override;
};

class TutlCompareFunction : public TutlFunction
{
public:
    TutlCompareFunction() : TutlFunction("Vergleichsfunktionen") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool IsInfixOperator(std::string_view name, int& precedence) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
};

class TutlBooleanFunction : public TutlFunction
{
public:
    TutlBooleanFunction() : TutlFunction("Boolesche Funktionen") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool IsInfixOperator(std::string_view name, int& precedence) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
};

class TutlConditionedFunction : public TutlFunction
{
public:
    TutlConditionedFunction() : TutlFunction("Bedingte Funktion") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
};

class TutlPolynomFunction : public TutlNumericFunction
{
public:
    TutlPolynomFunction() : TutlNumericFunction("Polynomfunktion") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
    bool Compute(std::string_view, const TBoxedNumberArray&, TBoxedNumberArray&) override { return false; }
};

class TutlExponentialFunction : public TutlNumericFunction
{
public:
    TutlExponentialFunction() : TutlNumericFunction("Exponential- und Wurzelfunktionen") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    bool Compute(std::string_view name, const TBoxedNumberArray& numbers,
                 TBoxedNumberArray& results) override;
};

class TutlTypeFunction : public TutlFunction
{
public:
    TutlTypeFunction() : TutlFunction("Typkonvertierungsfunktionen") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
};

class TutlListFunction : public TutlFunction
{
public:
    TutlListFunction() : TutlFunction("Listenfunktionen") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
};

class TutlHelpFunction : public TutlFunction
{
public:
    TutlHelpFunction() : TutlFunction("Hilfefunktion") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
};

class TutlConstants : public TutlValueFunction
{
public:
    TutlConstants() : TutlValueFunction("Konstanten", "") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    TutlRuleNodePtr Value(std::string_view name) override;
};

class TutlInfixFunction : public TutlFunction
{
public:
    TutlInfixFunction() : TutlFunction("Infix-Ausdrücke") {}
    void Describe(TutlRuleSynopsis& synopsis) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
};

// A list some child of which after the first names an infix operator.
bool IsInfixExpression(const TutlRuleList& list, TutlRuleProcessor& processor);
// The prefix form of an infix list.
TutlRuleNodePtr InfixToPrefix(const TutlRuleList& list, TutlRuleProcessor& processor);

// Registers the fourteen families in their order.
void RegisterBuiltInRuleFunctions(TutlFunctions& registry);

} // namespace sy
