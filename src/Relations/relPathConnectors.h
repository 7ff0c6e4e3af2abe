#pragma once
// Path connectors: rules between exactly two model objects joined along a
// path, and the registry that says which classes take part in path
// connections (the solid controller asks it before offering its connect
// commands). No finder is registered by this program.

#include "Relations/relRules.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TspFilerHierarchy;

class TrelPathConnector : public TrelRule
{
    SY_CLASS(TrelPathConnector, TrelRule)
public:
    // --- introduced ---
    virtual int GetKind() { return 0; }
    virtual void SetKind(int) {}
    virtual void SetParameter(double) {}
    virtual void BeginChangeOthers(TwObject* except);
    virtual void EndChangeOthers(TwObject* except);
    // Further codes that evaluate the connector; none here.
    virtual bool IsRelevantMessage(TMessage*) { return false; }
    virtual bool IsHighlighted();
    virtual void Connect(TwObject* a, TwObject* b);
    virtual void GetWeights(double& first, double& second)
    {
        first = 1.0;
        second = 1.0;
    }

    // --- inherited ---
    bool IsSatisfied() override;
    bool ConflictsWith(TrelRule* rule) override;
    void GetDescription(std::string& text) override;
    void ReceiveMessage(TMessage* message) override;
    void InsertInto(TwObject* owner) override;
    int GetRequiredObjectCount() override { return 2; }
    // The connector keeps no state of its own to check, apply or release: a
    // stored one holds while its two objects exist.
    bool Check() override { return true; }
    void Apply(TObject*) override {}
    void Release(TObject*, bool) override {}

    TwObject* GetFirstObject() const { return AdjacentObject(0); }
    TwObject* GetSecondObject() const { return AdjacentObject(1); }
};

class TrelPathConnectionFinder
{
public:
    TrelPathConnectionFinder(const TClassInfo& a, const TClassInfo& b) : ClassA(&a), ClassB(&b) {}
    virtual ~TrelPathConnectionFinder() = default;
    TrelPathConnectionFinder(const TrelPathConnectionFinder&) = delete;
    TrelPathConnectionFinder& operator=(const TrelPathConnectionFinder&) = delete;

    // The connector between the two objects; none when they do not join.
    virtual std::unique_ptr<TrelPathConnector> CreateConnector(TwObject* a, TwObject* b) = 0;
    // By exact class.
    virtual bool IsResponsibleFor(const TObject* object) const;
    virtual bool Matches(const TObject* p, const TObject* q) const;

    const TClassInfo* ClassA;
    const TClassInfo* ClassB;
};

class TrelPathConnectionFinders
{
public:
    static TrelPathConnectionFinders& Instance();
    static TrelPathConnectionFinders* InstanceIfAny() noexcept;
    static void ReleaseInstance();

    void Add(std::unique_ptr<TrelPathConnectionFinder> finder) { fFinders.push_back(std::move(finder)); }
    int GetCount() const noexcept { return static_cast<int>(fFinders.size()); }
    TrelPathConnectionFinder* GetItem(int index) const;
    bool IsConnectable(const TObject* object) const;

private:
    std::vector<std::unique_ptr<TrelPathConnectionFinder>> fFinders;
};

class TrelPathConnectorReader : public TrelRuleReader
{
    SY_CLASS(TrelPathConnectorReader, TrelRuleReader)
public:
    TrelPathConnectorReader();
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TrelPathConnectorWriter : public TrelRuleWriter
{
    SY_CLASS(TrelPathConnectorWriter, TrelRuleWriter)
public:
    TrelPathConnectorWriter();
    void Write(TObject*) override {}
};

void RegisterPathConnectors(TspFilerHierarchy& hierarchy);
void UnregisterPathConnectors();

} // namespace sy
