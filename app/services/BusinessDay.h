#pragma once

#include "app/data/ProgramOptions.h"

#include <QDate>
#include <QDateTime>

// The business day the register is in, from the options "Auto Close by Time", "Current
// Business Day", "Schedule Time to Close" and "Use Business Day"; stores a new business day
// when one begins. serverNow is the database server's time.
QDate CurrentBusinessDay(ProgramOptions &options, const QDateTime &serverNow);
