#pragma once

#include <QString>
#include <QStringList>

class TCardTransaction;

// The audit file of one card request: the record as it went out and as it came back, saved
// as "<n>-CT-Audit.txt" in the program's data folder. Card numbers and track data are masked:
// the file must never hold what would let someone use the card.
class CardAudit
{
public:
    void Start(const TCardTransaction &T);
    // Adds the answer and saves the file under the next free number; answers the file name,
    // or an empty text when it could not be written.
    QString Finish(const TCardTransaction &T, const QString &folder);

    // A card number with all but its last four characters replaced by "X".
    static QString maskedCardNumber(const QString &number);
    // Track data replaced by "X" throughout.
    static QString maskedTrack(const QString &track);
    // The record's lines, label first.
    static QStringList recordLines(const TCardTransaction &T);

private:
    QStringList m_lines;
    bool m_started = false;
};
