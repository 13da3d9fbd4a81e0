#pragma once

#include <QString>
#include <QStringList>

namespace setup {

// The setup utility's command line, the program's name left out:
//   1  "install" (exactly so): run without the window while a data path is known
//   2  "-n" (any letter case): 3 and 4 are the data name and the data path
// Without "-n" the data name is "Inventory Data", which the window does not let the user
// change, and the data path "Data". With "-n" and an empty data name the path is empty too.
struct SetupArguments
{
    bool install = false;
    bool nameGiven = false;
    QString dataName = QStringLiteral("Inventory Data");
    QString dataPath = QStringLiteral("Data");

    // Runs without the window: "install" and a data path.
    bool silent() const { return install && !dataPath.isEmpty(); }
};

SetupArguments parseSetupArguments(const QStringList &arguments);

} // namespace setup
