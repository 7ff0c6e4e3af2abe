#pragma once
// The model root: the root object of a plan file. Its children are the sites;
// it owns the model-wide parts (project information, additional properties,
// transitions, group table, object link, reference level), hands out object
// serials, remembers the current site, knows the document it is attached to
// and keeps its file open as a lock while a document shows it.

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoLevels.h"
#include "Root/wObjects.h"

#include <memory>
#include <mutex>
#include <string>

namespace sy
{

// Identifier {CC5FEC08-1D36-49FA-B1FB-D1D6CD590C01}: what other modules ask
// of a model without knowing its class.
class IwModel
{
public:
    virtual void GetModelProjectKey(std::string& key) = 0;
    // The transition list (none while project data is not registered).
    virtual TObject* GetTransitionList() = 0;

protected:
    ~IwModel() = default;
};

class TModel : public TwObject, public IObserver, public IgeoLevelBearing, public IwModel
{
    SY_CLASS(TModel, TwObject)
public:
    TModel();
    ~TModel() override;

    TModel* AsModel() override { return this; }
    TwObject* GetRoot() override { return this; }
    TObject* GetMaterialDatabase() override;
    void InsertInto(TwObject* owner) override;
    bool IsInModel() override { return true; }
    void BeginChange(uint32_t) override {}
    void Changed() override;
    void EndChange() override;
    void GetDescription(std::string& text) override;
    void WriteTree(TspWriter& writer) override;
    TObject* GetGroupTable() override { return fGroupTable.get(); }

    // IObserver: messages forwarded by the document.
    void Update(TMessage* message) override;
    // IgeoLevelBearing
    TgeoLevel* GetLevel() override { return fLevel.get(); }
    // IwModel
    void GetModelProjectKey(std::string& key) override { GetProjectKey(key); }
    TObject* GetTransitionList() override { return fTransitions.get(); }

    int64_t NextObjectID();
    int64_t PeekNextSerial() const noexcept { return fNextSerial; }
    void SetNextSerial(int64_t serial) noexcept { fNextSerial = serial; }

    // Attaching makes the whole tree live; none takes it out of the model.
    void SetDocument(IwDocument* document);
    IwDocument* GetModelDocument() const noexcept { return fDocument; }

    void OpenFileLock(const std::string& fileName);
    void CloseFileLock();
    bool HasFileLock() const noexcept { return fLock != nullptr; }
    void SetFileName(const std::string& name) { fFileName = name; }
    const std::string& GetFileName() const noexcept { return fFileName; }
    void SetModified(bool modified);
    bool IsModified() const noexcept { return fModified; }
    void SetSuppressModified(bool suppress) noexcept { fSuppressModified = suppress; }
    bool IsOpened() const noexcept { return fOpened; }
    void SetOpened(bool opened) noexcept { fOpened = opened; }

    TwObject* GetCurrentSite();
    TwObject* GetCurrentFloor();
    int GetCurrentSiteIndex() const noexcept { return fCurrentSite; }
    void SelectSite(const std::string& caption);
    void SelectFirstSite();

    // The parts; none while their module is not registered.
    TObject* GetProjectInformation() const noexcept { return fProjectInformation.get(); }
    TObject* GetAdditionalProperties() const noexcept { return fAdditionalProperties.get(); }
    TObject* GetTransitions() const noexcept { return fTransitions.get(); }
    TObject* GetObjectLink() const noexcept { return fObjectLink.get(); }
    void SetGroupTable(std::unique_ptr<TObject> table);

    // Replacing parts (readers adopt through these; the old part is freed).
    void SetProjectInformation(std::unique_ptr<TObject> part) { fProjectInformation = std::move(part); }
    void SetAdditionalProperties(std::unique_ptr<TObject> part) { fAdditionalProperties = std::move(part); }
    void SetTransitions(std::unique_ptr<TObject> part) { fTransitions = std::move(part); }
    void SetObjectLink(std::unique_ptr<TObject> part) { fObjectLink = std::move(part); }
    void SetLevel(std::unique_ptr<TgeoLevel> level);

    // Slots of the parts, for the adopting reader.
    std::unique_ptr<TObject>& ProjectInformationSlot() noexcept { return fProjectInformation; }
    std::unique_ptr<TObject>& AdditionalPropertiesSlot() noexcept { return fAdditionalProperties; }
    std::unique_ptr<TObject>& TransitionsSlot() noexcept { return fTransitions; }
    std::unique_ptr<TObject>& ObjectLinkSlot() noexcept { return fObjectLink; }
    std::unique_ptr<TObject>& GroupTableSlot() noexcept { return fGroupTable; }
    std::unique_ptr<TgeoLevel>& LevelSlot() noexcept { return fLevel; }
    // Wires a level to the model (owner and change callback).
    void WireLevel();

    // The carried fields of the data block.
    int32_t StoredInteger = 0;
    std::string StoredText1;
    double StoredValue = 0;
    std::string StoredText2;

private:
    bool fModified = false;
    bool fSuppressModified = false;
    int fCurrentSite = -1;
    std::unique_ptr<IwFileLock> fLock;
    std::string fFileName;
    bool fOpened = true;
    IwDocument* fDocument = nullptr;
    std::unique_ptr<TObject> fProjectInformation;
    std::unique_ptr<TObject> fAdditionalProperties;
    std::unique_ptr<TgeoLevel> fLevel;
    std::unique_ptr<TObject> fObjectLink;
    std::unique_ptr<TObject> fGroupTable;
    int64_t fNextSerial = 1000;
    std::unique_ptr<TObject> fTransitions;
};

// The serial counter's critical section, created at start and freed at end.
std::mutex& ModelSerialSection();

constexpr uint32_t kModelDataTag = 0x10000000;
constexpr uint32_t kModelTransitionsTag = 0x10000001;
constexpr uint32_t kModelLevelTag = 0x10000003;
constexpr uint32_t kModelGroupTableTag = 0x10000019;
constexpr uint32_t kModelGroupTableKind = 0x20000001;
constexpr uint32_t kModelTransitionsKind = 0x20000019;
constexpr uint32_t kModelProjectInformationKind = 0x2000001C;
constexpr uint32_t kModelAdditionalPropertiesKind = 0x2000001F;
constexpr uint32_t kModelObjectLinkKind = 0x20000014;
constexpr uint32_t kModelLevelKind = 0x20000000;

class TModelReader : public TwObjectReader
{
    SY_CLASS(TModelReader, TwObjectReader)
public:
    TModelReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TModelWriter : public TwObjectWriter
{
    SY_CLASS(TModelWriter, TwObjectWriter)
public:
    TModelWriter();
    void Write(TObject* object) override;
};

} // namespace sy
