/*
 * Works out the register's business day from the program options and the server's time, saving a
 * new day back into the options when one begins or none is stored. With close by time on, a stored
 * day other than today lasts until today's scheduled closing time has passed; with only "Use
 * Business Day" set to 1, a stored day is kept as it is; otherwise the day is the server's date.
 */
#include "app/services/BusinessDay.h"

namespace {

const QString AutoCloseByTime = QStringLiteral("Auto Close by Time");
const QString CurrentBusinessDayOption = QStringLiteral("Current Business Day");
const QString ScheduleTimeToClose = QStringLiteral("Schedule Time to Close");
const QString UseBusinessDay = QStringLiteral("Use Business Day");

} // namespace

QDate CurrentBusinessDay(ProgramOptions &options, const QDateTime &serverNow)
{
    const QDateTime today = serverNow.date().startOfDay();
    if (options.GetAppOptionBoolean(AutoCloseByTime, false)) {
        QDateTime businessDay = options.GetAppOptionDateTime(CurrentBusinessDayOption);
        if (businessDay.isNull()) {
            businessDay = today;
            options.SetAppOptionDateTime(CurrentBusinessDayOption, businessDay);
        }
        if (businessDay == today)
            return businessDay.date();
        // The closing time is a day serial added to today's: a plain time of day in practice.
        const double schedule = ProgramOptions::serialFromDateTime(options.GetAppOptionDateTime(ScheduleTimeToClose));
        // A schedule of 0.75 (three quarters of a day) gives today 18:00: at 17:00 the stored day
        // stays, at 19:00 today becomes the business day.
        const QDateTime closesAt
            = ProgramOptions::dateTimeFromSerial(ProgramOptions::serialFromDateTime(today) + schedule);
        if (serverNow >= closesAt) {
            options.SetAppOptionDateTime(CurrentBusinessDayOption, today);
            return today.date();
        }
        return businessDay.date();
    }
    // Only the value 1 turns this on; any other number falls through to the server's date.
    if (options.GetAppOptionInteger(UseBusinessDay) == 1) {
        const QDateTime businessDay = options.GetAppOptionDateTime(CurrentBusinessDayOption);
        if (!businessDay.isNull())
            return businessDay.date();
        options.SetAppOptionDateTime(CurrentBusinessDayOption, today);
        return today.date();
    }
    return today.date();
}
