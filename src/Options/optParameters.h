#pragma once
// Parameter sets: named, typed settings that a model-side definition carries
// with it, arranged in sheets and groups, and the option cluster that
// presents a set with entries and option pages.

#include "Options/optClusters.h"
#include "Persistence/spFilers.h"
#include "Utils/utlBoxed.h"
#include "Utils/utlObjects.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class ToptParameter;

enum ToptParameterKind : int32_t
{
    pkInteger = 0,
    pkDouble = 1,
    pkString = 2,
    pkBoolean = 3,
    pkCardinal = 4,
    pkLogical = 5,
    pkEnumeration = 6,
    pkNone = 7
};

// A counted weak handle on a parameter; it destroys itself at a count of 0.
class ToptParameterProxy : public TutlRefCountedObject
{
    SY_CLASS(ToptParameterProxy, TutlRefCountedObject)

public:
    explicit ToptParameterProxy(ToptParameter* parameter) : fParameter(parameter) {}
    ~ToptParameterProxy() override;
    // While the parameter exists and has a value.
    bool IsAlive() const noexcept;
    ToptParameter* Parameter() const noexcept { return fParameter; }

private:
    friend class ToptParameter;
    ToptParameter* fParameter;
};

class ToptParameterList;
class ToptParameterSet;

class ToptParameter : public TObject
{
    SY_CLASS(ToptParameter, TObject)

public:
    ToptParameter();
    ToptParameter(std::string name, std::string caption, std::string unitText, std::unique_ptr<TBoxed> value);
    ~ToptParameter() override;
    ToptParameter(const ToptParameter&) = delete;
    ToptParameter& operator=(const ToptParameter&) = delete;

    std::unique_ptr<ToptParameter> Clone() const;
    bool HasValue() const noexcept { return fValue != nullptr; }
    int32_t GetKind() const;
    TBoxed* Value() const noexcept { return fValue.get(); }
    // Takes ownership; the old value is destroyed.
    void SetValue(std::unique_ptr<TBoxed> value);
    void TakeValueFrom(const ToptParameterList& list);
    std::unique_ptr<ToptEntry> CreateEntry() const;
    // The description of the parameter's editor; false when it has none.
    bool CreateOption(ToptOptionDescription& option) const;
    void ReadValueFrom(const ToptGroup& group);
    // The weak handle with its count raised.
    ToptParameterProxy* GetProxy();

    std::string Name;
    std::string Caption;
    std::string UnitText;

    class ToptParameterGroup* Owner() const noexcept { return fOwner; }

private:
    friend class ToptParameterProxy;
    friend class ToptParameterGroup;
    std::unique_ptr<TBoxed> fValue;
    ToptParameterProxy* fProxy = nullptr;
    class ToptParameterGroup* fOwner = nullptr;
};

class ToptParameterGroup : public TObject
{
    SY_CLASS(ToptParameterGroup, TObject)

public:
    explicit ToptParameterGroup(std::string name = {});
    ~ToptParameterGroup() override;
    ToptParameterGroup(const ToptParameterGroup&) = delete;
    ToptParameterGroup& operator=(const ToptParameterGroup&) = delete;

    ToptParameter* Add(std::unique_ptr<ToptParameter> parameter);
    void Clear();
    std::unique_ptr<ToptParameterGroup> Clone() const;
    void Assign(const ToptParameterGroup& group);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    ToptParameter* Items(int index) const;
    bool IsEmpty() const noexcept { return fItems.empty(); }
    void Delete(int index);
    void RemoveByName(const std::string& name);
    class ToptParameterSheet* Owner() const noexcept { return fOwner; }

    std::string Name;

private:
    // Parts destroyed by someone else (a failed read frees what it made)
    // make their owner forget them.
    friend class ToptParameter;
    friend class ToptParameterSheet;
    void Forget(ToptParameter* parameter) noexcept;
    std::vector<std::unique_ptr<ToptParameter>> fItems;
    class ToptParameterSheet* fOwner = nullptr;
};

class ToptParameterSheet : public TObject
{
    SY_CLASS(ToptParameterSheet, TObject)

public:
    explicit ToptParameterSheet(std::string name = {});
    ~ToptParameterSheet() override;
    ToptParameterSheet(const ToptParameterSheet&) = delete;
    ToptParameterSheet& operator=(const ToptParameterSheet&) = delete;

    ToptParameterGroup* Add(std::unique_ptr<ToptParameterGroup> group);
    void Clear();
    std::unique_ptr<ToptParameterSheet> Clone() const;
    void Assign(const ToptParameterSheet& sheet);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    ToptParameterGroup* Items(int index) const;
    bool IsEmpty() const noexcept { return fItems.empty(); }
    void Delete(int index);
    ToptParameterGroup* FindGroup(const std::string& name) const;
    ToptParameterGroup* GetOrAddGroup(const std::string& name);
    ToptParameter* AddParameter(std::unique_ptr<ToptParameter> parameter, const std::string& groupName);
    // Removes the parameters of that name; groups left empty are deleted.
    void RemoveParameter(const std::string& name);
    ToptParameterSet* Owner() const noexcept { return fOwner; }

    std::string Name;

private:
    friend class ToptParameterGroup;
    friend class ToptParameterSet;
    void Forget(ToptParameterGroup* group) noexcept;
    std::vector<std::unique_ptr<ToptParameterGroup>> fItems;
    ToptParameterSet* fOwner = nullptr;
};

class ToptParameterSet : public TObject
{
    SY_CLASS(ToptParameterSet, TObject)

public:
    ToptParameterSet(std::string signature = {}, int32_t major = 0, int32_t minor = 0,
                     std::string caption = {});
    ~ToptParameterSet() override;
    ToptParameterSet(const ToptParameterSet&) = delete;
    ToptParameterSet& operator=(const ToptParameterSet&) = delete;

    std::unique_ptr<ToptParameterSet> Clone() const;
    void Assign(const ToptParameterSet& set);

    ToptParameter* Define(const std::string& name, const std::string& caption, std::unique_ptr<TBoxed> value,
                          const std::string& unitText, const std::string& groupName,
                          const std::string& sheetName);
    ToptParameter* AddParameter(std::unique_ptr<ToptParameter> parameter, const std::string& groupName,
                                const std::string& sheetName);
    void RemoveParameter(const std::string& name);
    void Clear();

    ToptParameter* FindParameter(const std::string& name);
    TBoxed* GetValue(const std::string& name);
    bool GetDouble(const std::string& name, double& value, double factor);
    bool GetBoolean(const std::string& name, bool& value);
    bool IsEmpty() const;
    std::unique_ptr<ToptParameterList> BuildParameterList() const;
    void TakeValuesFrom(const ToptParameterSet& set);
    void ReadValuesFrom(const ToptGroup& group);
    void DefineEntries(ToptCluster& cluster);
    void AddOptions(ToptPageDescription& page);
    // A clone of this set with clones of the other set's parameters added
    // under their groups and sheets; the other set is destroyed.
    std::unique_ptr<ToptParameterSet> MergedWith(std::unique_ptr<ToptParameterSet> other) const;

    const std::string& Identifier() const noexcept { return fIdentifier; }
    const std::string& Caption() const noexcept { return fCaption; }
    // Also registers the caption under the identifier.
    void SetCaption(const std::string& caption);
    const TspVersionInfo& Version() const noexcept { return fVersion; }
    void SetVersion(const TspVersionInfo& version) { fVersion = version; }

    int SheetCount() const noexcept { return static_cast<int>(fSheets.size()); }
    ToptParameterSheet* Sheets(int index) const;
    ToptParameterSheet* AddSheet(std::unique_ptr<ToptParameterSheet> sheet);
    ToptParameterSheet* FindSheet(const std::string& name) const;

    std::string DefaultSheetName;

private:
    friend class ToptParameterSheet;
    void Forget(ToptParameterSheet* sheet) noexcept;
    void ForEachParameter(
        const std::function<void(ToptParameter&, ToptParameterGroup&, ToptParameterSheet&)>& action) const;
    std::string fIdentifier;
    std::string fCaption;
    TspVersionInfo fVersion;
    std::vector<std::unique_ptr<ToptParameterSheet>> fSheets;
    std::unordered_map<std::string, ToptParameter*> fLookup;
};

// Counted proxies on the parameters of a set (not owning them).
class ToptParameterList
{
public:
    ToptParameterList() = default;
    ~ToptParameterList() { Clear(); }
    ToptParameterList(const ToptParameterList&) = delete;
    ToptParameterList& operator=(const ToptParameterList&) = delete;

    void Add(ToptParameter& parameter);
    void Clear();
    int Count() const noexcept { return static_cast<int>(fProxies.size()); }
    // None when the parameter is gone.
    ToptParameter* GetParameter(int index) const;
    // The parameter of that name that is alive (exists and has a value).
    ToptParameter* FindByName(const std::string& name) const;

private:
    std::vector<ToptParameterProxy*> fProxies;
};

class ToptParameterSetList
{
public:
    ToptParameterSet* Add(std::unique_ptr<ToptParameterSet> set);
    void Clear() { fItems.clear(); }
    void Assign(const ToptParameterSetList& list);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    ToptParameterSet* Items(int index) const;

private:
    std::vector<std::unique_ptr<ToptParameterSet>> fItems;
};

// An option cluster over a parameter set (which it does not own).
class ToptParameterCluster : public ToptCluster
{
    SY_CLASS(ToptParameterCluster, ToptCluster)

public:
    ToptParameterCluster(std::string path, ToptParameterSet* set);

    void DefineEntries() override;
    void Reload(bool notify) override;
    void BuildPages(ToptPageDescriptions& pages) override;
    ToptParameterSet* Set() const noexcept { return fSet; }

private:
    ToptParameterSet* fSet;
};

} // namespace sy
