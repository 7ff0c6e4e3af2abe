#pragma once
// A small arithmetic language in one variable x: numbers (with ',' or '.' as
// decimal mark), x, + - * /, parentheses and calls of named functions with
// arguments separated by ';'. A text is compiled once into a postfix program
// and evaluated for any x in double precision. Input fields that accept a
// calculation use it with x = 0; report tables add functions of their own.

#include <memory>
#include <string>
#include <vector>

namespace sy
{

// Token kinds; 7 to 10 are also the operator codes of program steps.
enum TExpressionToken
{
    etInvalid = 0,
    etEnd = 1,
    etNumber = 2,
    etVariable = 3,
    etFunction = 4,
    etOpen = 5,
    etClose = 6,
    etPlus = 7,
    etMinus = 8,
    etTimes = 9,
    etDivide = 10,
    etSeparator = 11
};

class TExpressionScanner
{
public:
    explicit TExpressionScanner(const std::string& text);

    TExpressionToken NextToken();
    TExpressionToken Token() const noexcept { return fToken; }
    double Number() const noexcept { return fNumber; }
    const std::string& FunctionName() const noexcept { return fFunctionName; }
    // Past the last character of a non-empty text.
    bool AtEnd() const noexcept;

private:
    char CharAt(size_t position) const noexcept;

    std::string fText;
    size_t fPosition = 1; // of the next character, from 1
    double fNumber = 0;
    TExpressionToken fToken = etInvalid;
    std::string fFunctionName;
};

enum TExpressionStepKind
{
    eskNumber = 0,
    eskOperator = 1,
    eskVariable = 2,
    eskFunction = 3
};

struct TExpressionNode
{
    TExpressionStepKind Kind = eskNumber;
    double Number = 0;
    TExpressionToken Operator = etPlus;
    std::string FunctionName;
};

class TExpressionStack;

// A function callable from expressions. It takes its arguments from the
// program's value stack with Pop (the last argument first) and returns its
// value.
class TExpressionFunction
{
public:
    virtual ~TExpressionFunction() = default;
    virtual void Assign(const TExpressionFunction& source);
    // A new, default-constructed object of the same class.
    virtual std::unique_ptr<TExpressionFunction> NewInstance() const = 0;
    std::unique_ptr<TExpressionFunction> Clone() const;
    virtual void GetName(std::string& name) const = 0;
    virtual double Evaluate(TExpressionStack& program) = 0;
};

class TExpressionFunctionList
{
public:
    void Add(std::unique_ptr<TExpressionFunction> function);
    void AddClones(const TExpressionFunctionList& list);
    // The first function of exactly that name (case-sensitive), or nullptr.
    TExpressionFunction* Find(const std::string& name) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    std::vector<std::unique_ptr<TExpressionFunction>> fItems;
};

// A compiled program with its value stack and the functions it may call.
class TExpressionStack
{
public:
    void Push(double value) { fValues.push_back(value); }
    // 0 when the stack is empty.
    double Pop();
    void Clear() { fValues.clear(); }
    int Depth() const noexcept { return static_cast<int>(fValues.size()); }

    std::vector<TExpressionNode>& Nodes() noexcept { return fNodes; }
    const std::vector<TExpressionNode>& Nodes() const noexcept { return fNodes; }
    TExpressionFunctionList& Functions() noexcept { return fFunctions; }

private:
    std::vector<TExpressionNode> fNodes;
    std::vector<double> fValues;
    TExpressionFunctionList fFunctions;
};

class TExpressionParser
{
public:
    // The program for the text, or nullptr on a syntax error.
    static std::unique_ptr<TExpressionStack> Parse(const std::string& text);

private:
    explicit TExpressionParser(const std::string& text) : fScanner(text) {}
    void Expression();
    void Term();
    void Factor();
    void FunctionCall();
    void Emit(TExpressionNode node);
    void EmitOperator(TExpressionToken op);
    void Fail() noexcept { fError = true; }
    bool StartsTerm() const noexcept;

    TExpressionScanner fScanner;
    std::unique_ptr<TExpressionStack> fProgram = std::make_unique<TExpressionStack>();
    bool fError = false;
    int fDepth = 0;
};

class TExpression
{
public:
    // An empty program: evaluates to 0.
    TExpression();

    // Discards the old program; on a syntax error no program remains.
    void Compile(const std::string& text);
    bool IsInvalid() const noexcept { return !fProgram; }
    // 0 without a program. A division by zero, or any result that is not a
    // finite number, makes the evaluation fail: the answer is 0 and
    // EvaluationFailed is true until the next evaluation.
    double Evaluate(double x);
    bool EvaluationFailed() const noexcept { return fFailed; }
    // Clones of the list's functions for the current program (add them after
    // compiling: compiling makes a new program).
    void AddFunctions(const TExpressionFunctionList& functions);

private:
    std::unique_ptr<TExpressionStack> fProgram;
    bool fFailed = false;
};

// False on a syntax error only. A text that parses is valid even when its
// value at one x fails (1/x at 0): Evaluate reports that failure itself.
bool IsValidExpression(const std::string& text);

} // namespace sy
