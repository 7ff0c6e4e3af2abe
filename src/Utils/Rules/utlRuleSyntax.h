#pragma once
// Syntax patterns for rule trees: each pattern character stands for a class
// of atom or a structure of lists, with named sub-patterns, alternatives,
// optional and repeated parts, and symbol classes into which declarations
// are recorded while checking. A check never stops at the first error: every
// node that does not fit carries its message in its annotation.
//
// Checking is bounded: a named pattern that refers to itself, or patterns
// whose alternatives multiply, end with a failed check instead of running
// without end.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

struct TutlRuleSyntax
{
    std::string Name;
    std::string Pattern;
};

class TutlRuleSyntaxScope
{
public:
    std::vector<std::string> Symbols;
    std::unique_ptr<TutlRuleSyntaxScope> Outer;
};

class TutlRuleSymbols
{
public:
    char Letter = 0;
    std::string Caption = "parameter";
    std::vector<std::string> Symbols;
};

class TutlRuleSyntaxContext
{
public:
    void AddSyntax(std::string name, std::string pattern);
    // The class of the letter, created (caption "parameter") when missing.
    TutlRuleSymbols& SymbolClass(char letter);
    const TutlRuleSymbols* FindClass(char letter) const;

    void PushScope();
    void PopScope();
    TutlRuleSyntaxScope* Scope() const noexcept { return fScope.get(); }

    void Declare(const std::string& text, char letter);
    bool IsDeclared(const std::string& text, char letter) const;
    // The pattern of the first syntax of that name; empty when none.
    std::string SyntaxText(std::string_view name) const;
    // "<name>..." is replaced by the named pattern; other texts stay.
    std::string Resolve(std::string_view text) const;

private:
    std::vector<TutlRuleSyntax> fSyntaxes;
    std::unique_ptr<TutlRuleSyntaxScope> fScope;
    std::vector<TutlRuleSymbols> fClasses;
};

} // namespace sy
