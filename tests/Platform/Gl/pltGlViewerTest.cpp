// The 3D viewer drawn by OpenGL (Mesa's software renderer under a virtual X
// server) and read back from the framebuffer: a fitted brick shows its lit
// colour in the middle and the background at the corners; a wall's opening
// shows the background through it.

#include "../../v3d/v3dTestSupport.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Platform/Gl/pltGlViewer.h"
#include "Properties/propSelection.h"
#include "v3d/v3dPainters.h"
#include "v3d/v3dShellObjectPainters.h"
#include "v3d/v3dWallPainters.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTest>

#include <cmath>
#include <cstdlib>

namespace sy::test
{
namespace
{

int gArgc = 1;
char gArg0[] = "test_Platform_Gl";
char* gArgv[] = {gArg0, nullptr};

class TGlEnvironment : public TV3dEnvironment
{
public:
    void SetUp() override
    {
        fApp = std::make_unique<QApplication>(gArgc, gArgv);
        TV3dEnvironment::SetUp();
    }
    void TearDown() override
    {
        TV3dEnvironment::TearDown();
        // The application stays to the end of the process: taking it down
        // unloads the GL driver, whose allocations then show as leaks of
        // an unknown module.
        gKeptApp = fApp.release();
    }

private:
    std::unique_ptr<QApplication> fApp;
    static inline QApplication* gKeptApp = nullptr;
};

const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TGlEnvironment);

class GlViewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Viewer = std::make_unique<TpltGlViewer>();
        Viewer->resize(240, 180);
        Viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Viewer.get()));
        Viewer->grabFramebuffer();
        const bool made = Viewer->context() && Viewer->context()->isValid() && Viewer->GlError().isEmpty();
        if (!made)
        {
            const std::string why = "no OpenGL context could be made: " + Viewer->GlError().toStdString();
            // where CI runs them under Xvfb a missing context is a failure
            if (std::getenv("SY_GL_REQUIRED"))
                FAIL() << why;
            GTEST_SKIP() << why;
        }
        Sample = OpenSample(TSampleOptions{});
    }

    QRgb Background() const
    {
        const uint32_t bg = Viewer->Frame().Background();
        return qRgb(bg & 0xFF, (bg >> 8) & 0xFF, (bg >> 16) & 0xFF);
    }

    static bool Near(QRgb a, QRgb b, int tolerance)
    {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    }

    std::unique_ptr<TpltGlViewer> Viewer;
    std::unique_ptr<TOpenedSample> Sample;
};

TEST_F(GlViewer, AFittedBrickShowsItsLitColourInTheMiddleAndTheBackgroundAtTheCorners)
{
    TsgmSegment* brick = nullptr;
    for (TsgmSegment* s : CollectAll<TsgmSegment>(Sample->Root))
        if (dynamic_cast<TsgmBrick*>(s->GetRole()))
        {
            brick = s;
            break;
        }
    ASSERT_TRUE(brick);
    TSelectionList selection;
    selection.Add(brick);
    Viewer->SetupScene(&selection, false);
    const QImage image = Viewer->grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(Viewer->UploadedTriangles(), 12) << "a plain brick is 12 triangles";
    EXPECT_EQ(Viewer->UploadedSegments(), 24) << "and 24 contour edges";
    EXPECT_EQ(Viewer->DrawCalls(), 2) << "one draw for its material, one for the lines";

    const int w = image.width(), h = image.height();
    for (QPoint corner : {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2)})
        EXPECT_TRUE(Near(image.pixel(corner), Background(), 2)) << corner.x() << "," << corner.y();

    // facing the camera with the light at the camera: ambient 0.5 plus
    // diffuse 0.55 of the material's colour
    const Tv3dScene& scene = Viewer->Frame().Scene();
    const int m = Viewer->Frame().Library().Find(scene.PolygonMaterialName(0));
    ASSERT_GE(m, 0);
    const Tv3dMaterial& material = Viewer->Frame().Library().Item(m);
    auto lit = [](float ambient, float diffuse)
    { return static_cast<int>(std::lround(std::min(1.0f, ambient * 0.5f + diffuse * 0.55f) * 255)); };
    const QRgb expected = qRgb(lit(material.FrontAmbient.R, material.FrontDiffuse.R),
                               lit(material.FrontAmbient.G, material.FrontDiffuse.G),
                               lit(material.FrontAmbient.B, material.FrontDiffuse.B));
    const QRgb middle = image.pixel(w / 2, h / 2);
    EXPECT_TRUE(Near(middle, expected, 6)) << std::hex << middle << " expected " << expected;
    EXPECT_FALSE(Near(middle, Background(), 10));
}

TEST_F(GlViewer, AWallsOpeningShowsTheBackground)
{
    TWall* wall = nullptr;
    for (TWall* w : CollectAll<TWall>(Sample->Root))
        if (Tv3dShellObjectPainter::GetOpeningLoops(*w)->GetCount() > 0)
        {
            wall = w;
            break;
        }
    ASSERT_TRUE(wall);
    TgeoShell2D& shell = *wall->GetShell();
    Tv3dViewerFrame& frame = Viewer->Frame();
    Viewer->SetupScene(nullptr, false);
    // the wall's faces alone, as a wall without bricks shows them
    auto* painter = dynamic_cast<Tv3dWallPainter*>(Tv3dPainterProvider::Instance().FindPainter(wall));
    ASSERT_TRUE(painter);
    const double h = Tv3dShellObjectPainter::LevelHeight(wall);
    painter->PaintBody(*frame.View(), shell, *wall, wall, h, true, false, 0);
    ASSERT_GT(frame.Scene().PolygonCount(), 6);

    // the camera 4 m in front of the opening's middle, looking at it
    const auto loops = Tv3dShellObjectPainter::GetOpeningLoops(*wall);
    const TgeoPolygon2D& opening = *loops->GetLoop(0);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < opening.GetCount(); ++i)
    {
        minX = std::min(minX, opening.Vertex(i).X);
        maxX = std::max(maxX, opening.Vertex(i).X);
        minY = std::min(minY, opening.Vertex(i).Y);
        maxY = std::max(maxY, opening.Vertex(i).Y);
    }
    Tv3dScene::TGroup g;
    Tv3dShellObjectPainter::SetElevationFrame(g, shell, h);
    const Tv3dFrame f = Tv3dScene::LocalFrame(g);
    Tv3dCamera& camera = frame.Camera();
    camera.TargetPosition = f.Apply({(minX + maxX) / 2, (minY + maxY) / 2, 0});
    camera.TargetTurnAngle = std::atan2(f.AxisZ.X, f.AxisZ.Z) * 180 / M_PI;
    camera.Position = {0, 0, 4};
    camera.DepthOfView = 500;
    Viewer->update();
    const QImage image = Viewer->grabFramebuffer();

    // where a scene point lands on the image
    float view[16], projection[16];
    camera.ViewMatrix(view);
    camera.ProjectionMatrix(Viewer->width(), Viewer->height(), projection);
    auto project = [&](const Tv3dVector& p)
    {
        float e[4], c[4];
        const float in[4] = {float(p.X), float(p.Y), float(p.Z), 1};
        for (int r = 0; r < 4; ++r)
            e[r] = view[r] * in[0] + view[4 + r] * in[1] + view[8 + r] * in[2] + view[12 + r] * in[3];
        for (int r = 0; r < 4; ++r)
            c[r] = projection[r] * e[0] + projection[4 + r] * e[1] + projection[8 + r] * e[2] + projection[12 + r] * e[3];
        const double x = (c[0] / c[3] + 1) / 2 * image.width();
        const double y = (1 - c[1] / c[3]) / 2 * image.height();
        return QPoint(int(x), int(y));
    };
    const QPoint hole = project(camera.TargetPosition);
    EXPECT_TRUE(Near(image.pixel(hole), Background(), 2)) << "through the opening";
    // the wall right beside the opening (half way to the next edge of its
    // elevation box, not through another opening) shows the wall
    const QPoint wallPoint = project(f.Apply({(minX + maxX) / 2, (maxY + shell.GetHeight()) / 2, 0}));
    ASSERT_TRUE(QRect(0, 0, image.width(), image.height()).contains(wallPoint));
    EXPECT_FALSE(Near(image.pixel(wallPoint), Background(), 10)) << "the wall above the opening";
}

TEST_F(GlViewer, ArrowCursorsHaveTheirHotSpots)
{
    EXPECT_EQ(TpltGlViewer::ArrowCursor(true).hotSpot(), QPoint(15, 18));
    EXPECT_EQ(TpltGlViewer::ArrowCursor(false).hotSpot(), QPoint(15, 13));
    // the pointer's half decides
    auto move = [this](QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), Viewer->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewer.get(), &event);
    };
    move(QPoint(20, Viewer->height() - 5));
    EXPECT_EQ(Viewer->Frame().Cursor(), Tv3dViewerFrame::kLowerCursor);
    EXPECT_EQ(Viewer->cursor().hotSpot(), QPoint(15, 18));
    move(QPoint(20, 5));
    EXPECT_EQ(Viewer->Frame().Cursor(), Tv3dViewerFrame::kUpperCursor);
    EXPECT_EQ(Viewer->cursor().hotSpot(), QPoint(15, 13));
}

} // namespace
} // namespace sy::test
