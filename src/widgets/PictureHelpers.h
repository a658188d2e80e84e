#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QLabel;

// Shows the picture bytes of a field in a picture box: kind 1 a bitmap, 2 a
// JPEG. The box is cleared first; bytes that are not such a picture leave it
// empty and the result is false.
bool LoadPictureFromField(QLabel *box, const QVariant &field, int kind);

// The JPEG decoder's reason for refusing bytes.
QString PictureDecodeError(const QByteArray &bytes);
// Asks for a picture file through the UI seam and reads it; false when
// cancelled or unreadable (after a message).
bool ReadPictureFile(const QString &caption, const QString &filter, QByteArray *bytes);
