/*
 * Remembers the settings of a wall connection under the names of its two walls and hands them back
 * for walls of the same names. A memento is filled from a connection context and kept in one table
 * for the whole program, where storing the same pair of names again, in either order, replaces the
 * older entry. Lookups return copies turned to the order asked for, so callers can change them
 * without touching the table.
 */
#include "Relations/Connectors/relConnectionMementoes.h"

#include "Model/modWall.h"
#include "Model/modWallProvider.h"
#include "Relations/Connectors/relConnectionRules.h"
#include "Relations/Connectors/relConnectors.h"

#include <cmath>
#include <utility>

namespace sy
{

namespace
{
TrelConnectionMementoTable* gTable = nullptr;
} // namespace

std::string WallNameOf(TObject* object)
{
    // walls and wall references alike: the name of the wall behind them
    auto* provider = dynamic_cast<IsyWallProvider*>(object);
    TWall* wall = provider ? provider->GetWall() : nullptr;
    return wall ? wall->Ident() : std::string();
}

TrelConnectionMemento::TrelConnectionMemento(TrelWallConnector* connector, const TrelConnectionContext* context,
                                             uint8_t kind)
{
    // The connector is kept even without a context; the kind passed in is then ignored and stays
    // at its default of 5.
    if (connector)
        Connector.Set(connector);
    if (!context)
        return;
    MeetingType = context->MeetingType;
    Kind = kind;
    FirstOffset = context->FirstOffset;
    SecondOffset = context->SecondOffset;
    FirstParam = context->FirstParam;
    SecondParam = context->SecondParam;
    if (TObject* a = context->GetFirstObject())
    {
        FirstName = WallNameOf(a);
        FirstWall.Set(a);
    }
    if (TObject* b = context->GetSecondObject())
    {
        SecondName = WallNameOf(b);
        SecondWall.Set(b);
    }
    InterlockFlag = context->InterlockFlag;
}

std::unique_ptr<TrelConnectionMemento> TrelConnectionMemento::Clone() const
{
    auto copy = std::make_unique<TrelConnectionMemento>();
    copy->Assign(*this);
    return copy;
}

void TrelConnectionMemento::Assign(const TrelConnectionMemento& source)
{
    *this = source;
}

TrelWallConnector* TrelConnectionMemento::GetConnector() const
{
    return dynamic_cast<TrelWallConnector*>(Connector.Get());
}

bool TrelConnectionMemento::IsSamePair(const TrelConnectionMemento& other) const
{
    return (FirstName == other.FirstName && SecondName == other.SecondName) ||
           (FirstName == other.SecondName && SecondName == other.FirstName);
}

std::unique_ptr<TrelConnectionMemento> TrelConnectionMemento::FindFor(const std::string& first,
                                                                      const std::string& second) const
{
    // The stored order is tried first, so two walls of equal name come back unswapped.
    if (first == FirstName && second == SecondName)
        return Clone();
    if (first == SecondName && second == FirstName)
    {
        auto copy = Clone();
        copy->Swap();
        return copy;
    }
    return nullptr;
}

bool TrelConnectionMemento::Matches(const TrelConnectionContext& context) const
{
    // Names are not compared here, and the parameters must agree to within 1e-6.
    return MeetingType == context.MeetingType && std::fabs(FirstParam - context.FirstParam) < 1e-6 &&
           std::fabs(SecondParam - context.SecondParam) < 1e-6;
}

void TrelConnectionMemento::Swap()
{
    // Kinds 0 and 1 mirror each other, as do 3 and 4 (7 - 3 = 4); other kinds are left as they
    // are.
    if (Kind == 0 || Kind == 1)
        Kind = static_cast<uint8_t>(1 - Kind);
    else if (Kind == 3 || Kind == 4)
        Kind = static_cast<uint8_t>(7 - Kind);
    // Meeting types with the sides exchanged: 2 (start/end) becomes 3 (end/start) and 4 becomes 6,
    // while 0, 1, 8 and 9 are symmetric.
    static constexpr uint8_t kSwapped[] = {0, 1, 3, 2, 6, 7, 4, 5, 8, 9};
    if (MeetingType <= 9)
        MeetingType = kSwapped[MeetingType];
    std::swap(FirstWall, SecondWall);
    std::swap(FirstName, SecondName);
    std::swap(FirstOffset, SecondOffset);
    std::swap(FirstParam, SecondParam);
}

TrelConnectionMementoTable& TrelConnectionMementoTable::Instance()
{
    if (!gTable)
        gTable = new TrelConnectionMementoTable();
    return *gTable;
}

void TrelConnectionMementoTable::ReleaseInstance()
{
    // A later Instance() builds a new, empty table; references handed out earlier must no longer
    // be used.
    TrelConnectionMementoTable* table = gTable;
    gTable = nullptr;
    delete table;
}

void TrelConnectionMementoTable::Add(std::unique_ptr<TrelConnectionMemento> memento)
{
    if (!memento)
        return;
    // Walking backwards keeps the remaining indices valid while entries are erased.
    for (size_t i = fItems.size(); i-- > 0;)
        if (fItems[i]->IsSamePair(*memento))
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
    fItems.push_back(std::move(memento));
}

std::unique_ptr<TrelConnectionMemento> TrelConnectionMementoTable::Find(const std::string& first,
                                                                       const std::string& second) const
{
    for (const auto& m : fItems)
        if (auto copy = m->FindFor(first, second))
            return copy;
    return nullptr;
}

} // namespace sy
