#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

// "操作向导": the setup steps of a new account set in their order, whether
// each is done, a button that opens its screen and what it is for. The
// counts are read again whenever the guide comes back to the front.
class TFormNav final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormNav(QWidget *parent = nullptr);
    // Reads the steps' counts again.
    void refresh();

protected:
    bool event(QEvent *e) override;

private:
    void open(const QString &action);
    QGridLayout *m_grid;
    QLabel *m_summary;
};
