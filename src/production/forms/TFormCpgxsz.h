#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;
class QLabel;

// "产品及其工序工价设置": products on the left, the chosen product's
// processes with their piece prices on the right.
class TFormCpgxsz final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormCpgxsz(QWidget *parent = nullptr);

    DataSet products;
    DataSet processes;
    GridPane *left;
    GridPane *right;
    // A common process chosen in the picker for the current process row.
    void processPicked(const QStringList &workproc);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void productMoved();
    void productStateChanged(DataSet::State state);
};
