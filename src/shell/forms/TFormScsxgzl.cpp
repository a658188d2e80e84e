/*
 * Shows the counts of archivable records and runs the archiving when the button is pressed. The
 * text is read once, in the constructor, so it describes the state at the time the dialog was
 * opened.
 */
#include "TFormScsxgzl.h"

#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormScsxgzl::TFormScsxgzl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormScsxgzl"));
    setWindowTitle(QStringLiteral("删除往年失效工资数据"));
    counts = new QPlainTextEdit(this);
    counts->setTabChangesFocus(true); // Tab goes on to the next field, as everywhere
    counts->setObjectName(QStringLiteral("Memo1"));
    counts->setReadOnly(true);
    counts->setPlainText(ArchivableCountsText());
    auto *del = new QPushButton(QStringLiteral("删除"), this);
    del->setObjectName(QStringLiteral("BtnDelete"));
    connect(del, &QPushButton::clicked, this, &TFormScsxgzl::BtnDeleteClick);
    status = new QLabel(QStringLiteral("操作提示:一般地讲,无需删除往年失效工资数据,除非您喜欢这样做.这些数据往往对统计分析有用,而且并不会减慢多少运行速度."),
                        this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setWordWrap(true);
    status->setFrameShape(QFrame::StyledPanel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(del);
    auto *l = new QVBoxLayout(this);
    l->addWidget(counts, 1);
    l->addLayout(buttons);
    l->addWidget(status);
    resize(480, 260);
}

void TFormScsxgzl::BtnDeleteClick()
{
    // The busy cursor covers the archiving alone; it is released before either message so that it
    // does not stay on while the user has to answer.
    Ui::BusyCursor busy;
    const bool ok = ArchiveOldRecords();
    busy.release();
    if (ok) {
        // The counts no longer hold after a success. After a failure they stay, and the button can
        // be pressed again.
        counts->clear();
        Ui::prompt().message(QStringLiteral("删除完毕!"));
    } else {
        Ui::prompt().message(QStringLiteral("删除失败!"));
    }
}
