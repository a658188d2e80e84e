#pragma once

#include "datastore/DataSet.h"

#include <QHash>
#include <QWidget>

class GridPane;
class QLabel;

// "计件工作量修改": the logged-in operator's unpaid piece-work records, to be
// corrected or deleted.
class TFormJjgzlxg final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormJjgzlxg(QWidget *parent = nullptr);

    DataSet ds;
    GridPane *pane;
    QLabel *status;
    // The filter dialog opens when the screen is first shown (off in tests).
    bool askFilterOnShow = true;

    void BtnDeleteClick();
    void BtnUpdateClick();
    void RecomputeTotals();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QHash<QString, QString> m_processNames; // process code -> name of its first pmgx row
};
