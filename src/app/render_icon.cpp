// Build tool: renders an SVG picture to a PNG of a given size (the icon theme's sizes of the
// application icon; the Windows build's pictures, which its Qt draws without SVG support).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Usage: render_icon SOURCE.svg SIZE OUTPUT.png, SIZE as "32" (square) or "36x34".
int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SOURCE.svg SIZE|WIDTHxHEIGHT OUTPUT.png\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  const QList<QByteArray> sides = QByteArray(argv[2]).split('x');
  const int width = sides.front().toInt();
  const int height = sides.back().toInt();
  if (!renderer.isValid() || width <= 0 || height <= 0 || sides.size() > 2) return 1;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}
