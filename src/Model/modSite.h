/*
 * Brings together the site with its own texts, a provider for the missing ones, a child list that
 * also tracks floors, and the reader and writer of the record. The site owns its provider, and the
 * provider points back at it. Initialize creates the provider and the owned parts, so it comes
 * before any use of them. When a record is read, the reader exchanges those parts through the slot
 * accessors and wires a new level to the site again.
 */
#pragma once
// The site: the building project of a plan, owner of the floors and holder
// of the texts that title pages, plans and reports print. Empty texts fall
// back to the project information and the program's users through the
// site's info provider.

#include "Geometry2D/geoLevels.h"
#include "Model/modShellObjects.h"
#include "Root/wElements.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sy
{

class TAdditionalPropertiesList;
class TFloor;
class TModelTransitionList;
class TSite;

using TSiteLines = std::array<std::string, 10>;

// Results go out through the argument. An implementation may leave it as it was when it has
// nothing to offer, so callers pass in an empty text or array.
class TCustomSiteInfoProvider
{
public:
    virtual ~TCustomSiteInfoProvider() = default;
    virtual void GetAddressLines(TSiteLines& lines) = 0;
    virtual void GetBuildingFirmLines(TSiteLines& lines) = 0;
    virtual void GetBuildingOwner(std::string& text) = 0;
    virtual void GetCustomer(std::string& text) = 0;
    virtual void GetCaption(std::string& text) = 0;
    virtual void GetDrawer(std::string& text) = 0;
    virtual void GetExtMemoLines(TSiteLines& lines) = 0;
    virtual void GetProjectNo(std::string& text) = 0;
    virtual void GetSpareText(std::string& text) = 0;
};

// The fallbacks from the project information of the site's model.
class TDefaultSiteInfoProvider : public TCustomSiteInfoProvider
{
public:
    explicit TDefaultSiteInfoProvider(TSite* site) : fSite(site) {}
    void GetAddressLines(TSiteLines& lines) override;
    void GetBuildingFirmLines(TSiteLines& lines) override;
    void GetBuildingOwner(std::string& text) override;
    // The project information is not asked for a customer, so an unset customer stays empty.
    void GetCustomer(std::string& text) override { text.clear(); }
    void GetCaption(std::string& text) override;
    void GetDrawer(std::string& text) override;
    void GetExtMemoLines(TSiteLines& lines) override;
    void GetProjectNo(std::string& text) override;
    void GetSpareText(std::string& text) override { text.clear(); }

    TwObject* GetModel() const;
    TSite* GetFirstOtherSite() const;

protected:
    // Not owned; the site owns its provider and frees it in its own destructor.
    TSite* fSite;
};

class TSiteInfoProvider : public TDefaultSiteInfoProvider
{
public:
    using TDefaultSiteInfoProvider::TDefaultSiteInfoProvider;
};

// The child list of a site: the children and, not owned, its floors in the
// order they came.
class TSiteChildren : public TwObjectList
{
public:
    explicit TSiteChildren(TwObject* site) : TwObjectList(site) {}
    void Add(TwObject* object) override;
    void Insert(int index, TwObject* object) override;
    void Delete(int index) override;
    int Remove(TwObject* object) override;
    void Clear() override;
    TFloor* GetFloor(int i) const;
    // Walks the whole list on each call, since floors may have gone in the meantime.
    int GetFloorCount() const { return static_cast<int>(LiveFloors().size()); }
    int IndexOfIdent(const std::string& ident) const;

private:
    void ForgetFloor(const TwObject* object);
    // The floors still alive and held by this list (a floor taken out by
    // other means, or one the list refused, does not count).
    std::vector<TFloor*> LiveFloors() const;
    // Weak, so a floor destroyed elsewhere reads as null and does not dangle. Positions here can
    // differ from floor indices while such entries remain.
    std::vector<TmodWeakRef> fFloors;
};

class TSite : public TwStructuralElement, public IgeoLevelBearing
{
    SY_CLASS(TSite, TwStructuralElement)
public:
    TSite();
    // Defined in the source file, because the unique_ptr members need the complete part types,
    // some of which are only declared here.
    ~TSite() override;

    void Initialize() override;
    int GetStructureLevel() override { return 0; }
    bool NeedsElementData() override { return true; }
    std::unique_ptr<TwObjectList> CreateChildList() override;
    void SetOwner(TwObject* owner) override;
    void GetDescription(std::string& text) override { GetCaption(text); }
    // The own caption, else the provider's.
    void GetCaption(std::string& text) override;
    void WriteTree(TspWriter& writer) override;
    TgeoLevel* GetLevel() override { return fLevel.get(); }

    std::string GetCaptionText()
    {
        std::string text;
        GetCaption(text);
        return text;
    }
    void GetAddressLines(TSiteLines& lines);
    void GetExtMemoLines(TSiteLines& lines);
    void GetBuildingFirmLines(TSiteLines& lines);
    std::string GetBuildingOwner();
    std::string GetDrawer();
    std::string GetCustomer();
    std::string GetProjectNo();
    static bool HasOwnLines(const TSiteLines& lines);

    TFloor* GetCurrentFloor();
    void SelectFloor(const std::string& ident);
    std::vector<std::pair<std::string, TFloor*>> GetFloorIdents();
    TFloor* GetFloor(int i);
    int GetFloorCount();
    TSiteChildren* GetSiteChildren();
    TModelTransitionList* GetTransitions() const { return fTransitions.get(); }
    TAdditionalPropertiesList* GetAdditionalProperties() const { return fAdditionalProperties.get(); }
    // Valid only after Initialize; before that there is no object to refer to.
    TCustomSiteInfoProvider& InfoProvider() { return *fInfoProvider; }
    void LevelChanged();
    void WireLevel();

    std::string Caption;
    TSiteLines AddressLines;
    TSiteLines MemoLines;
    TSiteLines BuildingFirmLines;
    std::string BuildingOwner;
    std::string Drawer;
    std::string Customer;
    std::string ProjectNo;
    std::string ExtraText;
    double DateOfCreation = 0;
    // Carried through the record in array order, without being interpreted here.
    std::array<int32_t, 7> Numbers{};
    std::string BuildingType;
    std::string MaterialType;
    std::string Country = "GER";
    // Counts live floors, not children; 0 is the first floor and a negative value means no
    // selection.
    int CurrentFloorIndex = 0;

    // The slots hand out the owning pointers so that the reader can exchange a part in place.
    // After a new level is put in, WireLevel must be called.
    std::unique_ptr<TgeoLevel>& LevelSlot() { return fLevel; }
    std::unique_ptr<TAdditionalPropertiesList>& AdditionalPropertiesSlot() { return fAdditionalProperties; }
    std::unique_ptr<TModelTransitionList>& TransitionsSlot() { return fTransitions; }

private:
    std::unique_ptr<TAdditionalPropertiesList> fAdditionalProperties;
    std::unique_ptr<TgeoLevel> fLevel;
    std::unique_ptr<TModelTransitionList> fTransitions;
    std::unique_ptr<TCustomSiteInfoProvider> fInfoProvider;
};

// Takes the items in the order in which TSiteWriter puts them out, so the two must be changed
// together.
class TSiteReader : public TwVisualReader
{
    SY_CLASS(TSiteReader, TwVisualReader)
public:
    TSiteReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TSiteWriter : public TwVisualWriter
{
    SY_CLASS(TSiteWriter, TwVisualWriter)
public:
    TSiteWriter();
    void Write(TObject* object) override;
};

void RegisterSiteFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
