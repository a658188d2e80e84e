#pragma once

#include <functional>

#include <QWidget>

class EntryKeys;
class LookupEdit;
class DateField;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The fields of an entry screen, declared row by row: a row holds one or two
// label + field pairs, laid out in two columns. The field makers give each
// field its objectName and its key policy: Enter moves to the next field (an
// open picker keeps Enter as its choice), number fields take digits and the
// point (signed ones the minus sign too), shown fields are skipped by Tab.
// A field stays hidden until a row places it.
class EntryGrid : public QWidget
{
    Q_OBJECT
public:
    explicit EntryGrid(QWidget *parent = nullptr);

    LookupEdit *lookup(const char *objectName, bool freeText = false);
    QLineEdit *shown(const char *objectName);
    QLineEdit *number(const char *objectName, bool signedNumber = false);
    QLineEdit *text(const char *objectName, int maxLength = 0);
    QPlainTextEdit *memo(const char *objectName, int maxHeight = 70);
    // A required date typed as 20240305 or 2024-03-05 (or picked with Alt+Down), shown in displayFormat.
    DateField *date(const char *objectName, const QString &displayFormat = QStringLiteral("yyyy年M月d日"));
    // A typed date with its time of day (DateField with hours in its format), now at start, never empty.
    DateField *dateTime(const char *objectName, const QString &displayFormat);

    // A row of one or two pairs; the row number is the next free one.
    void addRow(const QString &label, QWidget *field, const QString &label2 = QString(), QWidget *field2 = nullptr);
    // A row whose one field spans both columns.
    void addWide(const QString &label, QWidget *field);
    // A line of text under the fields (a hint).
    QLabel *addNote(const QString &text);

    // Enter on field goes to then instead of the next field.
    void enterGoesTo(QWidget *field, QWidget *then);
    // Enter on field goes to what then() names at that moment (the next field when it names none).
    void enterGoesTo(QWidget *field, std::function<QWidget *()> then);
    EntryKeys *keys() const { return m_keys; }

private:
    void setUpDate(QDateTimeEdit *e, const char *objectName, const QString &displayFormat);

    QGridLayout *m_grid;
    EntryKeys *m_keys;
    int m_row = 0;
};

// The frame of an entry screen: what stands above the fields, the fields in
// a group, the row of buttons (extra ones left, 保存/放弃/返回 right) and the
// status panels at the foot. It lays itself out on the screen it is made for.
class EntryForm final : public QObject
{
    Q_OBJECT
public:
    // groupTitle empty: the fields stand without a frame.
    EntryForm(QWidget *screen, EntryGrid *fields, const QString &groupTitle = QString());

    struct ButtonTexts
    {
        QString save = QStringLiteral("保存&S");
        QString cancel = QStringLiteral("放弃&C");
        QString back = QStringLiteral("返回&X");
    };
    // 保存 (BtnSave, the default on Enter), 放弃 (BtnCancel) and, unless its text is
    // empty, 返回 (BtnClose, closes the screen).
    void addStandardButtons(const ButtonTexts &texts);
    void addStandardButtons() { addStandardButtons(ButtonTexts()); }
    // A button at the left of the row.
    QPushButton *addLeadingButton(const char *objectName, const QString &text);
    QLabel *addStatus(const char *objectName, int stretch = 0, const QString &text = QString());
    void addAbove(QWidget *w);

    EntryGrid *fields() const { return m_fields; }
    QPushButton *save = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *back = nullptr;

private:
    QWidget *m_screen;
    EntryGrid *m_fields;
    QVBoxLayout *m_layout;
    QHBoxLayout *m_buttons;
    QHBoxLayout *m_status = nullptr;
    int m_aboveCount = 0;
};
