#include "Platform/pltImageStrip.h"

#include "Controllers/ctrlObjectControllers.h"
#include "Controllers/ctrlTools.h"
#include "Model/modViewBuilders.h"

#include <QBitmap>
#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace sy
{

namespace
{

constexpr int kSize = 16;
const QColor kLine(0, 0, 128);
const QColor kWall(176, 96, 64);
const QColor kJoint(240, 224, 200);

std::vector<uint8_t> Encode(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

QImage Blank()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A room seen from above: four thick walls with a door gap.
QImage FloorPlan()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    p.drawRect(1, 1, 14, 3);  // top
    p.drawRect(1, 12, 5, 3);  // bottom left of the door
    p.drawRect(11, 12, 4, 3); // bottom right
    p.drawRect(1, 1, 3, 14);  // left
    p.drawRect(12, 1, 3, 14); // right
    p.setPen(QPen(kLine, 1));
    p.drawArc(QRect(6, 8, 9, 9), 90 * 16, 90 * 16); // the door's swing
    return image;
}

// A wall's face with bricks in bond, the pattern under what the views add.
void Bricks(QPainter& p)
{
    p.fillRect(0, 2, kSize, 13, kWall);
    p.setPen(QPen(kJoint, 1));
    for (int y = 2; y < 15; y += 3)
    {
        p.drawLine(0, y, kSize - 1, y);
        const int shift = (y / 3) % 2 == 0 ? 0 : 3;
        for (int x = shift; x < kSize; x += 6)
            p.drawLine(x, y, x, y + 2);
    }
    p.setPen(QPen(kLine, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 2, kSize - 1, 12);
}

// A wall's face with a window.
QImage Openings()
{
    QImage image = Blank();
    QPainter p(&image);
    p.fillRect(0, 2, kSize, 13, QColor(200, 200, 200));
    p.setPen(QPen(kLine, 1));
    p.drawRect(0, 2, kSize - 1, 12);
    p.fillRect(4, 5, 8, 6, QColor(160, 208, 255));
    p.drawRect(4, 5, 7, 5);
    p.drawLine(8, 5, 8, 10);
    p.drawLine(4, 8, 11, 8);
    return image;
}

// A wall's face cut into its segments.
QImage Segments()
{
    QImage image = Blank();
    QPainter p(&image);
    const QColor fills[] = {QColor(255, 224, 160), QColor(192, 224, 192), QColor(208, 208, 255)};
    for (int i = 0; i < 3; ++i)
        p.fillRect(i * 5, 2, 6, 13, fills[i]);
    p.setPen(QPen(kLine, 1));
    p.drawRect(0, 2, kSize - 1, 12);
    p.drawLine(5, 2, 5, 14);
    p.drawLine(10, 2, 10, 14);
    return image;
}

QImage WallView()
{
    QImage image = Blank();
    QPainter p(&image);
    Bricks(p);
    return image;
}

// A sheet of paper with a shadow and a drawing frame; the mark in its title
// corner tells whose plan it is: the model (a globe of lines), a site (a
// flag), a floor (a room), or none.
QImage PaperPlan(int owner)
{
    QImage image = Blank();
    QPainter p(&image);
    p.fillRect(3, 2, 12, 13, QColor(128, 128, 128));
    p.fillRect(1, 1, 12, 13, Qt::white);
    p.setPen(QPen(kLine, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(1, 1, 11, 12);
    p.drawRect(3, 3, 7, 8);
    switch (owner)
    {
    case 0:
        p.drawEllipse(QRect(4, 4, 5, 5));
        p.drawLine(4, 6, 9, 6);
        break;
    case 1:
        p.drawLine(5, 4, 5, 10);
        p.fillRect(6, 4, 3, 3, kWall);
        break;
    case 2:
        p.fillRect(4, 4, 5, 1, kLine);
        p.fillRect(4, 4, 1, 6, kLine);
        p.fillRect(8, 4, 1, 6, kLine);
        p.fillRect(4, 9, 2, 1, kLine);
        break;
    default:
        break;
    }
    return image;
}

// The commands on a brick's menu: a brick with its gable (0) or mitre (1)
// cut or cut by slots (2); the same cuts struck out (3 to 5); two bricks
// paired (6) and parted (7); a connection made (8) and undone (9).
QImage SolidTool(int index)
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor cut(192, 0, 0);
    auto brick = [&p](int x, int y, int w, int h)
    {
        p.fillRect(x, y, w, h, kWall);
        p.setPen(QPen(kLine, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(x, y, w - 1, h - 1);
    };
    auto strike = [&p]
    {
        p.setPen(QPen(QColor(192, 0, 0), 2));
        p.drawLine(2, 2, 13, 13);
        p.drawLine(13, 2, 2, 13);
    };
    switch (index % 3)
    {
    case 0: // gable: the brick's top slanted
        if (index < 6)
        {
            brick(1, 6, 14, 8);
            p.setPen(QPen(cut, 1));
            p.drawLine(1, 9, 14, 3);
        }
        break;
    case 1: // mitre: the brick's end slanted
        if (index < 6)
        {
            brick(1, 4, 14, 8);
            p.setPen(QPen(cut, 1));
            p.drawLine(9, 11, 14, 4);
        }
        break;
    default: // slots: a channel through the brick
        if (index < 6)
        {
            brick(1, 4, 14, 8);
            p.fillRect(6, 4, 4, 5, Qt::white);
            p.setPen(QPen(cut, 1));
            p.drawRect(6, 4, 3, 4);
        }
        break;
    }
    if (index >= 3 && index < 6)
        strike();
    switch (index)
    {
    case 6:
    case 7:
        brick(1, 5, 7, 6);
        brick(8, 5, 7, 6);
        if (index == 7)
            strike();
        break;
    case 8:
    case 9:
        brick(0, 5, 6, 6);
        brick(10, 5, 6, 6);
        p.setPen(QPen(kLine, 2));
        p.drawLine(6, 8, 9, 8);
        if (index == 9)
            strike();
        break;
    default:
        break;
    }
    return image;
}

// The pictures of the snap and pick modes and of the construction buttons
// on the bar "ToolOptions": the drawing in grey, the point the mode catches
// as a small red square.
const QColor kDrawing(96, 96, 96);
const QColor kCaught(208, 0, 0);

void Caught(QPainter& p, int x, int y)
{
    p.fillRect(x - 2, y - 2, 5, 5, kCaught);
}

QImage SnapImage(int index)
{
    QImage image = Blank();
    QPainter p(&image);
    p.setPen(QPen(kDrawing, 1));
    switch (index)
    {
    case 92: // end points: a line and its end
        p.drawLine(2, 13, 11, 4);
        Caught(p, 12, 3);
        break;
    case 93: // grid points: a grid of dots, one of them caught
        for (int y = 2; y < 16; y += 5)
            for (int x = 2; x < 16; x += 5)
                p.fillRect(x, y, 2, 2, kDrawing);
        Caught(p, 8, 8);
        break;
    case 94: // lines: the nearest point on a line
        p.drawLine(1, 14, 14, 1);
        p.drawLine(3, 5, 7, 9);
        Caught(p, 8, 7);
        break;
    case 95: // middle points: a line with its middle
        p.drawLine(1, 8, 14, 8);
        p.drawLine(1, 5, 1, 11);
        p.drawLine(14, 5, 14, 11);
        Caught(p, 8, 8);
        break;
    case 96: // intersections: two crossing lines
        p.drawLine(1, 14, 14, 1);
        p.drawLine(1, 1, 14, 14);
        Caught(p, 8, 8);
        break;
    case 97: // free points: the cursor's cross
        p.drawLine(8, 1, 8, 5);
        p.drawLine(8, 11, 8, 14);
        p.drawLine(1, 8, 5, 8);
        p.drawLine(11, 8, 14, 8);
        Caught(p, 8, 8);
        break;
    case 107: // points on edges: a face and a point on its edge
        p.drawRect(2, 4, 11, 9);
        Caught(p, 8, 4);
        break;
    case 33: // axis-parallel construction: the two axes with their arrows
        p.drawLine(3, 13, 14, 13);
        p.drawLine(3, 13, 3, 2);
        p.drawLine(12, 11, 14, 13);
        p.drawLine(12, 15, 14, 13);
        p.drawLine(1, 4, 3, 2);
        p.drawLine(5, 4, 3, 2);
        break;
    case 41: // constraint line: a dashed straight line through a point
        p.setPen(QPen(kDrawing, 1, Qt::DashLine));
        p.drawLine(1, 14, 14, 1);
        Caught(p, 6, 9);
        break;
    case 42: // intersection construction: two dashed lines and their crossing
        p.setPen(QPen(kDrawing, 1, Qt::DashLine));
        p.drawLine(1, 14, 14, 1);
        p.drawLine(1, 6, 14, 10);
        Caught(p, 8, 8);
        break;
    case 44: // perpendicular foot construction: a point, its perpendicular
             // onto a dashed line with the right-angle mark, and the foot
        p.setPen(QPen(kDrawing, 1, Qt::DashLine));
        p.drawLine(1, 12, 14, 12);
        p.setPen(QPen(kDrawing, 1));
        p.fillRect(7, 1, 3, 3, kDrawing);
        p.drawLine(8, 4, 8, 10);
        p.drawLine(11, 12, 11, 9);
        p.drawLine(11, 9, 8, 9);
        Caught(p, 8, 12);
        break;
    default:
        return {};
    }
    return image;
}

// A picture the core added to the main list: encoded bytes (a BMP is
// magenta where it is transparent).
QPixmap AddedImage(const std::vector<uint8_t>& bytes)
{
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
        return {};
    if (!image.hasAlphaChannel())
    {
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setMask(pixmap.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
        return pixmap;
    }
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap pltMainImage(int index)
{
    const int added = index - TToolActions::MainImageCount;
    if (added >= 0)
    {
        const auto& images = TToolActions::Instance().Images();
        return added < static_cast<int>(images.size()) ? AddedImage(images[static_cast<size_t>(added)])
                                                       : QPixmap();
    }
    const QImage image = SnapImage(index);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

std::vector<std::vector<uint8_t>> pltImageStrip(const std::string& name)
{
    if (name == "SGM_SOLIDTOOLS")
    {
        std::vector<std::vector<uint8_t>> strip;
        for (int i = 0; i < 10; ++i)
            strip.push_back(Encode(SolidTool(i)));
        return strip;
    }
    if (name == "PAPERSPACEVIEW_BITMAP")
        return {Encode(PaperPlan(0)), Encode(PaperPlan(1)), Encode(PaperPlan(2)), Encode(PaperPlan(3))};
    if (name != "STDVIEW_BITMAPS")
        return {};
    return {Encode(FloorPlan()), Encode(Openings()), Encode(Segments()), Encode(WallView())};
}

QPixmap pltToolImage(int index)
{
    TToolPopupImages& images = TToolPopupImages::Instance();
    if (index < 0 || index >= images.GetCount())
        return {};
    const std::vector<uint8_t>& bytes = images.GetImage(index);
    QPixmap pixmap;
    pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    return pixmap;
}

void RegisterImageStrips()
{
    SetImageStripSource(pltImageStrip);
}

void UnregisterImageStrips()
{
    SetImageStripSource({});
}

} // namespace sy
