#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

// Text typed as a clerk types it: each key to whatever has the keyboard.
inline void typeText(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
