#pragma once
// The root of a viewer file: the plan's model together with the data the
// planner adds for the recipient (contact person, picture, logo, title text,
// the material database the plan was made with, the production plants).

#include "Persistence/spFilers.h"
#include "Root/wObjects.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TModel;
class TspBitmap;
class TSYUser;

// The classes of the parts other modules define (material database, plant
// list). A kind without class is not available: references to it are
// refused, so that no object of another kind is ever taken as such a part.
struct TViewerPartClasses
{
    const TClassInfo* MaterialDatabase = nullptr;
    const TClassInfo* Plants = nullptr;
};
void SetViewerPartClasses(const TViewerPartClasses& classes);
const TViewerPartClasses& ViewerPartClasses();

class TViewerAdditionalData : public TObject
{
    SY_CLASS(TViewerAdditionalData, TObject)
public:
    explicit TViewerAdditionalData(bool ownsParts);
    ~TViewerAdditionalData() override;
    TViewerAdditionalData(const TViewerAdditionalData&) = delete;
    TViewerAdditionalData& operator=(const TViewerAdditionalData&) = delete;

    void WriteObjects(TspWriter& writer);

    bool OwnsParts;
    // Owned while OwnsParts; otherwise only linked.
    std::unique_ptr<TSYUser> User;
    std::unique_ptr<TObject> Plants;
    std::unique_ptr<TObject> MaterialDatabase;
    std::unique_ptr<TspBitmap> Picture;
    std::unique_ptr<TspBitmap> Logo;
    std::string TitleText;
    int32_t Number = 0;
};

class TViewerFile : public TwObject
{
    SY_CLASS(TViewerFile, TwObject)
public:
    TViewerFile();
    ~TViewerFile() override;

    void WriteTree(TspWriter& writer) override;
    // Links only: the model is never freed by the viewer file.
    void SetModel(TModel* model) { fModel = model; }
    TModel* GetModel() const { return fModel; }
    // The data is owned from here on; the previous one is not freed (the
    // opener hands it to the document first).
    void SetAdditionalData(TViewerAdditionalData* data);
    TViewerAdditionalData* GetAdditionalData() const { return fAdditionalData.get(); }
    std::unique_ptr<TViewerAdditionalData>& AdditionalDataSlot() { return fAdditionalData; }

private:
    TModel* fModel = nullptr;
    std::unique_ptr<TViewerAdditionalData> fAdditionalData;
};

constexpr uint32_t kViewerGroup = 0x10000001;

class TViewerFileReader : public TspObjectReader
{
    SY_CLASS(TViewerFileReader, TspObjectReader)
public:
    TViewerFileReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TViewerFileWriter : public TspObjectWriter
{
    SY_CLASS(TViewerFileWriter, TspObjectWriter)
public:
    TViewerFileWriter();
    void Write(TObject* object) override;
};

class TViewerAdditionalDataReader : public TspObjectReader
{
    SY_CLASS(TViewerAdditionalDataReader, TspObjectReader)
public:
    TViewerAdditionalDataReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TViewerAdditionalDataWriter : public TspObjectWriter
{
    SY_CLASS(TViewerAdditionalDataWriter, TspObjectWriter)
public:
    TViewerAdditionalDataWriter();
    void Write(TObject* object) override;
};

void RegisterViewerFileFilers(TspFilerHierarchy& hierarchy);

// The root an opened file stands for: the first root whose class is exactly
// TModel, else the first whose class is exactly TViewerFile; none otherwise.
TObject* FindFileRoot(const std::vector<TObject*>& roots);

} // namespace sy
