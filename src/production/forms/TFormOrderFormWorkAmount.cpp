/*
 * Shows the unpaid piece work of one plan line as a sheet and lets it be printed or exported.
 * Choosing a line fills the product fields, and the query passes them to WorkAmountSheet::build
 * and keeps the result in m_cells. The table on screen, the printout and the workbook are all made
 * from m_cells, so printing and exporting do not read the database again. When another window sets
 * beUsed with a plan and product before showing the form, choosing and querying happen at the
 * first show.
 */
#include "TFormOrderFormWorkAmount.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "production/TChanPin.h"
#include "production/TWorkPlan.h"
#include "production/WorkAmountSheet.h"
#include "widgets/LookupEdit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// Text of one cell for the screen and the printout. An invalid cell gives empty text, a whole
// number is written without decimals, and other numbers are rounded to four decimals with the
// trailing zeros cut: 12.0 becomes 12, 12.5 goes through 12.5000 to 12.5, and 3.14159 becomes
// 3.1416.
QString cellText(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'f', 4).remove(QRegularExpression(QStringLiteral("0+$")));
    }
    return v.toString();
}
} // namespace

TFormOrderFormWorkAmount::TFormOrderFormWorkAmount(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormOrderFormWorkAmount"));
    setWindowTitle(QStringLiteral("计件工作量一览表(只统计未做发放的计件工资)"));
    plan = new LookupEdit(this);
    plan->setObjectName(QStringLiteral("EditJhdm"));
    productName = new QLineEdit(this);
    productName->setObjectName(QStringLiteral("EditPm"));
    productName->setReadOnly(true);
    amount = new QLineEdit(this);
    amount->setObjectName(QStringLiteral("EditJhsl"));
    amount->setReadOnly(true);
    // Hidden, but needed: planChosen stores the product code here and BtnQueryClick reads it from
    // here.
    productCode = new QLineEdit(this);
    productCode->setObjectName(QStringLiteral("EditPmdm"));
    productCode->hide();
    auto *query = new QPushButton(QStringLiteral("2.查询&Q"), this);
    query->setObjectName(QStringLiteral("BtnQuery"));
    auto *print = new QPushButton(QStringLiteral("打印&P"), this);
    print->setObjectName(QStringLiteral("BtnPrint"));
    auto *exportButton = new QPushButton(QStringLiteral("导出到电子表&E"), this);
    exportButton->setObjectName(QStringLiteral("BtnExport"));
    connect(query, &QPushButton::clicked, this, &TFormOrderFormWorkAmount::BtnQueryClick);
    connect(print, &QPushButton::clicked, this, &TFormOrderFormWorkAmount::BtnPrintClick);
    connect(exportButton, &QPushButton::clicked, this, &TFormOrderFormWorkAmount::BtnExportClick);
    sheet = new QTableWidget(0, 0, this);
    sheet->setObjectName(QStringLiteral("F1Book1"));
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("1.选择生产计划号码:"), this));
    top->addWidget(plan);
    top->addWidget(new QLabel(QStringLiteral("产品名称"), this));
    top->addWidget(productName);
    top->addWidget(new QLabel(QStringLiteral("计划生产数量"), this));
    top->addWidget(amount);
    top->addWidget(query);
    top->addWidget(print);
    top->addWidget(exportButton);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(sheet, 1);
    l->addWidget(status);

    plan->setSource(Lookups::planLinesWithProduct(),
                    {QStringLiteral("生产计划代码"), QStringLiteral("品名代码"), QStringLiteral("品名"), QStringLiteral("计划生产数量")}, 0, 0);
    connect(plan, &LookupEdit::keyChanged, this, &TFormOrderFormWorkAmount::planChosen);
    resize(960, 600);
}

void TFormOrderFormWorkAmount::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, so the flag keeps the preset line
    // from being chosen and queried a second time.
    if (m_shown)
        return;
    m_shown = true;
    if (!beUsed)
        return;
    // The line given by the plan query: its row in the list, then the query at once.
    if (!plan->setKeyWhere(jhbm, 1, pmdm))
        return;
    // This must come before the query, which takes the product code and name from the fields
    // filled here.
    planChosen();
    BtnQueryClick();
}

void TFormOrderFormWorkAmount::planChosen()
{
    TWorkPlan line;
    line.ID = plan->key();
    // A plan can hold several products, so the key alone does not name the line; the product code
    // comes from column 1 of the chosen row.
    line.Pmdm = plan->currentRow().value(1);
    line.GetJhxx();
    // Fifteen significant digits keep large quantities readable: 1234567 is shown as it is, where
    // the default of six digits would give 1.23457e+06.
    amount->setText(QString::number(line.amount, 'g', 15));
    productCode->setText(line.Pmdm);
    TChanPin p;
    p.Dm = line.Pmdm;
    if (const DbResult read = p.GetCPxx(); !read) {
        // The line cannot be read: nothing of another line stays shown.
        amount->clear();
        productCode->clear();
        productName->clear();
        Ui::prompt().message(read.message(), QString(), Prompt::Icon::Error);
        return;
    }
    productName->setText(p.Mc);
}

void TFormOrderFormWorkAmount::BtnQueryClick()
{
    sheet->clear();
    m_cells = WorkAmountSheet::build(plan->key(), productCode->text(), productName->text(), [this](const QString &name) {
        status->setText(QStringLiteral("正在处理") + name);
        // Lets the label repaint while build holds the thread. User input is held back, so a click
        // cannot start a second query inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    int width = 0;
    for (const QVariantList &r : m_cells)
        width = qMax(width, int(r.size()));
    // The table is sized to the widest row before the items go in, since setItem needs an existing
    // row and column.
    sheet->setRowCount(int(m_cells.size()));
    sheet->setColumnCount(width);
    for (int r = 0; r < m_cells.size(); ++r)
        for (int c = 0; c < m_cells[r].size(); ++c)
            if (m_cells[r][c].isValid()) {
                auto *item = new QTableWidgetItem(cellText(m_cells[r][c]));
                // Only numbers are set to the right; codes and names keep the default alignment.
                if (m_cells[r][c].typeId() == QMetaType::Double)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                sheet->setItem(r, c, item);
            }
    status->setText(QStringLiteral("处理完毕"));
}

void TFormOrderFormWorkAmount::BtnPrintClick()
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    for (const QVariantList &r : m_cells) {
        html += QStringLiteral("<tr>");
        // Empty cells still get a td so that the columns line up, and escaping keeps a character
        // such as < in a name from being read as markup.
        for (const QVariant &v : r)
            html += QStringLiteral("<td>") + cellText(v).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // The text is captured by value, so the callback has its own copy and does not depend on this
    // function's local variable.
    Ui::prompt().printPreview(windowTitle(), [html](QPagedPaintDevice *device) {
        QTextDocument doc;
        doc.setHtml(html);
        doc.print(device);
    });
}

void TFormOrderFormWorkAmount::BtnExportClick()
{
    QString path = Ui::prompt().saveFileName(QStringLiteral("存放到何处?"), plan->key() + QStringLiteral("计件一览表.xls"),
                                             QStringLiteral("*.xls (*.xls)"));
    if (path.isEmpty())
        return;
    // The ending decides on a match in either case: list becomes list.xls, while list.XLS is left
    // alone.
    if (!path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        path += QStringLiteral(".xls");
    Ui::BusyCursor busy;
    const DbResult saved = WorkAmountSheet::saveWorkbook(m_cells, path);
    // The busy cursor is taken back before a message or another program comes up.
    busy.release();
    if (!saved) {
        Ui::prompt().message(QStringLiteral("导出失败：") + saved.message(), QString(), Prompt::Icon::Error);
        return;
    }
    Ui::prompt().openWithSystem(path);
}
