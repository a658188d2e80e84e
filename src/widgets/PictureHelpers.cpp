/*
 * Reads picture files into bytes and shows picture bytes in a label, with a separate pass that
 * words a JPEG decoding failure.
 */
#include "PictureHelpers.h"

#include "datastore/Prompt.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

bool LoadPictureFromField(QLabel *box, const QVariant &field, int kind)
{
    box->clear();
    if (field.isNull() || (kind != 1 && kind != 2))
        return false;
    QImage img;
    if (!img.loadFromData(field.toByteArray(), kind == 1 ? "BMP" : "JPEG"))
        return false;
    // In a box with no real width the picture keeps its own size; otherwise it is fitted inside,
    // so 800x600 in a 200x200 box becomes 200x150.
    const QSize size = box->size().isValid() && box->width() > 1 ? box->size() : img.size();
    box->setPixmap(QPixmap::fromImage(img).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

QString PictureDecodeError(const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buf(&data);
    QImageReader reader(&buf, "JPEG");
    // The image is dropped: the read is made so that the reader has an error to report.
    reader.read();
    return reader.errorString();
}

bool ReadPictureFile(const QString &caption, const QString &filter, QByteArray *bytes)
{
    const QString file = Ui::prompt().openFileName(caption, QString(), filter);
    if (file.isEmpty())
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        Ui::prompt().message(QStringLiteral("无法读取文件:") + file, QString(), Prompt::Icon::Error);
        return false;
    }
    *bytes = f.readAll();
    return true;
}
