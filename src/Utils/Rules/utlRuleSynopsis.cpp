/*
 * Gathers names with their descriptions and types in a tree and writes that tree out as nested
 * rule lists. Names enter through AddParameter, which keeps them unique and sorted within one
 * synopsis. CollectNames and ToList then walk the tree depth first, with each synopsis handling
 * its own entries before its sub-synopses.
 */
#include "Utils/Rules/utlRuleSynopsis.h"

#include "Utils/Rules/utlRuleLists.h"

#include <algorithm>

namespace sy
{

std::unique_ptr<TutlRuleList> TutlParameterSynopsis::ToList() const
{
    auto l = std::make_unique<TutlRuleList>();
    l->Append(TutlRuleAtom::FromText(Name));
    l->Append(TutlRuleAtom::FromString(Description + " -> [" + TypeText + "]"));
    return l;
}

void TutlRuleSynopsis::AddParameter(std::string name, std::string description, int kind, std::string typeText)
{
    // The first entry of a name wins; a later one with another type or description is dropped.
    for (const auto& p : Parameters)
        if (p.Name == name)
            return;
    TutlParameterSynopsis p{std::move(name), std::move(description), std::move(typeText), kind};
    // ordinal order of the character codes, as unsigned bytes
    auto pos = std::upper_bound(Parameters.begin(), Parameters.end(), p,
                                [](const TutlParameterSynopsis& a, const TutlParameterSynopsis& b)
                                { return a.Name.compare(b.Name) < 0; });
    // With b and d present, c goes before d, the first greater name. The search relies on
    // Parameters being sorted already.
    Parameters.insert(pos, std::move(p));
}

void TutlRuleSynopsis::CollectNames(std::vector<std::string>& names) const
{
    for (const auto& p : Parameters)
        if (std::find(names.begin(), names.end(), p.Name) == names.end())
            names.push_back(p.Name);
    for (const auto& s : SubSynopses)
        s->CollectNames(names);
}

void TutlRuleSynopsis::ToList(TutlRuleList& list) const
{
    list.Append(TutlRuleAtom::FromString(Name));
    auto addGroup = [&list](const char* head, const std::vector<TutlParameterSynopsis>& items)
    {
        // An empty group leaves no heading behind.
        if (items.empty())
            return;
        auto group = std::make_unique<TutlRuleList>();
        group->Append(TutlRuleAtom::FromString(head));
        for (const auto& p : items)
            group->Append(p.ToList());
        list.Append(std::move(group));
    };
    addGroup("parameters", Parameters);
    addGroup("attribs", Attributes);
    if (!SubSynopses.empty())
    {
        auto sub = std::make_unique<TutlRuleList>();
        // The sub-synopses all write into one list, so it stays flat: (a (parameters ...) b
        // (parameters ...)).
        for (const auto& s : SubSynopses)
            s->ToList(*sub);
        list.Append(std::move(sub));
    }
}

} // namespace sy
