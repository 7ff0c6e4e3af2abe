#pragma once
// The data of one connection between two shell objects: their shells and
// interlock lists (their own, or private copies), the end offsets handed to
// the shells, the interlock flag, the meeting type in the context numbering
// (end meetings 0 start/start, 1 end/end, 2 start/end, 3 end/start; 4 to 7
// tees; 8 crossing; 9 none) and where the two axes cross.

#include "Geometry2D/geoPoint2D.h"
#include "Model/modShellObjects.h"

#include <cstdint>
#include <memory>

namespace sy
{

class ImodShellObject;
class TgeoInterlockList2D;
class TgeoShell2D;
class TObject;
class TrelWallConnector;

class TrelConnectionContext
{
public:
    // A context on the objects' own shells and interlock lists.
    TrelConnectionContext(TObject* firstObject, double firstOffset, TObject* secondObject, double secondOffset,
                          uint8_t interlockFlag, TrelWallConnector* connector);
    // An empty context owning a fresh shell and interlock list per side.
    TrelConnectionContext();
    ~TrelConnectionContext();
    TrelConnectionContext(const TrelConnectionContext&) = delete;
    TrelConnectionContext& operator=(const TrelConnectionContext&) = delete;

    void Assign(const TrelConnectionContext& source);
    std::unique_ptr<TrelConnectionContext> Clone() const;
    void ClearConnections();

    TObject* GetFirstObject() const;
    TObject* GetSecondObject() const;
    TrelWallConnector* GetConnector() const { return Connector; }
    int GetFirstEnd() const;
    int GetSecondEnd() const;
    ImodShellObject* GetFirstShellObject() const;
    ImodShellObject* GetSecondShellObject() const;
    bool IsValid() const;
    bool AppliesTo(int side) const;

    TgeoPoint2D MeetingPoint{0, 0};
    TrelWallConnector* Connector = nullptr;
    bool OwnsShells = false;
    double FirstParam = 1e10;
    double SecondParam = 1e10;
    uint8_t MeetingType = 9;
    TgeoInterlockList2D* FirstInterlocks = nullptr;
    TgeoInterlockList2D* SecondInterlocks = nullptr;
    TgeoShell2D* FirstShell = nullptr;
    TgeoShell2D* SecondShell = nullptr;
    double FirstOffset = 0;
    double SecondOffset = 0;
    uint8_t InterlockFlag = 0;

private:
    void Classify();
    void FreeCopies();
    // kept by registry id, so that a freed object reads as none
    TmodWeakRef fFirst;
    TmodWeakRef fSecond;
};

// The context numbering of a shell meeting type (end meetings 1 and 2 and
// their neighbours differ; tees and crossings are the same).
uint8_t ContextMeetingType(uint8_t shellType);

} // namespace sy
