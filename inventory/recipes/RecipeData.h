#pragma once

#include "inventory/recipes/Recipe.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>
#include <stdexcept>

class QSqlQuery;

// A recipe rule that refuses a write (a sub-recipe that would contain itself): the text is
// for the user, and nothing was written.
class RecipeRuleError : public std::runtime_error
{
public:
    explicit RecipeRuleError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What a rebuild or a save has to tell the user although it went through.
struct RecipeWriteResult
{
    qint64 number = 0; // the saved recipe
    QStringList warnings;
};

// The reads and writes of the recipe windows on "Recipe", "RecipeItems", "Inventory" and the
// register's "Product". Every write that touches several rows runs in one transaction;
// every failure throws db::DbError.
class RecipeData
{
public:
    // A recipe as the choosers list it.
    struct Choice
    {
        qint64 number = 0;
        QString name;
        double yield = 0;
        QString yieldDescription;
    };
    struct Product
    {
        QString code;
        QString description;
    };

    explicit RecipeData(db::Database database);

    const db::Database &database() const { return m_db; }

    std::optional<Recipe> find(qint64 number) const;
    // Every line of the recipe, in position order (creation order among equal positions).
    QList<RecipeLine> lines(qint64 recipe) const;

    // Every inventory item, by number.
    QHash<qint64, RecipeItemInfo> items() const;
    std::optional<RecipeItemInfo> item(qint64 number) const;
    // The register's products in code order.
    QList<Product> products() const;

    // True when a recipe other than exceptRecipe sells the register product `code`.
    bool productCodeHeldByOther(const QString &code, qint64 exceptRecipe) const;
    // The recipes that hold copies of `recipe`, in number order.
    QList<qint64> includingRecipes(qint64 recipe) const;
    // The same with their names, for the refusal to delete a sub-recipe in use.
    QList<Choice> includingRecipeChoices(qint64 recipe) const;
    // The sub-recipes a recipe may take in: every "Sub Recipe" whose number is not excluded.
    QList<Choice> subRecipeChoices(const QList<qint64> &excluded) const;
    // The recipes whose number is listed.
    QList<Choice> recipesIn(const QList<qint64> &numbers) const;

    // Stores the recipe (inserted when new: its number comes from the insert), its lines
    // (lines without an item are not kept; the copies of a sub-recipe are made again from the
    // sub-recipe's stored lines, taken as many times as the given copies say, so that lines read
    // before another workstation changed the sub-recipe cannot undo its rebuild) and, unless it
    // is a sub-recipe, the copies of it in other recipes are removed, else rewritten from the new
    // lines; a production recipe sets its produced item's case cost to `shownCost`. One
    // transaction: all of it or nothing. Throws RecipeRuleError when the rebuild meets a recipe
    // that would contain itself.
    RecipeWriteResult save(const Recipe &recipe, const QList<RecipeLine> &lines, Money shownCost, const QDateTime &now,
        const QDateTime &serverNow) const;

    // Deletes the recipe with its lines; false when it is not there (any more).
    bool remove(qint64 recipe) const;

    // Lines of the item in every recipe but exceptRecipe take the unit name (an item's unit
    // was renamed).
    void setItemUnitInOtherRecipes(qint64 item, const QString &unit, qint64 exceptRecipe) const;

private:
    db::Database m_db;
};

// The "Inventory" fields a recipe needs of an item, each after `alias` and a dot when one is
// given, in the order readRecipeItem() takes them.
QString recipeItemColumns(const QString &alias = {});
// The item from the query's current row, its fields from column `first` on.
RecipeItemInfo readRecipeItem(const QSqlQuery &q, int first = 0);

// Rewrites the copies of the sub-recipe `recipe` in every recipe that includes it, inside the
// caller's transaction. With keepCopies (the recipe is a sub-recipe) each including recipe gets
// the recipe's current lines again, times the multiplier its old copies had, where the old copies
// stood; without, the copies go. A recipe whose copies changed is rebuilt in turn in the recipes
// that include it. A multiplier comes from the first copied line with a quantity; copies that
// all have quantity 0 count 0 times, which the answer's warnings say. Throws RecipeRuleError,
// when a recipe would contain itself, before anything is committed.
RecipeWriteResult RebuildParentRecipes(
    const db::Database &db, qint64 recipe, bool keepCopies, const QDateTime &serverNow);
