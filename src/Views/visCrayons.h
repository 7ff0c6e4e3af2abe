#pragma once
// Crayon lists: user-visible crayon names ("Umrandung", "Maßlinie") resolved
// to handle names of the drawing engine's crayon registry. One list per kind
// (line, fill, text), each an option cluster whose named groups are the
// crayons; the default group is the default crayon, chosen by "Standard".
// Every reload rebuilds the live attributes from the stored groups, so the
// handle names change and the clients repaint.

#include "Options/optClusters.h"
#include "Views/visColorOptions.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dAttrib;
class Tv2dAttribNode;
class Tv2dObject;

constexpr TColorRef kvisDefaultSelectionColor = 0x00CF8A00; // RGB(0, 138, 207)

// The live crayons of a list by name: attribute node (one reference held)
// and handle name in the crayon registry.
class TvisCrayonMap
{
public:
    TvisCrayonMap() = default;
    TvisCrayonMap(const TvisCrayonMap&) = delete;
    TvisCrayonMap& operator=(const TvisCrayonMap&) = delete;
    ~TvisCrayonMap() { Clear(); }

    void Clear();
    bool Contains(const std::string& name) const { return fEntries.count(name) > 0; }
    // Empty when the map has no such crayon.
    std::string GetHandleName(const std::string& name) const;
    // In name order.
    void AddNames(std::vector<std::string>& names) const;
    // Registers the attribute; an entry of the same name is replaced.
    void Add(const std::string& name, std::unique_ptr<Tv2dAttrib> attrib);
    // Registers the attribute and stores its settings as the named group of the node.
    void AddNew(const std::string& name, std::unique_ptr<Tv2dAttrib> attrib, ToptNode& node);
    // Prototypes of the crayons defined in code, by name.
    using TPrototypes = std::map<std::string, std::unique_ptr<Tv2dAttrib>>;
    // One entry per named group of the node: a clone of the crayon's
    // prototype (of the default when it has none) reading the group. A
    // crayon defined in code keeps its class: a clone of another class
    // would read other keys and lose its settings.
    void Rebuild(const Tv2dAttrib& defaultAttrib, ToptNode& node, const TPrototypes& prototypes = {});
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }

private:
    struct TEntry
    {
        Tv2dAttribNode* Node = nullptr;
        std::string Handle;
    };
    static void Free(TEntry& entry);
    std::map<std::string, TEntry> fEntries;
};

class TvisCrayonList : public ToptNotificationCluster, public IvisColorClient
{
    SY_CLASS(TvisCrayonList, ToptNotificationCluster)

public:
    static constexpr const char* StandardName = "Standard";
    static const TColorRef Palette[10];

    explicit TvisCrayonList(std::string path);
    ~TvisCrayonList() override;

    void AfterReload() override;
    void DefineEntries() override;
    void NotifyClient(TObject* client) override;
    void ColorsChanged() override { Reload(true); }
    // A page of the default crayon ("Standard") and one per stored crayon,
    // deletable unless the program defined it.
    void BuildPages(ToptPageDescriptions& pages) override;
    void AddVariantPage(const std::string& name, ToptPageDescriptions& pages, ToptWorkgroup* group) override;
    // The editors of one crayon, on the keys its attribute stores.
    virtual void FillCrayonPage(ToptPageDescription& page) const = 0;

    virtual std::string GetNewCrayonCaption() const = 0;
    // A new attribute of the list's kind with the default settings.
    virtual std::unique_ptr<Tv2dAttrib> CreateDefaultAttribute() const = 0;
    // Gives the display object the crayon the name resolves to.
    virtual void ApplyCrayon(const std::string& name, Tv2dObject& object);

    // False (the attribute is not taken) when the name is a crayon already.
    bool AddCrayon(std::unique_ptr<Tv2dAttrib> attrib, const std::string& name);
    // "Standard", "", and unknown names give the default crayon's handle.
    std::string ResolveCrayonName(const std::string& name) const;
    std::string NormalizeCrayonName(const std::string& name) const;
    void AddCrayonNames(std::vector<std::string>& names) const;
    bool IsCodedCrayon(const std::string& name) const;
    static std::string GetNumberedCrayonName(const std::string& base, int index);
    // base-1 .. base-10 in the palette's colours (inverted in "CAD") unless defined.
    void DefineNumberedCrayons(const std::string& base);

    const std::string& DefaultHandleName() const noexcept { return fDefaultHandle; }
    TvisCrayonMap& Map() noexcept { return fMap; }

protected:
    // Colours of every schema and of "CAD" for the three variants.
    static void SetSchemaColors(Tv2dAttrib& attrib, TColorRef normal, TColorRef pale, TColorRef cadNormal,
                                TColorRef cadPale);

private:
    void ReleaseDefault();

    TvisCrayonMap fMap;
    std::string fDefaultHandle;
    Tv2dAttribNode* fDefaultNode = nullptr;
    std::vector<std::string> fCodedNames;
    TvisCrayonMap::TPrototypes fPrototypes;
};

class TvisLineCrayonList : public TvisCrayonList
{
    SY_CLASS(TvisLineCrayonList, TvisCrayonList)

public:
    static TvisLineCrayonList& Instance();
    TvisLineCrayonList() : TvisCrayonList("Crayons.LineCrayons") {}
    // Also lets the groups take the keys of option files written before the
    // crayons kept screen and print apart.
    void DefineEntries() override;
    // Fill crayons refer to line crayons: the fill list reloads too.
    void Reload(bool notify) override;
    std::string GetNewCrayonCaption() const override { return "Neuer Stift"; }
    std::unique_ptr<Tv2dAttrib> CreateDefaultAttribute() const override;
    void FillCrayonPage(ToptPageDescription& page) const override;
};

class TvisFillCrayonList : public TvisCrayonList
{
    SY_CLASS(TvisFillCrayonList, TvisCrayonList)

public:
    static TvisFillCrayonList& Instance();
    TvisFillCrayonList() : TvisCrayonList("Crayons.FillCrayons") {}
    void DefineEntries() override;
    void AfterReload() override;
    // Lets the stored fill crayon draw hatch line index (0..4) with a line
    // crayon. Nothing for a name without stored group or an index outside.
    void AddHatchLine(const std::string& fillName, int index, const std::string& lineName);
    // Hatches and circles take the fill crayon and its hatch lines; other
    // objects the crayon alone.
    void ApplyCrayon(const std::string& name, Tv2dObject& object) override;
    // The line crayon handles of the used hatch lines of a fill crayon, in index order.
    std::vector<std::string> GetHatchLineHandles(const std::string& fillName) const;
    std::string GetNewCrayonCaption() const override { return "Neues Füllmuster"; }
    std::unique_ptr<Tv2dAttrib> CreateDefaultAttribute() const override;
    // Also the five hatch lines on the sheet "Schraffurlinien".
    void FillCrayonPage(ToptPageDescription& page) const override;

private:
    struct THatchLines
    {
        std::array<std::string, 5> Names;
        std::array<bool, 5> Use{false, false, false, false, false};
    };
    void RebuildHatchLines();
    std::map<std::string, THatchLines> fHatchLines;
};

class TvisTextCrayonList : public TvisCrayonList
{
    SY_CLASS(TvisTextCrayonList, TvisCrayonList)

public:
    static TvisTextCrayonList& Instance();
    TvisTextCrayonList() : TvisCrayonList("Crayons.TextCrayons") {}
    std::string GetNewCrayonCaption() const override { return "Neue Schrift"; }
    std::unique_ptr<Tv2dAttrib> CreateDefaultAttribute() const override;
    void FillCrayonPage(ToptPageDescription& page) const override;
    // The vector (world) height of the normal variant of a screen-and-print
    // text crayon (with allVariants the largest of its vector and stored
    // heights); 0 for any other crayon.
    double GetFontHeight(const std::string& name, bool allVariants) const;
};

namespace visCrayons
{
// Takes the three lists out of the option base and frees them (module end).
void ReleaseLists();
bool FillListExists();
// Removes the client from whichever of the three lists exist.
void RemoveClientFromLists(TObject* client);
// A list being freed stops being the instance of its kind.
void ForgetList(const TvisCrayonList* list) noexcept;
} // namespace visCrayons

} // namespace sy
