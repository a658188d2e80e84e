#pragma once

#include <QString>

// The title-click sorting rules of the list screens.
class SortToggler final
{
public:
    enum class Rule {
        // One direction flag for all columns: every click flips it, the first
        // click sorts descending (ascending when started ascending).
        SharedFlag,
        // A new column sorts ascending; the same column again toggles.
        PerColumn,
    };

    explicit SortToggler(Rule rule = Rule::SharedFlag, bool firstDescending = true)
        : m_rule(rule), m_nextDescending(firstDescending) {}

    // The order the click on field asks for; remembers it.
    Qt::SortOrder click(const QString &field)
    {
        Qt::SortOrder order;
        if (m_rule == Rule::SharedFlag) {
            order = m_nextDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
            m_nextDescending = !m_nextDescending;
        } else {
            order = field == m_field && m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        }
        m_field = field;
        m_order = order;
        return order;
    }
    QString field() const { return m_field; }
    Qt::SortOrder order() const { return m_order; }

private:
    Rule m_rule;
    bool m_nextDescending;
    QString m_field;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};
