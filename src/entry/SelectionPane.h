#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;
class LookupEdit;
class QPushButton;

// The selection of employees for a batch run: candidates on the left, the
// selected on the right, and the ways to move them across.
class SelectionPane final : public QWidget
{
    Q_OBJECT
public:
    struct Captions
    {
        QString numberTitle = QStringLiteral("编号");
        QString selectedCaption = QStringLiteral("已选择的职工");
        QString deselectName = QStringLiteral("Action2");
        QString deselectCaption = QStringLiteral("<");
        QString selectedHint;
        QString candidateHint = QStringLiteral("提示：双击鼠标可以选择职工。");
    };

    explicit SelectionPane(const Captions &captions, QWidget *parent = nullptr);

    DataSet candidates;
    DataSet selected;
    GridPane *left;
    GridPane *right;
    LookupEdit *workshop;
    LookupEdit *number;
    QPushButton *selectAllButton;

    // A new selection (candidates rebuilt, nobody selected); false when a step failed.
    bool start();
    void reopen();
    void selectOne();
    void selectAll();
    void selectNone();
    void selectWorkshop();
    void selectByNumber();
    void deselectOne();
};
