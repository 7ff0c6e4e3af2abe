#include "Relations/Connectors/relConnectionRules.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Relations/relOptions.h"

#include <cmath>

namespace sy
{

uint8_t ContextMeetingType(uint8_t shellType)
{
    switch (shellType)
    {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 1;
    default:
        return shellType;
    }
}

TrelConnectionContext::TrelConnectionContext(TObject* firstObject, double firstOffset, TObject* secondObject,
                                             double secondOffset, uint8_t interlockFlag, TrelWallConnector* connector)
    : Connector(connector), FirstOffset(firstOffset), SecondOffset(secondOffset), InterlockFlag(interlockFlag)
{
    if (firstObject && secondObject)
    {
        fFirst.Set(firstObject);
        fSecond.Set(secondObject);
        Classify();
    }
}

TrelConnectionContext::TrelConnectionContext() : OwnsShells(true)
{
    FirstShell = new TgeoShell2D(nullptr, true);
    SecondShell = new TgeoShell2D(nullptr, true);
    FirstInterlocks = new TgeoInterlockList2D();
    SecondInterlocks = new TgeoInterlockList2D();
}

TrelConnectionContext::~TrelConnectionContext()
{
    FreeCopies();
}

void TrelConnectionContext::FreeCopies()
{
    if (!OwnsShells)
        return;
    delete FirstShell;
    delete SecondShell;
    delete FirstInterlocks;
    delete SecondInterlocks;
    FirstShell = SecondShell = nullptr;
    FirstInterlocks = SecondInterlocks = nullptr;
}

void TrelConnectionContext::Classify()
{
    MeetingType = 9;
    ImodShellObject* a = GetFirstShellObject();
    ImodShellObject* b = GetSecondShellObject();
    if (!a || !b)
        return;
    FirstShell = a->GetShell();
    SecondShell = b->GetShell();
    if (!FirstShell || !SecondShell)
    {
        FirstShell = SecondShell = nullptr;
        return;
    }
    FirstInterlocks = a->GetInterlocks();
    SecondInterlocks = b->GetInterlocks();
    double tol = 0.0005;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        tol = o->GetApproachDistance();
    MeetingType = ContextMeetingType(FirstShell->ClassifyConnection(*SecondShell, tol));
    auto m0 = FirstShell->GetAxis().GetAxisLine();
    auto m1 = SecondShell->GetAxis().GetAxisLine();
    double t0 = 0, t1 = 0;
    if (m0->GetIntersectionParams(*m1, t0, 1e-6, t1) && std::isfinite(t0) && std::isfinite(t1))
    {
        double x = 0, y = 0;
        m0->GetPointAt(x, y, true, t0);
        MeetingPoint.SetXY(x, y);
        FirstParam = t0;
        SecondParam = t1;
    }
}

void TrelConnectionContext::Assign(const TrelConnectionContext& source)
{
    FreeCopies();
    Connector = source.Connector;
    InterlockFlag = source.InterlockFlag;
    MeetingType = source.MeetingType;
    MeetingPoint.SetXY(source.MeetingPoint.X, source.MeetingPoint.Y);
    FirstParam = source.FirstParam;
    SecondParam = source.SecondParam;
    FirstOffset = source.FirstOffset;
    SecondOffset = source.SecondOffset;
    fFirst.Set(source.GetFirstObject());
    fSecond.Set(source.GetSecondObject());
    OwnsShells = true;
    FirstShell = source.FirstShell ? source.FirstShell->Clone(source.FirstShell->GetOwner()).release()
                                   : new TgeoShell2D(nullptr, true);
    SecondShell = source.SecondShell ? source.SecondShell->Clone(source.SecondShell->GetOwner()).release()
                                     : new TgeoShell2D(nullptr, true);
    FirstInterlocks = source.FirstInterlocks ? source.FirstInterlocks->Clone().release() : new TgeoInterlockList2D();
    SecondInterlocks =
        source.SecondInterlocks ? source.SecondInterlocks->Clone().release() : new TgeoInterlockList2D();
}

std::unique_ptr<TrelConnectionContext> TrelConnectionContext::Clone() const
{
    auto copy = std::make_unique<TrelConnectionContext>();
    copy->Assign(*this);
    return copy;
}

void TrelConnectionContext::ClearConnections()
{
    if (FirstShell)
        FirstShell->ResetConnections();
    if (SecondShell)
        SecondShell->ResetConnections();
    if (FirstInterlocks)
        FirstInterlocks->Clear();
    if (SecondInterlocks)
        SecondInterlocks->Clear();
}

TObject* TrelConnectionContext::GetFirstObject() const
{
    return fFirst.Get();
}

TObject* TrelConnectionContext::GetSecondObject() const
{
    return fSecond.Get();
}

int TrelConnectionContext::GetFirstEnd() const
{
    static constexpr int kEnds[] = {0, 1, 0, 1, 0, 1, -1, -1, -1, -1};
    return MeetingType <= 9 ? kEnds[MeetingType] : -1;
}

int TrelConnectionContext::GetSecondEnd() const
{
    static constexpr int kEnds[] = {0, 1, 1, 0, -1, -1, 0, 1, -1, -1};
    return MeetingType <= 9 ? kEnds[MeetingType] : -1;
}

ImodShellObject* TrelConnectionContext::GetFirstShellObject() const
{
    return dynamic_cast<ImodShellObject*>(GetFirstObject());
}

ImodShellObject* TrelConnectionContext::GetSecondShellObject() const
{
    return dynamic_cast<ImodShellObject*>(GetSecondObject());
}

bool TrelConnectionContext::IsValid() const
{
    return MeetingType != 9 && FirstShell && SecondShell && FirstInterlocks && SecondInterlocks;
}

bool TrelConnectionContext::AppliesTo(int side) const
{
    if (!IsValid())
        return false;
    ImodShellObject* o = side == 0 ? GetFirstShellObject() : GetSecondShellObject();
    return o && o->IsOriginal();
}

} // namespace sy
