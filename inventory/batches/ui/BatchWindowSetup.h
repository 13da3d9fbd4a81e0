#pragma once

#include "inventory/batches/BatchItemsModel.h"
#include "inventory/batches/StagingBatch.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// What sets one item batch window apart from the others: the on-hand count and the windows
// built on BatchWindow.
struct BatchWindowSetup
{
    QString objectName;
    QString title;
    batches::BatchType type = batches::BatchType::Adjustment;
    QString openQuestion; // asked when an open batch of the type is found
    QList<batches::BatchColumnSpec> columns; // the grid of a BatchWindow
    QStringList sortNames; // empty: no sort list
    QString categoryCaption = QStringLiteral("Cat&egory:");
    QString findCaption = QStringLiteral("&Find Inventory Item:");
    QString findName = QStringLiteral("wwIncrementalSearch1");
    QString gridName = QStringLiteral("gridInventory");
    bool datePicker = true;
    bool inactiveBox = true; // without it, active and inactive items are listed alike
    bool onHandFigures = true; // the figures show with permission 1005
    bool markExceeding = false; // rows whose entry exceeds the stock are painted red
    bool entryInReceiveUnit = false; // a typed number is in the receive unit, else the count unit
    QString refusal; // the message for an entry that is not above 0
    QString saveCaption;
    QString saveName;
    QString newCaption = QStringLiteral("Ne&w");
    QString newName = QStringLiteral("btnNew");
    QString editCaption = QStringLiteral("E&dit");
    QString editName = QStringLiteral("btnEdit");
    QStringList help; // the lines of the help text
    QSize size { 860, 620 };
};
