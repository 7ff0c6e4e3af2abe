#pragma once
// The self-description of a family of rule functions or operators: the names
// it answers to, each with a German description, a kind and a type text.
// Families fill a synopsis to tell their names and, for the help function,
// to turn it into a rule list.

#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TutlRuleList;

class TutlParameterSynopsis
{
public:
    std::string Name;
    std::string Description;
    std::string TypeText;
    int Kind = 0;

    // (name "description -> [type]")
    std::unique_ptr<TutlRuleList> ToList() const;
};

class TutlRuleSynopsis
{
public:
    explicit TutlRuleSynopsis(std::string name = {}, int value = 0) : Name(std::move(name)), Value(value) {}

    void AddNote(std::string text) { Notes.push_back(std::move(text)); }
    // Keeps the parameters in ascending ordinal name order; a name that is
    // there already is not added again.
    void AddParameter(std::string name, std::string description, int kind, std::string typeText);
    void SetClass(const TClassInfo* classRef) noexcept { ClassRef = classRef; }
    // Adds each parameter name the list does not hold yet, then those of the
    // sub-synopses.
    void CollectNames(std::vector<std::string>& names) const;
    void ToList(TutlRuleList& list) const;

    std::string Name;
    const TClassInfo* ClassRef = nullptr;
    int Value = 0;
    std::vector<std::string> Notes;
    std::vector<TutlParameterSynopsis> Parameters;
    std::vector<std::unique_ptr<TutlRuleSynopsis>> SubSynopses;
    std::vector<TutlParameterSynopsis> Attributes;
};

} // namespace sy
