// The viewer frame: the view over the one provider, its least width, and the
// keys the frame hands on.

#include "Platform/pltPropViewerFrame.h"
#include "pltPropTestFixture.h"

namespace sy::test
{

namespace
{

class TPropViewerFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PropTestApp();
        TPropertyProvider* provider = TPropertyProvider::Instance();
        if (!provider->HolderMap().FindHolderClass(TFakeObject::StaticClass()))
            provider->RegisterHolderClass(TFakeObject::StaticClass(), PropertyHolderClass<TFakeHolder>());
        Object = std::make_unique<TFakeObject>(
            "f", std::vector<TFakeRow>{{"Std", "G", "A"}, {"Std", "G", "B"}}, &Log);
        Selection.Add(Object.get());
        Frame = std::make_unique<TPropViewerFrame>();
    }
    void TearDown() override
    {
        Frame.reset();
        TPropertyProvider::Instance()->SetSelectionList(nullptr);
    }

    std::vector<std::string> Log;
    std::unique_ptr<TFakeObject> Object;
    TSelectionList Selection;
    std::unique_ptr<TPropViewerFrame> Frame;
};

} // namespace

TEST_F(TPropViewerFrameTest, ShowsTheOneProviderAndItsSelectionList)
{
    ASSERT_NE(Frame->View(), nullptr);
    EXPECT_EQ(Frame->GetProvider(), TPropertyProvider::Instance());
    // no selection list (no active viewer window): an empty view
    EXPECT_EQ(Frame->View()->Rows().rowCount(), 0);
    TPropertyProvider::Instance()->SetSelectionList(&Selection);
    EXPECT_EQ(Frame->View()->Rows().PropertyCount(), 2);
    TPropertyProvider::Instance()->SetSelectionList(nullptr);
    EXPECT_EQ(Frame->View()->Rows().rowCount(), 0);
}

TEST_F(TPropViewerFrameTest, TheViewFollowsTheFrameWidthDownToItsLeastWidth)
{
    struct TCase
    {
        int FrameWidth;
        int ViewWidth;
    };
    const TCase cases[] = {{300, 300}, {151, 151}, {150, 150}, {100, 150}, {60, 150}};
    Frame->show();
    for (const TCase& c : cases)
    {
        Frame->resize(c.FrameWidth, 400);
        QCoreApplication::processEvents();
        EXPECT_EQ(Frame->View()->width(), c.ViewWidth) << c.FrameWidth;
    }
    EXPECT_EQ(Frame->minimumWidth(), 50);
}

TEST_F(TPropViewerFrameTest, KeysOfTheFrameGoToTheView)
{
    TPropertyProvider::Instance()->SetSelectionList(&Selection);
    Frame->show();
    QTest::keyClick(Frame.get(), Qt::Key_Down);
    EXPECT_EQ(Frame->View()->SelectedRow(), 0);
    QTest::keyClick(Frame.get(), Qt::Key_Escape);
    EXPECT_EQ(Frame->View()->SelectedRow(), -1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace sy::test

namespace sy::test
{

// A key the view does not take (Page Down) went from the view up to the frame,
// which handed it to the view again, and so on until the stack overflowed:
// the program ended. The frame hands on what it did not get from the view.
TEST_F(TPropViewerFrameTest, AKeyTheViewLeavesIsHandledOnce)
{
    TPropertyProvider::Instance()->SetSelectionList(&Selection);
    Frame->resize(200, 40);
    Frame->show();
    Frame->View()->setFocus();
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_F2})
    {
        SCOPED_TRACE(key);
        QTest::keyClick(Frame->View(), key);
        QTest::keyClick(Frame.get(), key);
    }
    EXPECT_EQ(Frame->View()->SelectedRow(), -1);
}

} // namespace sy::test
