#include "TFormZgxxxg.h"

#include "employees/EmployeeRules.h"
#include "widgets/DateField.h"

#include "widgets/EntryKeys.h"
#include "datastore/LookupCatalogue.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DataSet.h"
#include "datastore/Prompt.h"
#include "datastore/SqlDate.h"
#include "employees/EmployeeRules.h"
#include "payroll/TZg.h"
#include "widgets/DBNavigator.h"
#include "widgets/PictureHelpers.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SaveRefused = QStringLiteral("请检查职工编号是否重复以及职工姓名是否填写！");

// Combo stores the text it shows; CodeList and CodeCombo show a name and store the code behind it,
// and only CodeCombo lets the name be typed.
enum class Input { Text, Combo, CodeList, CodeCombo, Date };

struct FieldDef
{
    // Serves as the data set's field name, the key in m_fields and the tail of the widget's object
    // name, so it must match the data set exactly.
    const char16_t *column;
    const char16_t *caption;
    Input input;
    int width;
    // Called without a null test for the two code kinds, so such an entry must supply it.
    LookupSource (*codes)() = nullptr;
    int fromYear = 1900;
};

// The order here is the order on the screen. 聘用时间 must stay in the table: the constructor creates
// workAge when it meets that column, and load() uses workAge without a test.
const FieldDef Fields[] = {
    {u"职工编号", u"职工编号 ", Input::Text, 15},
    {u"姓名", u"姓名", Input::Text, 8},
    {u"性别", u"性别", Input::Combo, 2},
    {u"车间代码", u"车间", Input::CodeList, 3, &Lookups::workshopNames},
    {u"出生日期", u"出生日期", Input::Date, 0, nullptr, 1950},
    {u"身份证号", u"身份证号", Input::Text, 18},
    {u"电话", u"电话", Input::Text, 20},
    {u"手机", u"手机", Input::Text, 20},
    {u"家庭住址", u"家庭住址", Input::Text, 50},
    {u"邮编", u"邮编", Input::Text, 6},
    {u"聘用时间", u"聘用时间", Input::Date, 0, nullptr, 1980},
    {u"状态", u"状态", Input::Combo, 6},
    {u"社会保险号码", u"社会保险号码", Input::Text, 30},
    {u"岗位工种代码", u"岗位工种", Input::CodeList, 3, &Lookups::posts},
    {u"信用卡号", u"信用卡号", Input::Text, 30},
    {u"银行代码", u"开户银行", Input::CodeList, 3, &Lookups::banks},
    {u"民族代码", u"民族", Input::CodeCombo, 3, &Lookups::ethnicGroups},
    {u"籍贯代码", u"籍贯", Input::CodeList, 3, &Lookups::nativePlaces},
};

// The date pickers show nothing for an empty date.
const QDate NoDate(1900, 1, 1);

} // namespace

TFormZgxxxg::TFormZgxxxg(DataSet *list, QWidget *parent) : QDialog(parent), m_ds(list)
{
    setObjectName(QStringLiteral("FormZgxxxg"));
    setWindowTitle(QStringLiteral("职工信息增加/修改"));
    auto *grid = new QGridLayout;
    auto *keys = new EntryKeys(this);
    int i = 0;
    auto place = [this, grid, &i](const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(w);
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(w, i / 2, (i % 2) * 2 + 1);
        ++i;
    };
    for (const FieldDef &f : Fields) {
        const QString column = QString::fromUtf16(f.column);
        QWidget *w = nullptr;
        switch (f.input) {
        case Input::Text: w = textInput(column, f.width); break;
        case Input::Combo:
            w = choiceInput(column, column == QStringLiteral("性别") ? QStringList{QString(), QStringLiteral("男"), QStringLiteral("女")}
                                                                  : QStringList{QStringLiteral("在职"), QStringLiteral("离职")},
                            f.width);
            break;
        case Input::CodeCombo:
        case Input::CodeList: w = codeInput(column, f.codes(), f.input == Input::CodeCombo, f.width); break;
        case Input::Date: w = dateInput(column); break;
        }
        w->setObjectName(QStringLiteral("Field_") + column);
        keys->watch(w); // Enter moves to the next field
        m_fields.insert(column, w);
        place(QString::fromUtf16(f.caption), w);
        // An identity number whose check character disagrees is warned of when
        // the field is left (once for the number); it is saved as typed.
        if (column == QStringLiteral("身份证号")) {
            auto *id = qobject_cast<QLineEdit *>(w);
            connect(id, &QLineEdit::editingFinished, this, [this, id] {
                const QString n = id->text().trimmed();
                if (n.isEmpty() || n == m_warnedIdentity || EmployeeRules::identityNumberChecks(n))
                    return;
                m_warnedIdentity = n;
                Ui::prompt().message(QStringLiteral("身份证号“%1”的校验位不符，请核对（仍可以保存）。").arg(n), QString(),
                                     Prompt::Icon::Warning);
            });
        }
        if (column == QStringLiteral("聘用时间")) {
            workAge = new QLabel(this);
            workAge->setObjectName(QStringLiteral("Field_WorkAge"));
            place(QStringLiteral("工龄(月数)"), workAge);
        }
    }
    nav = new DBNavigator(this);
    nav->setObjectName(QStringLiteral("EditNavigator"));
    nav->attach(m_ds, nullptr,
                DBNavigator::Moves | DBNavigator::Post | DBNavigator::Cancel | DBNavigator::Insert);
    nav->setErrorText([](const DbFailure &, bool deleting) { return deleting ? QString() : SaveRefused; });

    auto *status = new QLabel(QStringLiteral("提示：按Tab键到下一个项目。"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addLayout(photoPanel());
    auto *l = new QVBoxLayout(this);
    l->addWidget(toolBar());
    l->addWidget(nav);
    l->addLayout(body);
    l->addWidget(status);

    connect(m_ds, &DataSet::currentRowChanged, this, [this] {
        load();
        showPhoto();
    });
    connect(m_ds, &DataSet::stateChanged, this, &TFormZgxxxg::load);
    load();
    // The list wrote the employee's photo into tmp.jpg before opening this screen.
    const QString tmp = Globals().programFolder + QStringLiteral("tmp.jpg");
    QFile f(tmp);
    if (f.exists() && f.open(QIODevice::ReadOnly))
        LoadPictureFromField(photo, f.readAll(), 2);
    m_fields.value(QStringLiteral("职工编号"))->setFocus();
    resize(760, 420);
}

QWidget *TFormZgxxxg::textInput(const QString &column, int maxLength)
{
    auto *e = new QLineEdit(this);
    e->setMaxLength(maxLength);
    // textEdited fires for the operator's typing but not for setText(), so each keystroke reaches
    // the row while a refill by load() does not.
    connect(e, &QLineEdit::textEdited, this, [this, column](const QString &t) { store(column, t); });
    return e;
}

QWidget *TFormZgxxxg::choiceInput(const QString &column, const QStringList &items, int maxLength)
{
    // The text itself is stored; the operator may type another.
    auto *c = new QComboBox(this);
    c->setEditable(true);
    c->addItems(items);
    c->lineEdit()->setMaxLength(maxLength);
    // Two signals are needed: activated reports a pick from the list, textEdited a text typed by
    // hand.
    connect(c, &QComboBox::activated, this, [this, column, c] { store(column, c->currentText()); });
    connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, column](const QString &t) { store(column, t); });
    return c;
}

QWidget *TFormZgxxxg::codeInput(const QString &column, const LookupSource &codes, bool editable, int maxLength)
{
    // One entry per code: the name shown, the code stored, in table order.
    auto *c = new QComboBox(this);
    c->setEditable(editable);
    // The blank first entry carries a null code, so picking it clears the column.
    c->addItem(QString(), QVariant());
    for (const QStringList &code : Lookups::readOrReport(codes))
        c->addItem(code.value(1), code.value(0));
    connect(c, &QComboBox::activated, this, [this, column, c] { store(column, c->currentData()); });
    if (editable) {
        c->lineEdit()->setMaxLength(maxLength);
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, column, c](const QString &t) {
            // The whole name must match, including case. While the typed text equals no entry the
            // column is null; once it equals one, that entry's code is stored.
            const int ix = c->findText(t);
            store(column, ix >= 0 ? c->itemData(ix) : QVariant());
        });
    }
    return c;
}

QWidget *TFormZgxxxg::dateInput(const QString &column)
{
    // Typed as yyyymmdd or yyyy-mm-dd; empty is no date.
    auto *d = new DateField(this);
    d->setMinimumDate(NoDate);
    connect(d, &DateField::dateChanged, this, [this, column](const QDate &v) {
        store(column, v.isValid() ? QVariant(SqlDate::fromDate(v)) : QVariant());
    });
    return d;
}

QLayout *TFormZgxxxg::photoPanel()
{
    photo = new QLabel(this);
    photo->setObjectName(QStringLiteral("Image1"));
    photo->setFixedSize(150, 190);
    photo->setFrameShape(QFrame::Box);
    photo->setAlignment(Qt::AlignCenter);
    // QLabel has no double-click signal; eventFilter() picks the event up.
    photo->installEventFilter(this);
    auto *side = new QVBoxLayout;
    side->addWidget(photo);
    auto button = [this, side](const char *name, const QString &text, void (TFormZgxxxg::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog, push buttons are auto-default, and Enter would press one of them instead of
        // just moving to the next field.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        side->addWidget(b);
    };
    button("BtnExportPhoto", QStringLiteral("导出照片&E"), &TFormZgxxxg::exportPhoto);
    button("BtnGetPhoto", QStringLiteral("从文件获取照片&G"), &TFormZgxxxg::getPhoto);
    button("BtnViewPhoto", QStringLiteral("观看照片&S"), &TFormZgxxxg::viewPhoto);
    side->addStretch();
    return side;
}

QToolBar *TFormZgxxxg::toolBar()
{
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *getMenu = new QMenu(tools);
    getMenu->addAction(QStringLiteral("从文件获取照片&G"), this, &TFormZgxxxg::getPhoto);
    QAction *get = tools->addAction(QStringLiteral("获取照片&G"), this, &TFormZgxxxg::getPhoto);
    get->setObjectName(QStringLiteral("ActionGetPhoto"));
    get->setMenu(getMenu);
    // close() leads through reject() to done(), so leaving from here asks the same question as
    // Esc.
    QAction *exit = tools->addAction(QStringLiteral("退出&X"), this, [this] { close(); });
    exit->setObjectName(QStringLiteral("ActionExit"));
    return tools;
}

void TFormZgxxxg::load()
{
    m_loading = true;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QVariant v = m_ds->fieldValue(it.key());
        // A date field is a line edit too: it is asked first.
        if (auto *d = qobject_cast<DateField *>(it.value())) {
            const QDate date = SqlDate::toDate(v.toString());
            d->setDate(date.isValid() && date > NoDate ? date : QDate());
        } else if (auto *e = qobject_cast<QLineEdit *>(it.value())) {
            if (e->text() != v.toString())
                e->setText(v.toString());
        } else if (auto *c = qobject_cast<QComboBox *>(it.value())) {
            const int ix = c->findData(v.toString());
            if (c->itemData(1).isValid() && ix >= 0)
                c->setCurrentIndex(ix);
            else if (c->itemData(1).isValid())
                c->setCurrentIndex(c->isEditable() ? -1 : 0);
            else
                c->setCurrentText(v.toString());
            if (c->isEditable() && c->itemData(1).isValid() && ix < 0)
                c->setEditText(QString());
        }
    }
    const QDateTime hired = SqlDate::toDateTime(m_ds->fieldValue(QStringLiteral("聘用时间")).toString());
    workAge->setText(QString::number(hired.isValid() ? TZg::workAgeMonths(hired, QDateTime::currentDateTime()) : 0));
    m_loading = false;
}

void TFormZgxxxg::store(const QString &column, const QVariant &value)
{
    // Drops the echo of load(), and any input while there is no current row to write to.
    if (m_loading || m_ds->currentRow() < 0)
        return;
    // An emptied text becomes null, so the column never receives an empty string from here.
    const QVariant v = value.typeId() == QMetaType::QString && value.toString().isEmpty() ? QVariant() : value;
    m_ds->setFieldValue(column, v);
}

// Goes through the navigator, which holds the error text set in the constructor. The result
// decides in confirmClose() whether the dialog may close.
bool TFormZgxxxg::save() { return nav->doPost(); }

void TFormZgxxxg::showPhoto()
{
    LoadPictureFromField(photo, m_ds->fieldValue(QStringLiteral("照片")), 2);
}

void TFormZgxxxg::getPhoto()
{
    QByteArray bytes;
    if (!ReadPictureFile(QStringLiteral("选择照片"), QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"), &bytes))
        return;
    // The row comes first: without a current row, or when the data set refuses the value, the
    // picture on the screen stays as it was.
    if (m_ds->currentRow() < 0 || !m_ds->setFieldValue(QStringLiteral("照片"), bytes))
        return;
    // By now the bytes are in the row, so a picture that cannot be displayed brings a warning but
    // is not taken out again.
    if (!LoadPictureFromField(photo, bytes, 2)) {
        Ui::prompt().message(QStringLiteral("照片无法显示: ") + PictureDecodeError(bytes), QString(), Prompt::Icon::Warning);
    }
}

void TFormZgxxxg::exportPhoto()
{
    const QString folder = Ui::prompt().folderName(QStringLiteral("请选择照片保存文件位置"), QString());
    if (folder.isEmpty())
        return;
    EmployeeRules::exportPhoto(m_ds->fieldValue(QStringLiteral("照片")).toByteArray(), folder,
                               m_ds->fieldValue(QStringLiteral("姓名")).toString());
}

void TFormZgxxxg::viewPhoto()
{
    // An external viewer needs a file, so the bytes of the photo field are written to one first.
    const QString path = EmployeeRules::writeTempPhoto(m_ds->fieldValue(QStringLiteral("照片")).toByteArray());
    Ui::prompt().openWithSystem(path);
}

bool TFormZgxxxg::confirmClose()
{
    // Only a row being edited or inserted has something to lose; in other states no question is
    // asked.
    if (m_ds->state() != DataSet::State::Edit && m_ds->state() != DataSet::State::Insert)
        return true;
    if (!Ui::prompt().askYesNo(QStringLiteral("数据已经发生改变，保存吗？"), QStringLiteral("警告"), Prompt::Icon::Question)) {
        // Not saved: the change is dropped when the list reopens.
        m_ds->cancel();
        return true;
    }
    // A save that fails returns false and keeps the dialog open, with the input still there to
    // correct.
    return save();
}

// accept() and reject() both end here, which makes it the one place to hold back a close.
// Returning without calling QDialog::done() leaves the dialog open.
void TFormZgxxxg::done(int result)
{
    if (!m_closing && !confirmClose())
        return;
    // Set before the base call, so that a further done() during closing does not ask again.
    m_closing = true;
    QDialog::done(result);
}

bool TFormZgxxxg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == photo && event->type() == QEvent::MouseButtonDblClick) {
        getPhoto();
        // The double click is used up here; other events go on to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
