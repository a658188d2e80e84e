/*
 * Fills the about box in its constructor with a centred column of fixed texts, the version that
 * FileVersionText() returns and one button that closes the dialog. The child widgets belong to the
 * dialog and are deleted with it.
 */
#include "TFormAbout.h"

#include "datastore/Uglobal.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("关于"));
    // QLabel detects the heading and paragraph tags by itself and draws rich text, the name large
    // above the English line.
    auto *name = new QLabel(QStringLiteral("<h2>计件工资管理信息系统</h2>"
                                           "<p>The Salary Manage Information System</p>"), this);
    name->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("版本 ") + FileVersionText(), this);
    version->setObjectName(QStringLiteral("LabelVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(QStringLiteral("按件计酬工厂的计件、计时、扣款加班、考勤与工资发放管理。"), this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(text);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    resize(380, 220);
}
