#pragma once

#include <QVariant>

class QLabel;

// Shows the picture bytes of a field in a picture box: kind 1 a bitmap, 2 a
// JPEG. The box is cleared first; bytes that are not such a picture leave it
// empty and the result is false.
bool LoadPictureFromField(QLabel *box, const QVariant &field, int kind);
