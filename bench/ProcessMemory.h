#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>

// A process's resident memory in MB, as the kernel reports it (0 when it cannot be read).
inline double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// A process's resident memory by mapping, in MB: one entry per file (a library whatever its version
// suffix) and "[anonymous]", "[heap]" and the like for the rest (empty when it cannot be read).
inline QMap<QString, double> residentByMappingMb(qint64 pid)
{
    QMap<QString, double> byName;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return byName;
    static const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ "));
    static const QRegularExpression version(QStringLiteral("\\.so[.0-9]*$"));
    QString current;
    for (const QByteArray &raw : smaps.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (header.match(line).hasMatch()) {
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            current = fields.size() >= 6 ? fields.mid(5).join(u' ') : QStringLiteral("[anonymous]");
            current = current.section(u'/', -1);
            current.replace(version, QStringLiteral(".so"));
        } else if (line.startsWith(u"Rss:")) {
            byName[current] += line.mid(4).trimmed().split(u' ').value(0).toDouble() / 1024;
        }
    }
    return byName;
}

// A process's resident memory by kind, in MB (from /proc/PID/smaps_rollup): what only it holds
// (written pages: heap, stacks, relocated data) and what are clean pages of files (libraries' code
// and read-only data, which the kernel drops when memory runs short and reads again when needed).
struct ResidentKinds
{
    double privateDirtyMb = 0;
    double cleanFileMb = 0;
};

inline ResidentKinds residentKindsMb(qint64 pid)
{
    ResidentKinds kinds;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return kinds;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const double mb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024;
        if (line.startsWith("Private_Dirty:"))
            kinds.privateDirtyMb += mb;
        else if (line.startsWith("Private_Clean:") || line.startsWith("Shared_Clean:"))
            kinds.cleanFileMb += mb;
    }
    return kinds;
}
