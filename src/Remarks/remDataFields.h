#pragma once
// The data fields a remark list shows: each makes the field of an in-memory
// dataset and the matching column of a grid view. The registry holds an
// image field (a status icon from a list of two) and two text fields.
// Dataset and grid are interfaces; the program's grid is a Qt one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

enum class TremFieldKind
{
    String,
    Integer
};

class IremDataset
{
public:
    virtual ~IremDataset() = default;
    // The dataset owns the field it makes.
    virtual void AddField(const std::string& name, TremFieldKind kind, const std::string& displayLabel) = 0;
};

// One entry of an image combo box: the value stored, its description and
// the image shown.
struct TremImageComboItem
{
    std::string Value;
    std::string Description;
    int ImageIndex = 0;
};

class IremGridColumn
{
public:
    virtual ~IremGridColumn() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void BindField(const std::string& fieldName) = 0;
    // The column edits through an image combo box with these items.
    virtual void SetImageComboItems(const std::vector<TremImageComboItem>& items) = 0;
    virtual void SetEditable(bool editable) = 0;
    virtual void SetHorzSizable(bool sizable) = 0;
    virtual void SetWidth(int pixels) = 0;
};

class IremGridTableView
{
public:
    virtual ~IremGridTableView() = default;
    // A new column at the end; the view owns it.
    virtual IremGridColumn& CreateColumn() = 0;
};

// A picture of the image list: rows of 0xRRGGBB pixels; pixels of the mask
// colour are transparent.
struct TremImage
{
    static constexpr uint32_t kMaskColor = 0xFF00FF;
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
};

class TremDataField
{
public:
    virtual ~TremDataField() = default;
    virtual void CreateDatasetField(IremDataset& dataset) = 0;
    virtual void CreateGridColumn(IremGridTableView& view) = 0;
};

// A text field with its caption.
class TremGenericDataField : public TremDataField
{
public:
    TremGenericDataField(std::string fieldName, std::string caption)
        : FieldName(std::move(fieldName)), Caption(std::move(caption))
    {
    }
    void CreateDatasetField(IremDataset& dataset) override;
    void CreateGridColumn(IremGridTableView& view) override;
    std::string FieldName;
    std::string Caption;
};

// The integer field "Image": a fixed column of 18 pixels showing the
// registry's images through an image combo box, one item per image.
class TremImageDataField : public TremDataField
{
public:
    void CreateDatasetField(IremDataset& dataset) override;
    void CreateGridColumn(IremGridTableView& view) override;
};

class TremDataFields
{
public:
    static TremDataFields& Instance();
    static bool Exists() noexcept;
    static void Release();

    // The two status images, in this order.
    TremDataFields();
    ~TremDataFields();
    TremDataFields(const TremDataFields&) = delete;
    TremDataFields& operator=(const TremDataFields&) = delete;

    // The registry owns the field.
    void Add(std::unique_ptr<TremDataField> field);
    int Count() const noexcept { return static_cast<int>(fFields.size()); }
    TremDataField& Items(int index) const { return *fFields.at(static_cast<size_t>(index)); }
    const std::vector<TremImage>& Images() const noexcept { return fImages; }
    // Every field's dataset field, then every field's grid column.
    void Build(IremDataset& dataset, IremGridTableView& view) const;

private:
    std::vector<TremImage> fImages;
    std::vector<std::unique_ptr<TremDataField>> fFields;
};

// Start: the image field, "Testname1" "Referenz", "Testname2" "Beschreibung".
void RegisterRemarkDataFields();
void UnregisterRemarkDataFields();

} // namespace sy
