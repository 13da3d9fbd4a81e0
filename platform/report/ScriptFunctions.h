#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

// Functions and procedures that a program adds to the script language of report templates.
// A program registers them once at start and removes them at its end; every script run and
// the designer's function list see what is registered at the time.
namespace report {

class ScriptFunction
{
public:
    virtual ~ScriptFunction() = default;
    // The heading under which the designer lists the function.
    virtual QString category() const { return QStringLiteral("Functions"); }
    // The declaration shown in the designer, e.g. "function Name(sText : string) : string;".
    virtual QString signature() const = 0;
    // A function answers a value; a procedure does not.
    virtual bool isFunction() const = 0;
    virtual bool hasParams() const = 0;
    // Called when a script calls the name. The parameters come by position (0 is the first);
    // a function writes its result at the position after its last parameter.
    virtual void execute(QVariantList &params) = 0;
};

using ScriptFunctionFactory = std::function<std::unique_ptr<ScriptFunction>()>;

struct ScriptFunctionInfo
{
    QString name;
    QString category;
    QString signature;
    bool isFunction = false;
    bool hasParams = false;
};

class ScriptFunctionRegistry
{
public:
    // A second registration of a name replaces the first.
    static void add(const QString &name, ScriptFunctionFactory factory);
    static void remove(const QString &name);
    static bool contains(const QString &name);
    static QStringList names();
    // A new function object, or null when the name is not registered.
    static std::unique_ptr<ScriptFunction> create(const QString &name);
    // Every registered function, by category and name: the designer's function list.
    static QList<ScriptFunctionInfo> list();
};

} // namespace report
