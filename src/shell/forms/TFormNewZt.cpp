/*
 * Asks for a name, a description and the kinds of data to keep, then has TAccount::New make the
 * account set from the source file given to the constructor. The constructor fills m_boxes from
 * one table, and both couple and BtnNewClick find the check boxes there by their property names.
 * Each click on a box runs couple, which keeps dependent choices consistent. BtnNewClick checks
 * the name, copies the fields into a TAccount and closes the dialog once New succeeds.
 */
#include "TFormNewZt.h"

#include "datastore/Prompt.h"
#include "shell/TAccount.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// sourceName is just shown in the read-only field; sourceFile is what New gets later, so the two
// must belong to the same account set.
TFormNewZt::TFormNewZt(const QString &sourceName, const QString &sourceFile, QWidget *parent)
    : QDialog(parent), m_sourceFile(sourceFile)
{
    setObjectName(QStringLiteral("FormNewZt"));
    setWindowTitle(QStringLiteral("新建帐套"));

    auto *source = new QLineEdit(sourceName, this);
    source->setObjectName(QStringLiteral("EditSource"));
    source->setReadOnly(true);
    auto *from = new QLabel(QStringLiteral("根据"), this);
    from->setBuddy(source);
    auto *top = new QHBoxLayout;
    top->addWidget(from);
    top->addWidget(source, 1);
    top->addWidget(new QLabel(QStringLiteral("新建帐套"), this));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_name->setMaxLength(20);
    auto *nameLabel = new QLabel(QStringLiteral("帐套名称:"), this);
    nameLabel->setBuddy(m_name);
    m_memo = new QPlainTextEdit(this);
    m_memo->setTabChangesFocus(true); // Tab goes on to the next field, as everywhere
    m_memo->setObjectName(QStringLiteral("EditMemo"));
    m_memo->setMaximumHeight(70);
    auto *memoLabel = new QLabel(QStringLiteral("帐套说明:"), this);
    memoLabel->setBuddy(m_memo);

    auto *group = new QGroupBox(QStringLiteral("在新建的帐套中，对原帐套数据做如下处理"), this);
    auto *grid = new QGridLayout(group);
    // The property is both the key in m_boxes and the end of the object name, for example
    // CheckKeepCj. The same spelling is used in couple and BtnNewClick: operator[] on the map
    // inserts a null pointer for an unknown key, so a renamed entry must be changed there too.
    const struct { const char *property; QString text; bool checked; } defs[] = {
        {"KeepCj", QStringLiteral("保留车间信息"), true},
        {"KeepKqgz", QStringLiteral("保留考勤数据"), false},
        {"KeepGdgz", QStringLiteral("保留职工固定工资数据"), true},
        {"KeepJJgz", QStringLiteral("保留计件工作量数据"), false},
        {"KeepJsgz", QStringLiteral("保留计时工作量数据"), false},
        {"KeepKkjb", QStringLiteral("保留扣款加班数据"), false},
        {"KeepPm", QStringLiteral("保留品名信息"), true},
        {"KeepGxgj", QStringLiteral("保留工序工价信息"), true},
        {"KeepGzjh", QStringLiteral("保留工作计划信息"), false},
        {"KeepZg", QStringLiteral("保留职工基本信息"), true},
    };
    int i = 0;
    for (const auto &d : defs) {
        auto *b = new QCheckBox(d.text, group);
        const QString property = QLatin1String(d.property);
        b->setObjectName(QStringLiteral("Check") + property);
        b->setChecked(d.checked);
        // clicked comes from the user's action and not from setChecked, so the changes couple
        // makes to other boxes do not call it again. The property is captured by copy because it
        // ends with the loop pass.
        connect(b, &QCheckBox::clicked, this, [this, property] { couple(property); });
        m_boxes.insert(property, b);
        // Two boxes to a row, filled from left to right: the seventh entry, KeepPm, has i = 6 and
        // lands in row 3, column 0.
        grid->addWidget(b, i / 2, i % 2);
        ++i;
    }

    auto *create = new QPushButton(QStringLiteral("新建&N"), this);
    create->setObjectName(QStringLiteral("BtnNew"));
    auto *cancel = new QPushButton(QStringLiteral("取消&C"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(create, &QPushButton::clicked, this, &TFormNewZt::BtnNewClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QGridLayout;
    form->addWidget(nameLabel, 0, 0);
    form->addWidget(m_name, 0, 1);
    form->addWidget(memoLabel, 1, 0, Qt::AlignTop);
    form->addWidget(m_memo, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

void TFormNewZt::couple(const QString &clicked)
{
    // Employees need their workshops; piece work needs its plans.
    if (clicked == QLatin1String("KeepCj") && !m_boxes[clicked]->isChecked())
        m_boxes[QStringLiteral("KeepZg")]->setChecked(false);
    // This pair is tied in both directions. From the defaults, where both are off, ticking
    // KeepJJgz also ticks KeepGzjh; clearing KeepGzjh afterwards clears KeepJJgz again.
    if (clicked == QLatin1String("KeepGzjh") && !m_boxes[clicked]->isChecked())
        m_boxes[QStringLiteral("KeepJJgz")]->setChecked(false);
    if (clicked == QLatin1String("KeepJJgz") && m_boxes[clicked]->isChecked())
        m_boxes[QStringLiteral("KeepGzjh")]->setChecked(true);
}

void TFormNewZt::BtnNewClick()
{
    // An empty answer means the name can be used; any other text is the reason, shown to the user
    // before the focus returns to the name field.
    const QString refusal = TAccount::checkNewName(m_name->text());
    if (!refusal.isEmpty()) {
        Ui::prompt().message(refusal);
        m_name->setFocus();
        return;
    }
    TAccount a;
    a.name = m_name->text().trimmed();
    // The file name follows from the trimmed name: " 2024 " gives the name "2024" and the file
    // "2024.mdb", with the path set to the current folder.
    a.filename = a.name + QStringLiteral(".mdb");
    a.path = QStringLiteral(".\\");
    a.memo = m_memo->toPlainText();
    a.KeepCj = m_boxes[QStringLiteral("KeepCj")]->isChecked();
    a.KeepKqgz = m_boxes[QStringLiteral("KeepKqgz")]->isChecked();
    a.KeepGdgz = m_boxes[QStringLiteral("KeepGdgz")]->isChecked();
    a.KeepJJgz = m_boxes[QStringLiteral("KeepJJgz")]->isChecked();
    a.KeepJsgz = m_boxes[QStringLiteral("KeepJsgz")]->isChecked();
    a.KeepKkjb = m_boxes[QStringLiteral("KeepKkjb")]->isChecked();
    a.KeepPm = m_boxes[QStringLiteral("KeepPm")]->isChecked();
    a.KeepGxgj = m_boxes[QStringLiteral("KeepGxgj")]->isChecked();
    a.KeepGzjh = m_boxes[QStringLiteral("KeepGzjh")]->isChecked();
    a.KeepZg = m_boxes[QStringLiteral("KeepZg")]->isChecked();
    // When New returns false the dialog stays open with all entries kept, so the user can change
    // them and try again.
    if (a.New(m_sourceFile)) {
        Ui::prompt().message(QStringLiteral("帐套\"%1\"新建成功！").arg(a.name));
        accept();
    }
}
