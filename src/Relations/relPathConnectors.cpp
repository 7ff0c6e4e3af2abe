#include "Relations/relPathConnectors.h"

#include "Model/Segments/sgmSolidCuts.h"

#include "Framework/UpdateManager.h"
#include "Persistence/spFilers.h"
#include "Root/wObjects.h"
#include "Root/wVisuals.h"

namespace sy
{

void TrelPathConnector::BeginChangeOthers(TwObject* except)
{
    for (TwObject* o : {GetFirstObject(), GetSecondObject()})
        if (o && o != except)
            o->BeginChange(0);
}

void TrelPathConnector::EndChangeOthers(TwObject* except)
{
    for (TwObject* o : {GetFirstObject(), GetSecondObject()})
        if (o && o != except)
            o->EndChange();
}

bool TrelPathConnector::IsHighlighted()
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (!AdjacentObject(i))
            return false;
    if (!IsInModel() || !IsSatisfied())
        return false;
    for (int i = 0; i < n; ++i)
        if (auto* visual = dynamic_cast<TwVisual*>(AdjacentObject(i)); visual && visual->IsSelected())
            return true;
    return false;
}

void TrelPathConnector::Connect(TwObject* a, TwObject* b)
{
    AddObject(a);
    AddObject(b);
    ConnectObjects();
}

bool TrelPathConnector::IsSatisfied()
{
    AdjacentObjects->Pack();
    return AdjacentObjects->GetCount() == 2 && TrelRule::IsSatisfied() && GetFirstObject() && GetSecondObject();
}

bool TrelPathConnector::ConflictsWith(TrelRule* rule)
{
    auto* other = dynamic_cast<TrelPathConnector*>(rule);
    if (!other || other == this)
        return false;
    TwObject *a = GetFirstObject(), *b = GetSecondObject();
    TwObject *c = other->GetFirstObject(), *d = other->GetSecondObject();
    if (!a || !b || !c || !d)
        return false;
    return (a == c && b == d) || (a == d && b == c);
}

void TrelPathConnector::GetDescription(std::string& text)
{
    if (!IsSatisfied())
    {
        text = "Verbinder";
        return;
    }
    std::string a, b;
    GetFirstObject()->GetDescription(a);
    GetSecondObject()->GetDescription(b);
    text = "Verbinder " + a + " - " + b;
}

void TrelPathConnector::ReceiveMessage(TMessage* message)
{
    if (!message)
        return;
    TrelRule::ReceiveMessage(message);
    if (message->Subject == TrelRuleLocks::InstanceIfAny() || message->Subject == this || !IsInModel() ||
        IsLeaving())
        return;
    if (dynamic_cast<TrelPathConnector*>(message->Subject))
    {
        if (message->Code == 0x70000001)
            Evaluate(this, message->Subject);
        return;
    }
    switch (message->Code)
    {
    case wmSelected:
    case wmDeselected:
        Notify(wmRedraw);
        break;
    case wmRemoved:
        Remove(this, message->Subject);
        break;
    case 0x30000000:
    case 0x30000003:
    case 0x30000004:
        Evaluate(this, message->Subject);
        break;
    default:
        if (IsRelevantMessage(message))
            Evaluate(this, message->Subject);
        break;
    }
}

void TrelPathConnector::InsertInto(TwObject* owner)
{
    // The owner is observed before the insertion evaluates the connector:
    // that evaluation may free it.
    if (owner)
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(owner, this, false);
    TrelRule::InsertInto(owner);
}

// --- finders --------------------------------------------------------------------------

bool TrelPathConnectionFinder::IsResponsibleFor(const TObject* object) const
{
    if (!object)
        return false;
    const TClassInfo& c = object->ClassType();
    return &c == ClassA || &c == ClassB;
}

bool TrelPathConnectionFinder::Matches(const TObject* p, const TObject* q) const
{
    if (!p || !q)
        return false;
    const TClassInfo *cp = &p->ClassType(), *cq = &q->ClassType();
    return (cp == ClassA && cq == ClassB) || (cp == ClassB && cq == ClassA);
}

namespace
{
TrelPathConnectionFinders* gPathConnectionFinders = nullptr;
} // namespace

TrelPathConnectionFinders& TrelPathConnectionFinders::Instance()
{
    if (!gPathConnectionFinders)
        gPathConnectionFinders = new TrelPathConnectionFinders();
    return *gPathConnectionFinders;
}

TrelPathConnectionFinders* TrelPathConnectionFinders::InstanceIfAny() noexcept
{
    return gPathConnectionFinders;
}

void TrelPathConnectionFinders::ReleaseInstance()
{
    TrelPathConnectionFinders* finders = gPathConnectionFinders;
    gPathConnectionFinders = nullptr;
    delete finders;
}

TrelPathConnectionFinder* TrelPathConnectionFinders::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? fFinders[static_cast<size_t>(index)].get() : nullptr;
}

bool TrelPathConnectionFinders::IsConnectable(const TObject* object) const
{
    for (const auto& finder : fFinders)
        if (finder->IsResponsibleFor(object))
            return true;
    return false;
}

// --- record "REL_PATHCONNECTOR": everything is in the rule's level ----------------------

TrelPathConnectorReader::TrelPathConnectorReader()
    : TrelRuleReader(TrelPathConnector::StaticClass(), "REL_PATHCONNECTOR", 1, 0)
{
}

TrelPathConnectorWriter::TrelPathConnectorWriter()
    : TrelRuleWriter(TrelPathConnector::StaticClass(), "REL_PATHCONNECTOR", 1, 0)
{
}

namespace
{
// The solid controller's question, answered by the registry.
class TrelSegmentConnectionFinder : public IsgmConnectionFinder
{
public:
    bool Accepts(TsgmSegment& segment) override
    {
        TrelPathConnectionFinders* finders = TrelPathConnectionFinders::InstanceIfAny();
        return finders && finders->IsConnectable(&segment);
    }
};
TrelSegmentConnectionFinder gSegmentFinder;
} // namespace

void RegisterPathConnectors(TspFilerHierarchy& hierarchy)
{
    TwClassFactories::Register<TrelPathConnector>();
    TrelPathConnectionFinders::Instance();
    SetConnectionFinder(&gSegmentFinder);
    hierarchy.RegisterReader(std::make_unique<TrelPathConnectorReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelPathConnectorWriter>());
}

void UnregisterPathConnectors()
{
    SetConnectionFinder(nullptr);
    TrelPathConnectionFinders::ReleaseInstance();
}

} // namespace sy
