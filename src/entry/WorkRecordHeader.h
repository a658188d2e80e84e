#pragma once

#include "datastore/LookupCatalogue.h"
#include "datastore/Money.h"
#include "widgets/EntryForm.h"

#include <functional>

// The head of a work record, one chain for every entry screen: the employee
// (number looked up on leaving, name, sex, serial), his workshop, the plan
// line, its product and the product's process with its name and price, and
// the line's progress. Each field fills the next: an employee brings his
// workshop (and, where asked, his usual process), a plan line its product and
// the product's processes, a process its name and price. The screen places
// the fields it shows with addRow() and adds its own rows after them.
class WorkRecordHeader final : public EntryGrid
{
    Q_OBJECT
public:
    enum class WorkshopFromEmployee { Always, WhenGiven, WhenEmpty };
    struct Options
    {
        bool employeePart = true;
        LookupSource employees = Lookups::currentEmployees();
        bool refuseLeavers = false;           // a leaver's records could never be paid
        bool lookUpOnEveryLeave = true;       // else only when the number changed
        // An employee number that is nobody's is told when the clerk leaves
        // the field or presses Enter, in the entry's own words.
        QString unknownEmployeeText = QStringLiteral("不存在您录入的职工编号!");
        WorkshopFromEmployee workshopFromEmployee = WorkshopFromEmployee::WhenGiven;
        bool processFromEmployee = false;     // the employee's usual process
        QStringList workshopTitles;
        int workshopDisplayColumn = 0;
        bool workshopFreeText = false;

        bool planPart = false;
        LookupSource plans = Lookups::openPlanLines();
        QStringList planTitles;
        bool planFreeText = false;
        bool productPicker = false;           // the lines of the plan, or the line's product shown
        bool newPlanClearsProcess = false;    // else the typed process stays and is looked up again
        QStringList processTitles;
        bool progress = false;                // planned, entered and remaining of the process
        // The price as shown; a piece price by default.
        std::function<QString(const Money &)> priceText = [](const Money &m) { return m.toPriceText(); };
    };

    explicit WorkRecordHeader(const Options &options, QWidget *parent = nullptr);

    // Employee part.
    LookupEdit *employee = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *sex = nullptr;
    QLineEdit *serial = nullptr;
    LookupEdit *workshop = nullptr;
    QLineEdit *workshopName = nullptr;
    // Plan part.
    LookupEdit *plan = nullptr;
    LookupEdit *productPicker = nullptr;   // with Options::productPicker
    QLineEdit *productCode = nullptr;      // without it (shown)
    QLineEdit *productName = nullptr;
    QLineEdit *unit = nullptr;
    LookupEdit *process = nullptr;
    QLineEdit *processName = nullptr;
    QLineEdit *price = nullptr;
    QLineEdit *target = nullptr;           // the process's daily standard, hidden
    QLineEdit *planned = nullptr;
    QLineEdit *entered = nullptr;
    QLineEdit *remaining = nullptr;

    void employeeLeft();
    void workshopLeft();
    void planLeft();
    void productLeft();
    void processChosen();
    void showPlanProgress();
    void clearEmployee();
    // Rereads the lists of the pickers (after an employee was added, say).
    void reloadLists();

    int serialNumber() const;
    QString product() const;
    Money processPrice() const { return m_price; }
    // A record's own price, which stands whatever the process's price is now.
    void setProcessPrice(const Money &price);

signals:
    void employeeChanged();
    void workshopChanged();
    void planChanged();
    void processChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    void loadProduct(const QString &code);
    // The product's processes in the picker; the typed process stays unless a new plan clears it.
    void loadProcesses(const QString &productCode);
    // The quantity of the chosen plan line.
    double lineAmount() const { return m_lineAmount; }

private:

    Options m_options;
    QString m_toldUnknown;   // the unknown employee number last told
    Money m_price;
    double m_lineAmount = 0;
};
