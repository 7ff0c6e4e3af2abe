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
#include <QOpenGLFunctions>
#include <QProcess>
#include <QTest>

#include <algorithm>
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

    // Where a scene point lands on an image of the viewer.
    QPoint Project(const Tv3dVector& p, const QImage& image) const
    {
        const Tv3dCamera& camera = Viewer->Frame().Camera();
        float view[16], projection[16];
        camera.ViewMatrix(view);
        camera.ProjectionMatrix(Viewer->width(), Viewer->height(), projection);
        float e[4], c[4];
        const float in[4] = {float(p.X), float(p.Y), float(p.Z), 1};
        for (int r = 0; r < 4; ++r)
            e[r] = view[r] * in[0] + view[4 + r] * in[1] + view[8 + r] * in[2] + view[12 + r] * in[3];
        for (int r = 0; r < 4; ++r)
            c[r] = projection[r] * e[0] + projection[4 + r] * e[1] + projection[8 + r] * e[2] + projection[12 + r] * e[3];
        const double x = (c[0] / c[3] + 1) / 2 * image.width();
        const double y = (1 - c[1] / c[3]) / 2 * image.height();
        return QPoint(int(std::lround(x)), int(std::lround(y)));
    }

    // The camera 16 units in front of the origin, looking at it along -z.
    void LookAtTheOrigin()
    {
        Tv3dCamera& camera = Viewer->Frame().Camera();
        camera.TargetPosition = {0, 0, 0};
        camera.TargetTurnAngle = 0;
        camera.Position = {0, 0, 16};
        camera.DepthOfView = 500;
    }

    // An empty scene with one straight line from (-20, y, 0) to (20, y, 0)
    // per width, in red.
    void ShowLines(const std::vector<std::pair<double, float>>& lines)
    {
        Viewer->SetupScene(nullptr, false);
        Tv3dScene& scene = Viewer->Frame().Scene();
        for (const auto& [y, width] : lines)
        {
            const int32_t l = scene.AddLines(scene.Root(), 0x0000FF, width);
            scene.AddLinesNode(l, -20, y, 0);
            scene.AddLinesNode(l, 20, y, 0);
        }
        LookAtTheOrigin();
        Viewer->update();
    }

    // The widest line the context draws as a GL line.
    float MaxGlLineWidth()
    {
        Viewer->makeCurrent();
        GLfloat range[2] = {1, 1};
        Viewer->context()->functions()->glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
        Viewer->doneCurrent();
        return range[1];
    }

    // How many pixels of the column at x, centred on row y, are red.
    static int RedRows(const QImage& image, int x, int y)
    {
        const QRgb red = qRgb(255, 0, 0);
        int rows = 0;
        for (int r = y; r >= 0 && Near(image.pixel(x, r), red, 8); --r)
            ++rows;
        for (int r = y + 1; r < image.height() && Near(image.pixel(x, r), red, 8); ++r)
            ++rows;
        return rows;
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

    auto project = [&](const Tv3dVector& p) { return Project(p, image); };
    const QPoint hole = project(camera.TargetPosition);
    EXPECT_TRUE(Near(image.pixel(hole), Background(), 2)) << "through the opening";
    // the wall right beside the opening (half way to the next edge of its
    // elevation box, not through another opening) shows the wall
    const QPoint wallPoint = project(f.Apply({(minX + maxX) / 2, (maxY + shell.GetHeight()) / 2, 0}));
    ASSERT_TRUE(QRect(0, 0, image.width(), image.height()).contains(wallPoint));
    EXPECT_FALSE(Near(image.pixel(wallPoint), Background(), 10)) << "the wall above the opening";
}

// Lines the context draws at their width are GL lines, one draw per width;
// any wider than the context allows turns every line into screen quads of
// its own width in pixels.
TEST_F(GlViewer, LinesAreAsWideAsAskedAsGlLinesOrAsQuads)
{
    Viewer->resize(800, 600);
    QCoreApplication::processEvents();
    const float widest = MaxGlLineWidth();
    ASSERT_GE(widest, 1.0f);

    // widths the context draws itself
    const float narrow = std::min(9.0f, widest);
    ShowLines({{0.0, narrow}, {6.0, 1.0f}});
    QImage image = Viewer->grabFramebuffer();
    EXPECT_FALSE(Viewer->LinesAsQuads());
    EXPECT_EQ(Viewer->UploadedSegments(), 2);
    EXPECT_EQ(Viewer->DrawCalls(), narrow > 1 ? 2 : 1) << "one draw per line width";
    QPoint a = Project({-20, 0, 0}, image), b = Project({20, 0, 0}, image);
    ASSERT_EQ(a.y(), b.y());
    ASSERT_GT(b.x() - a.x(), 100);
    const int middle = (a.x() + b.x()) / 2;
    EXPECT_NEAR(RedRows(image, middle, a.y()), narrow, 1);
    const QPoint upper = Project({0, 6, 0}, image);
    ASSERT_GT(a.y() - upper.y(), narrow + 10);
    EXPECT_NEAR(RedRows(image, middle, upper.y()), 1, 1);
    // nothing beyond the line's ends
    EXPECT_TRUE(Near(image.pixel(a.x() - 20, a.y()), Background(), 2));
    EXPECT_TRUE(Near(image.pixel(b.x() + 20, b.y()), Background(), 2));

    // one line wider than the context draws: all lines are quads now, each
    // of its own width
    const float wide = std::floor(widest) + 20;
    if (wide > 400)
        GTEST_SKIP() << "this context draws lines up to " << widest << " pixels wide; no quad fits the window";
    ShowLines({{0.0, wide}, {16.0, 3.0f}});
    image = Viewer->grabFramebuffer();
    EXPECT_TRUE(Viewer->LinesAsQuads());
    EXPECT_EQ(Viewer->UploadedSegments(), 2);
    EXPECT_EQ(Viewer->DrawCalls(), 1) << "all quads in one draw";
    a = Project({-20, 0, 0}, image);
    b = Project({20, 0, 0}, image);
    EXPECT_NEAR(RedRows(image, (a.x() + b.x()) / 2, a.y()), wide, 2);
    const QPoint top = Project({0, 16, 0}, image);
    ASSERT_GT(a.y() - top.y(), wide / 2 + 10) << "the narrow line clear of the wide one";
    EXPECT_NEAR(RedRows(image, top.x(), top.y()), 3, 1);
    // a quad ends where its segment ends: no caps
    EXPECT_TRUE(Near(image.pixel(a.x() - 6, a.y()), Background(), 2));
    EXPECT_TRUE(Near(image.pixel(b.x() + 6, b.y()), Background(), 2));
    EXPECT_TRUE(Near(image.pixel((a.x() + b.x()) / 2, a.y() + int(wide / 2) + 4), Background(), 2));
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


// A GL widget on the offscreen platform brought the window down at its first
// repaint where DISPLAY named an X server: the platform then makes contexts
// but has no framebuffer to flush them to, so the window must hear that
// there is no OpenGL and show its note instead.
TEST(GlAvailability, TheOffscreenPlatformHasNoOpenGLEvenWithADisplay)
{
    if (std::getenv("SY_GL_OFFSCREEN_CHILD"))
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        EXPECT_FALSE(TpltGlViewer::OpenGLAvailable());
        return;
    }
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server named in DISPLAY";
    ASSERT_TRUE(TpltGlViewer::OpenGLAvailable()) << "the X server itself has OpenGL";
    // this program once more on the offscreen platform, the display kept
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SY_GL_OFFSCREEN_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GlAvailability.TheOffscreenPlatformHasNoOpenGLEvenWithADisplay")});
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
} // namespace sy::test
