#pragma once

#include "inventory/recipes/MenuEngineering.h"
#include "inventory/recipes/RecipeCenterServices.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

// "Menu Engineering": rates the menu over a period of business days the user chooses (by
// default the last 30 with posted sales) and refills "MEReport" with the result, which the
// window then sums up: the four classes with their counts, the average contribution margin,
// the popularity threshold and the recipe lines that counted nothing in the food cost.
// "&Preview" shows the menu-engineering report over the table as it stands.
class TformMEReport : public QDialog
{
    Q_OBJECT
public:
    // `today` ends the default period when no sale is posted yet; without a previewer
    // "&Preview" stays disabled.
    TformMEReport(
        db::Database database, const QDate &today, MenuEngineeringPreviewer previewer, QWidget *parent = nullptr);

    MenuPeriod period() const;
    void setPeriod(const MenuPeriod &period);

    // "&Build": rates the menu and refills "MEReport". False, after saying why, when the
    // period is refused or the database fails; the rows of the previous run then stay.
    bool BuildMenuEngineering();

    const std::optional<MenuEngineeringResult> &result() const { return m_result; }
    // The text a figure of the result shows, by the label's object name.
    QString figureText(const char *labelName) const;
    QStringList uncostedLines() const;

private:
    QWidget *buildPeriodPanel();
    QWidget *buildResultPanel();
    QWidget *buildButtonPanel();
    void showResult();

    MenuEngineering m_engineering;
    MenuEngineeringPreviewer m_previewer;
    std::optional<MenuEngineeringResult> m_result;

    QDateEdit *m_dtcFirstDay = nullptr;
    QDateEdit *m_dtcLastDay = nullptr;
    QLabel *m_labPeriod = nullptr;
    QLabel *m_labRecipes = nullptr;
    QLabel *m_labItemsSold = nullptr;
    QLabel *m_labAverageMargin = nullptr;
    QLabel *m_labThreshold = nullptr;
    QLabel *m_labStars = nullptr;
    QLabel *m_labPlowhorses = nullptr;
    QLabel *m_labPuzzles = nullptr;
    QLabel *m_labDogs = nullptr;
    QLabel *m_labUncosted = nullptr;
    QListWidget *m_lstUncosted = nullptr;
    QPushButton *m_btnBuild = nullptr;
    QPushButton *m_btnPreview = nullptr;
    QPushButton *m_btnClose = nullptr;
};

// Opens "Menu Engineering" over the application database.
void showMenuEngineering(
    QWidget *owner, const db::Database &database, const QDate &today, const MenuEngineeringPreviewer &previewer);
