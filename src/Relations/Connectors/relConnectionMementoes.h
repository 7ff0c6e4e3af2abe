#pragma once
// Connection mementoes: the settings of one wall connection (connector kind,
// offsets, interlock flag) kept under the names of its two walls for the
// program run, so that a joint inserted later between walls of the same
// names can take them over.

#include "Model/modShellObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TrelConnectionContext;
class TrelWallConnector;

class TrelConnectionMemento
{
public:
    TrelConnectionMemento(TrelWallConnector* connector, const TrelConnectionContext* context, uint8_t kind);
    TrelConnectionMemento() = default;

    std::unique_ptr<TrelConnectionMemento> Clone() const;
    void Assign(const TrelConnectionMemento& source);
    TrelWallConnector* GetConnector() const;
    bool IsSamePair(const TrelConnectionMemento& other) const;
    // A copy for the names in this order (swapped when they match crosswise).
    std::unique_ptr<TrelConnectionMemento> FindFor(const std::string& first, const std::string& second) const;
    bool Matches(const TrelConnectionContext& context) const;
    void Swap();

    std::string FirstName, SecondName;
    double FirstOffset = 0, SecondOffset = 0;
    double FirstParam = 0, SecondParam = 0;
    uint8_t Kind = 5;
    uint8_t MeetingType = 9;
    uint8_t InterlockFlag = 0;
    TmodWeakRef Connector;
    TmodWeakRef FirstWall, SecondWall;
};

class TrelConnectionMementoTable
{
public:
    static TrelConnectionMementoTable& Instance();
    static void ReleaseInstance();

    // Replaces every entry of the same pair of names.
    void Add(std::unique_ptr<TrelConnectionMemento> memento);
    std::unique_ptr<TrelConnectionMemento> Find(const std::string& first, const std::string& second) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    std::vector<std::unique_ptr<TrelConnectionMemento>> fItems;
};

// The name ("Bezeichnung") of the wall behind an object; empty without one.
std::string WallNameOf(TObject* object);

} // namespace sy
