#include "PictureHelpers.h"

#include <QImage>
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
    const QSize size = box->size().isValid() && box->width() > 1 ? box->size() : img.size();
    box->setPixmap(QPixmap::fromImage(img).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}
