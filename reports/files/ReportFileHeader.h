#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The fixed front of a report file (".rtm", ".ctm", ".dtm"): a format byte and a header
// record of 416 bytes carrying the report's folder name and properties, followed by the
// template to the end of the file.
//
//   offset size
//      0    1  format byte (1)
//      1   51  folder name: length byte, up to 50 characters
//     52   31  author: length byte, up to 30
//     83   11  version: length byte, up to 10
//     94   31  category: length byte, up to 30
//    125    4  factory report: signed 32-bit integer
//    129  251  description: length byte, up to 250
//    380   16  password (its stored form): length byte, up to 15
//    396    5  reserved
//    401    8  date created: IEEE double, days since 30 December 1899, the fraction the time
//    409    8  date modified: the same
//    417       the template
//
// Integers and doubles are little-endian; texts are in the Windows-1252 code page, cut to the
// field's capacity, the bytes after them filler. An empty date is written as 0.
struct ReportFileHeader
{
    static constexpr int FormatVersion = 1;
    static constexpr int Size = 417; // format byte and header record

    enum Capacity {
        FolderCapacity = 50,
        AuthorCapacity = 30,
        VersionCapacity = 10,
        CategoryCapacity = 30,
        DescriptionCapacity = 250,
        PasswordCapacity = 15
    };

    QString folderName;
    QString author;
    QString version;
    QString category;
    qint32 factoryReport = 0;
    QString description;
    QString password;
    QDateTime dateCreated;
    QDateTime dateModified;

    // The 417 bytes, filler zeroed.
    QByteArray encode() const;
    // Reads the first 417 bytes of a file; false when there are fewer. The format byte is not
    // checked.
    static bool decode(const QByteArray &bytes, ReportFileHeader &header);
};

// Windows-1252: what a report file's texts are written in. A character the code page does not
// have becomes "?".
QByteArray toWindows1252(const QString &text);
QString fromWindows1252(const QByteArray &bytes);

// Dates as days since 30 December 1899 with the time of day as the fraction, to the
// millisecond, in local time; 0 reads as no date, and so does any value that rounds to midnight
// of day zero (a date of that moment is written as 0). A time of day that the local clocks skip
// when they are put forward reads as the moment it would have been before they changed.
double toDayNumber(const QDateTime &time);
QDateTime fromDayNumber(double days);
