#pragma once
// Wall numbering: walls added to a floor get designations that are free on
// that floor and continue its sequence. The name arithmetic locates the
// number inside a designation by a template ("001"), compares designations
// and produces the next one by the prefix and suffix modes of
// "Common.WallNumbering.Default". A numbering per floor is kept by the
// numberer, which sits in the global update lock and refreshes the floors
// changed while it was locked.

#include "Clipboard/clpRenumbering.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modShellObjects.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTokens.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class EmodWallNumberException : public Exception
{
public:
    // The designation whose successor was sought.
    explicit EmodWallNumberException(const std::string& designation);
};

// Where the number sits in a designation: token indexes (-1 none) and the
// structure code 0 (no number), 2 (number), 3 (prefix, number), 6 (number,
// suffix) or 7 (prefix, number, suffix).
struct TmodNumberLocation
{
    int Number = -1;
    int Prefix = -1;
    int Suffix = -1;
    int Code = 0;
};

TmodNumberLocation LocateNumber(const TTokenizedString& name, const TTokenizedString& pattern);

// Successor modes: 0 suppress, 1 keep, 2 increase.
struct TmodSuccessorModes
{
    int PrefixMode = 0;
    int SuffixMode = 0;
    bool IncNumber = true;
};

class TmodWallNumberingParameters
{
public:
    // An empty (or blank) template stands for "001".
    explicit TmodWallNumberingParameters(const std::string& pattern = std::string());

    uint8_t Mode = 0; // 0 keeps free designations, 1 numbers every wall anew
    int Digits = 0;   // the digits at the end of the template
    std::string Template;
};

class TmodWallNumbering
{
public:
    TmodWallNumbering(std::string name, const TmodWallNumberingParameters* parameters, TwObject* scope);
    virtual ~TmodWallNumbering();
    TmodWallNumbering(const TmodWallNumbering&) = delete;
    TmodWallNumbering& operator=(const TmodWallNumbering&) = delete;

    virtual void SortWalls(TWallList& list);
    virtual void NextNumber(const std::string& name, std::string& result);
    // Positive when a sorts after b.
    virtual int CompareNames(const std::string& a, const std::string& b);
    virtual bool IsFree(const std::string& name, const std::vector<std::string>* used);
    virtual void NormalizeName(const std::string& name, std::string& result);
    virtual void GetLastName(std::string& result);
    virtual void CollectWalls(TObject* excluded);
    virtual void Renumber(TWallList& walls, TObject* excluded);
    // The modes NextNumber works with (the option cluster's, or the defaults
    // without one).
    virtual TmodSuccessorModes GetModes();

    // The successor of name; with unique, the first free one (with the used
    // list) after at most 199 steps, then the plain numbers 1 to 1999.
    std::string Successor(const std::string& name, bool unique, const std::vector<std::string>* used);
    std::string FirstFreeName();
    // The designations of the walls are free and distinct after normalising.
    bool CheckNames(TWallList& walls);

    const std::string& Name() const noexcept { return fName; }
    TwObject* Scope() const;
    TmodWallNumberingParameters& Parameters() noexcept { return fParameters; }
    TWallList& Walls() noexcept { return fWalls; }

private:
    void Assign(TWall& wall, const std::string& designation, std::vector<std::string>& used);

    std::string fName;
    TmodWeakRef fScope;
    TmodWallNumberingParameters fParameters;
    TWallList fWalls;
};

// Named numbering factories. None is registered in the program: asking
// gives a standard numbering.
class TmodWallNumberingProvider
{
public:
    using TCreate = std::function<std::unique_ptr<TmodWallNumbering>(
        const std::string& name, const TmodWallNumberingParameters* parameters, TwObject* scope)>;
    struct TmodWallNumberingFactory
    {
        std::string Name;
        bool Default = false;
        TCreate Create;
    };

    static TmodWallNumberingProvider& Instance();
    static void Release();

    void Register(TmodWallNumberingFactory factory);
    std::unique_ptr<TmodWallNumbering>
    CreateNumbering(const std::string& name, const TmodWallNumberingParameters* parameters, TwObject* scope);

private:
    TmodWallNumberingProvider() = default;
    ~TmodWallNumberingProvider() = default;
    friend struct std::default_delete<TmodWallNumberingProvider>;
    std::vector<TmodWallNumberingFactory> fFactories;
};

// The numberings of the scopes, at lock priority 700. Scopes are held by
// registry handle and checked for identity, so a scope freed and another
// made at its address never share a numbering.
class TmodWallNumberer : public TUpdateLockable, public IObserver
{
    SY_CLASS(TmodWallNumberer, TUpdateLockable)
public:
    static constexpr int32_t kLockPriority = 700;

    static TmodWallNumberer& Instance();
    static TmodWallNumberer* InstanceIfAny() noexcept;
    // Program end (also unregisters from the global lock).
    static void Release();

    TmodWallNumbering& GetNumbering(TwObject* scope);
    bool HasNumbering(const TwObject* scope) const;
    void Renumber(TWallList& walls, TwObject* scope);
    void Refresh(TwObject* scope);
    void DropNumbering(const TwObject* scope);
    int NumberingCount() const noexcept { return static_cast<int>(fTable.size()); }
    int PendingCount() const noexcept { return static_cast<int>(fPending.size()); }

    void BeginUpdate() override;
    void EndUpdate() override;
    void Update(TMessage* message) override;

private:
    TmodWallNumberer() = default;
    ~TmodWallNumberer() override;
    friend struct std::default_delete<TmodWallNumberer>;

    struct TEntry
    {
        TmodWeakRef Scope;
        std::unique_ptr<TmodWallNumbering> Numbering;
    };
    TEntry* Find(const TwObject* scope);
    std::unordered_map<TspId, TEntry> fTable;
    std::vector<TmodWeakRef> fPending;
    bool fPendingOpen = false;
};

// Hands pasted walls to the numberer of their target.
class TmodWallRenumberer : public TclpNumberer
{
    SY_CLASS(TmodWallRenumberer, TclpNumberer)
public:
    bool Accepts(TwObject* object) override;
    void Renumber(TwObject* target, TwReferenceList& objects) override;
};

// Items "Unterdrücken", "Beibehalten", "Erhöhen"; item 0 at the start.
class TmodSuccessorModeEntry : public ToptFixedComboEntry<TmodSuccessorModeEntry>
{
    SY_CLASS(TmodSuccessorModeEntry, ToptComboEntry)
public:
    explicit TmodSuccessorModeEntry(std::string name);
};

class TmodWallNumberingOptions : public ToptSYCluster
{
    SY_CLASS(TmodWallNumberingOptions, ToptSYCluster)
public:
    explicit TmodWallNumberingOptions(TAccessControl* control = nullptr);
    ~TmodWallNumberingOptions() override;
    static TmodWallNumberingOptions& Instance();
    static TmodWallNumberingOptions* InstanceIfAny() noexcept;

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;

    // 0 when the entry is missing or of another class.
    int GetPrefixMode() const;
    int GetSuffixMode() const;
    bool GetIncNumber() const;
    TmodSuccessorModes GetModes() const;

private:
    int Mode(const char* key) const;
};

// Section captions, the cluster, the numberer at priority 700 and the
// renumberer of pasted walls.
void RegisterWallNumbering();
void UnregisterWallNumbering();

} // namespace sy
