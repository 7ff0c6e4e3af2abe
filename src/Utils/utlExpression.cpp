/*
 * Compiles arithmetic text into a postfix program and evaluates it on a value stack. The scanner
 * delivers one token at a time to a recursive-descent parser, whose methods emit operands first
 * and their operator or function after them. TExpression owns the resulting program, which holds
 * the steps, the value stack and the callable functions together. Functions are therefore added
 * after Compile and before Evaluate, and Evaluate changes the program's stack, so one object
 * cannot run two evaluations at once.
 */
#include "Utils/utlExpression.h"

#include "Utils/utlUnits.h"

#include <cmath>

namespace sy
{

// --- scanner ---------------------------------------------------------------------------

TExpressionScanner::TExpressionScanner(const std::string& text) : fText(text) {}

// Positions count from 1, and anything outside the text reads as '\0', which lets the scanner look
// ahead without range checks.
char TExpressionScanner::CharAt(size_t position) const noexcept
{
    return position >= 1 && position <= fText.size() ? fText[position - 1] : '\0';
}

bool TExpressionScanner::AtEnd() const noexcept
{
    // An empty text is not at its end: its first token is invalid, which
    // makes it a syntax error.
    return !fText.empty() && fPosition > fText.size();
}

namespace
{

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsExpressionDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

TExpressionToken TExpressionScanner::NextToken()
{
    // Blanks are skipped before the end test, so trailing blanks do no harm. A text of blanks
    // alone yields etEnd at once and compiles to an empty program worth 0, while an empty text is
    // a syntax error.
    while (CharAt(fPosition) == ' ' || CharAt(fPosition) == '\t')
        ++fPosition;
    if (AtEnd())
        return fToken = etEnd;
    const char c = CharAt(fPosition);
    if (IsExpressionDigit(c))
    {
        std::string number;
        // A number must start with a digit and has no exponent: ",5" is invalid, and "1e3" stops
        // after the 1 at an invalid e.
        while (IsExpressionDigit(CharAt(fPosition)) || CharAt(fPosition) == ',' || CharAt(fPosition) == '.')
        {
            const char d = CharAt(fPosition++);
            number += d == ',' ? '.' : d;
        }
        // "1,5" and "1.5" are both one and a half; "1.2.3" does not convert
        return fToken = TryStrToFloat(number, fNumber, '.') ? etNumber : etInvalid;
    }
    if (IsNameChar(c))
    {
        size_t end = fPosition;
        while (IsNameChar(CharAt(end)))
            ++end;
        // Letters form a function name only if the parenthesis follows directly; "Abs (1)" is
        // therefore a syntax error. Otherwise just one character is taken below, which is how x
        // becomes the variable.
        if (CharAt(end) == '(')
        {
            fFunctionName = fText.substr(fPosition - 1, end - fPosition);
            // Stops on the parenthesis, so the next token is the etOpen that FunctionCall expects.
            fPosition = end;
            return fToken = etFunction;
        }
    }
    if (fPosition > fText.size()) // the empty text
        return fToken = etInvalid;
    ++fPosition;
    switch (c)
    {
    case '(':
        return fToken = etOpen;
    case ')':
        return fToken = etClose;
    case '+':
        return fToken = etPlus;
    case '-':
        return fToken = etMinus;
    case '*':
        return fToken = etTimes;
    case '/':
        return fToken = etDivide;
    case ';':
        return fToken = etSeparator;
    case 'x':
    case 'X':
        return fToken = etVariable;
    default:
        return fToken = etInvalid;
    }
}

// --- functions and program --------------------------------------------------------------

void TExpressionFunction::Assign(const TExpressionFunction&) {}

// NewInstance supplies the class and Assign the contents. The base Assign copies nothing, so a
// function with data of its own must override it or its clones lose that data.
std::unique_ptr<TExpressionFunction> TExpressionFunction::Clone() const
{
    std::unique_ptr<TExpressionFunction> copy = NewInstance();
    copy->Assign(*this);
    return copy;
}

void TExpressionFunctionList::Add(std::unique_ptr<TExpressionFunction> function)
{
    // Null is dropped here because Find and AddClones dereference each item unchecked.
    if (function)
        fItems.push_back(std::move(function));
}

void TExpressionFunctionList::AddClones(const TExpressionFunctionList& list)
{
    // Appending to the list being walked would invalidate the loop's iterators, so the count is
    // fixed first and items are reached by index.
    if (&list == this)
    {
        const size_t n = fItems.size();
        for (size_t i = 0; i < n; ++i)
            fItems.push_back(fItems[i]->Clone());
        return;
    }
    for (const auto& f : list.fItems)
        fItems.push_back(f->Clone());
}

// With duplicate names the one added first wins. The list keeps ownership of the result.
TExpressionFunction* TExpressionFunctionList::Find(const std::string& name) const
{
    std::string n;
    for (const auto& f : fItems)
    {
        f->GetName(n);
        if (n == name)
            return f.get();
    }
    return nullptr;
}

double TExpressionStack::Pop()
{
    if (fValues.empty())
        return 0;
    const double v = fValues.back();
    fValues.pop_back();
    return v;
}

// --- parser -----------------------------------------------------------------------------

namespace
{

// Deeper nesting than any hand-written expression is refused as a syntax
// error, so that a generated text cannot exhaust the stack.
constexpr int MaxNesting = 256;

} // namespace

std::unique_ptr<TExpressionStack> TExpressionParser::Parse(const std::string& text)
{
    TExpressionParser parser(text);
    parser.fScanner.NextToken();
    parser.Expression();
    // AtEnd turns true once the last character is read, even if its token is still unused: in "1)"
    // the closing parenthesis is pending, and only the token test catches it.
    if (parser.fError || !parser.fScanner.AtEnd() || parser.fScanner.Token() != etEnd)
        return nullptr;
    return std::move(parser.fProgram);
}

void TExpressionParser::Emit(TExpressionNode node)
{
    if (!fError)
        fProgram->Nodes().push_back(std::move(node));
}

void TExpressionParser::EmitOperator(TExpressionToken op)
{
    TExpressionNode n;
    n.Kind = eskOperator;
    n.Operator = op;
    Emit(std::move(n));
}

bool TExpressionParser::StartsTerm() const noexcept
{
    const TExpressionToken t = fScanner.Token();
    return t == etNumber || t == etVariable || t == etFunction || t == etOpen;
}

// Like Term and Factor, starts on the first token of its construct and, on success, leaves the
// token after it.
void TExpressionParser::Expression()
{
    if (fError)
        return;
    // Each parenthesis and each function argument comes through here, so this one counter limits
    // all recursion. The outermost expression uses one level, which leaves 255 nested parentheses.
    if (++fDepth > MaxNesting)
    {
        Fail();
        --fDepth;
        return;
    }
    // Signs are accepted only at the start of an expression, as Factor refuses them: "2*-3" is an
    // error, "2*(-3)" is not.
    if (fScanner.Token() == etPlus)
        fScanner.NextToken();
    bool negate = false;
    if (fScanner.Token() == etMinus)
    {
        // the unary minus applies to the whole first term: 0 - term
        Emit({eskNumber, 0, etPlus, {}});
        negate = true;
        fScanner.NextToken();
    }
    if (StartsTerm())
    {
        Term();
        // The subtraction follows the first term but precedes the rest: "-2*3+1" becomes 0 2 3 * -
        // 1 +, which is -5.
        if (negate)
            EmitOperator(etMinus);
    }
    // Emitting the operator right after its right-hand term groups from the left: "8-3-2" becomes
    // 8 3 - 2 - and gives 3.
    while (!fError && (fScanner.Token() == etPlus || fScanner.Token() == etMinus))
    {
        const TExpressionToken op = fScanner.Token();
        fScanner.NextToken();
        Term();
        EmitOperator(op);
    }
    --fDepth;
}

void TExpressionParser::Term()
{
    Factor();
    // Binds tighter than plus and minus because Expression sees only finished terms; it too groups
    // from the left, so "8/4/2" is 1.
    while (!fError && (fScanner.Token() == etTimes || fScanner.Token() == etDivide))
    {
        const TExpressionToken op = fScanner.Token();
        fScanner.NextToken();
        Factor();
        EmitOperator(op);
    }
}

void TExpressionParser::Factor()
{
    if (fError)
        return;
    switch (fScanner.Token())
    {
    case etNumber:
        Emit({eskNumber, fScanner.Number(), etPlus, {}});
        break;
    case etVariable:
        Emit({eskVariable, 0, etPlus, {}});
        break;
    case etFunction:
        FunctionCall();
        return; // reads the token after the call itself
    case etOpen:
        fScanner.NextToken();
        Expression();
        if (fScanner.Token() != etClose)
            Fail();
        break;
    default:
        Fail();
        break;
    }
    fScanner.NextToken();
}

void TExpressionParser::FunctionCall()
{
    // Copied because a call among the arguments, as in "Round(Abs(x))", overwrites the scanner's
    // name.
    const std::string name = fScanner.FunctionName();
    if (fScanner.NextToken() != etOpen)
    {
        Fail();
        return;
    }
    fScanner.NextToken();
    if (fScanner.Token() == etClose)
        fScanner.NextToken(); // no arguments
    else
        for (;;)
        {
            Expression();
            if (fError)
                return;
            if (fScanner.Token() == etClose)
            {
                fScanner.NextToken();
                break;
            }
            if (fScanner.Token() != etSeparator)
            {
                Fail();
                return;
            }
            const TExpressionToken next = fScanner.NextToken();
            // Refuses "Perc(1;)". Expression accepts a missing first term, so without this test
            // the empty argument would pass and put no value on the stack.
            if (next == etEnd || next == etClose)
            {
                Fail();
                return;
            }
        }
    // Comes after the arguments, whose values then lie on the stack. Neither their number nor
    // whether the name exists is checked here.
    Emit({eskFunction, 0, etPlus, name});
}

// --- expression -------------------------------------------------------------------------

TExpression::TExpression() : fProgram(std::make_unique<TExpressionStack>()) {}

void TExpression::Compile(const std::string& text)
{
    fProgram.reset();
    fProgram = TExpressionParser::Parse(text);
}

double TExpression::Evaluate(double x)
{
    fFailed = false;
    // Returns 0 without setting fFailed, so only IsInvalid tells a syntax error from a true 0.
    if (!fProgram)
        return 0;
    TExpressionStack& p = *fProgram;
    // A function may leave arguments behind, as Abs(1;2) does with the 1; they must not reach the
    // next evaluation.
    p.Clear();
    auto pushChecked = [&](double v)
    {
        // The 0 lets the remaining steps run on finite input; fFailed alone decides that the final
        // answer is 0.
        if (!std::isfinite(v))
        {
            fFailed = true;
            v = 0;
        }
        p.Push(v);
    };
    for (const TExpressionNode& n : p.Nodes())
    {
        switch (n.Kind)
        {
        case eskNumber:
            p.Push(n.Number);
            break;
        case eskVariable:
            p.Push(x);
            break;
        case eskOperator:
        {
            // The right operand was pushed last and so comes off first; swapping the two would
            // reverse subtraction and division.
            const double right = p.Pop();
            const double left = p.Pop();
            switch (n.Operator)
            {
            case etPlus:
                pushChecked(left + right);
                break;
            case etMinus:
                pushChecked(left - right);
                break;
            case etTimes:
                pushChecked(left * right);
                break;
            default:
                // The parser emits only the four arithmetic operators, so this branch is division.
                if (right == 0)
                {
                    fFailed = true;
                    p.Push(0);
                }
                else
                    pushChecked(left / right);
                break;
            }
            break;
        }
        case eskFunction:
            // Looked up by name at each evaluation, which is why functions can be added after
            // compiling. An unknown name counts as 0 and does not set fFailed.
            if (TExpressionFunction* f = p.Functions().Find(n.FunctionName))
                pushChecked(f->Evaluate(p));
            else
                p.Push(0);
            break;
        }
    }
    const double result = p.Pop();
    return fFailed ? 0 : result;
}

void TExpression::AddFunctions(const TExpressionFunctionList& functions)
{
    // Without a program the functions are not kept for a later Compile.
    if (fProgram)
        fProgram->Functions().AddClones(functions);
}

// Checks syntax only; a call of an unknown function passes.
bool IsValidExpression(const std::string& text)
{
    TExpression e;
    e.Compile(text);
    return !e.IsInvalid();
}

} // namespace sy
