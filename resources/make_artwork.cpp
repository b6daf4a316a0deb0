// SPDX-License-Identifier: BSD-3-Clause
// Draws the window icon and the logo of the window, so that the artwork has a
// source: gpsdo-artwork OUTPUT_DIR writes icon16.png, icon32.png, icon.ico,
// icon.icns (the macOS bundle's), logo.png and logo_dark.png there. The
// committed images come from this program. The build runs gpsdo-artwork
// --theme-icons NAME OUTPUT_DIR for the desktop's icon theme:
// OUTPUT_DIR/SIZExSIZE/apps/NAME.png at every theme size.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// The classic 16-colour palette: the icon uses only these.
const QList<QRgb> kSixteenColours{
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kDarkGreen = qRgb(0, 128, 0);
constexpr QRgb kSilver = qRgb(192, 192, 192);
constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kWhite = qRgb(255, 255, 255);

constexpr int kThemeSizes[] = {16, 32, 48, 64, 128, 256};

// An oscilloscope screen: grey frame, black face, green grid, white sine. Lines
// grow with the size so that large icons do not look hairline-thin.
QImage drawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const int frame = size / 8;
  const int line = std::max(1, size / 32);
  p.fillRect(0, 0, size, size, QColor(kGrey));
  p.fillRect(line, line, size - 2 * line, size - 2 * line, QColor(kSilver));
  const QRect face(frame, frame, size - 2 * frame, size - 2 * frame);
  p.fillRect(face, QColor(kBlack));

  p.setPen(QPen(QColor(kDarkGreen), line));
  const int divisions = size >= 32 ? 4 : 2;
  for (int i = 1; i < divisions; ++i) {
    const int x = face.left() + face.width() * i / divisions;
    const int y = face.top() + face.height() * i / divisions;
    p.drawLine(x, face.top(), x, face.bottom());
    p.drawLine(face.left(), y, face.right(), y);
  }

  p.setPen(QPen(QColor(kWhite), line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const double centre = face.top() + (face.height() - 1) / 2.0;
  const double amplitude = (face.height() - 1 - 2 * line) / 2.0;
  QPoint previous;
  for (int x = face.left(); x <= face.right(); ++x) {
    const double phase = 2 * std::numbers::pi * (x - face.left()) / (face.width() - 1);
    const QPoint point(x, static_cast<int>(std::lround(centre - amplitude * std::sin(phase))));
    if (x > face.left()) p.drawLine(previous, point);
    previous = point;
  }
  p.end();
  return image.convertToFormat(QImage::Format_Indexed8, kSixteenColours, Qt::ThresholdDither);
}

// The wordmark's two lines, for light and for dark desktop themes.
struct LogoInk {
  QColor word;
  QColor subtitle;
};
const LogoInk kLightThemeInk{QColor(22, 60, 74), QColor(60, 120, 90)};
const LogoInk kDarkThemeInk{QColor(214, 236, 240), QColor(140, 214, 165)};

// A neutral wordmark beside a stylised sine wave, 162 x 50, on a transparent
// ground so that it sits on the window's own colour.
QImage drawLogo(const LogoInk& ink) {
  QImage image(162, 50, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);

  const QRectF badge(4, 5, 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(22, 60, 74));
  p.drawRoundedRect(badge, 8, 8);
  QPainterPath wave;
  for (int i = 0; i <= 64; ++i) {
    const double t = i / 64.0;
    const QPointF point(badge.left() + 6 + t * (badge.width() - 12),
                        badge.center().y() - 11 * std::sin(2 * std::numbers::pi * t));
    if (i == 0) {
      wave.moveTo(point);
    } else {
      wave.lineTo(point);
    }
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(120, 220, 140), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(wave);

  QFont word(QStringLiteral("DejaVu Sans"));
  word.setPixelSize(19);
  word.setBold(true);
  p.setFont(word);
  p.setPen(ink.word);
  p.drawText(QRectF(50, 6, 110, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("GNSS"));
  word.setBold(false);
  word.setPixelSize(17);
  p.setFont(word);
  p.setPen(ink.subtitle);
  p.drawText(QRectF(50, 24, 110, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Clock"));
  p.end();
  return image;
}

QByteArray pngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

template <typename T>
void append(QByteArray& out, T value) {
  const T little = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// An icon file with PNG-compressed images, largest first.
QByteArray icoBytes(const std::vector<QImage>& images) {
  constexpr quint32 kHeaderSize = 6;
  constexpr quint32 kEntrySize = 16;
  QByteArray out;
  append<quint16>(out, 0);
  append<quint16>(out, 1);  // icon
  append<quint16>(out, static_cast<quint16>(images.size()));
  std::vector<QByteArray> data;
  quint32 offset = kHeaderSize + kEntrySize * static_cast<quint32>(images.size());
  for (const QImage& image : images) {
    data.push_back(pngBytes(image));
    out.append(static_cast<char>(image.width()));
    out.append(static_cast<char>(image.height()));
    out.append(static_cast<char>(kSixteenColours.size()));
    out.append('\0');
    append<quint16>(out, 1);  // planes
    append<quint16>(out, 4);  // bits per pixel
    append<quint32>(out, static_cast<quint32>(data.back().size()));
    append<quint32>(out, offset);
    offset += static_cast<quint32>(data.back().size());
  }
  for (const QByteArray& bytes : data) out.append(bytes);
  return out;
}

template <typename T>
void appendBigEndian(QByteArray& out, T value) {
  const T big = qToBigEndian(value);
  out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

// A macOS icon file: PNG images under the type codes of their sizes.
QByteArray icnsBytes() {
  constexpr quint32 kHeaderSize = 8;
  const std::pair<const char*, int> kTypes[] = {
      {"icp4", 16}, {"icp5", 32}, {"ic07", 128}, {"ic08", 256}};
  QByteArray entries;
  for (const auto& [type, size] : kTypes) {
    const QByteArray png = pngBytes(drawIcon(size));
    entries.append(type, 4);
    appendBigEndian<quint32>(entries, kHeaderSize + static_cast<quint32>(png.size()));
    entries.append(png);
  }
  QByteArray out("icns");
  appendBigEndian<quint32>(out, kHeaderSize + static_cast<quint32>(entries.size()));
  return out + entries;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeWindowArtwork(const QString& dir) {
  const QImage icon32 = drawIcon(32);
  const QImage icon16 = drawIcon(16);
  return icon32.save(dir + "icon32.png") && icon16.save(dir + "icon16.png") &&
         writeFile(dir + "icon.ico", icoBytes({icon32, icon16})) &&
         writeFile(dir + "icon.icns", icnsBytes()) &&
         drawLogo(kLightThemeInk).save(dir + "logo.png") &&
         drawLogo(kDarkThemeInk).save(dir + "logo_dark.png");
}

bool writeThemeIcons(const QString& name, const QString& dir) {
  for (const int size : kThemeSizes) {
    const QString folder = dir + QStringLiteral("%1x%1/apps/").arg(size);
    if (!QDir().mkpath(folder) || !drawIcon(size).save(folder + name + ".png")) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const bool theme = argc == 4 && std::strcmp(argv[1], "--theme-icons") == 0;
  if (argc != 2 && !theme) {
    std::fprintf(stderr,
                 "usage: gpsdo-artwork OUTPUT_DIR\n"
                 "       gpsdo-artwork --theme-icons NAME OUTPUT_DIR\n");
    return 2;
  }
  const char* output = argv[argc - 1];
  const QString dir = QString::fromLocal8Bit(output) + QLatin1Char('/');
  const bool ok =
      theme ? writeThemeIcons(QString::fromLocal8Bit(argv[2]), dir) : writeWindowArtwork(dir);
  if (!ok) std::fprintf(stderr, "gpsdo-artwork: cannot write to %s\n", output);
  return ok ? 0 : 1;
}
