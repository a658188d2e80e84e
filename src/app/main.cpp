/*
 * Constructs a QApplication and a QtPrompt, then returns 0 without starting an event loop.
 */
#include "widgets/QtPrompt.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QtPrompt prompt;
    return 0;
}
