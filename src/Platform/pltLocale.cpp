/*
 * Picks a QLocale by comparing separators with the format settings and installs it as Qt's
 * default, which a proxy model then uses for the file dialog. The proxy sits between the dialog's
 * views and its file system model and replaces only the display text of sizes and times. Sizes go
 * through the default QLocale, so they depend on the install step having run; times are built from
 * the format settings directly.
 */
#include "Platform/pltLocale.h"

#include "Utils/utlAssert.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormatSettings.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace sy
{

QLocale ProgramLocale(const TFormatSettings& settings)
{
    const QString decimal(QChar::fromLatin1(settings.DecimalSeparator));
    const QString thousand(QChar::fromLatin1(settings.ThousandSeparator));
    const QLocale germany(QLocale::German, QLocale::Germany);
    // Only the decimal separator counts here: with a comma, Germany is returned even if the
    // thousand separator differs.
    if (germany.decimalPoint() == decimal)
        return germany;
    QLocale closest = germany;
    bool decimalMatched = false;
    for (const QLocale& l :
         QLocale::matchingLocales(QLocale::German, QLocale::AnyScript, QLocale::AnyTerritory))
    {
        if (l.decimalPoint() != decimal)
            continue;
        if (l.groupSeparator() == thousand)
            return l;
        // Keeps the first locale with the right decimal separator as a fallback, while the loop
        // goes on looking for one that matches both.
        if (!decimalMatched)
        {
            closest = l;
            decimalMatched = true;
        }
    }
    return closest;
}

void InstallProgramLocale()
{
    QLocale::setDefault(ProgramLocale(FormatSettings()));
}

QString FileTimeText(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    if (!d.isValid() || !t.isValid())
        return {};
    double value = 0;
    try
    {
        value =
            EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
    }
    catch (const EConvertError&)
    {
        // a time no plan file's date can hold (before year 1): nothing shown
        return {};
    }
    const TFormatSettings& settings = FormatSettings();
    return QString::fromStdString(
        FormatDateTime(settings.ShortDateFormat + " " + settings.ShortTimeFormat, value));
}

namespace
{

// The file system model's columns: name, size, type, time.
constexpr int kSizeColumn = 1;
constexpr int kTimeColumn = 3;

// Writes the size and time columns of the file list by the program's
// locale; everything else is the file system model's.
class TpltFileListLocale : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files ||
            (index.column() != kSizeColumn && index.column() != kTimeColumn))
            return QIdentityProxyModel::data(index, role);
        // The index belongs to the proxy; the file system model accepts only its own indexes.
        const QModelIndex source = mapToSource(index);
        if (index.column() == kTimeColumn)
            return FileTimeText(files->lastModified(source));
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        return QLocale().formattedDataSize(files->size(source));
    }
};

} // namespace

void FollowProgramLocale(QFileDialog& dialog)
{
    // The dialog, as parent, deletes the proxy.
    dialog.setProxyModel(new TpltFileListLocale(&dialog));
}

} // namespace sy
