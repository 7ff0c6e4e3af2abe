#include "Remarks/remDataFields.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// A dataset and a grid that write down what they were given.
struct TRecordingDataset : IremDataset
{
    void AddField(const std::string& name, TremFieldKind kind, const std::string& label) override
    {
        // Integer gives ":int:", every other kind ":str:". An image field with an empty label is
        // thus recorded as "Image:int:".
        Fields.push_back(name + (kind == TremFieldKind::Integer ? ":int:" : ":str:") + label);
    }
    std::vector<std::string> Fields;
};

struct TRecordingColumn : IremGridColumn
{
    void SetCaption(const std::string& c) override { Caption = c; }
    void BindField(const std::string& f) override { Field = f; }
    void SetImageComboItems(const std::vector<TremImageComboItem>& items) override { Items = items; }
    void SetEditable(bool e) override { Editable = e; }
    void SetHorzSizable(bool s) override { Sizable = s; }
    void SetWidth(int w) override { Width = w; }
    // The starting values differ from those expected of the image column, so an empty caption, a
    // width of 18 or a false flag can only come from a setter call.
    std::string Caption = "?", Field;
    std::vector<TremImageComboItem> Items;
    bool Editable = true, Sizable = true;
    int Width = -1;
};

struct TRecordingGrid : IremGridTableView
{
    IremGridColumn& CreateColumn() override
    {
        Columns.push_back(std::make_unique<TRecordingColumn>());
        return *Columns.back();
    }
    // Held by pointer because CreateColumn hands out references: the vector may move its pointers
    // as it grows, but the columns stay where they are.
    std::vector<std::unique_ptr<TRecordingColumn>> Columns;
};

TEST(RemarkDataFields, AGridOfAnImageColumnAndTwoTextColumns)
{
    RegisterRemarkDataFields();
    TRecordingDataset dataset;
    TRecordingGrid grid;
    TremDataFields::Instance().Build(dataset, grid);
    EXPECT_EQ(dataset.Fields, (std::vector<std::string>{"Image:int:", "Testname1:str:Referenz",
                                                        "Testname2:str:Beschreibung"}));
    ASSERT_EQ(grid.Columns.size(), 3u);
    const TRecordingColumn& image = *grid.Columns[0];
    EXPECT_EQ(image.Caption, "");
    EXPECT_EQ(image.Field, "Image");
    EXPECT_EQ(image.Width, 18);
    EXPECT_FALSE(image.Editable);
    EXPECT_FALSE(image.Sizable);
    ASSERT_EQ(image.Items.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        // The combo value is the image index written as text, so a stored 1 shows image 1.
        EXPECT_EQ(image.Items[size_t(i)].Value, std::to_string(i));
        EXPECT_EQ(image.Items[size_t(i)].Description, std::to_string(i));
        EXPECT_EQ(image.Items[size_t(i)].ImageIndex, i);
    }
    EXPECT_EQ(grid.Columns[1]->Caption, "Referenz");
    EXPECT_EQ(grid.Columns[1]->Field, "Testname1");
    EXPECT_EQ(grid.Columns[2]->Caption, "Beschreibung");
    EXPECT_EQ(grid.Columns[2]->Field, "Testname2");
    UnregisterRemarkDataFields();
    EXPECT_FALSE(TremDataFields::Exists());
}

TEST(RemarkDataFields, TwoDistinctStatusImagesOnTheMaskColour)
{
    const std::vector<TremImage>& images = TremDataFields::Instance().Images();
    ASSERT_EQ(images.size(), 2u);
    for (const TremImage& image : images)
    {
        ASSERT_EQ(image.Pixels.size(), size_t(image.Width * image.Height));
        // the corners are transparent, the centre is not
        EXPECT_EQ(image.Pixels.front(), TremImage::kMaskColor);
        EXPECT_EQ(image.Pixels.back(), TremImage::kMaskColor);
        // Pixels lie row after row, so this index is row 8, column 8, which needs an image more
        // than 8 pixels wide and high.
        EXPECT_NE(image.Pixels[size_t(8 * image.Width + 8)], TremImage::kMaskColor);
    }
    EXPECT_NE(images[0].Pixels, images[1].Pixels);
    TremDataFields::Release();
}

} // namespace
} // namespace sy
