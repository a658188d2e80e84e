#pragma once

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The frame of the running program: menus, toolbar, navigation bar, the
// company background and the status bar. Every function is a command; the
// permission test decides once, when the window first appears after login,
// which commands the operator sees.
class TFormMain final : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);

    // Runs the command: opens its screen in the way its mode says.
    void execute(const QString &action);
    // The gating, the status panels and the repair rows; runs once, on the first show.
    void FormShow();
    // Rebuilds the title, the two labels and the company background.
    void RefreshTitle();

    QAction *command(const QString &action) const { return m_actions.value(action); }
    QAction *toolAction(const QString &action) const { return m_toolActions.value(action); }
    QMenu *menu(const QString &title) const;
    QTreeWidgetItem *navigationItem(const QString &action) const;
    QMdiArea *area() const { return m_area; }

protected:
    void showEvent(QShowEvent *event) override;
    // The open screens close first, each as its own close does (asking when
    // it holds unsaved data); one kept open keeps the program open.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // After a lost connection: the screens on it close, the connections open
    // anew and the operator signs in again; false when that did not happen.
    bool signedInOnLiveConnections();
    void buildCommands();
    void buildMenus();
    void buildToolbar();
    void buildNavigationBar();
    void buildStatusBar();
    void openHelp();
    void openScreen(const QString &action);
    void layoutBackground();

    QHash<QString, QAction *> m_actions;
    QHash<QString, QAction *> m_toolActions;
    QList<QMenu *> m_menus;
    QAction *m_exitMenu = nullptr;
    QTreeWidget *m_nav = nullptr;
    QMdiArea *m_area = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_statusOperator = nullptr;
    QLabel *m_statusBackup = nullptr;
    QLabel *m_statusDate = nullptr;
    QString m_picturePath;
    bool m_shown = false;
};
