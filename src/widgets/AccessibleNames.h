#pragma once

#include <QObject>

class QWidget;

// Every input a screen shows carries a name for assistive tools: an input
// inside a composite field (a picker's text, a date's edit) takes the text of
// the label that names the field, and so does one named only by its label.
void nameInputsByTheirLabels(QWidget *window);

// Names the inputs of every window as it is shown (installed on the application).
class InputNaming final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
