#pragma once

#include "app/common/Money.h"
#include "app/data/ServerClock.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <functional>

// What the recipe windows need from the running program: the application database, the local
// and the server's clocks, the logged-in user's permissions and the ideal food-cost percentage
// a new recipe starts with.
struct RecipeContext
{

    db::Database database;
    std::function<QDateTime()> now;
    ServerClock serverClock;
    std::function<bool(int operation)> canUserDoOperation;
    std::function<Money()> defaultFoodCostPercentage;
};
