#pragma once

#include "datastore/LookupCatalogue.h"

#include <QString>
#include <QStringList>

#include <functional>

// One column of a grid as a screen declares it.
struct GridColumn
{
    enum class Kind { Text, Number, Money, Date, DateTime, Bool, Lookup };
    enum class Footer { None, Text, Count, Sum, Computed };

    QString field;             // the data set's field
    QString title;
    int width = 10;            // in characters
    Kind kind = Kind::Text;
    bool readOnly = false;
    // Lookup columns show the name and store the code: the statement gives
    // the key column first, then the shown column, then any further picker columns.
    LookupSource lookupSource{};
    QStringList lookupTitles{};// the picker's column titles
    QStringList pickItems{};   // a fixed drop-down list, stored as shown
    Footer footer = Footer::None;
    QString footerText{};
    int decimals = 2;          // money and numbers
    bool showKey = false;      // a lookup column that shows the code itself
    bool listedOnly = false;   // a typed code must be one of the list's
    QString emptyHint{};       // what an empty picker says (where its items are entered)
    bool sortable = true;      // a title click sorts by this column
    // A computed, read-only column: its text for a row of the data set.
    std::function<QString(int row)> compute{};
    // A footer the screen computes (a total the rows alone do not give).
    std::function<QString()> footerCompute{};

    static GridColumn text(const QString &field, const QString &title, int width = 10)
    {
        return {field, title, width};
    }
    GridColumn &as(Kind k) { kind = k; return *this; }
    GridColumn &ro() { readOnly = true; return *this; }
    GridColumn &noSort() { sortable = false; return *this; }
    GridColumn &sum() { footer = Footer::Sum; return *this; }
    GridColumn &count() { footer = Footer::Count; return *this; }
    GridColumn &label(const QString &t) { footer = Footer::Text; footerText = t; return *this; }
    GridColumn &footerBy(std::function<QString()> f)
    {
        footer = Footer::Computed;
        footerCompute = std::move(f);
        return *this;
    }
    GridColumn &keyLookup(const LookupSource &source, const QStringList &titles = {})
    {
        lookup(source, titles);
        showKey = true;
        return *this;
    }
    // The code column takes only the codes its list offers (typed or picked).
    GridColumn &onlyListed()
    {
        listedOnly = true;
        return *this;
    }
    GridColumn &whenEmpty(const QString &hint)
    {
        emptyHint = hint;
        return *this;
    }
    GridColumn &pickList(const QStringList &items)
    {
        kind = Kind::Lookup;
        pickItems = items;
        showKey = true;
        return *this;
    }
    GridColumn &lookup(const LookupSource &source, const QStringList &titles = {})
    {
        kind = Kind::Lookup;
        lookupSource = source;
        lookupTitles = titles;
        return *this;
    }
};
