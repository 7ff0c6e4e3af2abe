#pragma once
// Visual objects: model objects shown in views. A visual lives on a named
// foil of the document's foil folder, can be selected, transformed and asked
// for its spatial entries, and carries the record "wVis"; for elements whose
// class has no "ELEMENT" level the element data travels in that record too.

#include "Root/wCapabilities.h"
#include "Root/wObjects.h"

#include <string>
#include <vector>

namespace sy
{

class TgeoTransform2D;
class TwSpatialObjectLocation;
class TwSpatialObjectTree;

// Identifier {9DB09776-73DD-4161-80EA-39E24E7E0C02}: printing stamps the
// objects it prints.
class IwPrintStamp
{
public:
    virtual void SetPrintTime(double time) = 0;

protected:
    ~IwPrintStamp() = default;
};

class TwVisual : public TwObject, public IwPrintStamp
{
    SY_CLASS(TwVisual, TwObject)
public:
    TwVisual() = default;

    virtual void GetFoilName(std::string& name) { name = fFoilName; }
    virtual void DoSelect() {}
    virtual void DoDeselect() {}
    virtual void Transform(const TgeoTransform2D& system);
    virtual bool IsDisplayable() { return true; }
    virtual void AssignFoils(IwVisibility& visibility, const std::string& defaultFoil);
    virtual void AddToVisibility(IwVisibility& visibility, TwVisual* object, const std::string& defaultFoil);
    // A new spatial tree holding the entries of this object and of its visual
    // children.
    virtual std::unique_ptr<TwSpatialObjectTree> CreateSpatialIndex();
    virtual void AddSpatialEntries(TwSpatialObjectLocation&, TwVisual*) {}
    virtual void Redraw();
    virtual void Select();
    virtual void Deselect();
    virtual void DeselectChildren();

    void SetOwner(TwObject* owner) override;
    void InsertInto(TwObject* owner) override;
    void RemoveFromModel(bool takeOutOfOwnerList) override;
    void EndChange() override;
    void AfterUndoStep() override;

    void SetPrintTime(double time) override { GetTimeStamp().SetPrintTime(time); }

    void SetFoilName(const std::string& name);
    const std::string& FoilName() const noexcept { return fFoilName; }
    // The stored foil name, for the reader (no message).
    void LoadFoilName(const std::string& name) { fFoilName = name; }
    bool IsOnInactiveFoil();
    bool IsSelected() const noexcept { return fSelected; }
    void SetRootFlag(bool flag) noexcept { fRootFlag = flag; }
    bool RootFlag() const noexcept { return fRootFlag; }

protected:
    // The end of the plain visual bracket (masters and slaves route theirs).
    void EndChangeVisual();

private:
    std::string fFoilName;
    bool fSelected = false;
    bool fRootFlag = false;
};

// A plain list of visuals without duplicates; owns nothing.
class TVisualObjectList
{
public:
    void Add(TwVisual* object);
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TwVisual* GetItem(int index) const noexcept;
    bool Contains(const TwVisual* object) const noexcept;
    void Clear() noexcept { fItems.clear(); }

private:
    std::vector<TwVisual*> fItems;
};

constexpr uint32_t kwVisFoilTag = 0x10000001;
constexpr uint32_t kwVisCategoryTag = 0x10000026;

class TwVisualReader : public TwObjectReader
{
    SY_CLASS(TwVisualReader, TwObjectReader)
public:
    TwVisualReader();
    using TwObjectReader::TwObjectReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TwVisualWriter : public TwObjectWriter
{
    SY_CLASS(TwVisualWriter, TwObjectWriter)
public:
    TwVisualWriter();
    using TwObjectWriter::TwObjectWriter;
    void Write(TObject* object) override;
};

} // namespace sy
