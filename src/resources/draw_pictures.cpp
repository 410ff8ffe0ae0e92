// Draws every picture of the window into src/resources/pictures/ (run scripts/draw_pictures.sh after a change
// and commit the PNGs with it). Plain shapes with QPainter, nothing taken from elsewhere.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <cstdio>
#include <functional>

namespace {

QString g_folder;
const QColor kBlue(0x2D, 0x7F, 0xE0);
const QColor kDarkBlue(0x1B, 0x5C, 0xB8);

void saveAt(const QString& name, QSize size, int scale, const std::function<void(QPainter&)>& draw) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    if (!image.save(g_folder + "/" + name))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
}

// name.png, and name@2x.png at twice the size, which QIcon takes on screens scaled above 1.
void save(const char* name, QSize size, const std::function<void(QPainter&)>& draw) {
    saveAt(name, size, 1, draw);
    saveAt(QString(name).replace(".png", "@2x.png"), size, 2, draw);
}

QFont font(int pixels, bool bold = false) {
    QFont f;
    f.setFamilies({"Microsoft YaHei", "WenQuanYi Micro Hei"});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A small landscape picture: frame, sun and hill.
void pictureGlyph(QPainter& p, QRectF r, QColor frame, QColor fill) {
    p.setPen(QPen(frame, r.width() / 14));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.width() / 10, r.width() / 10);
    p.setPen(Qt::NoPen);
    p.setBrush(frame);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.32, r.top() + r.height() * 0.33), r.width() * 0.1, r.width() * 0.1);
    QPainterPath hill;
    hill.moveTo(r.left() + r.width() * 0.08, r.bottom() - r.height() * 0.1);
    hill.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.5);
    hill.lineTo(r.left() + r.width() * 0.58, r.top() + r.height() * 0.68);
    hill.lineTo(r.left() + r.width() * 0.72, r.top() + r.height() * 0.52);
    hill.lineTo(r.right() - r.width() * 0.08, r.bottom() - r.height() * 0.1);
    hill.closeSubpath();
    p.drawPath(hill);
}

void badge(QPainter& p, QColor colour, const QString& text) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    p.setPen(Qt::white);
    p.setFont(font(11, true));
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

void folder(QPainter& p) {
    p.setPen(QPen(QColor(0xC8, 0x8A, 0x12), 1));
    p.setBrush(QColor(0xF6, 0xC3, 0x4A));
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6, 3.5);
    path.lineTo(7.5, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.drawPath(path);
    p.setBrush(QColor(0xFB, 0xD8, 0x76));
    p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

// The program's icon on a 64 x 64 canvas: the window's icon and, scaled, the desktop's.
void appIcon(QPainter& p) {
    QLinearGradient fill(0, 0, 0, 64);
    fill.setColorAt(0, QColor(0x4A, 0x9B, 0xF5));
    fill.setColorAt(1, kDarkBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    pictureGlyph(p, QRectF(12, 14, 40, 34), Qt::white, QColor(255, 255, 255, 40));
}

// The desktop's icons in icons/: vorla-<size>.png for each size of the icon theme, and vorla.svg.
void drawDesktopIcons() {
    QDir(g_folder).mkpath("icons");
    for (int size : {16, 32, 48, 64, 128, 256}) {
        saveAt(QString("icons/vorla-%1.png").arg(size), {size, size}, 1, [size](QPainter& p) {
            p.scale(size / 64.0, size / 64.0);
            appIcon(p);
        });
    }
    QSvgGenerator svg;
    svg.setFileName(g_folder + "/icons/vorla.svg");
    svg.setSize(QSize(64, 64));
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle("Vorla");
    QPainter painter(&svg);
    painter.setRenderHint(QPainter::Antialiasing);
    appIcon(painter);
}

void drawAll() {
    save("login.png", {255, 145}, [](QPainter& p) {
        QLinearGradient fill(0, 0, 0, 145);
        fill.setColorAt(0, QColor(0x4A, 0x9B, 0xF5));
        fill.setColorAt(1, kDarkBlue);
        p.setPen(QPen(QColor(0x16, 0x4E, 0x9E), 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 254, 144), 14, 14);
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 2.5, 250, 140), 12, 12);
        pictureGlyph(p, QRectF(26, 40, 62, 52), Qt::white, QColor(255, 255, 255, 50));
        p.setPen(Qt::white);
        p.setFont(font(30, true));
        p.drawText(QRectF(100, 30, 150, 44), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("进入"));
        p.setFont(font(13));
        p.drawText(QRectF(100, 74, 150, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("图片提取与下载"));
        p.setPen(QPen(QColor(255, 255, 255, 200), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(186, 114), QPointF(226, 114)}));
        p.drawPolyline(QPolygonF({QPointF(216, 105), QPointF(227, 114), QPointF(216, 123)}));
    });
    save("app.png", {64, 64}, appIcon);
    save("settings.png", {20, 20}, [](QPainter& p) {
        p.translate(10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x55, 0x62, 0x73));
        for (int i = 0; i < 8; ++i) {
            p.drawRoundedRect(QRectF(-1.8, -9, 3.6, 5), 1, 1);
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 6.2, 6.2);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 2.6, 2.6);
    });
    save("folder.png", {16, 16}, [](QPainter& p) { folder(p); });
    save("browse.png", {16, 16}, [](QPainter& p) {
        folder(p);
        p.setPen(QPen(kDarkBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8.5, 9.5), 3.2, 3.2);
        p.drawLine(QPointF(10.8, 11.8), QPointF(14, 15));
    });
    save("kind-description.png", {16, 16}, [](QPainter& p) { badge(p, QColor(0x3B, 0x8E, 0xD8), "D"); });
    save("kind-main.png", {16, 16}, [](QPainter& p) { badge(p, QColor(0xF0, 0x8A, 0x24), QString::fromUtf8("主")); });
    save("kind-colour.png", {16, 16}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0x48, 0x5C));
        p.drawEllipse(QPointF(5.5, 5.5), 4, 4);
        p.setBrush(QColor(0x3C, 0xB3, 0x71));
        p.drawEllipse(QPointF(10.5, 5.5), 4, 4);
        p.setBrush(QColor(0x3B, 0x8E, 0xD8));
        p.drawEllipse(QPointF(8, 10.5), 4, 4);
    });
    save("kind-video.png", {16, 16}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x8E, 0x44, 0xAD));
        p.drawRoundedRect(QRectF(1, 2, 14, 12), 3, 3);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(6, 5), QPointF(11.5, 8), QPointF(6, 11)}));
    });
    save("menu-open.png", {16, 16}, [](QPainter& p) {
        p.setPen(QPen(kBlue, 1.3));
        p.setBrush(QColor(0xE3, 0xF0, 0xFD));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 2.8, 6.5);
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    });
    save("menu-copy.png", {16, 16}, [](QPainter& p) {
        p.setPen(QPen(QColor(0x55, 0x62, 0x73), 1));
        p.setBrush(QColor(0xEE, 0xF2, 0xF6));
        p.drawRoundedRect(QRectF(2.5, 1.5, 8, 10), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(5.5, 4.5, 8, 10), 1.5, 1.5);
    });
    save("menu-delete.png", {16, 16}, [](QPainter& p) {
        p.setPen(QPen(QColor(0xD9, 0x35, 0x35), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
    save("snap.png", {16, 16}, [](QPainter& p) {
        p.setPen(QPen(QColor(0x00, 0xA8, 0x8A), 1.8, Qt::SolidLine, Qt::SquareCap));
        p.drawPolyline(QPolygonF({QPointF(2, 6), QPointF(2, 2), QPointF(6, 2)}));
        p.drawPolyline(QPolygonF({QPointF(10, 2), QPointF(14, 2), QPointF(14, 6)}));
        p.drawPolyline(QPolygonF({QPointF(14, 10), QPointF(14, 14), QPointF(10, 14)}));
        p.drawPolyline(QPolygonF({QPointF(6, 14), QPointF(2, 14), QPointF(2, 10)}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x00, 0xA8, 0x8A));
        p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
    });
    save("about.png", {16, 16}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(8, 8), 7, 7);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 4.6), 1.3, 1.3);
        p.drawRoundedRect(QRectF(6.9, 6.8, 2.2, 5.8), 1, 1);
    });
    save("update.png", {16, 16}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E, 0xA0, 0x5A));
        p.drawEllipse(QPointF(8, 8), 7, 7);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(8, 3.8), QPointF(8, 11));
        p.drawPolyline(QPolygonF({QPointF(5, 8.3), QPointF(8, 11.3), QPointF(11, 8.3)}));
    });
    save("extract.png", {16, 16}, [](QPainter& p) {
        p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    });
    save("download.png", {16, 16}, [](QPainter& p) {
        p.setPen(QPen(QColor(0x2E, 0xA0, 0x5A), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 10));
        p.drawPolyline(QPolygonF({QPointF(4, 6.5), QPointF(8, 10.5), QPointF(12, 6.5)}));
        p.drawPolyline(QPolygonF({QPointF(2, 11), QPointF(2, 14), QPointF(14, 14), QPointF(14, 11)}));
    });
    save("convert.png", {16, 16}, [](QPainter& p) {
        p.setPen(QPen(QColor(0x55, 0x62, 0x73), 1.4));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 1, 8, 14), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0x8A, 0x24));
        p.drawRect(QRectF(5.5, 3, 5, 8));
    });
    save("open-page.png", {16, 16}, [](QPainter& p) {
        // A page with a folded corner and a globe: a web page kept as a file.
        p.setPen(QPen(QColor(0x55, 0x62, 0x73), 1));
        p.setBrush(Qt::white);
        QPainterPath page;
        page.moveTo(2.5, 1.5);
        page.lineTo(8.5, 1.5);
        page.lineTo(11.5, 4.5);
        page.lineTo(11.5, 14.5);
        page.lineTo(2.5, 14.5);
        page.closeSubpath();
        p.drawPath(page);
        p.drawPolyline(QPolygonF({QPointF(8.5, 1.5), QPointF(8.5, 4.5), QPointF(11.5, 4.5)}));
        p.setPen(QPen(kBlue, 1.1));
        p.setBrush(QColor(0xE3, 0xF0, 0xFD));
        p.drawEllipse(QPointF(10.5, 10.5), 4.5, 4.5);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10.5, 10.5), 1.9, 4.5);
        p.drawLine(QPointF(6, 10.5), QPointF(15, 10.5));
    });
    // The bottom bar's cancel button of a running job: a red round stop mark.
    save("cancel.png", {16, 16}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD0, 0x02, 0x1B));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    });
    // The bottom bar's button of the picture view: four small pictures in a grid.
    save("gallery.png", {16, 16}, [](QPainter& p) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column)
                pictureGlyph(p, QRectF(1 + column * 7.5, 1.5 + row * 7, 6.5, 6), kBlue, QColor(0xDD, 0xEB, 0xFB));
        }
    });
    save("combo-arrow.png", {9, 6}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x55, 0x62, 0x73));
        p.drawPolygon(QPolygonF({QPointF(0, 0.5), QPointF(9, 0.5), QPointF(4.5, 5.5)}));
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures <output folder>\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    drawAll();
    drawDesktopIcons();
    return 0;
}
